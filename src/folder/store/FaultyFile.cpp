/*
 * Decides, when a data file did not open with the typed password, whether the password was wrong
 * or the file is damaged. A file whose body has the shape of buffered records or of compressed
 * blocks counts as intact, so the password is refused. Otherwise the faulty file is logged and the
 * old sessions of its base are listed, and the user may pick one. If none was recovered there, the
 * first existing session in the order .old, .ol1 to .ol9 is copied over the data file, with the
 * faulty file set aside first.
 */
#include "folder/store/FaultyFile.h"

#include <exception>

#include "core/Logs.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderFailureText.h"
#include "folder/store/FolderFileErrors.h"
#include "folder/store/Sessions.h"
#include "passwords/MemoryRules.h"
#include "passwords/PasswordRules.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

const char* const WrongPasswordMessage = "\n\nERROR:  YOU HAVE TYPED A WRONG PASSWORD !";
const char* const FaultyFileMessage =
    "\nSORRY: CURRENT PRIVATE FOLDER FILE IS FAULTY !\n(IT IS LIKELY THAT LAST CLOSING PROCEDURE HAS BEEN "
    "STOPPED)\n"
    "YOU MUST RECOVER A PRIVATE FOLDER OLD SESSION !";
const char* const NoOldSessionMessage = "\n\nSORRY: OLD SESSION(S) NOT FOUND !";
const char* const UnreadableDataFileText = "\n\nERROR:  THE PRIVATE FOLDER FILE CANNOT BE READ:\n";

namespace {

// Walks the compressed body's block lengths without deciphering anything. The count must be 1 or
// more and fit the remaining bytes, every length must fit what is left, and the last block must
// end exactly at end.
bool CompressedShape(const FileHandle& in, std::int64_t start, std::int64_t end) {
    if (end - start < 4) return false;
    const std::int64_t blocks = Str4ToLong(in.ReadAt(start, 4));
    std::int64_t at = start + 4;
    if (blocks < 1 || blocks > (end - at) / 3) return false;
    for (std::int64_t b = 0; b < blocks; ++b) {
        if (end - at < 2) return false;
        const int length = Str2ToInt(in.ReadAt(at, 2));
        at += 2;
        if (length < 1 || length > end - at) return false;
        at += length;
    }
    return at == end;
}

// The session extensions a recovery takes, newest first.
const char* const OldExtensions[] = {".old", ".ol1", ".ol2", ".ol3", ".ol4",
                                     ".ol5", ".ol6", ".ol7", ".ol8", ".ol9"};

bool IsOldSessionName(const std::string& name, const std::string& base) {
    for (const char* ext : OldExtensions)
        if (name == base + ext) return true;
    return false;
}

}  // namespace

bool FolderFileStructureIntact(const State& st, const FileHandle& in, const FolderFileLayout& layout) {
    const std::int64_t body = layout.bodyEnd - layout.bodyStart;
    const std::int64_t record = 4 + static_cast<std::int64_t>(FolderOf(st).FolderBufferSize);
    // A buffered body is a whole number of records of 4 + S bytes, so with S = 30000 a 90012-byte
    // body is three records.
    if (body > 0 && FolderOf(st).FolderBufferSize > 0 && body % record == 0) return true;
    // If the body is not whole records, the compressed layout is tried; either shape passing makes
    // the file count as intact.
    return CompressedShape(in, layout.bodyStart, layout.bodyEnd);
}

void EndThenRecoverFaultyDataFile(State& st, Ui& ui, FolderUi& fui, FaultyFileUse use) {
    // The open attempt is wound down first: the base is cleared, the status and bar hidden, and
    // the window enabled before the recovery asks anything.
    ProcessOf(st).OpenFolderFileBase.clear();
    fui.SetStatusCaption("");
    fui.ShowProgressBar(false);
    ui.SetBusy(false);
    fui.EnableFolderWindow();
    RecoverFaultyDataFile(st, ui, fui, use);
}

void RecoverFaultyDataFile(State& st, Ui& ui, FolderUi& fui, FaultyFileUse use) {
    const std::string base = KeysOf(st).FolderFileBase;
    const std::string& location = SettingsOf(st).PrivateFolderLocation;
    const std::string datPath = JoinFolder(location, base + ".dat");

    // A whole file of another password that shares this base: nothing of it may go.
    bool intact = false;
    try {
        const FileHandle in = FileHandle::Open(datPath, FileHandle::Mode::Read);
        // A CryptoError while reading the layout counts as a damaged file, unlike other runtime
        // errors, which mean the file cannot be read now.
        intact = FolderFileStructureIntact(st, in, ReadFolderFileLayout(CipherOf(st), in));
    } catch (const CryptoError&) {
        intact = false;
    } catch (const RuntimeError& error) {
        // A file that cannot be read now is neither refused nor taken for a faulty one: the
        // password stays, and so does every session.
        FolderMessage(st, fui, FailureText(error, UnreadableDataFileText));
        return;
    }
    if (intact) {
        // Refused: the password and its keys are forgotten now, not at the next clear.
        ForgetRefusedPassword(st, PasswordKindFolder);
        fui.ShowMemorySlots();
        FolderMessage(st, fui, WrongPasswordMessage);
        // Only opening and listing log an attempt; any other use logs none here.
        if (use == FaultyFileUse::Opening) LogAttempt(st, ui, Attempt::OpeningFolder);
        if (use == FaultyFileUse::Listing) LogAttempt(st, ui, Attempt::ListingFolder);
        return;
    }

    WriteLogLine(st, ui, "FAULTY FOLDER FILE FOUND", base);
    ShowMessage(st, ui, FaultyFileMessage);
    ProcessOf(st).ManagerUnlocked = false;
    ui.SetBusy(true);
    ui.LetEventsRun();
    ListFolderFiles(st, ui, location, base + ".ol?");
    // Only the sessions of this base count (".ol?" matches other names too).
    long kept = 0;
    // The list is compacted in place, 1-based: matching names move down to slots 1..kept in their
    // order, and the slots above are cleared. For base x, the list x.ol2, y.ol1, x.old becomes
    // x.ol2, x.old with a count of 2.
    for (long i = 1; i <= ListsOf(st).SessionFileCount; ++i) {
        const std::string name = ListsOf(st).SessionFiles[static_cast<std::size_t>(i)];
        if (IsOldSessionName(name, base)) ListsOf(st).SessionFiles[static_cast<std::size_t>(++kept)] = name;
    }
    for (long i = kept + 1; i <= ListsOf(st).SessionFileCount; ++i)
        ListsOf(st).SessionFiles[static_cast<std::size_t>(i)].clear();
    ListsOf(st).SessionFileCount = kept;
    ui.SetBusy(false);
    // With no session of this base there is nothing to recover, and the data file is left as it
    // is.
    if (kept == 0) {
        ShowMessage(st, ui, NoOldSessionMessage);
        return;
    }

    {
        // The window stays away until the automatic recovery has been told.
        const FolderWindowAside aside(fui);
        ui.LetEventsRun();
        // SessionRecovered is reset before the picker, so only a recovery made in it stops the
        // automatic one.
        FolderOf(st).SessionRecovered = false;
        fui.ShowSessionPicker();
        if (!FolderOf(st).SessionRecovered) {
            ui.SetBusy(true);
            // Only the first existing candidate is used: the loop breaks after one successful
            // copy.
            for (const char* ext : OldExtensions) {
                const std::string candidate = JoinFolder(location, base + ext);
                if (!IsRegularFile(candidate)) continue;
                // The faulty file is kept aside beside any set aside before, and comes back if the copy
                // cannot be made.
                const bool hadData = IsRegularFile(datPath);
                // badPath is only needed when there was a data file to set aside; it is used to
                // restore that file if the copy fails.
                const std::string badPath =
                    hadData ? RenameAsideUnderFreeName(datPath, JoinFolder(location, base)) : std::string();
                try {
                    CopySessionFile(candidate, datPath);
                } catch (...) {
                    // Any error: the set-aside data file gets its name back.
                    if (hadData) RenameNoReplace(badPath, datPath);
                    ui.SetBusy(false);
                    // The error is rethrown after the name is restored and busy is cleared, so the
                    // caller still sees it.
                    throw;
                }
                ui.SetBusy(false);
                WriteLogLine(st, ui, "OLD SESSION AUTO RECOVERED", base);
                ShowMessage(st, ui, "\n" + candidate + " FILE\n\nHAS BEEN RECOVERED AUTOMATICALLY !");
                break;
            }
            // This also clears busy when no candidate file exists, since then the loop never
            // reaches its own SetBusy(false).
            ui.SetBusy(false);
        }
    }
    ui.LetEventsRun();
}

}  // namespace dorvane

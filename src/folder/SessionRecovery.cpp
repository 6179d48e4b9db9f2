/*
 * Holds Old session recovery for Private Folder data files: the texts its dialogs show, the
 * picker's rows, and the renames that swap a session in. RunFolderUtility asks the password,
 * finishes any half-done swap of that base, lists its old sessions into the shared Lists and opens
 * the picker. LoadSessionRows then reads those names, sorts them and writes them back in picker
 * order, so row k and SessionFiles entry k + 1 name the same file. Every rename refuses to replace
 * a file, so a swap cut short leaves a base.tmp, which FinishLeftoverSwap puts under a free name
 * before the next swap or listing.
 */
#include "folder/SessionRecovery.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/FolderState.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderCommands.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/Sessions.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

const char* const SessionsNotFoundMessage = "\n\nOLD SESSION(S)  NOT FOUND !";
const char* const RecoverQuestionWithData =
    "\n\nARE YOU SURE YOU WANT TO RECOVER THIS SESSION ?\n\n(Note: Selected file will be swapped with "
    "current "
    "active session file)";
const char* const RecoverQuestionWithoutData = "\n\n\nARE YOU SURE YOU WANT TO RECOVER THIS SESSION ?";
const char* const RecoverEmptySessionQuestion =
    "\n\nWARNING: SELECTED FILE IS EMPTY !  DO YOU WANT TO PROCEED ?";

std::string DeleteSessionQuestion(const std::string& name) {
    return "\n--> " + NameInText(name) + "\n\nARE YOU SURE YOU WANT TO DELETE THIS SESSION ?";
}

std::string SessionSwapFailedMessage(const std::exception& error) {
    return std::string("\n\nERROR:  THE SESSION HAS NOT BEEN RECOVERED:\n") + error.what();
}

namespace {

// After the renames are made: they stand whatever the flush says, and a failing flush loses no
// file, so the outcome the user is told is the renames'.
void FlushFolder(const std::string& location) {
    // Any flush error is swallowed here, so callers report the outcome of the renames alone.
    try {
        FsyncDirectory(location);
    } catch (const RuntimeError&) {
    }
}

// Pads only values below 10: 7 gives "07" and 12 stays "12". It is used for month, day and minute,
// while the hour is written unpadded.
std::string TwoDigits(int value) {
    std::string text = value < 10 ? "0" : "";
    text += std::to_string(value);
    return text;
}

// The names a leftover session may take beside an existing data file, tried in this order. There
// are ten of them, as many as MaxSessionRows.
const char* const SessionExtensions[] = {".old", ".ol1", ".ol2", ".ol3", ".ol4",
                                         ".ol5", ".ol6", ".ol7", ".ol8", ".ol9"};

}  // namespace

// Hour 9 and minute 5 give "Time:  9.05". Since SortSessionRows compares these as plain text, the
// unpadded hour puts "10.00" before "9.05" on the same day.
std::string SessionDateText(int year, int month, int day, int hour, int minute) {
    return "  -     Date:  " + TwoDigits(month) + "." + TwoDigits(day) + "." + std::to_string(year) +
           "      Time:  " + std::to_string(hour) + "." + TwoDigits(minute);
}

std::string SessionRowText(const SessionRow& row) {
    return row.dateText + "          (" + row.sizeText + " bytes)";
}

// An in-place quicksort without recursion: each loop partitions the range lo..hi around one row,
// then keeps the part right of it on the stack and goes on with the part left of it.
void SortSessionRows(std::vector<SessionRow>& rows) {
    // Indices 1..n as the list counts them; the stack holds at most one level per row.
    const long n = static_cast<long>(rows.size());
    if (n < 2) return;
    auto text = [&rows](long k) -> const std::string& {
        return rows[static_cast<std::size_t>(k - 1)].dateText;
    };
    std::vector<std::pair<long, long>> stack;
    stack.emplace_back(1, n);
    while (!stack.empty()) {
        auto [lo, hi] = stack.back();
        stack.pop_back();
        while (lo < hi) {
            long i = lo;
            long j = hi;
            // The pivot sits at whichever index is not moving. With direction -1 it is at j while
            // i walks up, and each swap carries it to the other end and flips which index moves.
            // When i meets j, the pivot is in its final place. Example: with texts "B", "A",
            // comparing 1 and 2 swaps them, j drops to 1, the loop ends with i = 1, and the result
            // is "A", "B".
            int direction = -1;
            while (i < j) {
                if (text(i) > text(j)) {
                    std::swap(rows[static_cast<std::size_t>(i - 1)], rows[static_cast<std::size_t>(j - 1)]);
                    direction = -direction;
                }
                if (direction < 0)
                    ++i;
                else
                    --j;
            }
            // Only a right part of two or more rows is pushed. The left part is handled by
            // lowering hi, so it never goes on the stack.
            if (i + 1 < hi) stack.emplace_back(i + 1, hi);
            hi = i - 1;
        }
    }
}

std::vector<SessionRow> LoadSessionRows(State& st) {
    Lists& lists = ListsOf(st);
    std::vector<SessionRow> rows;
    // SessionFiles is counted from index 1, so the count is held to size - 1. An empty vector
    // gives -1, and then no row is read.
    const long count =
        std::min<long>(lists.SessionFileCount, static_cast<long>(lists.SessionFiles.size()) - 1);
    // Reading stops at MaxSessionRows rows, so names past that are dropped along with any file
    // that could not be read.
    for (long i = 1; i <= count && static_cast<int>(rows.size()) < MaxSessionRows; ++i) {
        const std::string& name = lists.SessionFiles[static_cast<std::size_t>(i)];
        const std::string path = JoinFolder(SettingsOf(st).PrivateFolderLocation, name);
        try {
            SessionRow row;
            row.file = name;
            row.sizeText = std::to_string(FileLength(path));
            const SystemTime written = FileTimeToSystemTime(GetFileTimes(path).write);
            row.dateText =
                SessionDateText(written.year, written.month, written.day, written.hour, written.minute);
            rows.push_back(std::move(row));
        } catch (const RuntimeError&) {
            // Gone or no longer a regular file since it was listed: nothing to offer.
        }
    }
    SortSessionRows(rows);
    // Entries between the new row count and the old count are cleared, so SessionFiles never keeps
    // a name the picker does not show.
    for (std::size_t k = 0; k < rows.size(); ++k) lists.SessionFiles[k + 1] = rows[k].file;
    for (long i = static_cast<long>(rows.size()) + 1; i <= count; ++i)
        lists.SessionFiles[static_cast<std::size_t>(i)].clear();
    lists.SessionFileCount = static_cast<long>(rows.size());
    return rows;
}

void FinishLeftoverSwap(const std::string& location, const std::string& base) {
    const std::string tmp = JoinFolder(location, base + ".tmp");
    // A base.tmp that is missing, a directory or any other non-regular file is left as it is.
    if (!IsRegularFile(tmp)) return;
    const std::string dat = JoinFolder(location, base + ".dat");
    if (!PathExists(dat)) {
        RenameNoReplace(tmp, dat);
        FlushFolder(location);
        return;
    }
    for (const char* ext : SessionExtensions) {
        const std::string slot = JoinFolder(location, base + ext);
        // A slot that appears between this check and the rename makes RenameNoReplace throw
        // instead of replacing it. When all ten names are taken, the loop ends and base.tmp stays.
        if (PathExists(slot)) continue;
        RenameNoReplace(tmp, slot);
        FlushFolder(location);
        return;
    }
}

void FinishLeftoverSwaps(State& st) {
    const std::string& location = SettingsOf(st).PrivateFolderLocation;
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(location);
    // The program's bases are ten characters long, so only names of exactly 14 characters ending
    // in ".tmp" are looked at.
    constexpr std::size_t BaseLength = 10;
    for (const DirEntry& entry : entries) {
        if (!entry.isRegular || entry.name.size() != BaseLength + 4 ||
            entry.name.compare(BaseLength, 4, ".tmp") != 0)
            continue;
        // Only a base the program makes: "(draft 01).tmp" is a file of the user's.
        const std::string base = entry.name.substr(0, BaseLength);
        if (!IsFolderFileBase(base)) continue;
        // Another user's file, or a second name of one, is no session of ours.
        if (!TakeOwnFile(st, JoinFolder(location, entry.name))) continue;
        // A failure is caught per entry, so one stuck base does not stop the others from being
        // finished.
        try {
            FinishLeftoverSwap(location, base);
        } catch (const RuntimeError&) {
            // Stays under its name for the next start or the next recovery.
        }
    }
}

bool SessionHoldsEmptyFolder(const std::string& path) {
    const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
    // Offset 1 is the second byte, so a file of 0 or 1 bytes reads nothing and counts as an empty
    // folder. With a length byte of 5, a 6-byte file is empty and a 7-byte one is not.
    const std::string lengthByte = in.ReadAt(1, 1);
    if (lengthByte.empty()) return true;
    const auto nameLength = static_cast<unsigned char>(lengthByte[0]);
    return in.Size() <= static_cast<std::int64_t>(nameLength) + 1;
}

void SwapInSession(const std::string& location, const std::string& base, const std::string& session) {
    // The leftover is finished first because parking below into base.tmp refuses to replace a
    // file. If a leftover still stands, the swap throws before anything has moved.
    FinishLeftoverSwap(location, base);
    const std::string sel = JoinFolder(location, session);
    const std::string tmp = JoinFolder(location, base + ".tmp");
    const std::string dat = JoinFolder(location, base + ".dat");
    // Parking frees the session's name for the data file. If this first rename fails, nothing has
    // moved and the error propagates as it is.
    RenameNoReplace(sel, tmp);
    KillPoint("session-swap.parked");
    // Without a data file, the session simply becomes the data file and its own name is left free.
    const bool hadData = PathExists(dat);
    try {
        if (hadData) RenameNoReplace(dat, sel);
        KillPoint("session-swap.data-file-aside");
        try {
            RenameNoReplace(tmp, dat);
            KillPoint("session-swap.swapped");
        } catch (...) {
            // Any error: the data file gets its own name back.
            if (hadData) RenameNoReplace(sel, dat);
            throw;
        }
    } catch (...) {
        // The session gets its own name back; should even that fail, base.tmp is finished by the
        // next recovery.
        try {
            // This runs after the data file has got its name back, so on success every file is
            // where it started. A failure here leaves base.tmp for FinishLeftoverSwap.
            RenameNoReplace(tmp, sel);
        } catch (const RuntimeError&) {
        }
        FlushFolder(location);
        throw;
    }
    FlushFolder(location);
}

bool RunFolderUtility(State& st, Ui& ui, FolderUi& fui, FolderUtility utility) {
    if (!LocationSurelyExists(SettingsOf(st).PrivateFolderLocation)) {
        FolderMessage(st, fui, LocationMissingMessage);
        return false;
    }
    // Backup and Log file need only the location check here; on true the caller opens their
    // submenus.
    if (utility != FolderUtility::OldSessionRecovery) return true;

    // This is cleared before any refusal, so even a refused recovery leaves it false.
    ProcessOf(st).OpenedFromManager = false;
    if (!ProcessOf(st).OpenFolderFileBase.empty()) {
        FolderMessage(st, fui, CloseOpenFolderFirstMessage);
        return true;
    }
    if (!AskPassword(
            st, fui,
            {PasswordKindFolder, PasswordAsk::Existing, "Private Folder old session recovery", "Password"}))
        return true;

    ProcessOf(st).ManagerUnlocked = false;
    const std::string base = KeysOf(st).FolderFileBase;
    const std::string& location = SettingsOf(st).PrivateFolderLocation;
    // The busy pointer is raised and pending events run so that it shows before the directory work
    // starts.
    ui.SetBusy(true);
    ui.LetEventsRun();
    try {
        // Finishing a leftover before the listing lets a session parked by a killed swap appear
        // under its .old or .olN name.
        FinishLeftoverSwap(location, base);
    } catch (const RuntimeError&) {
        // The leftover stays under its name; the swap refuses to use it until it is gone.
    }
    ListFolderFiles(st, ui, location, base + ".ol?");
    ui.SetBusy(false);

    // ListFolderFiles fills the shared count read here; LoadSessionRows later reads the same names
    // for the picker.
    if (ListsOf(st).SessionFileCount > 0) {
        WriteLogLine(st, ui, "RECOVERING AN OLD SESSION", base);
        {
            const FolderWindowAside aside(fui);
            ui.LetEventsRun();
            // Cleared before the picker opens, so a value left by an earlier recovery is not read
            // as this one's.
            FolderOf(st).SessionRecovered = false;
            fui.ShowSessionPicker();
        }
        ui.LetEventsRun();
        return true;
    }
    // With no old session found, the attempt is logged and the message shown. The result is still
    // true because the location exists.
    LogAttempt(st, ui, Attempt::RecoveringOldSession);
    ShowMessage(st, ui, SessionsNotFoundMessage);
    return true;
}

}  // namespace dorvane

#include "shell/InterruptedClose.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/RecordsAside.h"
#include "core/SettingsAside.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/DecodeFolderName.h"
#include "fileenc/WipeFile.h"
#include "folder/store/RotationJournal.h"
#include "folder/store/Sessions.h"
#include "platform/CopyBetween.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr std::size_t BaseNameLength = 10;
// The marker holds a base name; anything much longer is not one and need not be read whole.
constexpr std::size_t MarkerReadLimit = 64;
// The longest coded folder name: its length byte counts at most 255.
constexpr std::size_t MaxCodedNameLength = 256;

constexpr const char* StillOpenMessage =
    "\nWARNING: LAST CLOSING PROCEDURE HAS BEEN STOPPED,\nSO PRIVATE FOLDER IS STILL OPEN ON HARD DISK.\n"
    "\nITS FILES ARE ALL THERE: CLOSE IT AGAIN !";
constexpr const char* RepairFailedMessage =
    "\nWARNING: LAST CLOSING PROCEDURE HAS BEEN STOPPED,\nAND ITS PRIVATE FOLDER FILE COULD NOT BE REPAIRED "
    "NOW.\n"
    "\nIT WILL BE REPAIRED AT THE NEXT START OF Dorvane.";

// Whether the location in force holds anything of base's files: with the settings set aside it
// may not be the user's, and the repair then waits for a start that finds them.
bool LocationHoldsBase(const std::string& stem) {
    for (const char* ext : {".dat", ".old", ".rot"})
        if (PathExists(stem + ext)) return true;
    return false;
}

struct PreviousBack {
    bool done = false;
    std::string journal;  // of the rotation taken back, dropped only once the marker is gone
};

// The previous data file back in place of the unfinished one, the rotation of the close undone
// (its parked session back too); not done when it cannot be done now.
PreviousBack PutPreviousBack(State& st, Ui& ui, const std::string& base) {
    const std::string& location = SettingsOf(st).PrivateFolderLocation;
    const DataFileRotationUndo undo = UndoRotationOfDataFile(st, location, base + ".dat");
    if (undo.outcome == RotationUndo::Undone) return {true, undo.journal};
    if (undo.outcome == RotationUndo::Failed) return {false, {}};
    // No journal: a close of an older version, whose previous session is the .old. A look-up that
    // fails is no proof that there is none.
    const std::string stem = JoinFolder(location, base);
    ui.SetBusy(true);
    bool back = true;
    try {
        if (FileExistsOrThrow(stem + ".old")) CopySessionFile(stem + ".old", stem + ".dat");
    } catch (const std::exception&) {
        back = false;
    }
    ui.SetBusy(false);
    return {back, {}};
}

// Wiped, deleted and its folder flushed: false while it may still be there.
bool DropMarkerDurably(State& st, Ui& ui, const std::string& marker) {
    WipeFile(st, ui, marker, WipeOnly);
    if (!KillFileSafe(st, ui, marker) || InterruptedCloseMarkerMayExist(st)) return false;
    try {
        FsyncDirectory(PathsOf(st).WinDir);
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

// The folder name coded at the head of a data file, or "" when it cannot be read.
std::string CodedFolderName(State& st, const std::string& datPath) {
    try {
        if (!IsRegularFile(datPath)) return {};
        FileHandle file = FileHandle::Open(datPath, FileHandle::Mode::Read);
        const std::int64_t size = file.Size();
        if (size <= 2) return {};
        const std::string lengthByte = file.ReadAt(1, 1);
        const std::size_t codedLength = static_cast<unsigned char>(lengthByte.at(0)) + 1u;
        if (static_cast<std::int64_t>(codedLength) > size || codedLength > MaxCodedNameLength) return {};
        const std::string name = DecodeFolderName(CipherOf(st), file.ReadAt(0, codedLength));
        // A name of the drive's own folder: one component, never one that leaves it.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            return {};
        return name;
    } catch (const RuntimeError&) {
        return {};
    }
}

}  // namespace

std::string InterruptedCloseMarkerPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.tmp";
}

bool InterruptedCloseMarkerMayExist(const State& st) {
    struct stat info {};
    return SysLstat(InterruptedCloseMarkerPath(st).c_str(), &info) == 0 || errno != ENOENT;
}

bool IsFolderBaseName(std::string_view text) {
    return text.size() == BaseNameLength && text.front() == '(' && text.back() == ')' &&
           std::all_of(text.begin() + 1, text.end() - 1, [](char c) { return c >= 'a' && c <= 'j'; });
}

void RepairInterruptedClose(State& st, Ui& ui) {
    const std::string marker = InterruptedCloseMarkerPath(st);
    if (!PathExists(marker)) return;
    // The incomplete file stays, and so does the marker that says so, for the next start.
    const auto waits = [&] {
        ui.Beep();
        ShowMessage(st, ui, RepairFailedMessage);
    };
    // Nothing when it is not the program's own: it is then set aside.
    std::optional<std::string> base;
    try {
        base = ReadTrustedRecord(st, marker, MarkerReadLimit);
    } catch (const RuntimeError&) {
        return waits();
    }
    if (!base) return;
    bool stillOpen = false;
    std::string journal;
    if (IsFolderBaseName(*base)) {
        KeysOf(st).FolderFileBase = *base;
        const std::string stem = JoinFolder(SettingsOf(st).PrivateFolderLocation, *base);
        const std::string datPath = stem + ".dat";
        // The default settings a start takes after the user's were set aside may not say where the
        // half-written data file lies: the marker waits for a start that finds it.
        if (SettingsSetAsideNoted(st) && !LocationHoldsBase(stem)) return waits();
        // The half-written data file goes only when the previous session can take its place.
        const PreviousBack back = PutPreviousBack(st, ui, *base);
        if (!back.done) return waits();
        journal = back.journal;
        const std::string name = CodedFolderName(st, datPath);
        stillOpen = !name.empty() && IsDirectory(SettingsOf(st).PrivateFolderDrive + name);
    }
    // The marker goes durably before the journal of the rotation taken back: a start killed between
    // the two finds a journal whose rotation is undone already, never a marker without its journal,
    // which would read as an older version's close and copy the older session over the data file.
    if (DropMarkerDurably(st, ui, marker)) {
        KillPoint("close-repair.unmarked");
        DropRotationJournal(journal);
    }
    // Said once the files are as the repair leaves them: a start ended while the box waits has
    // nothing left to do.
    if (stillOpen) {
        ui.Beep();
        ShowMessage(st, ui, StillOpenMessage);
    }
}

}  // namespace dorvane

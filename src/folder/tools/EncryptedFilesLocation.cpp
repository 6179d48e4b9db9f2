#include "folder/tools/EncryptedFilesLocation.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "core/EventPacer.h"
#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WaitWindow.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "folder/store/Sessions.h"
#include "folder/tools/MoveJournal.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/MoveFile.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr const char* BrowseTitle = "Select new location of Private Folder encrypted files.";
constexpr const char* MoveQuestion = "\nDO YOU WANT TO MOVE\n\nPRIVATE FOLDER ENCRYPTED FILES TOO ?";
constexpr const char* ReadOnlyRefusal =
    "\nSORRY: YOU ARE NOT AUTHORIZED TO MOVE A READ-ONLY FOLDER !\n\n(BECAUSE SETUP READ-ONLY FLAG IS "
    "SETTLED <ON>)";
constexpr const char* OverwriteQuestion =
    "\nWARNING: ENCRYPTED FILES EXIST ALREADY !\n\nDO YOU WANT TO OVERWRITE EXISTING FILES ?";
constexpr const char* SureQuestion = "\n\n      ARE YOU SURE ?      ";
constexpr const char* NotMovedWarning =
    "\nWARNING:  SOME ENCRYPTED FILES HAVE NOT BEEN MOVED !\n\nTHEY ARE STILL IN THE OLD LOCATION.";
constexpr const char* MovingText = "Moving Private Folder encrypted files. Wait....";

// The old folder's session files, data files and the like; none when it cannot be read.
std::vector<std::string> SessionFilesOf(State& st, Ui& ui, const std::string& folder) {
    try {
        ListFolderFiles(st, ui, folder,
                        "(????????"
                        ").???");  // split: "??)" reads as a trigraph
    } catch (const RuntimeError&) {
        return {};
    }
    const Lists& lists = ListsOf(st);
    return {lists.SessionFiles.begin() + 1, lists.SessionFiles.begin() + 1 + lists.SessionFileCount};
}

// Deletes what stands in the new folder under the names about to be moved, except a name that is
// the very file to be moved (a second name of it, or the same folder reached another way).
void DeleteTargets(State& st, Ui& ui, const std::string& from, const std::string& to,
                   const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string target = JoinFolder(to, name);
        const auto targetIdentity = IdentityOf(target);
        if (!targetIdentity) continue;
        if (targetIdentity == IdentityOf(JoinFolder(from, name))) continue;
        KillFileSafe(st, ui, target, FillerRecord::Recorded);
    }
}

// Moves each file of the journal; answers how many could not be moved.
long MoveAll(State& st, Ui& ui, const MoveJournal& journal) {
    long failures = 0;
    EventPacer pacer(ui);
    for (const MoveJournal::File& file : journal.files) {
        const std::string source = JoinFolder(journal.from, file.name);
        try {
            if (MoveFileNoReplace(source, JoinFolder(journal.to, file.name),
                                  JoinFolder(journal.to, file.workName)) == MoveRoute::Copied &&
                !KillFileSafe(st, ui, source, FillerRecord::Recorded))
                ++failures;
        } catch (const RuntimeError&) {
            // What counts is what the user finds: a file renamed before a later step failed has
            // moved, and is not said to be in the old folder; one that cannot be looked up may not
            // have, and is not said to be moved.
            struct stat info;
            if (SysLstat(source.c_str(), &info) == 0 || errno != ENOENT) ++failures;
        }
        KillPoint("location-move.file-moved");
        pacer.Turn();
    }
    return failures;
}

}  // namespace

long MoveEncryptedFiles(State& st, Ui& ui, const std::string& from, const std::string& to,
                        const std::vector<std::string>& names, bool overwrite,
                        const std::function<bool()>& saveLocation) {
    LongWork work(st);
    // Journaled before the new location is saved and before anything moves or goes: a kill from
    // here on is finished, or undone while the old location is still the saved one, by the next start.
    const MoveJournal journal = NewMoveJournal(from, to, names, overwrite);
    try {
        WriteMoveJournal(st, journal);
    } catch (const RuntimeError&) {
        // Nothing has moved: no journal may send the next start after these files.
        RemoveMoveJournal(st);
        return static_cast<long>(names.size());
    }
    KillPoint("location-move.journaled");
    // The files follow only a location the next start will look in.
    if (!saveLocation()) {
        RemoveMoveJournal(st);
        return static_cast<long>(names.size());
    }
    KillPoint("location-move.saved");
    if (overwrite) DeleteTargets(st, ui, from, to, names);

    ui.SetBusy(true);
    ShowWaitWindow(ui, DialogOf(st), MovingText, WaitWindowStyle::Box, MainWindowCentre(LookOf(st)));
    struct WaitEnd {
        Ui& ui;
        ~WaitEnd() {
            ui.SetBusy(false);
            ui.UnloadWaitForm();
        }
    } waitEnd{ui};
    const long failures = MoveAll(st, ui, journal);
    RemoveMoveJournal(st);
    return failures;
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat first, second;
    if (SysStat(a.c_str(), &first) != 0 || SysStat(b.c_str(), &second) != 0) return a == b;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::vector<std::string> NamesToMove(const std::vector<std::string>& names) {
    std::vector<std::string> moving;
    for (const std::string& name : names) {
        const std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
        if (LCase(tail) != "log") moving.push_back(name);
    }
    return moving;
}

namespace {

// The names to move once the user said Yes to every question the move asks; nothing when there is
// nothing to move or the user declined. conflict tells whether a confirmed overwrite is part of it.
std::vector<std::string> ConfirmedMove(State& st, Ui& ui, const std::string& oldFolder,
                                       const std::string& newFolder, const std::vector<std::string>& names,
                                       bool& conflict) {
    // The same folder reached through a link or a second mount is no move: every file would seem
    // to be there already, and an overwrite would delete them all.
    if (SameFolder(newFolder, oldFolder) || names.empty()) return {};
    if (ShowMessage(st, ui, MoveQuestion, MessageKind::YesActs) != Answer::Yes) return {};
    if (SettingsOf(st).ReadOnlyFolder) {
        ShowMessage(st, ui, ReadOnlyRefusal);
        return {};
    }
    // Logs are never moved: a log in the new folder is neither a conflict nor deleted.
    std::vector<std::string> moving = NamesToMove(names);
    conflict = false;
    for (const std::string& name : moving)
        conflict = conflict || !FileSurelyAbsent(JoinFolder(newFolder, name));
    if (conflict) {
        if (ShowMessage(st, ui, OverwriteQuestion, MessageKind::YesDestroys) != Answer::Yes) return {};
        if (ShowMessage(st, ui, SureQuestion, MessageKind::YesDestroys) != Answer::Yes) return {};
    }
    return moving;
}

}  // namespace

void ChangePrivateFolderLocation(State& st, Ui& ui, FolderPicker& picker,
                                 const std::function<bool()>& saveSettings) {
    struct BrowseFolderKept {
        State& st;
        std::string kept;
        ~BrowseFolderKept() { DialogOf(st).BrowseFolder = kept; }
    } browseKept{st, DialogOf(st).BrowseFolder};
    DialogOf(st).BrowseFolder = SettingsOf(st).PrivateFolderLocation;
    const std::string oldFolder = SettingsOf(st).PrivateFolderLocation;

    const std::vector<std::string> names = SessionFilesOf(st, ui, oldFolder);
    const std::string newFolder = BrowseForFolder(st, ui, picker, BrowseTitle);
    if (newFolder.empty()) return;

    // The questions come before the save: a move is journaled before the new location is saved,
    // so that no kill leaves the files in one folder and the saved location naming the other.
    bool conflict = false;
    const std::vector<std::string> moving = ConfirmedMove(st, ui, oldFolder, newFolder, names, conflict);
    if (moving.empty()) {
        SettingsOf(st).PrivateFolderLocation = newFolder;
        saveSettings();
        return;
    }
    const auto saveLocation = [&] {
        SettingsOf(st).PrivateFolderLocation = newFolder;
        if (saveSettings()) return true;
        // The files stay in the folder the saved location names: this run looks for them there too.
        SettingsOf(st).PrivateFolderLocation = oldFolder;
        return false;
    };
    const long failures = MoveEncryptedFiles(st, ui, oldFolder, newFolder, moving, conflict, saveLocation);
    if (failures > 0) ShowMessage(st, ui, NotMovedWarning);
}

}  // namespace dorvane

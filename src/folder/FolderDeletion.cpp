#include "folder/FolderDeletion.h"

#include <unistd.h>

#include <exception>
#include <optional>
#include <vector>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/CryptoErrors.h"
#include "folder/FolderCommandSteps.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderWorkStart.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RecordedWipe.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

const char* const EraseAllQuestion =
    "\nTHIS OPERATION WILL ERASE ALL DATA ABOUT YOUR FOLDER:\n\nDO YOU WANT TO PROCEED ?";
const char* const EncryptedFilesNotFoundQuestion =
    "\nENCRYPTED FILES NOT FOUND.\n\nCAUTION: ARE YOU SURE TO DELETE THIS FOLDER ?";
const char* const DeleteOpenFolderQuestion = "\n\nCAUTION: ARE YOU SURE TO DELETE THIS FOLDER ?";
const char* const WipingFilesCaption = "Wiping Private Folder files. Wait...";
const char* const DeleteNameLabel = "Enter name of folder to delete";

std::string FolderMissingOnDriveMessage(const State& st, const std::string& name) {
    std::string shown = name;
    return "\n\n" + FormatFolderName(shown) + " FOLDER DOESN'T EXIST ON " +
           SettingsOf(st).PrivateFolderDrive + " DISK DRIVE !";
}

std::string NotPlainFolderMessage(const std::string& name) {
    std::string shown = name;
    return "\n\nERROR:  " + FormatFolderName(shown) +
           " FOLDER IS A LINK OR A MOUNT POINT !\n\nNOTHING HAS BEEN DELETED.";
}

namespace {

constexpr const char* ProgramTitle = "Dorvane";
constexpr const char* FolderNotDeletedText = "\n\nERROR:  THE FOLDER HAS NOT BEEN DELETED:\n";

class Deletion {
  public:
    Deletion(State& st, Ui& ui, FolderUi& fui) : st_(st), ui_(ui), fui_(fui) {}

    void DeleteAll();
    void DeleteFolder();

  private:
    // The folder name of the data file; nothing after the user was told why it cannot be used. A
    // file under 3 bytes holds no name: it is deleted and the program ends.
    std::optional<std::string> NameFromDataFile(const std::string& path);
    // The name entry for a base without a data file; false when the command has ended there.
    bool NameEntry();
    // The message of a place that must not be removed; false when the folder may go (or is absent).
    bool Refused(PlainFolderPlace place, const std::string& name);
    void Message(const std::string& text) { FolderMessage(st_, fui_, text); }
    bool Asked(const std::string& question, MessageKind kind) {
        return FolderMessage(st_, fui_, question, kind) == Answer::Yes;
    }
    void Begin() {
        base_ = KeysOf(st_).FolderFileBase;
        wasOpen_ = !base_.empty() && ProcessOf(st_).OpenFolderFileBase == base_;
    }
    void End() {
        KeysOf(st_).FolderFileBase.clear();
        if (wasOpen_) KeepOpenWhileOnDisk(st_, fui_, base_, folder_);
        fui_.EnableFolderWindow();
    }

    State& st_;
    Ui& ui_;
    FolderUi& fui_;
    std::string base_;
    bool wasOpen_ = false;
    std::string folder_;  // the plain folder this run looked at; "" when unknown
};

std::optional<std::string> Deletion::NameFromDataFile(const std::string& path) {
    try {
        if (FileLength(path) < 3) EndForTruncatedDataFile(st_, ui_, path, ProgramTitle);
        return ReadStoredFolderName(CipherOf(st_), path);
    } catch (const DamagedDataError&) {
        Message(CorruptFolderFileMessage);
    } catch (const RuntimeError& error) {
        Message(UnreadableDataFileText + std::string(error.what()));
    }
    return std::nullopt;
}

bool Deletion::Refused(PlainFolderPlace place, const std::string& name) {
    if (place == PlainFolderPlace::SystemFolder) {
        Message(CloseSystemFolderMessage);
        return true;
    }
    if (place == PlainFolderPlace::NotPlain) {
        Message(NotPlainFolderMessage(name));
        return true;
    }
    return false;
}

bool Deletion::NameEntry() {
    const std::string typed = AskFolderName(st_, ui_, fui_, DeleteNameLabel);
    const auto ends = [&](const std::string& text) {
        LogAttempt(st_, ui_, Attempt::DeletingFolder);
        KeysOf(st_).FolderFileBase.clear();
        if (!text.empty()) Message(text);
        fui_.EnableFolderWindow();
        return false;
    };
    if (typed.empty()) return ends("");
    const std::string name = Capitalised(typed);
    switch (PlainFolderPlaceOf(st_, name)) {
        case PlainFolderPlace::SystemFolder:
            return ends(CloseSystemFolderMessage);
        case PlainFolderPlace::Absent:
            return ends(FolderMissingOnDriveMessage(st_, name));
        case PlainFolderPlace::NotPlain:
            return ends(NotPlainFolderMessage(name));
        case PlainFolderPlace::Removable:
            break;
    }
    folder_ = SettingsOf(st_).PrivateFolderDrive + name;
    if (Asked(EncryptedFilesNotFoundQuestion, MessageKind::YesDestroys))
        RemovePlainFolder(st_, ui_, fui_, folder_);
    return true;
}

void Deletion::DeleteAll() {
    Begin();
    std::vector<std::string> files = FolderBaseFiles(st_, base_);
    // The kept faulty file and a rotation's parked session are data of this folder too.
    files.push_back(JoinFolder(SettingsOf(st_).PrivateFolderLocation, base_ + ".bad"));
    files.push_back(JoinFolder(SettingsOf(st_).PrivateFolderLocation, base_ + ".rot"));

    if (!FileSurelyAbsent(files.front())) {
        const std::optional<std::string> name = NameFromDataFile(files.front());
        if (!name) return End();
        const PlainFolderPlace place = PlainFolderPlaceOf(st_, *name);
        if (Refused(place, *name)) return End();
        folder_ = SettingsOf(st_).PrivateFolderDrive + *name;
        // Nothing goes before the user has agreed to lose it all.
        if (!Asked(EraseAllQuestion, MessageKind::YesDestroys)) return End();
        if (place == PlainFolderPlace::Removable) RemovePlainFolder(st_, ui_, fui_, folder_);
        ui_.SetBusy(true);
        fui_.ShowStatusCaption(true);
        fui_.PlaceStatusCaption(false);
        fui_.SetStatusCaption(WipingFilesCaption);
        ui_.LetEventsRun();
        for (const std::string& file : files) KillFileSafe(st_, ui_, file, FillerRecord::Recorded);
        fui_.SetStatusCaption("");
        ui_.SetBusy(false);
        ui_.LetEventsRun();
        return End();
    }

    if (!NameEntry()) return;
    // Old sessions hold the folder's data as much as the data file did: they go only when asked.
    bool anyLeft = false;
    for (const std::string& file : files) anyLeft = anyLeft || PathExists(file);
    if (anyLeft && Asked(EraseAllQuestion, MessageKind::YesDestroys)) {
        ui_.SetBusy(true);
        for (const std::string& file : files) KillFileSafe(st_, ui_, file, FillerRecord::Recorded);
        ui_.SetBusy(false);
    }
    End();
}

void Deletion::DeleteFolder() {
    Begin();
    const std::string path = DataFileOf(st_, base_);
    if (!FileSurelyAbsent(path)) {
        const std::optional<std::string> name = NameFromDataFile(path);
        if (!name) return End();
        const PlainFolderPlace place = PlainFolderPlaceOf(st_, *name);
        folder_ = SettingsOf(st_).PrivateFolderDrive + *name;
        if (place == PlainFolderPlace::Removable)
            RemovePlainFolder(st_, ui_, fui_, folder_);
        else if (place == PlainFolderPlace::Absent)
            Message(FolderMissingOnDriveMessage(st_, *name));
        else
            Refused(place, *name);
    } else if (!NameEntry()) {
        return;
    }
    WriteLogLine(st_, ui_, "DELETING FOLDER", base_);
    End();
}

}  // namespace

void RemovePlainFolder(State& st, Ui& ui, FolderUi& fui, const std::string& folder) {
    FolderNotes notes;
    // Nothing was touched: the folder is whole where it was, and noted as it was.
    const auto keptWhole = [&] {
        try {
            RestoreNotesOfFolder(st, folder, notes);
        } catch (const RuntimeError&) {
        }
    };
    try {
        // The open's note goes first, durably: whatever a deletion cut short leaves is then asked
        // about at its close, never stored in place of the whole data file.
        notes = ForgetNotesOfFolder(st, folder);
        if (SysRmdir(folder.c_str()) == 0) return;
        // Deleted under a record at every standard, as a close's wipe is: a kill leaves nothing
        // that no record names. A record still pending is finished first; while it cannot be,
        // nothing goes.
        if (NoWipePending(st, ui, fui))
            WipeDeletedFolder(st, ui, fui, folder);
        else
            keptWhole();
    } catch (const RuntimeError& error) {
        keptWhole();
        ui.SetBusy(false);
        FolderMessage(st, fui, std::string(FolderNotDeletedText) + error.what());
    }
}

void DeleteAllCommand(State& st, Ui& ui, FolderUi& fui) {
    ProcessOf(st).OpenedFromManager = false;
    if (!AskPassword(st, fui, {PasswordKindFolder, PasswordAsk::New, "Delete all", "Password"})) return;
    ProcessOf(st).ManagerUnlocked = false;
    fui.DisableFolderWindow();
    const LongWork work(st);
    Deletion(st, ui, fui).DeleteAll();
}

void DeleteFolderCommand(State& st, Ui& ui, FolderUi& fui) {
    ProcessOf(st).OpenedFromManager = false;
    const std::string open = ProcessOf(st).OpenFolderFileBase;
    if (!open.empty()) {
        // The open folder holds the user's changes since it was opened: one click must not wipe them.
        if (FolderMessage(st, fui, DeleteOpenFolderQuestion, MessageKind::YesDestroys) != Answer::Yes) return;
        fui.DisableFolderWindow();
        KeysOf(st).FolderFileBase = open;
    } else {
        if (!AskPassword(st, fui, {PasswordKindFolder, PasswordAsk::Existing, "Delete folder", "Password"}))
            return;
        ProcessOf(st).ManagerUnlocked = false;
        fui.DisableFolderWindow();
    }
    const LongWork work(st);
    Deletion(st, ui, fui).DeleteFolder();
}

}  // namespace dorvane

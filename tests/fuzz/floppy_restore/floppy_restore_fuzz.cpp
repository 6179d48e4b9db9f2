// Restoring a Private Folder data file from a floppy set whose first disk someone else may have
// written. The disk is only read; a restore that is refused changes nothing in the encrypted-files
// location and tells the user; a restore that is done puts the disk's data bytes in place of the
// data file, which moves on to the first old session.
#include <map>
#include <optional>
#include <string>

#include "core/BrowseForFolder.h"
#include "core/Messages.h"
#include "core/State.h"
#include "folder/backup/BackupAction.h"
#include "folder/backup/BackupMedia.h"
#include "folder/backup/BackupSet.h"
#include "folder/backup/RestoreBackup.h"
#include "support/FolderUis.h"
#include "support/FuzzKeys.h"
#include "support/FuzzSupport.h"
#include "support/ScriptedUi.h"

namespace dorvane::fuzz {

namespace {

// One floppy drive holding the set's first disk (or nothing, once another disk was asked for).
class OneDiskDrive : public BackupMedia {
  public:
    std::string disk;
    bool inserted = true;
    DriveType TypeOf(const std::string&) override { return DriveRemovable; }
    bool IsFloppySized(const std::string&) override { return true; }
    MediaPlace PlaceOf(const std::string& folder) override {
        MediaPlace place{0, folder, {}};
        if (folder == disk || folder.rfind(disk + "/", 0) == 0) {
            place.device = 1;
            place.below = folder.size() > disk.size() ? folder.substr(disk.size() + 1) : "";
        }
        return place;
    }
    std::optional<std::string> FolderNow(const MediaPlace& place) override {
        if (place.device == 0) return place.folder;
        if (!inserted) return std::nullopt;
        return place.below.empty() ? disk : disk + "/" + place.below;
    }
    std::optional<std::uint64_t> FreeBytes(const std::string&) override { return 0; }
};

class DiskPicker : public FolderPicker {
  public:
    std::string disk;
    std::string PickFolder(const std::string&, const std::string&) override { return disk; }
};

// The password dialog accepts the folder's password.
class PasswordFolderUi : public QuietFolderUi {
  public:
    PasswordFolderUi(State& state, Ui& ui) : QuietFolderUi(ui), st(state) {}
    bool ShowPasswordDialog() override {
        SetFolderKeys(st);
        return true;
    }
    State& st;
};

// Says Yes to every question while disk 1 is asked for; a question for another disk is answered
// No, as is any question past the twentieth, so no input keeps the restore asking.
class DiskUserUi : public testing::ScriptedUi {
  public:
    OneDiskDrive* drive = nullptr;
    void ShowMessageForm(DialogExchange& cells) override {
        messages.push_back(cells.MessageText);
        const bool otherDisk = cells.MessageText.find("DISK NUMBER ") != std::string::npos &&
                               cells.MessageText.find("DISK NUMBER 1\n") == std::string::npos;
        if (otherDisk) drive->inserted = false;
        cells.MessageAnswer = otherDisk || messages.size() > 20 ? Answer::No : Answer::Yes;
    }
};

std::map<std::string, std::string> FilesIn(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const std::string& name : NamesIn(dir)) files[name] = ReadFile(dir + "/" + name);
    return files;
}

}  // namespace

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = PreparedState();
    const std::string location = scratch.Dir("location");
    st.Settings.PrivateFolderLocation = location;
    st.Settings.OldFilesCount = 2;
    const std::string base(FolderBase);
    WriteFile(location + "/" + base + ".dat", "the current data file");
    WriteFile(location + "/" + base + ".old", "older session");
    WriteFile(location + "/" + base + ".ol1", "oldest session");
    const auto before = FilesIn(location);

    OneDiskDrive drive;
    drive.disk = scratch.Dir("disk1");
    const std::string piece = drive.disk + "/" + FloppyPieceName(base, 1);
    WriteFile(piece, input);
    DiskPicker picker;
    picker.disk = drive.disk;
    DiskUserUi ui;
    ui.drive = &drive;
    PasswordFolderUi fui(st, ui);

    const BackupOutcome outcome = BackupOrRestore(st, ui, fui, picker, drive, FolderBackupCommand::Restore);
    scratch.RequireNothingOutside();
    Require(ReadFile(piece) == input, "the restore changed the disk");
    Require(NamesIn(drive.disk) == std::vector<std::string>{FloppyPieceName(base, 1)},
            "the restore wrote on the disk");
    Require(!Exists(RestoringPath(st, base)), "the restore left its work file");
    const auto after = FilesIn(location);
    if (outcome == BackupOutcome::Done) {
        Require(input.size() > 4 && after.at(base + ".dat") == input.substr(0, input.size() - 4),
                "a restore put other bytes than the disk's in place");
        Require(after.at(base + ".old") == "the current data file",
                "a restore lost the data file it replaced");
        Require(ui.messages.back() == "\n\nRESTORE:     OK !", "a done restore was not told");
    } else {
        Require(after == before, "a restore that did not finish changed the location");
        if (outcome == BackupOutcome::Failed)
            Require(!ui.messages.empty(), "a failed restore told the user nothing");
    }
}

}  // namespace dorvane::fuzz

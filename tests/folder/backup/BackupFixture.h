#pragma once
// What the backup tests share: a data file with old sessions in the encrypted-files location, a
// user who answers the messages and changes the disks, temporary folders standing in for the disks
// of a removable drive, and the fake drives that tell which disk is in.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../core/CoreFixture.h"
#include "../store/FolderFixture.h"
#include "core/BrowseForFolder.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/backup/BackupAction.h"
#include "folder/backup/BackupMedia.h"
#include "folder/backup/BackupSet.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {

inline constexpr const char* Base = "(abcdefgh)";

// Disks are folders; one of them, or none, is in the drive.
class FakeMedia : public BackupMedia {
  public:
    DriveType type = DriveRemovable;
    bool floppy = true;
    std::vector<std::string> disks;
    int inserted = 0;  // index into disks, -1 for an empty drive
    // Room on a disk; a disk not named here is a 1.44 MB floppy.
    std::map<int, std::int64_t> capacity;

    DriveType TypeOf(const std::string&) override { return type; }
    bool IsFloppySized(const std::string&) override { return floppy; }
    MediaPlace PlaceOf(const std::string& folder) override {
        MediaPlace place{0, folder, {}};
        for (const std::string& disk : disks) {
            if (folder == disk || folder.rfind(disk + "/", 0) == 0) {
                place.device = 1;
                place.below = folder.size() > disk.size() ? folder.substr(disk.size() + 1) : "";
            }
        }
        return place;
    }
    std::optional<std::string> FolderNow(const MediaPlace& place) override {
        if (place.device == 0) return place.folder;
        if (inserted < 0) return std::nullopt;
        const std::string& disk = disks[static_cast<std::size_t>(inserted)];
        return place.below.empty() ? disk : disk + "/" + place.below;
    }
    std::optional<std::uint64_t> FreeBytes(const std::string& folder) override {
        for (std::size_t d = 0; d < disks.size(); ++d) {
            if (folder != disks[d] && folder.rfind(disks[d] + "/", 0) != 0) continue;
            const auto room =
                capacity.count(static_cast<int>(d)) ? capacity[static_cast<int>(d)] : FloppyDiskBytes;
            const std::int64_t used = BytesIn(disks[d]);
            return used > room ? 0 : static_cast<std::uint64_t>(room - used);
        }
        return std::uint64_t{1} << 40;
    }
    static std::int64_t BytesIn(const std::string& dir) {
        std::int64_t used = 0;
        for (const DirEntry& entry : ListDirectory(dir)) {
            const std::string path = dir + "/" + entry.name;
            if (entry.isDirectory) used += BytesIn(path);
            if (entry.isRegular) used += FileLength(path);
        }
        return used;
    }
};

class FixedPicker : public FolderPicker {
  public:
    std::string folder;
    std::vector<std::string> titles;
    std::function<void()> onPick;
    std::string PickFolder(const std::string& title, const std::string&) override {
        titles.push_back(title);
        if (onPick) onPick();
        return folder;
    }
};

// The password dialog answers with the folder's key set; the window's calls are counted.
class FakeFolderUi : public WindowlessFolderUi {
  public:
    FakeFolderUi(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}
    bool accept = true;
    std::vector<std::string> calls;
    std::string caption;
    bool ShowPasswordDialog() override {
        caption = DialogOf(st_).DialogCaption;
        calls.push_back("password");
        if (!accept) {
            KeysOf(st_).StrongKey.clear();
            return false;
        }
        KeysOf(st_).StrongKey = "strong";
        KeysOf(st_).FolderFileBase = Base;
        return true;
    }
    void ShowMessageForm(DialogExchange& cells) override {
        calls.push_back("message");
        WindowlessFolderUi::ShowMessageForm(cells);
    }
    void DisableFolderWindow() override { calls.push_back("disable"); }
    void EnableFolderWindow() override { calls.push_back("enable"); }

  private:
    State& st_;
};

// A user who answers every message through react (default: Yes or OK) and puts in the disk each
// "INSERT ... NUMBER k" asks for.
class UserUi : public ScriptedUi {
  public:
    FakeMedia* media = nullptr;
    // Answers a message before the default does; nothing leaves it to the default.
    std::function<std::optional<Answer>(const std::string& text)> react;
    void ShowMessageForm(DialogExchange& cells) override {
        messages.push_back(cells.MessageText);
        messageButtons.push_back(cells.MessageButtons);
        if (react) {
            if (const auto answer = react(cells.MessageText)) {
                cells.MessageAnswer = *answer;
                return;
            }
        }
        for (const std::string prefix : {"\n\nINSERT DISK NUMBER ", "\nINSERT BACKUP DISK NUMBER "}) {
            if (cells.MessageText.rfind(prefix, 0) == 0)
                media->inserted = std::stoi(cells.MessageText.substr(prefix.size())) - 1;
        }
        cells.MessageAnswer = Answer::Yes;
    }
};

class BackupTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        location = Folder("location");
        SettingsOf(st).PrivateFolderLocation = location;
        SettingsOf(st).OldFilesCount = 2;
        user.media = &media;
        target = Folder("backups");
        picker.folder = target;
    }

    std::string InLocation(const std::string& extension) const { return location + "/" + Base + extension; }
    // Disks 1..count as folders, none written yet.
    void MakeDisks(int count) {
        media.disks.clear();
        for (int d = 1; d <= count; ++d) media.disks.push_back(Folder("disk" + std::to_string(d)));
        picker.folder = media.disks[0];
    }
    std::string DiskFile(int disk, int number) const {
        return media.disks[static_cast<std::size_t>(disk - 1)] + "/" + FloppyPieceName(Base, number);
    }

    BackupOutcome Click(FolderBackupCommand command) {
        return BackupOrRestore(st, user, fui, picker, media, command);
    }
    // The files of the location with their bytes.
    std::map<std::string, std::string> LocationFiles() {
        std::map<std::string, std::string> files;
        for (const std::string& name : NamesIn(location)) files[name] = Read(location + "/" + name);
        return files;
    }
    // A data file and two old sessions.
    void PutSessions(const std::string& dat) {
        Write(InLocation(".dat"), dat);
        Write(InLocation(".old"), "older session");
        Write(InLocation(".ol1"), "oldest session");
    }

    std::string location;
    std::string target;
    FakeMedia media;
    FixedPicker picker;
    UserUi user;
    FakeFolderUi fui{st, user};
};

}  // namespace dorvane::testing

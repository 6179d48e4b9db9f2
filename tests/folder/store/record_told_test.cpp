// What a record of a wipe or an open left is always told: a record set aside names the folders
// that may still hold plain copies, and a close's wipe goes ahead only on the data file it closed
// into, each box saying what was done, to what.

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/RecordedWipe.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class RecordToldTest : public CloseTest {
  protected:
    // A standard-1 close of Docs killed at step.
    WipeRecord CloseKilledAt(const char* step) {
        CloseKilledAtStep(step, 97, tree);
        const std::optional<WipeRecord> record = ReadWipeRecord(st);
        EXPECT_TRUE(record.has_value());
        return record.value_or(WipeRecord{});
    }
    std::map<std::string, std::string> tree;
};

// A record the start will not follow (writable by others, or of an older shape naming a drive that
// is not the one set now) is set aside, nothing it names touched, and the box names the folders it
// points to as ones that may still hold plain copies.
TEST_F(RecordToldTest, ARecordSetAsideNamesTheFoldersThatMayHoldPlainCopies) {
    enum class How { WritableByOthers, OlderShapeOtherDrive, OpeningWritableByOthers };
    for (const How how : {How::WritableByOthers, How::OlderShapeOtherDrive, How::OpeningWritableByOthers}) {
        SCOPED_TRACE(static_cast<int>(how));
        SettingsOf(st).PrivateFolderDrive = drive;
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::string named;
        std::size_t plain = 0;
        if (how == How::OpeningWritableByOthers) {
            OpenKilledOnceBuilt(99, tree);
            if (HasFatalFailure()) return;
            for (const std::string& name : NamesIn(drive.substr(0, drive.size() - 1)))
                if (name.find(".opening-") != std::string::npos) named = drive + name;
            plain = FilesBelow(named).size();
            ASSERT_EQ(::chmod((PathsOf(st).WinDir + "/Dorvane.opening").c_str(), 0666), 0);
        } else {
            const WipeRecord record = CloseKilledAt("close.tree-moved");
            named = record.work;
            plain = FilesBelow(record.work).size();
            const std::string path = WipeRecordPath(st);
            if (how == How::WritableByOthers) {
                ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
            } else {
                // No drive line: the shape older versions wrote, which names no drive of its own.
                std::string text = Read(path);
                const std::size_t at = text.find("\ndrive ");
                ASSERT_NE(at, std::string::npos);
                text.erase(at + 1, text.find('\n', at + 1) - at);
                Write(path, text);
                SettingsOf(st).PrivateFolderDrive = Folder("disk") + "/";
            }
        }
        ASSERT_GT(plain, 0u);
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(FilesBelow(named).size(), plain) << "a file of a record set aside was touched";
        ASSERT_EQ(ui.messages.size(), 1u) << Said();
        EXPECT_NE(ui.messages[0].find("NOT ITS OWN"), std::string::npos);
        EXPECT_NE(ui.messages[0].find(named), std::string::npos) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("PLAIN COPIES"), std::string::npos) << ui.messages[0];
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (name.find(".bad") != std::string::npos)
                std::filesystem::remove(PathsOf(st).WinDir + "/" + name);
        std::filesystem::remove_all(named);
    }
}

// The data file a close's record names gone, or another in its place: its plain tree is not wiped,
// it is put back under its own name, and the box says so. Moved to an old session by a later close,
// it is still the one: the wipe goes ahead.
TEST_F(RecordToldTest, AClosesWipeGoesAheadOnlyOnTheDataFileItClosedInto) {
    enum class DataFile { Gone, Replaced, SameLengthOtherBytes, MovedToOldSession };
    for (const DataFile how :
         {DataFile::Gone, DataFile::Replaced, DataFile::SameLengthOtherBytes, DataFile::MovedToOldSession}) {
        for (const char* step : {"close.wipe-recorded", "close.tree-moved"}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(how)) + ", killed at " + step);
            std::filesystem::remove_all(drive);
            ::mkdir(drive.c_str(), 0700);
            for (const char* ext : {".dat", ".old", ".ol1"}) std::filesystem::remove(Session(ext));
            // Made before the kill: making it takes the folder's name for a while.
            const std::string another = PreviousDataFile();
            CloseKilledAt(step);
            const std::string data = Read(Session(".dat"));
            switch (how) {
                case DataFile::Gone:
                    std::filesystem::remove(Session(".dat"));
                    break;
                case DataFile::Replaced:
                    std::filesystem::remove(Session(".dat"));
                    Write(Session(".dat"), another);
                    break;
                case DataFile::SameLengthOtherBytes: {
                    std::string other = data;
                    other[other.size() - 1] ^= 1;
                    std::filesystem::remove(Session(".dat"));
                    Write(Session(".dat"), other);
                    break;
                }
                case DataFile::MovedToOldSession:
                    std::filesystem::rename(Session(".old"), Session(".ol1"));
                    std::filesystem::rename(Session(".dat"), Session(".old"));
                    break;
            }
            ui.messages.clear();
            RepairAfterInterruption(st, ui);
            EXPECT_FALSE(PathExists(WipeRecordPath(st)));
            EXPECT_EQ(WorkNameOn(drive), "");
            if (how == DataFile::MovedToOldSession) {
                EXPECT_EQ(ui.messages,
                          std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
                EXPECT_FALSE(PathExists(drive + "Docs"));
                continue;
            }
            EXPECT_EQ(FilesBelow(drive + "Docs"), tree) << "a tree whose data file is not there was wiped";
            EXPECT_EQ(ui.messages,
                      std::vector<std::string>{NotClosedIntoItsFileMessage(drive + "Docs", drive + "Docs")});
            EXPECT_EQ(ui.messages[0].find("IS WIPED"), std::string::npos);
            ::chmod((drive + "Docs/a.txt").c_str(), 0600);
        }
    }
}

// The recorded folder gone from under its name (moved away by the user) and another folder made
// there: that one is whole, and the box never says the folder is wiped.
TEST_F(RecordToldTest, AnotherFolderAtTheRecordedPathIsNeverSaidWiped) {
    CloseKilledAt("close.wipe-recorded");
    std::filesystem::rename(drive + "Docs", drive + "Moved");
    Make("Docs");
    Put("Docs/new.txt", "another folder of that name");
    const auto other = FilesBelow(drive + "Docs");
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(FilesBelow(drive + "Docs"), other);
    EXPECT_EQ(FilesBelow(drive + "Moved"), tree);
    ASSERT_EQ(ui.messages.size(), 1u) << Said();
    EXPECT_EQ(ui.messages[0].find("IS WIPED"), std::string::npos) << ui.messages[0];
    EXPECT_EQ(ui.messages[0], OtherFolderAtItsPathMessage(drive + "Docs"));
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
}

}  // namespace
}  // namespace dorvane::testing

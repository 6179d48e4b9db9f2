/*
 * Tests ListWorkFolderFiles, which fills the state's ListedFiles from the work folder and reports
 * progress through ShowScanning. In encode mode it lists regular files and leaves out names with
 * system endings unless ShowSystemFiles is set. In decode mode it lists only archives the current
 * keys recognise, names this password's cut-short archives together in one message box, and passes
 * over everyone else's. MaxFolderFiles caps the listing, and a folder that cannot be read leaves
 * the count at zero.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "fileenc/ArchiveLister.h"

namespace dorvane {
namespace {

class ScanRecordingUi : public testing::ScriptedArchiveUi {
  public:
    // Entry numbers in the order ShowScanning received them.
    std::vector<long> scanned;
    void ShowScanning(long entry) override { scanned.push_back(entry); }
};

class ArchiveListerTest : public testing::ArchiveTest {
  protected:
    // ListedFiles is used from index 1: slot 0 is skipped and ListedFileCount names follow.
    std::vector<std::string> Listed() const {
        return std::vector<std::string>(ListsOf(st).ListedFiles.begin() + 1,
                                        ListsOf(st).ListedFiles.begin() + 1 + ListsOf(st).ListedFileCount);
    }
    ScanRecordingUi scan;
};

TEST_F(ArchiveListerTest, EncodeListingShowsFilesWithoutSystemExtensionsUnlessAsked) {
    // There are seven files, a folder and a symbolic link. Neither the folder nor the link appears
    // in either listing below.
    for (const char* name : {"ab", "Boot.SYS", "config.ini", "config.ini.bak", "Photo.JPG", "x", "zzdll"})
        Write(in + "/" + name, "data");
    ::mkdir((in + "/folder").c_str(), 0700);
    ::symlink((in + "/ab").c_str(), (in + "/link").c_str());
    ListsOf(st).EncryptionMode = FileEncryptionMode::Encode;

    EXPECT_EQ(ListWorkFolderFiles(st, ui, scan), ListOutcome::Listed);
    // Names as the file system gives them, in bytewise order; "ab" is tested as "zab".
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Photo.JPG", "ab", "config.ini.bak", "x"}));
    // Scanning numbers count every file entry, the hidden ones included.
    EXPECT_EQ(scan.scanned, (std::vector<long>{1, 2, 4, 5}));
    // Both tables are sized 16001, whatever number of names was found.
    EXPECT_EQ(ListsOf(st).ListedFiles.size(), 16001u);
    EXPECT_EQ(ListsOf(st).SelectedFiles.size(), 16001u);

    ListsOf(st).ShowSystemFiles = true;
    ListWorkFolderFiles(st, ui, scan);
    // Only the end of a name is tested: zzdll is hidden although no dot comes before its ending,
    // while config.ini.bak stays shown.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Boot.SYS", "Photo.JPG", "ab", "config.ini",
                                                  "config.ini.bak", "x", "zzdll"}));
    // Each busy state raised during the listing is lowered again.
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(ArchiveListerTest, DecodeListingShowsOnlyArchivesOfThisPassword) {
    Input("doc", "document");
    Select({"doc"});
    DialogOf(st).DialogFolder = in + "/";
    ASSERT_EQ(Encode(false, 1, "normal"), ArchiveWriteResult::Written);
    ASSERT_EQ(Encode(false, 2, "strong"), ArchiveWriteResult::Written);
    Write(in + "/carrier", "own");
    ASSERT_EQ(Encode(true, 2, "carrier"), ArchiveWriteResult::Written);
    Write(in + "/short", "s");
    ListsOf(st).EncryptionMode = FileEncryptionMode::Decode;
    // Only the three archives appear. The plain input doc and the one-byte file short are left
    // out, and the carrier is listed under its own name.
    ListWorkFolderFiles(st, ui, scan);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"carrier", "normal.drx", "strong.drx"}));

    // Under other keys none of the three is recognised, so recognition depends on the current
    // keys.
    SetKeys("other", "other strong", "\x05nv", "\x06sv");
    ListWorkFolderFiles(st, ui, scan);
    EXPECT_TRUE(Listed().empty());
}

// An archive of this password cut short (a copy or download that stopped) has lost its trailer;
// it is named in one box instead of vanishing from the list. Others' archives stay unseen.
TEST_F(ArchiveListerTest, ArchivesOfThisPasswordCutShortAreNamedNotDropped) {
    Input("doc", "document");
    Input("big", testing::RandomBytes(40000, 7));  // a stream of more than one chunk
    DialogOf(st).DialogFolder = in + "/";
    const auto cut = [&](const std::string& from, const std::string& to, std::size_t keep) {
        const std::string whole = Read(in + "/" + from);
        ASSERT_LT(keep, whole.size());
        Write(in + "/" + to, whole.substr(0, keep));
    };
    Select({"doc"});
    ASSERT_EQ(Encode(false, 1, "normal"), ArchiveWriteResult::Written);
    Select({"big"});
    ASSERT_EQ(Encode(false, 2, "strong"), ArchiveWriteResult::Written);
    // The small archive loses its last 12 bytes, which reaches into its trailer. The big one keeps
    // only its first 30000 bytes.
    cut("normal.drx", "cut small.drx", Read(in + "/normal.drx").size() - 12);
    cut("strong.drx", "cut big.drx", 30000);
    SetKeys("other", "other strong", "\x05nv", "\x06sv");
    Select({"big"});
    ASSERT_EQ(Encode(false, 2, "theirs"), ArchiveWriteResult::Written);
    // An archive under other keys, cut the same way, and random bytes under the archive extension
    // must both stay unseen.
    cut("theirs.drx", "theirs cut.drx", 30000);
    Write(in + "/noise.drx", testing::RandomBytes(40000, 8));
    SetKeys("Pw!7Zq", "\x91\x05\xC3\x7Fstrong-key-\xFE\x10\x22 material", "\x08\xA1normal-verifier\x7F",
            "\x33\xEEstrong verifier of the test\x01\x02");

    ListsOf(st).EncryptionMode = FileEncryptionMode::Decode;
    ui.messages.clear();
    ASSERT_EQ(ListWorkFolderFiles(st, ui, scan), ListOutcome::Listed);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"normal.drx", "strong.drx"}));
    // Both damaged names share one box, in bytewise order.
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "\n\nTHESE ARCHIVES ARE DAMAGED (CUT SHORT):\n\ncut big.drx\ncut small.drx"});

    std::filesystem::remove(in + "/cut big.drx");
    ui.messages.clear();
    ListWorkFolderFiles(st, ui, scan);
    // With one damaged archive left, the heading becomes singular.
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"\n\nTHIS ARCHIVE IS DAMAGED (CUT SHORT):\n\ncut small.drx"});
}

TEST_F(ArchiveListerTest, ListsAtMostTheFolderLimitAndReportsAFolderThatCannotBeRead) {
    for (int i = 0; i < 6; ++i) Write(in + "/f" + std::to_string(i), "x");
    LookOf(st).MaxFolderFiles = 4;
    ListWorkFolderFiles(st, ui, scan);
    // The first four names in order are kept and the last two are dropped.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"f0", "f1", "f2", "f3"}));

    DialogOf(st).WorkFolder = in + "/missing/";
    EXPECT_EQ(ListWorkFolderFiles(st, ui, scan), ListOutcome::DriveNotReady);
    // The count from the previous listing does not stay in place.
    EXPECT_EQ(ListsOf(st).ListedFileCount, 0);
}

}  // namespace
}  // namespace dorvane

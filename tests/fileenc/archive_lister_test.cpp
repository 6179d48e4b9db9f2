#include <gtest/gtest.h>

#include <unistd.h>

#include "ArchiveFixture.h"
#include "fileenc/ArchiveLister.h"

namespace dorvane {
namespace {

class ScanRecordingUi : public testing::ScriptedArchiveUi {
  public:
    std::vector<long> scanned;
    void ShowScanning(long entry) override { scanned.push_back(entry); }
};

class ArchiveListerTest : public testing::ArchiveTest {
  protected:
    std::vector<std::string> Listed() const {
        return std::vector<std::string>(st.Lists.ListedFiles.begin() + 1,
                                        st.Lists.ListedFiles.begin() + 1 + st.Lists.ListedFileCount);
    }
    ScanRecordingUi scan;
};

TEST_F(ArchiveListerTest, EncodeListingShowsFilesWithoutSystemExtensionsUnlessAsked) {
    for (const char* name : {"ab", "Boot.SYS", "config.ini", "config.ini.bak", "Photo.JPG", "x", "zzdll"})
        Write(in + "/" + name, "data");
    ::mkdir((in + "/folder").c_str(), 0700);
    ::symlink((in + "/ab").c_str(), (in + "/link").c_str());
    st.Dialog.EncryptionAction = 1;

    EXPECT_EQ(ListComprFiles(st, ui, scan), ListOutcome::Listed);
    // Names as the file system gives them, in bytewise order; "ab" is tested as "zab".
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Photo.JPG", "ab", "config.ini.bak", "x"}));
    // Scanning numbers count every file entry, the hidden ones included.
    EXPECT_EQ(scan.scanned, (std::vector<long>{1, 2, 4, 5}));
    EXPECT_EQ(st.Lists.ListedFiles.size(), 16001u);
    EXPECT_EQ(st.Lists.SelectedFiles.size(), 16001u);

    st.Lists.ShowSystemFiles = -1;
    ListComprFiles(st, ui, scan);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Boot.SYS", "Photo.JPG", "ab", "config.ini",
                                                  "config.ini.bak", "x", "zzdll"}));
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(ArchiveListerTest, DecodeListingShowsOnlyArchivesOfThisPassword) {
    Input("doc", "document");
    Select({"doc"});
    st.Dialog.DialogFolder = in + "/";
    ASSERT_EQ(Encode(false, 1, "normal"), ArchiveWriteResult::Written);
    ASSERT_EQ(Encode(false, 2, "strong"), ArchiveWriteResult::Written);
    Write(in + "/carrier", "own");
    ASSERT_EQ(Encode(true, 2, "carrier"), ArchiveWriteResult::Written);
    Write(in + "/short", "s");
    st.Dialog.EncryptionAction = 2;
    ListComprFiles(st, ui, scan);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"carrier", "normal.drx", "strong.drx"}));

    SetKeys("other", "other strong", "\x05nv", "\x06sv");
    ListComprFiles(st, ui, scan);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(ArchiveListerTest, ListsAtMostTheFolderLimitAndReportsAFolderThatCannotBeRead) {
    for (int i = 0; i < 6; ++i) Write(in + "/f" + std::to_string(i), "x");
    st.Look.MaxFolderFiles = 4;
    ListComprFiles(st, ui, scan);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"f0", "f1", "f2", "f3"}));

    st.Dialog.WorkFolder = in + "/missing/";
    EXPECT_EQ(ListComprFiles(st, ui, scan), ListOutcome::DriveNotReady);
    EXPECT_EQ(st.Lists.ListedFileCount, 0);
}

}  // namespace
}  // namespace dorvane

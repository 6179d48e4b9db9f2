/*
 * Tests for rotating a session's numbered old files and for listing a folder's session files. The
 * tests use the fixture's state `st` and recording `ui`, with its helpers for making folders and
 * writing and reading files. Each rotation test plants files named `Base` plus an extension from
 * `Chain`, each holding its own extension as content, so the map `Sessions` returns shows which
 * file each name came from. The listing tests also check that the wait window is shown with the
 * expected text and style and is closed again, even when listing throws.
 */
#include <gtest/gtest.h>

#include <map>

#include "CoreFixture.h"
#include "core/Sessions.h"
#include "core/State.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

using SessionsTest = testing::CoreTest;

// The order goes from the current data file to the oldest kept name, and `Sessions` looks up
// exactly these eleven extensions.
const char* const Chain[] = {".dat", ".old", ".ol1", ".ol2", ".ol3", ".ol4",
                             ".ol5", ".ol6", ".ol7", ".ol8", ".ol9"};
constexpr const char* Base = "(abcdefgh)";

// Extension -> content of every session file of Base in the folder.
std::map<std::string, std::string> Sessions(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const char* ext : Chain) {
        const std::string path = folder + "/" + Base + ext;
        // A missing extension is simply absent from the map, so comparing whole maps also proves
        // that nothing else survived.
        if (PathExists(path)) found[ext] = testing::TempHome::ReadFile(path);
    }
    return found;
}

// With setting 2, .dat's content moves to .old, .old moves to .ol1, and so on up to .ol3 moving to
// .ol4; the old .ol4 through .ol9 are gone, so five old files are kept. Setting 1 keeps only .old,
// and setting 3 keeps all ten.
TEST_F(SessionsTest, RotationMovesExactlyWhatTheSettingKeeps) {
    const struct {
        int oldFilesCount;
        std::map<std::string, std::string> after;  // extension -> the content it held before
    } cases[] = {
        {1, {{".old", ".dat"}}},
        {2, {{".old", ".dat"}, {".ol1", ".old"}, {".ol2", ".ol1"}, {".ol3", ".ol2"}, {".ol4", ".ol3"}}},
        {3,
         {{".old", ".dat"},
          {".ol1", ".old"},
          {".ol2", ".ol1"},
          {".ol3", ".ol2"},
          {".ol4", ".ol3"},
          {".ol5", ".ol4"},
          {".ol6", ".ol5"},
          {".ol7", ".ol6"},
          {".ol8", ".ol7"},
          {".ol9", ".ol8"}}},
    };
    for (const auto& c : cases) {
        const std::string folder = Folder("loc" + std::to_string(c.oldFilesCount));
        st.Settings.PrivateFolderLocation = folder;
        st.Settings.OldFilesCount = c.oldFilesCount;
        for (const char* ext : Chain) Write(folder + "/" + Base + ext, ext);
        // A second session's file in the same folder must survive untouched, because rotation
        // works only on names built from `Base`.
        Write(folder + "/(other123).dat", "another folder");

        RotateOldSessions(st, ui, Base);
        EXPECT_EQ(Sessions(folder), c.after) << c.oldFilesCount;
        EXPECT_EQ(Read(folder + "/(other123).dat"), "another folder");
        // The +1 is the other session's file, so any temporary file left behind by rotation would
        // raise the count.
        EXPECT_EQ(NamesIn(folder).size(), c.after.size() + 1) << "no filler-named leftovers";
    }
}

TEST_F(SessionsTest, RotationWithOtherSettingsChangesNothing) {
    const std::string folder = Folder("loc");
    st.Settings.PrivateFolderLocation = folder;
    std::map<std::string, std::string> all;
    for (const char* ext : Chain) {
        Write(folder + "/" + Base + ext, ext);
        all[ext] = ext;
    }
    // None of these values is 1, 2 or 3, the settings that rotate, so all eleven files keep their
    // names and contents.
    for (int setting : {0, 4, -1}) {
        st.Settings.OldFilesCount = setting;
        RotateOldSessions(st, ui, Base);
        EXPECT_EQ(Sessions(folder), all) << setting;
    }
}

TEST_F(SessionsTest, RotationWithoutADataFileMovesNothingIntoOld) {
    const std::string folder = Folder("loc");
    st.Settings.PrivateFolderLocation = folder;
    st.Settings.OldFilesCount = 2;
    Write(folder + "/" + std::string(Base) + ".old", "previous");
    RotateOldSessions(st, ui, Base);
    // .old still moves up to .ol1, but no .old is created in its place when there was no .dat to
    // move.
    EXPECT_EQ(Sessions(folder), (std::map<std::string, std::string>{{".ol1", "previous"}}));
}

// A directory named .ol4 stands where .ol3 would move. Rotation must throw before it moves .ol3 or
// .dat, leaving both with their contents.
TEST_F(SessionsTest, RotationNeverReplacesAFileItCouldNotDelete) {
    const std::string folder = Folder("loc");
    st.Settings.PrivateFolderLocation = folder;
    st.Settings.OldFilesCount = 2;
    Write(folder + "/" + std::string(Base) + ".dat", "current");
    Write(folder + "/" + std::string(Base) + ".ol3", "third");
    Folder("loc/" + std::string(Base) + ".ol4");  // not a regular file: the safe delete leaves it

    EXPECT_THROW(RotateOldSessions(st, ui, Base), RuntimeError);
    EXPECT_EQ(Read(folder + "/" + std::string(Base) + ".ol3"), "third");
    EXPECT_EQ(Read(folder + "/" + std::string(Base) + ".dat"), "current");
}

TEST_F(SessionsTest, ListFolderFilesGivesBareNamesUnderTheWaitWindow) {
    const std::string folder = Folder("loc");
    Write(folder + "/(aaaaaaaa).dat", "");
    Write(folder + "/(aaaaaaaa).old", "");
    Folder("loc/sub");
    // A subfolder's file is not in this folder; a name with a blank is listed as it is.
    Write(folder + "/sub/(bbbbbbbb).dat", "");
    Write(folder + "/ (cccccccc).dat", "");
    // The three stale entries show that listing replaces the whole list rather than appending to
    // it.
    st.Lists.SessionFiles.assign(3, "stale");

    ListFolderFiles(st, ui, folder, "*.dat");
    EXPECT_EQ(st.Lists.SessionFileCount, 2);
    // Slot 0 stays empty and the names start at slot 1, sorted bytewise, so the leading blank puts
    // " (cccccccc)" first. Unused slots up to MaxFolderFiles are empty, and the subfolder's file
    // is not counted.
    ASSERT_EQ(st.Lists.SessionFiles.size(), static_cast<std::size_t>(st.Look.MaxFolderFiles) + 1);
    EXPECT_EQ(st.Lists.SessionFiles[0], "");
    EXPECT_EQ(st.Lists.SessionFiles[1], " (cccccccc).dat");
    EXPECT_EQ(st.Lists.SessionFiles[2], "(aaaaaaaa).dat");
    EXPECT_EQ(st.Lists.SessionFiles[3], "");
    EXPECT_EQ(ui.waitTexts, (std::vector<std::string>{"Working. Wait....."}));
    EXPECT_EQ(st.Dialog.WaitStyle, 2);
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(SessionsTest, ListFolderFilesRefusesMoreThanTheLimitAndClosesTheWaitWindow) {
    const std::string folder = Folder("loc");
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) Write(folder + "/" + name, "");
    // Three matching files against a limit of two must throw, and the wait window must still be
    // closed afterwards.
    st.Look.MaxFolderFiles = 2;
    EXPECT_THROW(ListFolderFiles(st, ui, folder, "*.dat"), RuntimeError);
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(ui.busyDepth, 0);
}

}  // namespace
}  // namespace dorvane

/*
 * Wipes the files in a trash folder with the usual files and info parts, then empties it, and
 * checks the recycle button's look against the trash's state. The fixture builds the trash in a
 * test folder; a test that needs it found through the environment sets XDG_DATA_HOME to the data
 * folder itself. The tests follow the question asked, the wait window and its percentages, which
 * entries are wiped rather than just removed, that no link is followed, and what a failing file
 * call leaves behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "../core/CoreFixture.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Lists.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/RecycleButton.h"
#include "fileenc/TrashWipe.h"
#include "platform/FileSystem.h"
#include "support/FaultTable.h"
#include "support/ScopedEnv.h"

namespace dorvane {
namespace {

class TrashWipeTest : public testing::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        data = Folder("data");
        trash = data + "/Trash";
        ::mkdir(trash.c_str(), 0700);
        ::mkdir((trash + "/files").c_str(), 0700);
        ::mkdir((trash + "/info").c_str(), 0700);
        outside = Folder("outside");
        SettingsOf(st).ErasingStandard = 1;
    }

    // Each trashed entry is a pair: the file under files/ and a name.trashinfo beside it under
    // info/.
    void Trashed(const std::string& name, const std::string& bytes) {
        Write(trash + "/files/" + name, bytes);
        Write(trash + "/info/" + name + ".trashinfo", "[Trash Info]\n");
    }

    std::string data, trash, outside;
    testing::ScopedEnv env{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(TrashWipeTest, WipesTheFilesDirectlyInsideThenEmptiesTheTrash) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    Trashed("report.doc", "secret report");
    Trashed(".hidden", "a dot file");
    Trashed("B upper", "another");
    ::mkdir((trash + "/files/folder").c_str(), 0700);
    Write(trash + "/files/folder/inner.txt", "inside a folder");
    Write(trash + "/directorysizes", "4096 1 folder\n");
    Write(outside + "/target.txt", "not in the trash");
    ::symlink((outside + "/target.txt").c_str(), (trash + "/files/link").c_str());
    ::symlink(outside.c_str(), (trash + "/files/dirlink").c_str());

    // The count takes every entry directly in files/: three files, the folder and the two links
    // make six.
    EXPECT_EQ(QueryRecycleBin(), 6);
    // Only the regular files directly inside are wiped; the dot file, the folder, the file inside
    // the folder and the links are not in the list.
    EXPECT_EQ(TrashFilesToWipe(trash),
              (std::vector<std::string>{trash + "/files/B upper", trash + "/files/report.doc"}));

    ui.messageAnswers = {Answer::Yes};
    int prepared = 0;
    // The callback that places the wait window runs once, and only because there are files to
    // wipe.
    WipeRecycleBin(st, ui, [&] {
        ++prepared;
        return WaitCentre{10, 20};
    });
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nARE YOU SURE TO WIPE THE RECYCLE BIN ?"}));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(ui.waitTexts, (std::vector<std::string>{"Wiping Recycle Bin. Wait....."}));
    EXPECT_EQ(ui.percentages, (std::vector<long>{38, 76, 80, 84, 88, 92, 96, 100}));
    EXPECT_EQ(ListsOf(st).ListedFileCount, 2);
    EXPECT_TRUE(NamesIn(trash + "/files").empty());
    EXPECT_TRUE(NamesIn(trash + "/info").empty());
    // The emptying also takes directorysizes, so only the two empty folders remain.
    EXPECT_EQ(NamesIn(trash), (std::vector<std::string>{"files", "info"}));
    EXPECT_EQ(Read(outside + "/target.txt"), "not in the trash") << "a link goes, its target stays";
    EXPECT_EQ(QueryRecycleBin(), 0);
    // Both depths back at zero show the long-work and busy states were left as they were found.
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(TrashWipeTest, AsksNothingForAnEmptyTrashAndTouchesNothingWithoutYes) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    WipeRecycleBin(st, ui, [] { return WaitCentre{}; });
    EXPECT_TRUE(ui.messages.empty());

    Trashed("kept.txt", "kept");
    for (const Answer answer : {Answer::No, Answer::None}) {
        // Answer::None scripts no answer at all; neither an unanswered question nor No touches the
        // file.
        if (answer != Answer::None) ui.messageAnswers = {answer};
        WipeRecycleBin(st, ui, [] { return WaitCentre{}; });
        EXPECT_EQ(Read(trash + "/files/kept.txt"), "kept");
    }
    // One question for each call with a trashed file, none for the empty trash, and no wait window
    // was ever opened.
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.waitTexts.empty());
}

TEST_F(TrashWipeTest, OnlyFoldersAndLinksInTheBinAreStillEmptiedWithoutAWipe) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::mkdir((trash + "/files/only a folder").c_str(), 0700);
    ui.messageAnswers = {Answer::Yes};
    int prepared = 0;
    WipeRecycleBin(st, ui, [&] {
        ++prepared;
        return WaitCentre{};
    });
    // With no file to wipe, the placing callback and the wait window go unused, yet the folder is
    // still removed.
    EXPECT_EQ(prepared, 0);
    EXPECT_TRUE(ui.waitTexts.empty());
    EXPECT_TRUE(NamesIn(trash + "/files").empty());
}

TEST_F(TrashWipeTest, EmptyingNeverFollowsALinkedTrashFolder) {
    // files/ itself a link to a folder outside: nothing outside is removed.
    Write(outside + "/precious", "outside");
    ::rmdir((trash + "/files").c_str());
    ::symlink(outside.c_str(), (trash + "/files").c_str());
    // EmptyTrash takes the trash path itself, so XDG_DATA_HOME is not set here.
    EmptyTrash(trash);
    EXPECT_EQ(Read(outside + "/precious"), "outside");
}

TEST_F(TrashWipeTest, EmptyingUnderAFailureLeavesWhatItCouldNotRemoveAndNothingOutside) {
    const std::vector<std::string> before = {"a.txt", "folder", "link"};
    // The first part builds a trash with a file, a folder holding a file, and a link to a file
    // outside; the second empties it and reports whether both parts ended empty; the third checks
    // each run: the outside folder still holds only its target, unchanged, and files/ keeps
    // nothing but names that were there before.
    testing::RunFaultTable({
        [&] {
            EmptyTrash(trash);
            Trashed("a.txt", "trashed");
            ::mkdir((trash + "/files/folder").c_str(), 0700);
            Write(trash + "/files/folder/inner.txt", "inside");
            Write(outside + "/target.txt", "not in the trash");
            ::symlink((outside + "/target.txt").c_str(), (trash + "/files/link").c_str());
        },
        [&] {
            EmptyTrash(trash);
            return NamesIn(trash + "/files").empty() && NamesIn(trash + "/info").empty();
        },
        [&](const testing::FaultRun& run) {
            EXPECT_EQ(Read(outside + "/target.txt"), "not in the trash") << run.row;
            EXPECT_EQ(NamesIn(outside), std::vector<std::string>{"target.txt"}) << run.row;
            for (const std::string& name : NamesIn(trash + "/files"))
                EXPECT_NE(std::find(before.begin(), before.end(), name), before.end())
                    << run.row << " " << name;
        },
    });
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

// The picture is 0 for an empty trash whether hovered or not, 1 or 2 for a trash with files as
// hovering changes, and 3 when wiping is off; the menu is on only with wiping on and files
// present, and the button turns off only when wiping is off.
TEST(RecycleButton, PictureTooltipAndMenuFollowTheTrash) {
    struct Case {
        bool wipeOn;
        long count;
        bool hovered;
        int picture;
        const char* tip;
        bool menu;
        bool button;
    };
    const Case cases[] = {
        {true, 0, false, 0, " The Recycle Bin is empty ", false, true},
        {true, 0, true, 0, " The Recycle Bin is empty ", false, true},
        {true, 3, false, 1, " Wipe files contained in the Recycle Bin ", true, true},
        {true, 3, true, 2, " Wipe files contained in the Recycle Bin ", true, true},
        {false, 3, false, 3, " Recycle Bin wiping feature is disabled ", false, false},
    };
    for (const Case& c : cases) {
        const RecycleButtonLook look = RecycleButtonFor(c.wipeOn, c.count, c.hovered);
        EXPECT_EQ(look.Picture, c.picture) << c.count << c.hovered;
        EXPECT_EQ(look.ToolTip, c.tip);
        EXPECT_EQ(look.MenuEnabled, c.menu);
        EXPECT_EQ(look.ButtonEnabled, c.button);
    }
}

}  // namespace
}  // namespace dorvane

/*
 * Checks the folder window's rules, each a free function called with literal inputs whose result
 * fields are compared with expected values. The functions pick the window caption from the
 * minimised state, read-only flag and open folder text, and decide which commands are enabled.
 * They also map toolbar buttons to file commands, split the time-left text into four labels and
 * fill the fourteen help topics into the state. Only the help test uses a State, and it refills
 * the topics after each change to its setting.
 */
#include <gtest/gtest.h>

#include "core/State.h"
#include "folder/FolderWindowRules.h"

namespace dorvane {
namespace {

// In every row readOnlyPictures follows the read-only flag alone, while a minimised window with an
// open folder drops the "Read-only" prefix from its caption.
TEST(FolderWindowRules, CaptionFollowsTheFirstMatchingRow) {
    const struct {
        bool minimised;
        int readOnly;
        const char* open;
        const char* caption;
        bool readOnlyPictures;
    } cases[] = {
        {false, 0, "", "Private Folder", false},
        {false, 0, "(abcdefgh)", "Private Folder: Open", false},
        {false, 1, "", "Read-only Private Folder", true},
        {false, 1, "(abcdefgh)", "Read-only Private Folder: Open", true},
        // Minimised with a folder open: the plain open caption even in read-only mode.
        {true, 1, "(abcdefgh)", "Private Folder: Open", true},
        {true, 0, "(abcdefgh)", "Private Folder: Open", false},
        {true, 1, "", "Read-only Private Folder", true},
        {true, 0, "", "Private Folder", false},
    };
    for (const auto& c : cases) {
        const FolderCaption caption = FolderWindowCaptionFor(c.minimised, c.readOnly, c.open);
        EXPECT_EQ(caption.caption, c.caption) << c.minimised << c.readOnly << c.open;
        EXPECT_EQ(caption.readOnlyPictures, c.readOnlyPictures) << c.caption;
    }
}

// In these rows change password is enabled with an open folder text and not without one, and the
// log file item is off only when the second argument is 0.
TEST(FolderWindowRules, ReadOnlyDisablesTheWritingCommandsButNotChangePassword) {
    const FolderWindowEnabling writable = FolderWindowEnablingFor(0, 1, "");
    EXPECT_TRUE(writable.newFolder && writable.deleteAll && writable.closeFolder && writable.backup &&
                writable.oldSessionRecovery && writable.logFile);
    EXPECT_FALSE(writable.changePassword);

    const FolderWindowEnabling readOnlyOpen = FolderWindowEnablingFor(1, 1, "(abcdefgh)");
    EXPECT_FALSE(readOnlyOpen.newFolder || readOnlyOpen.deleteAll || readOnlyOpen.closeFolder ||
                 readOnlyOpen.backup || readOnlyOpen.oldSessionRecovery);
    EXPECT_TRUE(readOnlyOpen.changePassword);
    EXPECT_TRUE(readOnlyOpen.logFile);

    EXPECT_FALSE(FolderWindowEnablingFor(0, 0, "").logFile);
    EXPECT_TRUE(FolderWindowEnablingFor(0, 0, "(abcdefgh)").changePassword);
}

TEST(FolderWindowRules, ToolbarRunsTheMatchingFileItems) {
    using enum FolderFileCommand;
    // Indexed by button number 0 to 9: buttons 0 and 7 to 9 map to no file command, so button 7,
    // whose tip names the password manager, gets nullopt here.
    const std::optional<FolderFileCommand> commands[] = {std::nullopt, Back,        NewFolder,   DeleteFolder,
                                                         FileList,     OpenFolder,  CloseFolder, std::nullopt,
                                                         std::nullopt, std::nullopt};
    for (int button = 0; button <= 9; ++button)
        EXPECT_EQ(FolderFileCommandForButton(button), commands[button]) << button;
    EXPECT_STREQ(FolderButtonTips[1], " Back ");
    EXPECT_STREQ(FolderButtonTips[7], " Open password manager ");
}

// Each line is cut one character after its colon, so the caption keeps a trailing blank and the
// value keeps its leading one. A line without a colon goes whole into the second label, and the
// other labels stay empty.
TEST(FolderWindowRules, TimeLeftBoxSplitsEachRowAfterItsCaption) {
    EXPECT_EQ(TimeLeftBoxLabels("Overall encoding rate :  1,000,000  bytes/sec.\nTime left :  07:05"),
              (std::array<std::string, 4>{"Overall encoding rate : ", " 1,000,000  bytes/sec.",
                                          "Time left : ", " 07:05"}));
    EXPECT_EQ(TimeLeftBoxLabels("no caption"), (std::array<std::string, 4>{"", "no caption", "", ""}));
}

TEST(FolderWindowRules, HelpHasFourteenTopicsWithComputedLines) {
    State st;
    const struct {
        int oldFiles;
        const char* line;
    } cases[] = {
        {1, "Private Folder data about last 1 working session."},
        {2, "Private Folder data about last 5 working sessions."},
        {3, "Private Folder data about last 10 working sessions."},
        {7, "Private Folder data about last  working sessions."},
    };
    // OldFilesCount codes 1, 2 and 3 give 1, 5 and 10 sessions, with the singular only for 1; an
    // unlisted code such as 7 leaves the number blank and keeps the plural.
    for (const auto& c : cases) {
        st.Settings.OldFilesCount = c.oldFiles;
        FillFolderHelp(st);
        ASSERT_EQ(st.Help.HelpTopicCount, 14);
        EXPECT_EQ(st.Help.HelpHeading, "*** PRIVATE FOLDER HELP ***");
        EXPECT_EQ(st.Help.HelpTopicTitles[12], "Old session recovery");
        EXPECT_EQ(
            st.Help.HelpTopicTexts[12],
            std::string("Click this option to recover old encrypted files storing\r\n") + c.line +
                "\r\nTip: you can change the number of old session\r\ncopies by a specific advanced menu "
                "option.");
    }
    // Topic 3 alone is joined by line feeds; topic 14 ends with the tree limits.
    EXPECT_EQ(st.Help.HelpTopicTexts[3], "1. Open folder.\n2. Click <Change password> option.");
    const std::string& notes = st.Help.HelpTopicTexts[14];
    EXPECT_NE(notes.find("\r\nencoding is time consuming. Nevertheless, each folder can contain up to 600 "
                         "subdirs/16000 files."),
              std::string::npos);
    EXPECT_EQ(st.Help.HelpTopicTitles[1], "How to use Private Folder");
    EXPECT_EQ(st.Help.HelpTopicTitles[14], "Notes");
    // Topics are numbered from 1 to 14, so entry 15 stays empty.
    EXPECT_TRUE(st.Help.HelpTopicTitles[15].empty());
}

}  // namespace
}  // namespace dorvane

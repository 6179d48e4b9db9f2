/*
 * Tests of the help texts that FillMainHelp, FillSetupHelp and FillEncryptionHelp write into
 * State.Help, of HelpClipboardText, and of the twip arithmetic that places help titles, buttons
 * and topic panels. Help holds a heading, a topic count, and title and text arrays used from index
 * 1, with index 0 and every index past the count left empty. Texts are compared line by line
 * through SplitLines, so their CR LF breaks matter. The layout tests pin exact twip values for
 * given sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/State.h"
#include "shell/HelpLayout.h"
#include "shell/HelpTexts.h"

namespace dorvane {
namespace {

// Splits at each CR LF and keeps empty pieces, so "a\r\nb" gives {"a","b"}, "a\r\n" gives {"a",""}
// and text without CR LF gives itself alone; when find returns npos, substr takes the rest.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

// True only when every CR is directly followed by LF and every LF directly preceded by CR; a lone
// "\n" or a trailing "\r" fails, and empty text passes.
bool JoinedByCrLf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool cr = text[i] == '\r', lf = text[i] == '\n';
        if (cr && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (lf && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

std::vector<std::string> Titles(const Help& help) {
    // Index 0 is unused, so the HelpTopicCount titles start at index 1; a count of 11 copies
    // indices 1 to 11.
    return {help.HelpTopicTitles.begin() + 1, help.HelpTopicTitles.begin() + 1 + help.HelpTopicCount};
}

// Folders as DORVANE_HOME moves them: the help must name these, not the usual ones.
void MovedFolders(State& st) {
    // The path holds a space, and TempDir keeps a trailing slash that the files topic shows
    // without.
    st.Paths.WinDir = "/srv/kept here/dorvane";
    st.Paths.TempDir = "/srv/kept here/dorvane/tmp/";
}

TEST(HelpTexts, ProgramHelpHasElevenTopicsUnderItsHeading) {
    State st;
    MovedFolders(st);
    FillMainHelp(st);
    EXPECT_EQ(st.Help.HelpHeading, "*** Dorvane HELP ***");
    EXPECT_EQ(st.Help.HelpTopicCount, 11);
    const std::vector<std::string> expected{
        "What is Dorvane?", "Why should you use Dorvane?",   "Features",
        "1. Password Memo", "2. File encryption and wiping", "3. Private Folder",
        "Dorvane memory",   "Drag and drop feature",         "Password Memo backup",
        "Warnings",
    };
    const std::vector<std::string> titles = Titles(st.Help);
    // Only the first ten titles are fixed; the eleventh is checked just for being non-empty.
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 10), expected);
    EXPECT_FALSE(titles[10].empty());
    for (int i = 1; i <= 11; ++i) {
        const std::string& text = st.Help.HelpTopicTexts[i];
        EXPECT_FALSE(text.empty()) << i;
        // Lines are joined by CR LF only, and no text names a Windows folder.
        EXPECT_TRUE(JoinedByCrLf(text)) << i;
        EXPECT_EQ(text.find("Windows"), std::string::npos) << i;
    }
    // Empty entries at 0 and at 12 show that the filled set is exactly 1 to 11.
    EXPECT_TRUE(st.Help.HelpTopicTitles[0].empty());
    EXPECT_TRUE(st.Help.HelpTopicTitles[12].empty());

    const std::vector<std::string> features = SplitLines(st.Help.HelpTopicTexts[3]);
    EXPECT_EQ(
        std::vector<std::string>(features.end() - 3, features.end()),
        (std::vector<std::string>{"1. Password Memo database.", "2. File encryption and wiping utility.",
                                  "3. Private Folder utility."}));
    const std::string& backup = st.Help.HelpTopicTexts[9];
    EXPECT_NE(backup.find("<Dorvane.mem>"), std::string::npos);
    EXPECT_NE(backup.find("<Dorvane.mbk>"), std::string::npos);
    // The third line of the backup topic is the moved WinDir followed by a full stop.
    EXPECT_EQ(SplitLines(backup)[2], "/srv/kept here/dorvane.");

    const std::vector<std::string> files = SplitLines(st.Help.HelpTopicTexts[11]);
    ASSERT_EQ(files.size(), 7u);
    EXPECT_EQ(files[2], "/srv/kept here/dorvane (DORVANE_HOME, when set, names it).");
    // TempDir is named without its trailing slash, followed by a comma.
    EXPECT_EQ(files[5], "/srv/kept here/dorvane/tmp,");
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(st.Help.HelpTopicTexts[i].find("~/."), std::string::npos)
            << "a fixed folder in topic " << i;
    }
}

TEST(HelpTexts, MemoryTopicStatesTheClearingTime) {
    State st;
    // The same State is filled three times, so each FillMainHelp call must rebuild topic 7 rather
    // than add to it; 1 and 10080 check that the number is printed as it stands.
    for (const int minutes : {30, 1, 10080}) {
        st.Settings.MemoryClearMinutes = minutes;
        FillMainHelp(st);
        const std::vector<std::string> lines = SplitLines(st.Help.HelpTopicTexts[7]);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[4], "program shutdown, by clicking the Clear button, or automatically every " +
                                std::to_string(minutes) + " minutes.");
        for (const char* letter :
             {"M (Password Memo)", "F (file encryption)", "P (Private Folder)", "G (password manager)"})
            EXPECT_NE(st.Help.HelpTopicTexts[7].find(letter), std::string::npos) << letter;
    }
}

TEST(HelpTexts, SetupHelpHasItsThirteenTopicsLineForLine) {
    State st;
    MovedFolders(st);
    // A count of 20 and a title at 20 are left behind before filling, so the test proves
    // FillSetupHelp clears entries past its own 13.
    st.Help.HelpTopicCount = 20;
    st.Help.HelpTopicTitles[20] = "left over";
    FillSetupHelp(st);
    EXPECT_EQ(st.Help.HelpHeading, "*** Dorvane Setup HELP ***");
    ASSERT_EQ(st.Help.HelpTopicCount, 13);
    EXPECT_TRUE(st.Help.HelpTopicTitles[20].empty());
    // Each pair is a title and the exact lines of its text; the default drive is shown as ~/ while
    // the encrypted files directory follows the moved WinDir.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"Advanced:  Automatic shutdown",
         {"Set Dorvane automatic shutdown at Private Folder closing.",
          "Note: Automatic shutdown is disabled in Dorvane <Stay on tray> mode."}},
        {"Advanced:  Encryption standard",
         {"Set Dorvane encryption algorithm.", "It is recommended setting standard to <strong>."}},
        {"Advanced:  Erasing standard", {"Set the number of data wiping before file deletion."}},
        {"Advanced:  Memory clearing timer",
         {"Set automatic clearing timer of Dorvane memory (default: 30 minutes)."}},
        {"Advanced:  Private Folder log file",
         {"Enable Dorvane activity log file.",
          "Log file is able to record attempts to manage Dorvane by wrong passwords.",
          "So, log file recording can reveal unauthorized use of the program and",
          "attempts to examine your data."}},
        {"Advanced:  Private Folder old files", {"Set the number of Private Folder old sessions to retain."}},
        {"Advanced:  Read-only Private Folder",
         {"Enable Private Folder read-only mode.",
          "The option is useful in case of shared in LAN Private Folder.",
          "In this case, you must set read-only mode on all workstations but one."}},
        {"Advanced:  Reset", {"Reset all advanced menu items to default values."}},
        {"Background", {"Set Dorvane background color."}},
        {"Mask password", {"Mask/unmask Dorvane passwords."}},
        {"Private Folder location:  Private Folder default disk drive",
         {"Set the drive in which Dorvane creates Private Folder", "(default drive:  ~/)."}},
        {"Private Folder location:  Private Folder encrypted files location",
         {"Set the directory in which Dorvane stores encrypted files containing Private Folder data",
          "(default directory:  /srv/kept here/dorvane)."}},
        {"Stay on tray",
         {"Enable Dorvane <Stay on tray> mode.", "In this case, Dorvane will always restart automatically."}},
    };
    for (int i = 1; i <= 13; ++i) {
        EXPECT_EQ(st.Help.HelpTopicTitles[i], expected[i - 1].first);
        EXPECT_EQ(SplitLines(st.Help.HelpTopicTexts[i]), expected[i - 1].second) << i;
    }
}

TEST(HelpTexts, EncryptionHelpStatesTheErasingCycles) {
    State st;
    const char* words[] = {"zero", "three", "six", "nine"};
    // words maps ErasingStandard 0 to 3 onto the cycle word; standard 2, for example, must give
    // "(six changing cycles are on)." in topics 3 and 4 alike.
    for (int standard = 0; standard <= 3; ++standard) {
        st.Settings.ErasingStandard = standard;
        FillEncryptionHelp(st);
        EXPECT_EQ(st.Help.HelpHeading, "*** FILE ENCRYPTION AND WIPING HELP ***");
        ASSERT_EQ(st.Help.HelpTopicCount, 5);
        const std::string cycles = std::string("(") + words[standard] + " changing cycles are on).";
        EXPECT_EQ(
            SplitLines(st.Help.HelpTopicTexts[3]),
            (std::vector<std::string>{
                "Click this button to erase files by multiple data changing to make useless file undeletion",
                cycles}));
        EXPECT_EQ(SplitLines(st.Help.HelpTopicTexts[4]),
                  (std::vector<std::string>{
                      "Click this button to empty the Recycle Bin", cycles,
                      "Note: Wiping is limited to files and is exclusive of folders and hidden files."}));
    }
    // These checks run after the loop, on the texts of the last fill, with standard 3.
    EXPECT_EQ(st.Help.HelpTopicTitles[1], "Encode");
    EXPECT_EQ(st.Help.HelpTopicTexts[2],
              "Click this button to decode encrypted file and to restore your data.");
    EXPECT_EQ(st.Help.HelpTopicTitles[5], "Notes");
    EXPECT_EQ(SplitLines(st.Help.HelpTopicTexts[5]).size(), 6u);
    EXPECT_EQ(
        SplitLines(st.Help.HelpTopicTexts[5])[4],
        "you must set <Encryption standard> to Normal (v4.x), else your friends cannot decode your files.");
}

TEST(HelpTexts, ClipboardTextIsHeadingThenUpperCaseTitlesAndTexts) {
    Help help;
    help.HelpHeading = "*** H ***";
    help.HelpTopicCount = 2;
    help.HelpTopicTitles[1] = "First: a";
    help.HelpTopicTexts[1] = "one\r\ntwo";
    help.HelpTopicTitles[2] = "second";
    help.HelpTopicTexts[2] = "three";
    help.HelpTopicTitles[3] = "not in the set";
    // Traced: the heading, then four CR LF; each title in upper case ("First: a" becomes "FIRST:
    // A"), two CR LF, its text, four CR LF; title 3 lies past the count and is left out.
    EXPECT_EQ(HelpClipboardText(help),
              "*** H ***\r\n\r\n\r\n\r\nFIRST: "
              "A\r\n\r\none\r\ntwo\r\n\r\n\r\n\r\nSECOND\r\n\r\nthree\r\n\r\n\r\n\r\n");
}

TEST(HelpLayout, TitlesStepByPitchAndTheWindowLeavesRoomBelow) {
    // With the default pitch of 350 the first top is 350 and each next one 385 lower, so the
    // eleventh stands at 350 + 10 * 385 = 4200.
    const HelpListLayout eleven = HelpTitleLayout(11);
    EXPECT_EQ(eleven.Pitch, 350);
    ASSERT_EQ(eleven.TitleTops.size(), 11u);
    EXPECT_EQ(eleven.TitleTops.front(), 350);
    EXPECT_EQ(eleven.TitleTops[1], 735);
    EXPECT_EQ(eleven.TitleTops.back(), 4200);
    // The next title would stand at 4585: 875 + 4585 + 310.
    EXPECT_EQ(eleven.WindowHeight, 5770);
    // Four titles: the next would stand at 350 + 4 * 385 = 1890, and 875 + 1890 + 310 = 3075.
    EXPECT_EQ(HelpTitleLayout(4).WindowHeight, 3075);
    EXPECT_EQ(HelpTitleLayout(20).WindowHeight, 875 + 350 + 20 * 385 + 310);
    // A taller title label widens the pitch.
    EXPECT_EQ(HelpTitleLayout(1, 351).Pitch, 401);

    // For a 9000 by 5770 window the buttons' top is 600 above the window height, and the second
    // button stands 900 right of the first.
    const HelpButtonsLayout buttons = HelpButtonsPlace(9000, 5770, 600, 400);
    EXPECT_EQ(buttons.Top, 5170);
    EXPECT_EQ(buttons.FirstLeft, 3750);
    EXPECT_EQ(buttons.SecondLeft, 4650);
}

TEST(HelpLayout, PanelOpensBelowItsTitleOrIsMovedUpFromTheBottom) {
    // The panel top is one step of 385 per title up to and including its own, plus 310: the first
    // title gives 385 + 310 = 695, the eighth 8 * 385 + 310 = 3390.
    const long height = HelpTitleLayout(11).WindowHeight;
    // The first title: the panel stands under the second title's place.
    const HelpPanelLayout first = HelpTopicPanel(0, 350, 9000, height, 2175, 300, 400, 360);
    EXPECT_EQ(first.PanelTop, 385 + 310);
    // The panel keeps 600 on each side of the 9000 window, 9000 - 2 * 600 = 7800; its shape starts
    // 20 left of it and 15 above, and is 30 larger each way.
    EXPECT_EQ(first.PanelLeft, 600);
    EXPECT_EQ(first.PanelWidth, 7800);
    EXPECT_EQ(first.ShapeTop, 680);
    EXPECT_EQ(first.ShapeLeft, 580);
    EXPECT_EQ(first.ShapeWidth, 7830);
    EXPECT_EQ(first.ShapeHeight, 2205);
    // The title stands 300 and another 150 above the panel top: 695 - 450 = 245.
    EXPECT_EQ(first.TitleTop, 695 - 300 - 150);
    EXPECT_EQ(first.TextTop, 200);
    EXPECT_EQ(first.TextLeft, 75);
    EXPECT_EQ(first.TextWidth, 7650);
    EXPECT_EQ(first.CloseTop, 2175 - 450);
    // The close button sits 450 above the panel bottom, and its left of 3700 equals (7800 - 400) /
    // 2.
    EXPECT_EQ(first.CloseLeft, 3700);

    // Title 8 (index 7): 8 steps give 3080, the panel would end at 5565, 205 above the bottom.
    EXPECT_EQ(HelpTopicPanel(7, 350, 9000, height, 2175, 300, 400, 360).PanelTop, 3390);
    // Title 9: 9 steps give 3465, the panel would end at 5950, below the window: it is moved up to
    // end 140 above the bottom, and so is the last title's.
    EXPECT_EQ(HelpTopicPanel(8, 350, 9000, height, 2175, 300, 400, 360).PanelTop, 5770 - 2175 - 140);
    EXPECT_EQ(HelpTopicPanel(10, 350, 9000, height, 2175, 300, 400, 360).PanelTop, 5770 - 2175 - 140);
    // Exactly 50 above the bottom stays; 49 is moved.
    EXPECT_EQ(HelpTopicPanel(0, 350, 9000, 695 + 2175 + 50, 2175, 300, 400, 360).PanelTop, 695);
    EXPECT_EQ(HelpTopicPanel(0, 350, 9000, 695 + 2175 + 49, 2175, 300, 400, 360).PanelTop, 695 + 49 - 140);
}

}  // namespace
}  // namespace dorvane

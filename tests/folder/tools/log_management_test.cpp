/*
 * Tests the log-file tool: splitting a log into lines, building the clipboard text and viewer
 * caption, and ManageLogFile's Show and Delete commands. LogFolderUi records each window hook in
 * `events` and plays the password dialog, so tests can check the order of dialog, disable, viewer
 * and enable. The fixture turns logging on and binds one LogFolderUi to its state and ui. A test
 * either sets OpenFolderFileBase, which skips the password, or writes a data file for Base so that
 * a typed password finds a folder. Deletion is also run in child processes killed mid-way, and
 * RepairAfterInterruption must then leave the data folder's other names as before.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "../../core/CoreFixture.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FolderUi.h"
#include "folder/tools/LogManagement.h"
#include "platform/RuntimeError.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

// Base's log is the one managed. OtherBase's log only shows what a wrong password writes beyond
// Base, and what a killed deletion must leave alone.
constexpr const char* Base = "(abcdefgh)";
constexpr const char* OtherBase = "(zyxwvuts)";

// Records the window's hooks in order, and answers the password dialog as a user who types the
// password of Base (or cancels).
class LogFolderUi : public WindowlessFolderUi {
  public:
    // Keeps the state so the dialog can set keys and the viewer hook can read FolderFileBase at
    // the moment it is shown.
    LogFolderUi(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}
    // Records caption and prompt as ManageLogFile set them before the call. A cancel clears
    // StrongKey and returns false. A typed password fills StrongKey and sets FolderFileBase to
    // Base, which is what picks the log.
    bool ShowPasswordDialog() override {
        events.push_back("password");
        caption = DialogOf(st_).DialogCaption;
        prompt = DialogOf(st_).PasswordPrompt;
        if (!typesPassword) {
            KeysOf(st_).StrongKey.clear();
            return false;
        }
        KeysOf(st_).StrongKey = "strong-key";
        KeysOf(st_).FolderFileBase = Base;
        return true;
    }
    // Forwards to the base class so the answers scripted in ui still apply; the event lets tests
    // count messages that went through the window.
    void ShowMessageForm(DialogExchange& cells) override {
        events.push_back("message");
        WindowlessFolderUi::ShowMessageForm(cells);
    }
    void DisableFolderWindow() override { events.push_back("disable"); }
    void EnableFolderWindow() override { events.push_back("enable"); }
    // FolderFileBase is captured here because the tests find it empty again once ManageLogFile
    // returns.
    void ShowLogViewer(const std::vector<std::string>& rows) override {
        events.push_back("viewer");
        viewerBase = KeysOf(st_).FolderFileBase;
        shown = rows;
    }

    // Set to false to make the dialog act as cancelled.
    bool typesPassword = true;
    std::vector<std::string> events;
    std::vector<std::string> shown;
    std::string viewerBase;
    std::string caption, prompt;

  private:
    State& st_;
};

// Counts exact matches; for example, {"disable","viewer","enable"} with "viewer" gives 1.
int Count(const std::vector<std::string>& events, const std::string& event) {
    int n = 0;
    for (const std::string& e : events) n += e == event ? 1 : 0;
    return n;
}

class LogManagementTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // With logging on, management lines such as SHOWING LOG FILE are appended; one test turns
        // it off to get a log that does not exist.
        SettingsOf(st).LogFileOn = true;
    }
    std::string LogOf(const std::string& base) const { return InWinDir(base + ".log"); }
    // Without this data file, a typed password finds no folder and the attempt is refused as in
    // the wrong-password test.
    void PutDataFile() { Write(SettingsOf(st).PrivateFolderLocation + "/" + Base + ".dat", "data"); }
    std::vector<std::string> Lines(const std::string& path) { return ReadLogLines(path); }

    LogFolderUi fui{st, ui};
};

// CR LF, a lone LF and a lone CR each end a line, and a last unended line counts. "a\n\rb" is LF
// then CR, two ends, so an empty line lies between a and b.
TEST(LogLines, LineEndsAndEmptyLines) {
    TempHome home;
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"one\r\n\r\n\r\nfour\r\n", {"one", "", "", "four"}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        // The same path is rewritten for each case, so each read sees only that case's bytes.
        const std::string path = home.Path("case.log");
        TempHome::WriteFile(path, c.bytes);
        EXPECT_EQ(ReadLogLines(path), c.lines) << c.bytes;
    }
}

TEST(LogLines, LinesAcrossReadChunks) {
    TempHome home;
    const std::string path = home.Path("long.log");
    // A CR LF split over two reads is one line end; a line longer than a read stays whole.
    const std::string first(65535, 'x');
    // The CR is the 65536th byte and the LF the 65537th, and the second line alone is three times
    // longer than the first.
    const std::string second(200000, 'y');
    TempHome::WriteFile(path, first + "\r\n" + second + "\r\nz");
    const std::vector<std::string> lines = ReadLogLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], second);
    EXPECT_EQ(lines[2], "z");
}

// A link is refused even though its target is a readable log; a missing file throws the same
// RuntimeError.
TEST(LogLines, RefusesASymlinkAndAMissingFile) {
    TempHome home;
    TempHome::WriteFile(home.Path("real.log"), "secret\r\n");
    ASSERT_EQ(::symlink(home.Path("real.log").c_str(), home.Path("link.log").c_str()), 0);
    EXPECT_THROW(ReadLogLines(home.Path("link.log")), RuntimeError);
    EXPECT_THROW(ReadLogLines(home.Path("none.log")), RuntimeError);
}

// The text is the caption, a bare "\n", then each row ended by CR LF, so an empty row gives just
// CR LF. With no rows there is no heading at all.
TEST(LogClipboard, HeadingEmptyLineAndRowsEndedByCrLf) {
    EXPECT_EQ(LogClipboardText(Base, {"first", "", "third"}),
              "--->  (abcdefgh).log\r\n\nfirst\r\n\r\nthird\r\n");
    EXPECT_EQ(LogClipboardText(Base, {}), "");
    EXPECT_EQ(LogViewerCaption(Base), "--->  (abcdefgh).log");
}

// An open folder means no password dialog. The existing line is kept, and SHOWING LOG FILE is
// appended before the viewer reads the log; the keys' base is cleared afterwards.
TEST_F(LogManagementTest, ShowWithAFolderOpenAsksNothingAndAppendsTheShowingLine) {
    ProcessOf(st).OpenFolderFileBase = Base;
    Write(LogOf(Base), LogLine("OPENING FOLDER") + "\r\n");
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Show);

    EXPECT_EQ(fui.events, (std::vector<std::string>{"disable", "viewer", "enable"}));
    EXPECT_EQ(fui.shown, (std::vector<std::string>{LogLine("OPENING FOLDER"), LogLine("SHOWING LOG FILE")}));
    EXPECT_EQ(fui.viewerBase, Base);
    EXPECT_EQ(KeysOf(st).FolderFileBase, "");
    EXPECT_EQ(DialogOf(st).PasswordAsked, PasswordAsk::Existing);
    EXPECT_TRUE(ui.messages.empty());
}

// With no folder open, the dialog asks with kind 2. MANAGING LOG FILE is logged once the password
// is accepted, then SHOWING LOG FILE as the viewer opens.
TEST_F(LogManagementTest, ShowByPasswordLogsManagingThenShowing) {
    PutDataFile();
    Write(LogOf(Base), LogLine("CLOSING FOLDER") + "\r\n");
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Show);

    EXPECT_EQ(fui.caption, "Log File Management");
    EXPECT_EQ(fui.prompt, "Password");
    EXPECT_EQ(DialogOf(st).PasswordKind, 2);
    EXPECT_EQ(fui.events, (std::vector<std::string>{"password", "disable", "viewer", "enable"}));
    EXPECT_EQ(fui.shown, (std::vector<std::string>{LogLine("CLOSING FOLDER"), LogLine("MANAGING LOG FILE"),
                                                   LogLine("SHOWING LOG FILE")}));
    EXPECT_EQ(KeysOf(st).FolderFileBase, "");
}

// No data file exists, so the typed password finds no folder. The user hears one beep and sees the
// error, and each of the two empty logs gets exactly one attempt line. The window is never
// disabled.
TEST_F(LogManagementTest, WrongPasswordLogsTheAttemptEverywhereAndTouchesNoLog) {
    Write(LogOf(Base), "");
    Write(LogOf(OtherBase), "");
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Delete);

    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nERROR:  FOLDER DOESN'T EXIST !"}));
    const std::string attempt = LogLine("ATTEMPT MANAGING LOG FILE") + "\r\n";
    EXPECT_EQ(Read(LogOf(Base)), attempt);
    EXPECT_EQ(Read(LogOf(OtherBase)), attempt);
    EXPECT_EQ(Count(fui.events, "disable"), 0);
    EXPECT_EQ(Count(fui.events, "viewer"), 0);
}

// A cancelled dialog is the only event: the log is unchanged, with no beep and no message.
TEST_F(LogManagementTest, CancelledPasswordWritesAndShowsNothing) {
    PutDataFile();
    Write(LogOf(Base), "kept\r\n");
    fui.typesPassword = false;
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Show);

    EXPECT_EQ(fui.events, (std::vector<std::string>{"password"}));
    EXPECT_EQ(Read(LogOf(Base)), "kept\r\n");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(LogManagementTest, ShowWithoutALogBeepsAndWarns) {
    // Logging switched off after the submenu was offered: nothing is appended, so no log exists.
    SettingsOf(st).LogFileOn = false;
    ProcessOf(st).OpenFolderFileBase = Base;
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Show);

    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nWARNING:  LOG FILE DOESN'T EXIST !"}));
    EXPECT_EQ(Count(fui.events, "viewer"), 0);
    EXPECT_EQ(fui.events.back(), "enable");
    EXPECT_FALSE(PathExists(LogOf(Base)));
}

// A symlink at the log path counts as no log, so the file it points at is never shown.
TEST_F(LogManagementTest, ShowNeverFollowsALogThatIsASymlink) {
    SettingsOf(st).LogFileOn = false;
    ProcessOf(st).OpenFolderFileBase = Base;
    Write(home.Path("elsewhere.txt"), "not a log\r\n");
    ASSERT_EQ(::symlink(home.Path("elsewhere.txt").c_str(), LogOf(Base).c_str()), 0);
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Show);

    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nWARNING:  LOG FILE DOESN'T EXIST !"}));
    EXPECT_EQ(Count(fui.events, "viewer"), 0);
}

// The answers No and None each leave the log unchanged, and only Yes removes it. All three calls
// put up the same YesNo question with no beep.
TEST_F(LogManagementTest, DeleteAsksAndOnlyYesDeletes) {
    ProcessOf(st).OpenFolderFileBase = Base;
    Write(LogOf(Base), "line\r\n");
    for (const Answer answer : {Answer::No, Answer::None}) {
        ui.messageAnswers = {answer};
        ManageLogFile(st, ui, fui, FolderLogFileCommand::Delete);
        EXPECT_EQ(Read(LogOf(Base)), "line\r\n") << static_cast<int>(answer);
    }
    ui.messageAnswers = {Answer::Yes};
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Delete);
    EXPECT_FALSE(PathExists(LogOf(Base)));
    EXPECT_EQ(ui.messages, std::vector<std::string>(3, "\n\nARE YOU SURE YOU WANT TO DELETE LOG FILE ?"));
    EXPECT_EQ(ui.messageButtons, std::vector<MessageButtonSet>(3, MessageButtonSet::YesNo));
    EXPECT_EQ(ui.beeps, 0);
    // Each message put up by the window, which steps out of the way for it.
    EXPECT_EQ(Count(fui.events, "message"), 3);

    // The next show finds only its own line.
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Show);
    // With logging on, the Show recreates the log holding only its own line.
    EXPECT_EQ(fui.shown, (std::vector<std::string>{LogLine("SHOWING LOG FILE")}));
}

// A deletion killed between the stand-in name and the removal leaves the log's bytes under a name
// nobody knows: the next start finishes it, and nothing else in the data folder is touched.
TEST_F(LogManagementTest, ADeletionKilledAnywhereLeavesNothingOfTheLogAfterTheNextStart) {
    ProcessOf(st).OpenFolderFileBase = Base;
    const auto others = [&] {
        std::vector<std::string> names;
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (name != std::string(Base) + ".log") names.push_back(name);
        return names;
    };
    const auto deleteLog = [&] {
        ui.messageAnswers = {Answer::Yes};
        ManageLogFile(st, ui, fui, FolderLogFileCommand::Delete);
    };
    Write(LogOf(Base), "line\r\n");
    Write(LogOf(OtherBase), "other\r\n");
    const std::vector<std::string> before = others();
    // The dry run lists the named kill points the deletion passes and also deletes the log, hence
    // the rewrite below.
    const std::vector<std::string> steps = KillPointsOf(deleteLog);
    ASSERT_EQ(steps, std::vector<std::string>{"kill-file.renamed"});
    Write(LogOf(Base), "line\r\n");
    ASSERT_EQ(RunKilledAtNamedStep(steps[0], deleteLog), ChildEnd::Killed);
    EXPECT_FALSE(PathExists(LogOf(Base)));
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(others(), before);
    EXPECT_EQ(Read(LogOf(OtherBase)), "other\r\n");

    // Kills at moments spread over the deletion's measured run time, with the log rewritten before
    // each run.
    KillMoments moments(11, TimeOfRun(deleteLog));
    KillTally tally{"log deletion"};
    for (int run = 0; run < KillRunCount(10); ++run) {
        Write(LogOf(Base), "line\r\n");
        const ChildEnd end = RunKilledAfter(moments.Next(), deleteLog);
        ASSERT_NE(end, ChildEnd::Threw);
        tally.Count(end, PathExists(LogOf(Base)) ? false : others() != before);
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(others(), before) << run;
    }
}

// Yes with no log present: one beep, the warning as the last message, the base cleared and the
// window re-enabled.
TEST_F(LogManagementTest, DeletingAMissingLogBeepsAndWarns) {
    ProcessOf(st).OpenFolderFileBase = Base;
    ui.messageAnswers = {Answer::Yes};
    ManageLogFile(st, ui, fui, FolderLogFileCommand::Delete);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.messages.back(), "\n\nWARNING:  LOG FILE DOESN'T EXIST !");
    EXPECT_EQ(KeysOf(st).FolderFileBase, "");
    EXPECT_EQ(fui.events.back(), "enable");
}

}  // namespace
}  // namespace dorvane::testing

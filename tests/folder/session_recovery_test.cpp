/*
 * Tests the old-session side of the folder utilities. It covers listing and sorting a password's
 * old sessions for the picker, and swapping a chosen session with the data file through a parked
 * ".tmp" name. It also covers finishing a swap a crash cut short, and the old session recovery
 * menu item driven by a scripted window. All files live in a location folder set up in SetUp, and
 * Files reads them back keyed by their extension after the base. Faults come from the fault table
 * and kills from the kill helpers, after which RepairAfterInterruption plays the next start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "../core/CoreFixture.h"
#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderCommands.h"
#include "folder/SessionRecovery.h"
#include "folder/store/Sessions.h"
#include "platform/Attributes.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

// A ten-character base; Files relies on that length when it cuts names with substr(10).
constexpr const char* Base = "(abcdjihg)";

// The picker and the password dialog answered by the test; every dialog the window puts up and
// every step aside recorded.
class ScriptedFolderUi : public WindowlessFolderUi {
  public:
    // The state is kept so the password dialog can set the keys as the real dialog would.
    ScriptedFolderUi(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}
    std::string password;  // "" cancels
    // When set, it runs while the picker is shown, so a test can inspect the state at that moment.
    std::function<void()> picker;
    // The order of dialogs and steps aside, compared whole by the tests.
    std::vector<std::string> calls;

    // A non-empty password fills the strong key and also stands for the folder file base, so tests
    // set password to Base to reach its files; an empty one clears the key and reports cancel.
    bool ShowPasswordDialog() override {
        calls.push_back("password");
        if (password.empty()) {
            KeysOf(st_).StrongKey = "";
            return false;
        }
        KeysOf(st_).StrongKey = "key";
        KeysOf(st_).FolderFileBase = password;
        return true;
    }
    // Only recorded: no choice is made, unlike the answering window of the close tests.
    void ShowMismatchChoice() override { calls.push_back("mismatch"); }
    void ShowSessionPicker() override {
        calls.push_back("picker");
        if (picker) picker();
    }
    // After recording, the base window still shows the form, which is how the shown text reaches
    // ui.messages.
    void ShowMessageForm(DialogExchange& cells) override {
        calls.push_back("message");
        WindowlessFolderUi::ShowMessageForm(cells);
    }
    void StepAside() override { calls.push_back("aside"); }
    void ComeBack() override { calls.push_back("back"); }

  private:
    State& st_;
};

class SessionRecoveryTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Logging is on so the recovery's log lines and failed-attempt entries can be read back.
        location = Folder("location");
        SettingsOf(st).PrivateFolderLocation = location;
        SettingsOf(st).LogFileOn = true;
    }
    std::string At(const std::string& ext) const { return location + "/" + Base + ext; }
    // The files of the base present in the location, by extension, with their contents.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        // Keys by what follows the ten-character Base, for example ".ol2" for "(abcdjihg).ol2".
        for (const auto& entry : ListDirectory(location))
            files[entry.name.substr(10)] = Read(location + "/" + entry.name);
        return files;
    }
    void SetWritten(const std::string& path, int year, int month, int day, int hour, int minute) {
        // Seconds of the UTC calendar time, so the picker reads back exactly these fields.
        std::tm tm{};
        // The tm fields are offset as the C library defines them: 2004 and May become tm_year 104
        // and tm_mon 4; timegm reads them as UTC.
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        const FileTime time = FileTimeFromUnix(timegm(&tm), 0);
        // The same time is set for both file times, so the written time the picker reads is
        // exactly these fields.
        SetFileTimes(path, time, time);
    }

    std::string location;
};

TEST_F(SessionRecoveryTest, RowsSortByTheirMonthFirstDateTextAndReorderTheSessionList) {
    Write(At(".old"), "aaaa");
    Write(At(".ol1"), "bb");
    Write(At(".ol2"), "cccccc");
    Write(At(".ol3"), "d");
    SetWritten(At(".old"), 2004, 5, 1, 14, 0);
    SetWritten(At(".ol1"), 2003, 12, 30, 8, 7);
    // The same day: 9 o'clock sorts after 14 o'clock as a text.
    SetWritten(At(".ol2"), 2004, 5, 1, 9, 5);
    SetWritten(At(".ol3"), 2003, 12, 30, 23, 59);
    // The pattern base + ".ol?" matches ".old" and the numbered sessions ".ol1" to ".ol3" alike.
    ListFolderFiles(st, ui, location, std::string(Base) + ".ol?");

    const std::vector<SessionRow> rows = LoadSessionRows(st);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> texts;
    for (const SessionRow& row : rows) texts.push_back(SessionRowText(row));
    // The rows come out in ascending text order: "05.01.2004" sorts before "12.30.2003" because
    // the month leads, and "14.00" sorts before "9.05" because '1' < '9'.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "  -     Date:  05.01.2004      Time:  14.00          (4 bytes)",
                         "  -     Date:  05.01.2004      Time:  9.05          (6 bytes)",
                         "  -     Date:  12.30.2003      Time:  23.59          (1 bytes)",
                         "  -     Date:  12.30.2003      Time:  8.07          (2 bytes)",
                     }));
    // The session list is indexed from 1 and reordered to follow the rows: .old (May 1, 14.00),
    // .ol2, .ol3 and then .ol1.
    EXPECT_EQ(ListsOf(st).SessionFileCount, 4);
    EXPECT_EQ(ListsOf(st).SessionFiles[1], std::string(Base) + ".old");
    EXPECT_EQ(ListsOf(st).SessionFiles[2], std::string(Base) + ".ol2");
    EXPECT_EQ(ListsOf(st).SessionFiles[3], std::string(Base) + ".ol3");
    EXPECT_EQ(ListsOf(st).SessionFiles[4], std::string(Base) + ".ol1");
}

TEST_F(SessionRecoveryTest, SortMatchesAnOrdinarySortOnManyShuffles) {
    std::vector<SessionRow> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({std::to_string(i), "", std::string(1, static_cast<char>('a' + (i * 7) % 10))});
    for (int round = 0; round < 50; ++round) {
        std::vector<SessionRow> shuffled = rows;
        // Each round swaps along a different index stride, so the sort sees 50 different starting
        // orders.
        for (std::size_t i = 0; i < shuffled.size(); ++i)
            std::swap(shuffled[i],
                      shuffled[(i * 31 + static_cast<std::size_t>(round) * 17) % shuffled.size()]);
        SortSessionRows(shuffled);
        for (std::size_t i = 1; i < shuffled.size(); ++i)
            EXPECT_LE(shuffled[i - 1].dateText, shuffled[i].dateText);
    }
}

TEST_F(SessionRecoveryTest, LeftoverSwapTakesTheDataFileOrTheFirstFreeSessionName) {
    struct Case {
        const char* name;
        std::vector<std::string> present;  // extensions beside base.tmp
        std::string tmpBecomes;            // "" when it stays
    };
    // The session names in the order a leftover swap tries them, after the data file.
    const std::vector<std::string> allSessions = {".old", ".ol1", ".ol2", ".ol3", ".ol4",
                                                  ".ol5", ".ol6", ".ol7", ".ol8", ".ol9"};
    std::vector<std::string> allButOl6 = allSessions;
    // Index 6 is ".ol6", so this builds the case where only that session name is free.
    allButOl6.erase(allButOl6.begin() + 6);
    std::vector<std::string> full = allSessions;
    full.push_back(".dat");
    allButOl6.push_back(".dat");
    // The leftover ".tmp" becomes ".dat" when there is no data file, and otherwise takes the first
    // free session name: with .dat, .old and .ol2 present it becomes .ol1. With every name taken
    // it stays as it is.
    const Case cases[] = {
        {"no data file", {".old"}, ".dat"},
        {"beside the data file", {".dat"}, ".old"},
        {"old taken", {".dat", ".old", ".ol2"}, ".ol1"},
        {"only ol6 free", allButOl6, ".ol6"},
        {"every name taken", full, ""},
    };
    for (const Case& c : cases) {
        for (const auto& entry : ListDirectory(location)) UnlinkFile(location + "/" + entry.name);
        for (const std::string& ext : c.present) Write(At(ext), "was " + ext);
        Write(At(".tmp"), "swapped session");
        FinishLeftoverSwap(location, Base);
        std::map<std::string, std::string> expected;
        for (const std::string& ext : c.present) expected[ext] = "was " + ext;
        // Every present file keeps its contents, and the swapped session appears under exactly one
        // name.
        expected[c.tmpBecomes.empty() ? ".tmp" : c.tmpBecomes] = "swapped session";
        EXPECT_EQ(Files(), expected) << c.name;
    }
    // Nothing to finish: nothing moves.
    for (const auto& entry : ListDirectory(location)) UnlinkFile(location + "/" + entry.name);
    Write(At(".old"), "old");
    FinishLeftoverSwap(location, Base);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{".old", "old"}}));
}

// The start finishes only what a swap of the program leaves: a file of the user's named like one,
// in the same folder, keeps its name.
TEST_F(SessionRecoveryTest, TheStartLeavesAUsersFileNamedLikeALeftoverSwap) {
    // These names end in ".tmp" like a parked session but are not Base's, so the start must not
    // move them.
    for (const char* name : {"(draft 01).tmp", "(ABCDEFGH).tmp", "(abcd1234).tmp"})
        Write(location + "/" + name, std::string("the user's ") + name);
    Write(At(".tmp"), "swapped session");
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(At(".dat")), "swapped session");
    for (const char* name : {"(draft 01).tmp", "(ABCDEFGH).tmp", "(abcd1234).tmp"})
        EXPECT_EQ(Read(location + "/" + name), std::string("the user's ") + name);
    // The three user files plus the data file the leftover became; nothing else was made or
    // renamed.
    EXPECT_EQ(ListDirectory(location).size(), 4u);
}

TEST_F(SessionRecoveryTest, SwapExchangesTheNamesOrMakesTheSessionTheDataFile) {
    Write(At(".dat"), "current");
    Write(At(".ol3"), "older");
    Write(At(".old"), "old");
    // With a data file present, the two files trade contents: .dat takes "older" and .ol3 takes
    // "current".
    SwapInSession(location, Base, std::string(Base) + ".ol3");
    EXPECT_EQ(Files(),
              (std::map<std::string, std::string>{{".dat", "older"}, {".ol3", "current"}, {".old", "old"}}));

    UnlinkFile(At(".dat"));
    // Without a data file, the chosen session becomes it and its own name disappears.
    SwapInSession(location, Base, std::string(Base) + ".old");
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{".dat", "old"}, {".ol3", "current"}}));

    // A swap a crash cut short is finished first, then the chosen one is swapped in.
    Write(At(".tmp"), "cut short");
    // The leftover is finished first: .dat ("old") exists and .old is free, so "cut short" becomes
    // .old. Then .ol3 ("current") trades with .dat ("old").
    SwapInSession(location, Base, std::string(Base) + ".ol3");
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                           {".dat", "current"}, {".ol3", "old"}, {".old", "cut short"}}));
}

TEST_F(SessionRecoveryTest, FailedSwapStepsLeaveEveryFileUnderANameOfItsBase) {
    const std::map<std::string, std::string> before = {{".dat", "current"}, {".ol1", "older"}};
    const std::map<std::string, std::string> after = {{".dat", "older"}, {".ol1", "current"}};
    // Each failing step must leave the two original files under Base's names, either unswapped or
    // fully swapped.
    FaultCase table;
    table.prepare = [&] {
        for (const auto& entry : ListDirectory(location)) UnlinkFile(location + "/" + entry.name);
        Write(At(".dat"), "current");
        Write(At(".ol1"), "older");
    };
    table.run = [&] {
        try {
            SwapInSession(location, Base, std::string(Base) + ".ol1");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    table.check = [&](const FaultRun& run) {
        const auto files = Files();
        EXPECT_TRUE(files == before || files == after) << run.row;
        // An unreported run may not have swapped: its files must be exactly as before.
        if (!run.reported) {
            EXPECT_EQ(files, before) << run.row;
        }
    };
    // Flushing the folder comes after the renames: they stand, and the swap is told as done.
    table.finishedAt = "session-swap.swapped";
    EXPECT_GT(RunFaultTable(table), 0);
}

// Killed anywhere, the swap is finished by the next start: no session stays under the parked name,
// which no list offers, and the data file is one of the two.
TEST_F(SessionRecoveryTest, SwapKilledAnywhereIsFinishedByTheNextStart) {
    const auto prepare = [&] {
        for (const auto& entry : ListDirectory(location)) UnlinkFile(location + "/" + entry.name);
        Write(At(".dat"), "current");
        Write(At(".ol1"), "older");
    };
    const auto swap = [&] { SwapInSession(location, Base, std::string(Base) + ".ol1"); };
    // After the start's repair, no ".tmp" may remain, exactly two files exist, and they hold both
    // original contents once each, with the data file holding one of them.
    const auto expectFinished = [&](const std::string& what) {
        RepairAfterInterruption(st, ui);
        auto files = Files();
        EXPECT_EQ(files.count(".tmp"), 0u) << what;
        ASSERT_EQ(files.size(), 2u) << what;
        EXPECT_TRUE(files[".dat"] == "current" || files[".dat"] == "older") << what;
        std::vector<std::string> contents;
        for (const auto& [ext, bytes] : files) contents.push_back(bytes);
        std::sort(contents.begin(), contents.end());
        EXPECT_EQ(contents, (std::vector<std::string>{"current", "older"})) << what;
    };
    prepare();
    // The swap exposes exactly these three named kill points, in this order.
    ASSERT_EQ(KillPointsOf(swap),
              (std::vector<std::string>{"session-swap.parked", "session-swap.data-file-aside",
                                        "session-swap.swapped"}));
    for (const char* step : {"session-swap.parked", "session-swap.data-file-aside", "session-swap.swapped"}) {
        prepare();
        EXPECT_EQ(RunKilledAtNamedStep(step, swap), ChildEnd::Killed) << step;
        expectFinished(step);
    }
    // Besides the named steps, kills at moments spread over the swap's measured run time.
    KillMoments moments(43, TimeOfRun(swap));
    KillTally tally{"old-session swap"};
    for (int run = 0; run < KillRunCount(10); ++run) {
        prepare();
        const ChildEnd end = RunKilledAfter(moments.Next(), swap);
        // A killed run must end by the kill or finish, never by an exception.
        ASSERT_NE(end, ChildEnd::Threw);
        // The tally notes whether the kill left a parked ".tmp" for the start to finish.
        tally.Count(end, Files().count(".tmp") > 0);
        expectFinished("run " + std::to_string(run));
    }
}

TEST_F(SessionRecoveryTest, EmptySessionIsTheCodedNameAlone) {
    const struct {
        std::string bytes;
        bool empty;
    } cases[] = {
        {std::string("\x01\x03"
                     "abc",
                     5),
         false},
        {std::string("\x01\x03"
                     "ab",
                     4),
         true},
        {std::string("\x01\x03"
                     "abcdefg",
                     9),
         false},
        {std::string("\x01", 1), true},
    };
    // Each case overwrites the same .old file, so only its own bytes are judged.
    for (const auto& c : cases) {
        Write(At(".old"), c.bytes);
        EXPECT_EQ(SessionHoldsEmptyFolder(At(".old")), c.empty) << c.bytes.size();
    }
}

TEST_F(SessionRecoveryTest, MenuChecksTheLocationForEveryItem) {
    ScriptedFolderUi fui(st, ui);
    // A location that does not exist must stop every listed utility before it does anything.
    SettingsOf(st).PrivateFolderLocation = location + "/gone";
    for (FolderUtility utility :
         {FolderUtility::Backup, FolderUtility::LogFile, FolderUtility::OldSessionRecovery})
        EXPECT_FALSE(RunFolderUtility(st, ui, fui, utility));
    // Each utility refuses once, each time with the same message shown through a message form.
    EXPECT_EQ(ui.messages, std::vector<std::string>(3, LocationMissingMessage));
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"message", "message", "message"}));

    // A symlink to the location is the location.
    ::symlink(location.c_str(), (location + "-link").c_str());
    SettingsOf(st).PrivateFolderLocation = location + "-link";
    EXPECT_TRUE(RunFolderUtility(st, ui, fui, FolderUtility::Backup));
    EXPECT_EQ(ui.messages.size(), 3u);
}

TEST_F(SessionRecoveryTest, RecoveryRefusesWithAFolderOpenAndEndsQuietlyOnCancel) {
    ScriptedFolderUi fui(st, ui);
    ProcessOf(st).OpenFolderFileBase = "(Other123)";
    ProcessOf(st).OpenedFromManager = true;
    // With a folder open, recovery refuses with one message and clears the opened-from-manager
    // flag.
    RunFolderUtility(st, ui, fui, FolderUtility::OldSessionRecovery);
    EXPECT_FALSE(ProcessOf(st).OpenedFromManager);
    EXPECT_EQ(ui.messages, std::vector<std::string>{CloseOpenFolderFirstMessage});
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"message"}));

    ProcessOf(st).OpenFolderFileBase.clear();
    ui.messages.clear();
    fui.calls.clear();
    Write(At(".old"), "old");
    RunFolderUtility(st, ui, fui, FolderUtility::OldSessionRecovery);
    // An empty password cancels at the dialog: nothing is shown and no log file is made for Base.
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"password"}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(PathExists(InWinDir(std::string(Base) + ".log")));
    // The dialog was still set up, with the recovery caption and a request for an existing
    // password.
    EXPECT_EQ(DialogOf(st).DialogCaption, "Private Folder old session recovery");
    EXPECT_EQ(DialogOf(st).PasswordAsked, PasswordAsk::Existing);
}

TEST_F(SessionRecoveryTest, RecoveryLogsBeforeThePickerOrLogsTheFailedAttempt) {
    ScriptedFolderUi fui(st, ui);
    Write(InWinDir(std::string(Base) + ".log"), "");
    fui.password = Base;
    FolderOf(st).SessionRecovered = true;
    bool loggedFirst = false;
    // The picker checks that the log already begins with the recovery line, that the recovered
    // flag was reset and that both sessions were listed.
    fui.picker = [&] {
        loggedFirst = Read(InWinDir(std::string(Base) + ".log")).rfind("RECOVERING AN OLD SESSION", 0) == 0;
        EXPECT_FALSE(FolderOf(st).SessionRecovered);
        EXPECT_EQ(ListsOf(st).SessionFileCount, 2);
    };
    Write(At(".old"), "old");
    Write(At(".ol1"), "ol1");
    ProcessOf(st).ManagerUnlocked = true;
    RunFolderUtility(st, ui, fui, FolderUtility::OldSessionRecovery);
    EXPECT_TRUE(loggedFirst);
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    // The window steps aside around the picker and comes back after it, and unlocking the manager
    // is undone.
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"password", "aside", "picker", "back"}));
    EXPECT_TRUE(ui.messages.empty());

    // A password with no old session: attempt 6 in every folder log and the message.
    fui.calls.clear();
    // A base with no files in the location, so no old session is found.
    fui.password = "(Zzzz9999)";
    RunFolderUtility(st, ui, fui, FolderUtility::OldSessionRecovery);
    EXPECT_EQ(ui.messages, std::vector<std::string>{SessionsNotFoundMessage});
    EXPECT_NE(Read(InWinDir(std::string(Base) + ".log")).find(AttemptText(Attempt::RecoveringOldSession)),
              std::string::npos);
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"password"}));
}

TEST_F(SessionRecoveryTest, RecoveryFinishesALeftoverSwapBeforeListing) {
    ScriptedFolderUi fui(st, ui);
    fui.password = Base;
    Write(At(".dat"), "current");
    Write(At(".tmp"), "cut short");
    // The leftover swap is finished before the session list is built: ".tmp" becomes ".old" beside
    // the data file, and the list then counts that one session.
    RunFolderUtility(st, ui, fui, FolderUtility::OldSessionRecovery);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{".dat", "current"}, {".old", "cut short"}}));
    EXPECT_EQ(ListsOf(st).SessionFileCount, 1);
}

}  // namespace
}  // namespace dorvane::testing

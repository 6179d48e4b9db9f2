/*
 * Checks how the old sessions of one private folder are rotated. RotateOldSessions shifts the data
 * file and its older copies one step along the extension chain. It runs an optional hook once the
 * older copies have moved but before the data file has, and leaves the copy it pushes out under
 * ".rot" with one journal in the data folder. CommitRotation or UndoRotation follows, and either
 * leaves no journal; a failure inside the rotation puts every name back. The last tests fill the
 * session list from a folder with ListFolderFiles, under a wait window.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "../../core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/RotationJournal.h"
#include "folder/store/Sessions.h"
#include "platform/FaultPlan.h"
#include "platform/RuntimeError.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using SessionsTest = testing::CoreTest;

// Extensions in age order: Chain[0] is the data file and Chain[k] the k-th older session.
const char* const Chain[] = {".dat", ".old", ".ol1", ".ol2", ".ol3", ".ol4",
                             ".ol5", ".ol6", ".ol7", ".ol8", ".ol9"};
constexpr const char* Base = "(abcdefgh)";

// Extension -> content of every session file of Base in the folder.
std::map<std::string, std::string> Sessions(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const char* ext : Chain) {
        const std::string path = folder + "/" + Base + ext;
        // Only regular files count, so a directory blocking a session name is not reported as a
        // session.
        if (IsRegularFile(path)) found[ext] = testing::TempHome::ReadFile(path);
    }
    return found;
}

// Journals of rotations left in the data folder.
std::size_t JournalsIn(const std::string& dataFolder) {
    std::size_t journals = 0;
    // Each matching name adds one, as the bool converts to 0 or 1.
    for (const DirEntry& entry : ListDirectory(dataFolder)) journals += IsRotationJournalName(entry.name);
    return journals;
}

TEST_F(SessionsTest, RotationMovesExactlyWhatTheSettingKeeps) {
    // Settings 1, 2 and 3 keep 1, 5 and 10 old sessions; after says where each content ends up,
    // e.g. for setting 1 ".old" holds what ".dat" held.
    const struct {
        int oldFilesCount;
        std::size_t kept;                          // old sessions kept: ".old" up to Chain[kept]
        std::map<std::string, std::string> after;  // extension -> the content it held before
    } cases[] = {
        {1, 1, {{".old", ".dat"}}},
        {2, 5, {{".old", ".dat"}, {".ol1", ".old"}, {".ol2", ".ol1"}, {".ol3", ".ol2"}, {".ol4", ".ol3"}}},
        {3,
         10,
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
    for (const bool undone : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::to_string(c.oldFilesCount) + (undone ? " undone" : " committed");
            const std::string folder = Folder("loc" + std::to_string(c.oldFilesCount) + (undone ? "u" : "c"));
            const std::string stem = folder + "/" + Base;
            SettingsOf(st).PrivateFolderLocation = folder;
            SettingsOf(st).OldFilesCount = c.oldFilesCount;
            // Each file holds its own extension as content, so any content seen later tells where
            // it came from.
            for (const char* ext : Chain) Write(stem + ext, ext);
            // A session of another folder, which no step may touch.
            Write(folder + "/(other123).dat", "another folder");

            int hookRuns = 0;
            SessionRotation rotation = RotateOldSessions(st, ui, Base, [&] {
                ++hookRuns;
                // The older sessions have moved; the data file has not.
                EXPECT_FALSE(PathExists(stem + ".old")) << what;
                EXPECT_EQ(Read(stem + ".dat"), ".dat") << what;
            });
            EXPECT_EQ(hookRuns, 1) << what;
            // Until the rotation is over, the session it pushes out waits under a name of its own.
            std::map<std::string, std::string> rotated = c.after;
            // Setting 2 keeps ".old" to ".ol4", so the former ".ol4" (Chain[5]) waits under
            // ".rot"; the files past the kept range are already gone at this point.
            rotated[".rot"] = Chain[c.kept];
            std::map<std::string, std::string> seen = Sessions(folder);
            if (PathExists(stem + ".rot")) seen[".rot"] = Read(stem + ".rot");
            EXPECT_EQ(seen, rotated) << what;
            // One journal in the data folder while the rotation is not yet over.
            EXPECT_EQ(JournalsIn(PathsOf(st).WinDir), 1u) << what;

            std::map<std::string, std::string> expected = c.after;
            if (undone) {
                UndoRotation(folder, rotation);
                // The sessions the setting keeps are back under their own names.
                expected.clear();
                // Undo restores ".dat" and each kept session with its own content; the files past
                // the kept range do not come back.
                for (std::size_t age = 0; age <= c.kept; ++age) expected[Chain[age]] = Chain[age];
            } else {
                CommitRotation(st, ui, rotation);
            }
            EXPECT_EQ(Sessions(folder), expected) << what;
            EXPECT_EQ(Read(folder + "/(other123).dat"), "another folder") << what;
            // The +1 is the other folder's data file.
            EXPECT_EQ(NamesIn(folder).size(), expected.size() + 1)
                << what << ": no parked or filler-named leftovers";
            EXPECT_EQ(JournalsIn(PathsOf(st).WinDir), 0u) << what;
        }
    }
}

TEST_F(SessionsTest, RotationWithOtherSettingsChangesNothing) {
    const std::string folder = Folder("loc");
    SettingsOf(st).PrivateFolderLocation = folder;
    std::map<std::string, std::string> all;
    for (const char* ext : Chain) {
        Write(folder + "/" + Base + ext, ext);
        all[ext] = ext;
    }
    // For 0, 4 and -1, outside the tested 1 to 3, nothing is renamed or parked, every file stays
    // and no journal is written.
    for (int setting : {0, 4, -1}) {
        SettingsOf(st).OldFilesCount = setting;
        const SessionRotation rotation = RotateOldSessions(st, ui, Base);
        EXPECT_TRUE(rotation.renames.empty() && rotation.parkedAt.empty()) << setting;
        EXPECT_EQ(Sessions(folder), all) << setting;
        EXPECT_EQ(JournalsIn(PathsOf(st).WinDir), 0u) << setting;
    }
}

TEST_F(SessionsTest, RotationWithoutADataFileMovesNothingIntoOld) {
    const std::string folder = Folder("loc");
    SettingsOf(st).PrivateFolderLocation = folder;
    SettingsOf(st).OldFilesCount = 2;
    // Only ".old" exists; the hook still runs once, ".old" moves to ".ol1" and nothing moves into
    // ".old".
    Write(folder + "/" + std::string(Base) + ".old", "previous");
    int hookRuns = 0;
    SessionRotation rotation = RotateOldSessions(st, ui, Base, [&] { ++hookRuns; });
    EXPECT_EQ(hookRuns, 1);
    CommitRotation(st, ui, rotation);
    EXPECT_EQ(Sessions(folder), (std::map<std::string, std::string>{{".ol1", "previous"}}));
}

TEST_F(SessionsTest, RotationNeverReplacesWhatItCouldNotDelete) {
    // A folder where a session must go: the safe delete leaves it, the move is refused, and
    // whatever had moved before takes its name back.
    for (const char* blocked : {".rot", ".ol2"}) {
        const std::string folder = Folder(std::string("loc") + blocked);
        const std::string stem = folder + "/" + Base;
        SettingsOf(st).PrivateFolderLocation = folder;
        SettingsOf(st).OldFilesCount = 2;
        const std::map<std::string, std::string> before{{".dat", "current"},
                                                        {".old", "previous"},
                                                        {".ol1", "older"},
                                                        {".ol3", "third"},
                                                        {".ol4", "fourth"}};
        for (const auto& [ext, content] : before) Write(stem + ext, content);
        Folder(std::string("loc") + blocked + "/" + Base + blocked);

        // The rotation fails; every session keeps its content, the blocking directory stays, and
        // no extra name or journal is left.
        EXPECT_THROW(RotateOldSessions(st, ui, Base), RuntimeError) << blocked;
        EXPECT_EQ(Sessions(folder), before) << blocked;
        EXPECT_TRUE(IsDirectory(stem + blocked)) << blocked;
        EXPECT_EQ(NamesIn(folder).size(), before.size() + 1) << blocked;
        EXPECT_EQ(JournalsIn(PathsOf(st).WinDir), 0u) << blocked;
    }
}

// A session that cannot be looked at is no missing session: the rotation stops before it moves
// anything, and says why.
TEST_F(SessionsTest, ASessionThatCannotBeLookedAtStopsTheRotationWithItsOwnError) {
    const std::string folder = Folder("loc");
    const std::string stem = folder + "/" + Base;
    SettingsOf(st).PrivateFolderLocation = folder;
    SettingsOf(st).OldFilesCount = 1;
    const std::map<std::string, std::string> before{{".dat", "current"}, {".old", "previous"}};
    // Starts each round from ".dat" and ".old" alone, removing whatever the round before left.
    const auto prepare = [&] {
        for (const std::string& name : NamesIn(folder)) UnlinkFile(folder + "/" + name);
        for (const auto& [ext, content] : before) Write(stem + ext, content);
    };
    prepare();
    // A plan without failures only counts the opens of one whole rotation and commit, which bounds
    // the loop below.
    FaultPlan counting;
    {
        const testing::ScopedFaultPlan installed(counting);
        SessionRotation rotation = RotateOldSessions(st, ui, Base);
        CommitRotation(st, ui, rotation);
    }
    int stopped = 0;
    for (long n = 1; n <= counting.Calls(FaultKind::Open); ++n) {
        SCOPED_TRACE("open #" + std::to_string(n));
        prepare();
        FaultPlan plan;
        // Fails the n-th open with EIO, one round per open.
        plan.FailCall(FaultKind::Open, n, EIO);
        const testing::ScopedFaultPlan installed(plan);
        try {
            SessionRotation rotation = RotateOldSessions(st, ui, Base);
            CommitRotation(st, ui, rotation);
            // Where a failed open does no harm, the result is as usual: the former ".dat" as
            // ".old" and the former ".old" gone, since setting 1 keeps one old session.
            EXPECT_EQ(Sessions(folder), (std::map<std::string, std::string>{{".old", "current"}}));
        } catch (const RuntimeError& error) {
            ++stopped;
            // When the rotation stops, it carries the EIO of the failed open, and nothing has
            // moved.
            EXPECT_EQ(error.SystemError(), EIO) << error.what();
            EXPECT_EQ(Sessions(folder), before);
            EXPECT_EQ(JournalsIn(PathsOf(st).WinDir), 0u);
        }
    }
    // At least one open must matter, or no stopping path was exercised.
    EXPECT_GT(stopped, 0);
}

TEST_F(SessionsTest, AFailingHookPutsTheOlderSessionsBack) {
    const std::string folder = Folder("loc");
    SettingsOf(st).PrivateFolderLocation = folder;
    SettingsOf(st).OldFilesCount = 2;
    Write(folder + "/" + std::string(Base) + ".dat", "current");
    Write(folder + "/" + std::string(Base) + ".old", "previous");
    Write(folder + "/" + std::string(Base) + ".ol4", "oldest kept");
    // The hook runs after the older sessions have moved, so its error must move them back.
    EXPECT_THROW(RotateOldSessions(st, ui, Base, [] { throw RuntimeError(ErrDiskFull, "marker"); }),
                 RuntimeError);
    EXPECT_EQ(Sessions(folder), (std::map<std::string, std::string>{
                                    {".dat", "current"}, {".old", "previous"}, {".ol4", "oldest kept"}}));
    // No parked copy is left beside the three.
    EXPECT_EQ(NamesIn(folder).size(), 3u);
    EXPECT_EQ(JournalsIn(PathsOf(st).WinDir), 0u);
}

TEST_F(SessionsTest, ListFolderFilesGivesBareNamesUnderTheWaitWindow) {
    const std::string folder = Folder("loc");
    Write(folder + "/(aaaaaaaa).dat", "");
    Write(folder + "/(aaaaaaaa).old", "");
    Folder("loc/sub");
    // A subfolder's file is not in this folder; a name with a blank is listed as it is.
    Write(folder + "/sub/(bbbbbbbb).dat", "");
    Write(folder + "/ (cccccccc).dat", "");
    // Stale entries that the listing must overwrite.
    ListsOf(st).SessionFiles.assign(3, "stale");

    ListFolderFiles(st, ui, folder, "*.dat");
    EXPECT_EQ(ListsOf(st).SessionFileCount, 2);
    // The list is sized to the file limit plus one; slot 0 stays empty and names start at 1 in
    // sorted order, " (cccccccc).dat" first because a blank sorts before "(".
    ASSERT_EQ(ListsOf(st).SessionFiles.size(), static_cast<std::size_t>(LookOf(st).MaxFolderFiles) + 1);
    EXPECT_EQ(ListsOf(st).SessionFiles[0], "");
    EXPECT_EQ(ListsOf(st).SessionFiles[1], " (cccccccc).dat");
    EXPECT_EQ(ListsOf(st).SessionFiles[2], "(aaaaaaaa).dat");
    EXPECT_EQ(ListsOf(st).SessionFiles[3], "");
    // One wait text was shown, then the window closed with the busy depth back at 0.
    EXPECT_EQ(ui.waitTexts, (std::vector<std::string>{"Working. Wait....."}));
    EXPECT_EQ(DialogOf(st).WaitStyle, WaitWindowStyle::Box);
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(SessionsTest, ListFolderFilesRefusesMoreThanTheLimitAndClosesTheWaitWindow) {
    const std::string folder = Folder("loc");
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) Write(folder + "/" + name, "");
    // Three matching files against a limit of 2 are refused, and the wait window is still closed
    // afterwards.
    LookOf(st).MaxFolderFiles = 2;
    EXPECT_THROW(ListFolderFiles(st, ui, folder, "*.dat"), RuntimeError);
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(ui.busyDepth, 0);
}

}  // namespace
}  // namespace dorvane

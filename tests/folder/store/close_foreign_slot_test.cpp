// An entry in a session slot that is not the program's (another user's link, pipe or file planted
// in a shared encrypted-files location) stopped every close with "rename ... File exists", the
// plain folder left open. It is set aside, never followed, the user told what and where, and the
// close goes on.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class ForeignSlotTest : public CloseTest {
  protected:
    // Sessions .dat, .old, .ol1, .ol2 of a close keeping five, a tree "Docs", and the entry planted
    // in slot: a close moves .ol2 to .ol3.
    void Prepare(const std::string& slot, const std::function<void(const std::string&)>& plant) {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(SettingsOf(st).PrivateFolderLocation))
            std::filesystem::remove(entry.path());
        std::filesystem::remove(Marker());
        SettingsOf(st).OldFilesCount = 2;
        previous = PreviousDataFile();
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        Write(Session(".ol1"), "oldest");
        Write(Session(".ol2"), "oldest of all");
        Write(target, "the other user's file");
        plant(Session(slot));
        MakeTree(3000, 83);
        tree = FilesBelow(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
        ui.messages.clear();
    }
    // What lstat sees of path: its type, owner and, for a link, where it points.
    static std::string Entry(const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return "<none>";
        std::string seen = std::to_string(info.st_mode & S_IFMT) + " " + std::to_string(info.st_uid);
        if (S_ISLNK(info.st_mode)) seen += " -> " + std::filesystem::read_symlink(path).string();
        return seen;
    }

    const std::string target = home.Path("target");
    std::string previous;
    std::map<std::string, std::string> tree;
};

struct Planted {
    const char* what;
    const char* slot;
    std::function<void(const std::string&, const std::string&)> plant;  // (path, target)
    bool otherOwner = false;  // only root can give an entry to another user
};

const std::vector<Planted>& PlantedEntries() {
    static const std::vector<Planted> entries = {
        {"a link to another file", ".ol3",
         [](const std::string& path, const std::string& target) { ::symlink(target.c_str(), path.c_str()); }},
        {"a dangling link", ".ol3",
         [](const std::string& path, const std::string&) { ::symlink("/nonexistent/x", path.c_str()); }},
        {"a pipe", ".ol3", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0666); }},
        {"another user's file", ".ol3",
         [](const std::string& path, const std::string&) {
             TempHome::WriteFile(path, "planted");
             ::lchown(path.c_str(), 4242, 4242);
         },
         true},
        {"another user's folder", ".ol3",
         [](const std::string& path, const std::string&) {
             ::mkdir(path.c_str(), 0777);
             ::lchown(path.c_str(), 4242, 4242);
         },
         true},
        {"a link where the pushed-out session is parked", ".rot",
         [](const std::string& path, const std::string& target) { ::symlink(target.c_str(), path.c_str()); }},
    };
    return entries;
}

TEST_F(ForeignSlotTest, AForeignEntryInASessionSlotIsSetAsideToldAndTheCloseGoesOn) {
    for (const Planted& planted : PlantedEntries()) {
        if (planted.otherOwner && ::geteuid() != 0) continue;
        SCOPED_TRACE(planted.what);
        Prepare(planted.slot, [&](const std::string& path) { planted.plant(path, target); });
        const std::string slot = Session(planted.slot);
        const std::string seen = Entry(slot);
        ASSERT_NE(seen, "<none>");

        EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(Stored(Session(".dat")), tree);
        EXPECT_EQ(Read(Session(".old")), previous);
        EXPECT_EQ(Read(Session(".ol1")), "older");
        EXPECT_EQ(Read(Session(".ol2")), "oldest");
        EXPECT_EQ(Read(Session(".ol3")), "oldest of all");
        // Set aside as it was, nothing it points to touched.
        EXPECT_EQ(Entry(slot + ".bad"), seen);
        EXPECT_EQ(Read(target), "the other user's file");
        const bool told = std::any_of(ui.messages.begin(), ui.messages.end(), [&](const std::string& m) {
            return m.find(slot + "\n") != std::string::npos &&
                   m.find("SET ASIDE AS " + slot + ".bad") != std::string::npos;
        });
        EXPECT_TRUE(told) << ::testing::PrintToString(ui.messages);
    }
}

// Killed at every step of such a close, then the next start: the planted entry is in its slot or
// set aside, never followed nor gone, and the sessions are as before or rotated once.
TEST_F(ForeignSlotTest, AKillAtAnyStepLosesNeitherTheEntryNorASession) {
    const Planted& planted = PlantedEntries().front();
    const auto close = [&] { CloseNow(); };
    Prepare(planted.slot, [&](const std::string& path) { planted.plant(path, target); });
    std::vector<std::string> points = KillPointsOf(close);
    ASSERT_NE(std::find(points.begin(), points.end(), "rotation.slot-set-aside"), points.end());
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (const std::string& point : points) {
        SCOPED_TRACE(point);
        Prepare(planted.slot, [&](const std::string& path) { planted.plant(path, target); });
        const std::string slot = Session(planted.slot);
        const std::string seen = Entry(slot);
        RunKilledAtNamedStep(point, close);
        RepairAfterInterruption(st, ui);
        EXPECT_TRUE(Entry(slot) == seen || Entry(slot + ".bad") == seen);
        EXPECT_EQ(Read(target), "the other user's file");
        const std::string dat = Read(Session(".dat"));
        const bool asBefore =
            dat == previous && Read(Session(".old")) == "older" && Read(Session(".ol2")) == "oldest of all";
        const bool rotated =
            dat != previous && Read(Session(".old")) == previous && Read(Session(".ol3")) == "oldest of all";
        EXPECT_TRUE(asBefore || rotated);
        if (PathExists(drive + "Docs"))
            EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
        else
            EXPECT_EQ(Stored(dat == previous ? Session(".old") : Session(".dat")), tree);
    }
}

// When the entry cannot be set aside (a shared folder whose sticky bit keeps another user's entry
// where it is), the rotation passes over its slot: the close goes on, the entry is left where it
// is and told, and no session is lost.
TEST_F(ForeignSlotTest, AnEntryThatCannotBeSetAsideIsPassedOver) {
    const Planted& planted = PlantedEntries().front();
    // The set-aside is the close's first rename.
    FaultPlan plan;
    plan.FailCall(FaultKind::Rename, 1, EPERM);
    Prepare(planted.slot, [&](const std::string& path) { planted.plant(path, target); });
    const std::string slot = Session(planted.slot);
    const std::string seen = Entry(slot);
    CloseOutcome outcome;
    {
        ScopedFaultPlan installed(plan);
        outcome = CloseNow();
    }
    EXPECT_TRUE(plan.Fired());
    EXPECT_EQ(outcome, CloseOutcome::Closed);
    EXPECT_EQ(Entry(slot), seen);
    EXPECT_EQ(Read(target), "the other user's file");
    EXPECT_EQ(Stored(Session(".dat")), tree);
    EXPECT_EQ(Read(Session(".old")), previous);
    EXPECT_EQ(Read(Session(".ol1")), "older");
    EXPECT_EQ(Read(Session(".ol2")), "oldest");
    EXPECT_EQ(Read(Session(".ol4")), "oldest of all");
    const bool told = std::any_of(ui.messages.begin(), ui.messages.end(), [&](const std::string& m) {
        return m.find(slot + "\n") != std::string::npos && m.find("LEFT WHERE IT IS") != std::string::npos;
    });
    EXPECT_TRUE(told) << ::testing::PrintToString(ui.messages);
}

}  // namespace
}  // namespace dorvane::testing

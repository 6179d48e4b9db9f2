// Archive writers ended by SIGKILL at each of their steps and at seeded random moments. An archive
// written over an old one leaves the old one or the whole new one under the name. A carrier
// is, once the start-up's repair ran, byte for byte as it was with its mode and times, or holds the
// whole archive with them; its record never outlives the repair.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "fileenc/CarrierRecord.h"
#include "support/KillHelper.h"

namespace dorvane {
namespace {

using testing::ChildEnd;

constexpr int RandomKills = 30;

class ArchiveKillTest : public testing::ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        Input("notes.txt", testing::TextBytes(24000, 11));
        Input("photo.raw", testing::RandomBytes(3000, 12));
        Select({"notes.txt", "photo.raw"});
    }

    int RecordsIn(const std::string& folder) const {
        int count = 0;
        for (const std::string& name : NamesIn(folder)) count += IsCarrierRecordName(name);
        return count;
    }

    // The start-up's repair; the wipe of the work folder that follows it is left out here, so
    // what the repair leaves there shows.
    void StartUp() {
        RepairInterruptedCarriers(st);
        for (const std::string& name : NamesIn(PathsOf(st).TempDir)) {
            EXPECT_FALSE(IsCarrierRecordName(name));
            UnlinkFile(PathsOf(st).TempDir + name);
        }
    }
};

class ReplaceKillTest : public ArchiveKillTest {
  protected:
    void SetUp() override {
        ArchiveKillTest::SetUp();
        SettingsOf(st).ErasingStandard = 1;
        target = arch + "/old.drx";
        old = testing::RandomBytes(50000, 14);
    }

    void Reset() {
        for (const std::string& name : NamesIn(arch)) UnlinkFile(arch + "/" + name);
        Write(target, old);
        ASSERT_EQ(::chmod(target.c_str(), 0400), 0);
    }

    // The old archive whole and read-only, or the whole new one; beside it at most the work name
    // the new one had for an instant before it took the old one's place.
    void ExpectOldOrNew(const std::string& complete, const std::string& what, bool finished = false) {
        std::vector<std::string> names = NamesIn(arch);
        std::erase_if(names, [](const std::string& name) { return IsWorkFileName(name); });
        ASSERT_EQ(names, std::vector<std::string>{"old.drx"}) << what << ": the archive is gone";
        const std::string bytes = Read(target);
        if (bytes == old && !finished) {
            EXPECT_EQ(Stat(target).st_mode & 07777, 0400u) << what;
            return;
        }
        EXPECT_TRUE(bytes == complete) << what << ": " << bytes.size() << " bytes, " << old.size()
                                       << " before, " << complete.size() << " after";
    }

    std::string target;
    std::string old;
};

TEST_F(ReplaceKillTest, KilledAtEachStepTheOldArchiveOrTheWholeNewOneHasTheName) {
    for (const int standard : {1, 2}) {
        const auto write = [&] { Encode(false, standard, "old.drx"); };
        Reset();
        const std::vector<std::string> steps = testing::KillPointsOf(write);
        ASSERT_EQ(steps, (std::vector<std::string>{"archive.body-written", "archive.trailer-written",
                                                   "archive.in-place"}));
        const std::string complete = Read(target);
        ASSERT_NE(complete, old);
        const struct {
            const char* step;
            bool replaced;
        } cases[] = {
            // The old archive was wiped before anything of the new one existed.
            {"archive.body-written", false},
            {"archive.trailer-written", false},
            {"archive.in-place", true},
        };
        for (const auto& c : cases) {
            const std::string what = std::to_string(standard) + " " + c.step;
            Reset();
            ASSERT_EQ(testing::RunKilledAtNamedStep(c.step, write), ChildEnd::Killed) << what;
            EXPECT_EQ(Read(target) != old, c.replaced) << what;
            ExpectOldOrNew(complete, what);
        }
    }
}

TEST_F(ReplaceKillTest, KilledAtRandomMomentsTheOldArchiveOrTheWholeNewOneHasTheName) {
    for (const int standard : {1, 2}) {
        const auto write = [&] { Encode(false, standard, "old.drx"); };
        Reset();
        testing::KillMoments moments(4200 + static_cast<std::uint32_t>(standard), testing::TimeOfRun(write));
        const std::string complete = Read(target);
        for (int run = 0; run < RandomKills; ++run) {
            Reset();
            const ChildEnd end = testing::RunKilledAfter(moments.Next(), write);
            ASSERT_NE(end, ChildEnd::Threw);
            ExpectOldOrNew(complete, std::to_string(standard) + " run " + std::to_string(run),
                           end == ChildEnd::Finished);
        }
    }
}

class CarrierKillTest : public ArchiveKillTest {
  protected:
    void SetUp() override {
        ArchiveKillTest::SetUp();
        carrier = arch + "/holiday.jpg";
        own = testing::RandomBytes(30000, 13);
    }

    // A read-only carrier with times to the tenth of a microsecond.
    void Reset() {
        if (PathExists(carrier)) UnlinkFile(carrier);
        Write(carrier, own);
        ASSERT_EQ(::chmod(carrier.c_str(), 0444), 0);
        const timespec times[2] = {{1000000000, 123456700}, {1100000000, 987654300}};
        ASSERT_EQ(::utimensat(AT_FDCWD, carrier.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // Mode and times first: reading the bytes may move the access time.
    void ExpectBeforeOrAfter(const std::string& complete, const std::string& what, bool finished = false) {
        const struct stat info = Stat(carrier);
        EXPECT_EQ(info.st_mode & 07777, 0444u) << what;
        EXPECT_EQ(info.st_atim.tv_sec, 1000000000) << what;
        EXPECT_EQ(info.st_atim.tv_nsec, 123456700) << what;
        EXPECT_EQ(info.st_mtim.tv_sec, 1100000000) << what;
        EXPECT_EQ(info.st_mtim.tv_nsec, 987654300) << what;
        const std::string bytes = Read(carrier);
        EXPECT_TRUE(bytes == (finished ? complete : own) || bytes == complete)
            << what << ": " << bytes.size() << " bytes, " << own.size() << " before, " << complete.size()
            << " after";
    }

    std::string carrier;
    std::string own;
};

TEST_F(CarrierKillTest, KilledAtEachStepTheStartUpGivesTheCarrierBack) {
    for (const int standard : {1, 2}) {
        const auto write = [&] { Encode(true, standard, "holiday.jpg"); };
        Reset();
        const std::vector<std::string> steps = testing::KillPointsOf(write);
        ASSERT_EQ(steps, (std::vector<std::string>{"carrier.recorded", "archive.body-written",
                                                   "archive.trailer-written", "carrier.restored"}));
        const std::string complete = Read(carrier);
        ASSERT_GT(complete.size(), own.size());
        ASSERT_EQ(complete.substr(0, own.size()), own);

        const struct {
            const char* step;
            bool grown;  // before the start-up: the carrier holds part or all of an archive
        } cases[] = {
            {"carrier.recorded", false},
            // Left so, the partial body had no trailer by which the clean-up could ever find it.
            {"archive.body-written", true},
            // A read-only carrier was left writable, with the time of the write.
            {"archive.trailer-written", true},
            {"carrier.restored", true},
        };
        for (const auto& c : cases) {
            const std::string what = std::to_string(standard) + " " + c.step;
            Reset();
            ASSERT_EQ(testing::RunKilledAtNamedStep(c.step, write), ChildEnd::Killed) << what;
            EXPECT_EQ(RecordsIn(PathsOf(st).TempDir), 1) << what;
            EXPECT_EQ(FileLength(carrier) > static_cast<std::int64_t>(own.size()), c.grown) << what;
            StartUp();
            ExpectBeforeOrAfter(own, what);
        }
    }
}

TEST_F(CarrierKillTest, KilledAtRandomMomentsTheCarrierIsAsBeforeOrHoldsTheWholeArchive) {
    for (const int standard : {1, 2}) {
        const auto write = [&] { Encode(true, standard, "holiday.jpg"); };
        Reset();
        testing::KillMoments moments(4100 + static_cast<std::uint32_t>(standard), testing::TimeOfRun(write));
        const std::string complete = Read(carrier);
        for (int run = 0; run < RandomKills; ++run) {
            Reset();
            const ChildEnd end = testing::RunKilledAfter(moments.Next(), write);
            ASSERT_NE(end, ChildEnd::Threw);
            const std::string what = std::to_string(standard) + " run " + std::to_string(run);
            StartUp();
            ExpectBeforeOrAfter(complete, what, end == ChildEnd::Finished);
        }
    }
}

}  // namespace
}  // namespace dorvane

// A look-up that fails during a close's wipe, or during the start that finishes one, tells nothing
// of the file looked at: the file stays owed under the record and is wiped later. Only a file
// proved changed since it was stored goes aside as not stored, and "IS WIPED" is said only when
// no plain byte of the folder is left.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CloseFixture.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {

namespace {

class WipeLookUpTest : public CloseTest {
  protected:
    // A few more files than MakeTree's, in two folders, so that the walk meets several at once.
    void MakeWiderTree() {
        MakeTree(3000, 61);
        Make("Docs/more");
        for (int k = 1; k <= 4; ++k)
            Put("Docs/more/e" + std::to_string(k) + ".txt", "entry " + std::to_string(k) + " of the user");
    }
    void Prepare(const std::string& previous) {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& name : {".dat", ".old", ".ol1", ".ol2", ".rot"})
            std::filesystem::remove(Session(name));
        std::filesystem::remove(Marker());
        std::filesystem::remove(WipeRecordPath(st));
        Write(Session(".dat"), previous);
        MakeWiderTree();
        tree_ = FilesBelow(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
        ui.messages.clear();
    }
    // Every file on the drive that holds a stored file's bytes, except in the folder itself when
    // it is whole (a close that never came to its wipe).
    std::vector<std::string> PlainLeft() const {
        if (FilesBelow(drive + "Docs") == tree_) return {};
        std::vector<std::string> plain;
        for (const auto& [path, bytes] : FilesBelow(drive.substr(0, drive.size() - 1)))
            for (const auto& [stored, storedBytes] : tree_)
                if (bytes == storedBytes) {
                    plain.push_back(path);
                    break;
                }
        return plain;
    }
    bool Told(const std::string& words) const {
        for (const std::string& text : ui.messages)
            if (text.find(words) != std::string::npos) return true;
        return false;
    }
    // What a row leaves, then the next start without failures: nothing goes aside as not stored,
    // a wipe said done left nothing plain, and what is owed is wiped by the next start.
    void CheckRowThenNextStart() {
        EXPECT_FALSE(PathExists(Aside())) << "a stored file set aside as not stored";
        EXPECT_FALSE(Told("NOT STORED"));
        const std::vector<std::string> plain = PlainLeft();
        if (Told("AND ITS PLAIN COPY IS WIPED.")) {
            EXPECT_TRUE(plain.empty()) << "told wiped, yet plain: " << plain.front();
        }
        if (!plain.empty()) {
            EXPECT_TRUE(PathExists(WipeRecordPath(st)))
                << "plain, and no record to wipe it: " << plain.front();
        }
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_FALSE(PathExists(Aside()));
        EXPECT_FALSE(Told("NOT STORED"));
        EXPECT_TRUE(PlainLeft().empty());
        if (!PathExists(drive + "Docs")) {
            EXPECT_EQ(Stored(Session(".dat")), tree_);
        }
        ExpectNothingOfOursLeft();
    }

    std::map<std::string, std::string> tree_;
};

// Each look-up of the operation failed in turn (EIO), after prepare; check looks at each row.
template <typename Prepare, typename Operation>
long EachLookUpFailed(Prepare prepare, Operation operation, const std::function<void(long)>& check) {
    prepare();
    FaultPlan counting;
    {
        const ScopedFaultPlan installed(counting);
        operation();
    }
    const long calls = counting.Calls(FaultKind::Status);
    check(0);
    for (long nth = 1; nth <= calls; ++nth) {
        prepare();
        FaultPlan plan;
        plan.FailCall(FaultKind::Status, nth, EIO);
        {
            const ScopedFaultPlan installed(plan);
            operation();
        }
        check(nth);
    }
    return calls;
}

}  // namespace

TEST_F(WipeLookUpTest, AFailedLookUpAtTheStartThatFinishesAWipeLeavesTheFileOwed) {
    SettingsOf(st).ErasingStandard = 1;
    const std::string previous = PreviousDataFile();
    // Before the first pattern, and once every file is overwritten and every folder renamed.
    for (const char* point : {"close.tree-moved", "wipe.dirs-renamed"}) {
        const auto prepare = [&] {
            Prepare(previous);
            ASSERT_EQ(RunKilledAtNamedStep(point, [&] { CloseNow(); }), ChildEnd::Killed);
            ASSERT_TRUE(PathExists(WipeRecordPath(st)));
        };
        const long calls = EachLookUpFailed(
            prepare, [&] { RepairAfterInterruption(st, ui); },
            [&](long nth) {
                SCOPED_TRACE(std::string(point) + " status #" + std::to_string(nth) + " EIO");
                CheckRowThenNextStart();
            });
        EXPECT_GT(calls, 10) << point;
    }
}

TEST_F(WipeLookUpTest, AFailedLookUpInAWipingCloseLeavesTheFileOwed) {
    SettingsOf(st).ErasingStandard = 1;
    const std::string previous = PreviousDataFile();
    const long calls = EachLookUpFailed([&] { Prepare(previous); }, [&] { CloseNow(); },
                                        [&](long nth) {
                                            SCOPED_TRACE("status #" + std::to_string(nth) + " EIO");
                                            CheckRowThenNextStart();
                                        });
    EXPECT_GT(calls, 20);
}

}  // namespace dorvane::testing

/*
 * These tests exercise kill points, which are named steps an operation marks with KillPoint.
 * KillHelper functions run the operation in a child that ends at a chosen step number, at a named
 * step or after a delay, and report how the child ended. The fixture's file collects one line per
 * completed step, so its content shows exactly where the run stopped.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "support/KillHelper.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::ChildEnd;

class KillPointTest : public ::testing::Test {
  protected:
    // Two steps, each followed by a line in the file.
    void Operation() {
        KillPoint("first");
        Append("one\n");
        KillPoint("second");
        Append("two\n");
    }
    void Append(const std::string& line) {
        // Each call opens, appends and drops its own handle, so a line is written before the next
        // KillPoint is reached.
        FileHandle file = FileHandle::Open(path, FileHandle::Mode::Append);
        file.Append(line);
    }
    // Returns empty when no step ever created the file.
    std::string Lines() { return PathExists(path) ? testing::TempHome::ReadFile(path) : ""; }

    testing::TempHome home;
    const std::string path = home.Path("lines");
};

TEST_F(KillPointTest, TheChildEndsExactlyAtTheStepItWasToldAndNowhereElse) {
    // KillPointsOf lists step names in the order reached. The lines it leaves show the operation
    // ran to completion.
    EXPECT_EQ(testing::KillPointsOf([&] { Operation(); }), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Lines(), "one\ntwo\n");
    const struct {
        const char* name;
        std::function<ChildEnd()> run;
        ChildEnd end;
        const char* lines;
    } cases[] = {
        {"step 1", [&] { return testing::RunKilledAtStep(1, [&] { Operation(); }); }, ChildEnd::Killed, ""},
        {"step 2", [&] { return testing::RunKilledAtStep(2, [&] { Operation(); }); }, ChildEnd::Killed,
         "one\n"},
        {"past the last step", [&] { return testing::RunKilledAtStep(3, [&] { Operation(); }); },
         ChildEnd::Finished, "one\ntwo\n"},
        {"named second", [&] { return testing::RunKilledAtNamedStep("second", [&] { Operation(); }); },
         ChildEnd::Killed, "one\n"},
        {"no such name", [&] { return testing::RunKilledAtNamedStep("third", [&] { Operation(); }); },
         ChildEnd::Finished, "one\ntwo\n"},
        {"throws", [&] { return testing::RunKilledAtStep(5, [] { throw std::runtime_error("x"); }); },
         ChildEnd::Threw, ""},
    };
    // Steps count from 1. Step 1 ends before any line and step 2 after "one". Step 3 or an unknown
    // name lets the run finish, and an exception ends as Threw.
    for (const auto& c : cases) {
        // Each case starts without the file, so Lines shows only that run's output.
        if (PathExists(path)) UnlinkFile(path);
        EXPECT_EQ(c.run(), c.end) << c.name;
        EXPECT_EQ(Lines(), c.lines) << c.name;
    }
    // The parent never had a hook: its own steps do nothing.
    if (PathExists(path)) UnlinkFile(path);
    Operation();
    EXPECT_EQ(Lines(), "one\ntwo\n");
}

TEST_F(KillPointTest, ADelayLongerThanTheRunLetsItFinishAndNoneKillsItAtOnce) {
    const auto slow = [&] {
        // Fifty appends with 2 ms pauses take at least about 100 ms, which a zero delay cuts
        // short.
        for (int i = 0; i < 50; ++i) {
            Append("x");
            ::usleep(2000);
        }
    };
    EXPECT_EQ(testing::RunKilledAfter(std::chrono::microseconds(0), slow), ChildEnd::Killed);
    EXPECT_LT(Lines().size(), 50u);
    if (PathExists(path)) UnlinkFile(path);
    // A 5 s delay outlasts a single append, so the child finishes normally.
    EXPECT_EQ(testing::RunKilledAfter(std::chrono::seconds(5), [&] { Append("x"); }), ChildEnd::Finished);
    EXPECT_EQ(Lines(), "x");
}

}  // namespace
}  // namespace dorvane

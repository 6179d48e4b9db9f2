#pragma once
// What the core engine tests share: a private home, a fresh State pointing into it (held out of
// sight: a test that sets or reads its cells includes core/State.h), a fixed clock, and small file
// helpers.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DataDirs.h"
#include "platform/FileSystem.h"
#include "support/HeldState.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

namespace dorvane::testing {

inline const LocalDateTime FixedNow{2005, 3, 7, 14, 5, 9};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClockForTests(FixedNow);
        PointIntoHome(st);
    }
    void TearDown() override { SetClockForTests(std::nullopt); }

    // A folder of its own inside the home, created on first use.
    std::string Folder(const std::string& name) {
        const std::string path = home.Path(name);
        ::mkdir(path.c_str(), 0700);
        return path;
    }
    std::string InWinDir(const std::string& name) const { return InDataFolder(st, name); }

    static std::vector<std::string> NamesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : ListDirectory(dir)) names.push_back(entry.name);
        return names;
    }
    static void Write(const std::string& path, const std::string& bytes) { TempHome::WriteFile(path, bytes); }
    static std::string Read(const std::string& path) { return TempHome::ReadFile(path); }

    TempHome home;
    HeldState held;
    State& st = *held;
    ScriptedUi ui;
};

}  // namespace dorvane::testing

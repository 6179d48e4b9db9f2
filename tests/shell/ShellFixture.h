#pragma once
// What the start-up and settings tests share: a private home (data directory and $HOME), a state
// prepared as start-up prepares it up to the settings, a fixed clock, and file helpers.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/State.h"
#include "core/Text.h"
#include "crypto/FileHeader.h"
#include "crypto/MixTables.h"
#include "platform/Clock.h"
#include "platform/DataDirs.h"
#include "platform/FileSystem.h"
#include "shell/MemoryIndicator.h"
#include "shell/SettingsFile.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

namespace dorvane::testing {

// Before 2006, so that no start-up asks about the version's age unless a test wants it to.
inline const LocalDateTime Before2006{2005, 3, 7, 14, 5, 9};

// Takes the countdown's requests as the windows' clock would, and counts the pictures shown.
struct CountingDisplay : MemoryDisplay {
    int pictures = 0;
    bool running = false;
    void SetIconMemory() override { ++pictures; }
    void StartMemoryTimer() override { running = true; }
    void StopMemoryTimer() override { running = false; }
};

class ShellTest : public ::testing::Test {
  protected:
    ShellTest() : userHome_("HOME", home.Path("user")), xdgData_("XDG_DATA_HOME", std::nullopt) {
        ::mkdir(home.Path("user").c_str(), 0700);
    }

    void SetUp() override {
        SetClockForTests(Before2006);
        Prepare(st, "thishost");
    }
    void TearDown() override { SetClockForTests(std::nullopt); }

    // A state as start-up leaves it just before the settings are read.
    static void Prepare(State& state, const std::string& computerKey) {
        state.Paths.WinDir = WinDir();
        state.Paths.TempDir = TempDir();
        state.Settings.PrivateFolderDrive = HomeDir();
        state.Settings.PrivateFolderLocation = state.Paths.WinDir;
        InitFileHeaders(state.Headers);
        InitMixTables(state.Cipher, state.Random);
        state.Paths.ComputerKey = computerKey;
        state.Paths.FillerText = RandomAlnum(state, 512, 0);
    }

    // The settings as the next start reads them from the file.
    static Settings SavedSettings() {
        State next;
        Prepare(next, "thishost");
        ScriptedUi quiet;
        ReadSettings(next, quiet);
        return next.Settings;
    }

    std::string InWinDir(const std::string& name) const { return st.Paths.WinDir + "/" + name; }
    static void Write(const std::string& path, const std::string& bytes) { TempHome::WriteFile(path, bytes); }
    static std::string Read(const std::string& path) { return TempHome::ReadFile(path); }
    static std::vector<std::string> NamesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : ListDirectory(dir)) names.push_back(entry.name);
        return names;
    }

    TempHome home;
    ScopedEnv userHome_;
    ScopedEnv xdgData_;
    State st;
    ScriptedUi ui;
};

}  // namespace dorvane::testing

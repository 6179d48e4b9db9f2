// The settings file (and its older plain-text form) read at start-up. A damaged file is refused
// with a runtime error and left as it was for the fatal-error handler; a file that was read may be
// written again (another computer's name, values out of range), and what is written reads back to
// the same settings.
#include <string>

#include "core/State.h"
#include "platform/RuntimeError.h"
#include "shell/SettingsFile.h"
#include "support/FuzzSupport.h"
#include "support/ScriptedUi.h"

namespace dorvane::fuzz {

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = PreparedState();
    testing::ScriptedUi ui;
    const std::string path = SettingsFilePath(st);
    WriteFile(path, input);

    bool read = false;
    try {
        ReadSettings(st, ui);
        read = true;
    } catch (const RuntimeError&) {
    }
    scratch.RequireNothingOutside();
    Require(NamesIn(st.Paths.WinDir) == std::vector<std::string>{"Dorvane.ini", "tmp"} &&
                NamesIn(st.Paths.TempDir).empty(),
            "the settings reader left a file behind");
    const std::string after = ReadFile(path);
    if (!read) {
        Require(after == input, "a refused settings file was changed");
        return;
    }
    State checked = st;
    Require(!ValidateSettings(checked), "settings read are out of their ranges");
    if (after != input) {
        State next = PreparedState();
        ReadSettings(next, ui);
        Require(BuildSettingsRecord(next.Settings) == BuildSettingsRecord(st.Settings),
                "the settings written do not read back to the settings read");
        Require(ReadFile(path) == after, "a settings file written again reads as needing another write");
    }
}

}  // namespace dorvane::fuzz

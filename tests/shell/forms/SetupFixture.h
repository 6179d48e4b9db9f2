#pragma once
// What the setup and tray window tests share: a private data directory and autostart folder, a
// state prepared as start-up leaves it with its settings file written, the settings as the next
// start reads them, a fake notification area, and (from ModalWindows.h) the answer to a modal
// window.

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "core/State.h"
#include "core/Text.h"
#include "core/WindowRules.h"
#include "crypto/FileHeader.h"
#include "crypto/MixTables.h"
#include "platform/DataDirs.h"
#include "shell/SettingsFile.h"
#include "shell/forms/TrayIconPort.h"
#include "support/ModalWindows.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

namespace dorvane::testing {

class SetupHome {
  public:
    SetupHome()
        : userHome_("HOME", home.Path("user")),
          config_("XDG_CONFIG_HOME", home.Path("config")),
          data_("XDG_DATA_HOME", std::nullopt) {}

    // A state as start-up leaves it, its settings file written with the defaults.
    void Prepare(State& st, ScriptedUi& ui) const {
        Basics(st);
        ReadSettings(st, ui);
        SetBackgroundColors(st.Settings, st.Look);
    }

    // The settings the next start reads from the file.
    Settings Saved() const {
        State next;
        Basics(next);
        ScriptedUi quiet;
        ReadSettings(next, quiet);
        return next.Settings;
    }

    TempHome home;

  private:
    static void Basics(State& st) {
        st.Paths.WinDir = WinDir();
        st.Paths.TempDir = TempDir();
        st.Settings.PrivateFolderDrive = std::string("/");
        st.Settings.PrivateFolderLocation = st.Paths.WinDir;
        InitFileHeaders(st.Headers);
        InitMixTables(st.Cipher, st.Random);
        st.Paths.ComputerKey = "thishost";
        st.Paths.FillerText = RandomAlnum(st, 512, 0);
    }

    ScopedEnv userHome_;
    ScopedEnv config_;
    ScopedEnv data_;
};

// A notification area for the offscreen platform, which has none: it records what the program does
// with its icon, and its availability can be switched.
class FakeTrayIcon : public TrayIconPort {
  public:
    struct Record {
        bool available = true;
        bool shown = false;
        QString tip;
        QMenu* menu = nullptr;
        std::vector<std::string> events;  // "add", "remove", "popup <click>"
    };
    explicit FakeTrayIcon(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    bool Available() const override { return record_->available; }
    void Add(const QIcon& icon, const QString& tip, QMenu* menu) override {
        record_->shown = !icon.isNull();
        record_->tip = tip;
        record_->menu = menu;
        record_->events.push_back("add");
    }
    void Remove() override {
        record_->shown = false;
        record_->events.push_back("remove");
    }
    bool Shown() const override { return record_->shown; }
    void PopUp(QMenu* menu, TrayClick click) override {
        record_->events.push_back("popup " + std::to_string(static_cast<int>(click)));
        record_->menu = menu;
    }

  private:
    std::shared_ptr<Record> record_;
};

// The captions of a menu, with the sub-menus' items indented under theirs ("-" a separator).
inline QStringList MenuTree(const QMenu* menu, const QString& indent = QString()) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        lines << indent + (action->isSeparator() ? QString("-") : action->text());
        if (action->menu()) lines << MenuTree(action->menu(), indent + ". ");
    }
    return lines;
}

// Runs action and says whether it ended the program.
template <typename Action>
bool EndsProgram(Action action) {
    try {
        action();
        return false;
    } catch (const ProcessEnded&) {
        return true;
    }
}

}  // namespace dorvane::testing

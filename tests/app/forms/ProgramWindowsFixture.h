#pragma once
// What the tests of the program's wired windows share: a home prepared as start-up leaves it, and
// the program's windows made over it by the program's own wiring, with a fake notification area;
// torn down in reverse. TestUi is the Ui the windows talk to: a scripted one, or the program's own
// (made from the state).

#include <QApplication>
#include <QObject>
#include <QWidget>
#include <memory>
#include <type_traits>

#include "app/ProgramWindows.h"
#include "core/State.h"
#include "crypto/CryptoState.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "passwords/forms/FormMemo.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/SetupFixture.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

namespace dorvane::testing {

template <typename TestUi>
class ProgramWindowsTest : public QObject {
  protected:
    // The password of the memo file WriteMemoFile writes.
    static constexpr const char* MemoPassword = "memo pw";

    void MakeWindows() {
        home = std::make_unique<SetupHome>();
        state = State();
        ScriptedUi quiet;
        home->Prepare(state, quiet);
        if constexpr (std::is_constructible_v<TestUi, State&>) {
            ui = std::make_unique<TestUi>(state);
        } else {
            ui = std::make_unique<TestUi>();
        }
        memory = std::make_unique<MemoryClock>(state);
        windows = std::make_unique<ProgramWindows>(state, *ui, *memory,
                                                   [record = std::make_shared<FakeTrayIcon::Record>()] {
                                                       return std::make_unique<FakeTrayIcon>(record);
                                                   });
    }
    void DropWindows() {
        windows.reset();
        memory.reset();
        ui.reset();
        home.reset();
    }

    // A Password Memo in the home, under MemoPassword, whose first password is "first".
    void WriteMemoFile() {
        state.Cipher = FreshCipherCells();
        state.Paths.PasswordMemoFile = home->home.Path("Dorvane.mem");
        state.Paths.PasswordMemoBackup = home->home.Path("Dorvane.mbk");
        MemoRecords records;
        records.MemoPasswords[0] = "first";
        TempHome::WriteFile(state.Paths.PasswordMemoFile,
                            MemoSavedBytes(state, MemoKeyPrefix(MemoPassword), records));
    }

    // The Password Memo window, when it is up.
    static FormMemo* MemoWindow() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* memo = qobject_cast<FormMemo*>(window)) return memo;
        return nullptr;
    }

    std::unique_ptr<SetupHome> home;
    State state;
    std::unique_ptr<TestUi> ui;
    std::unique_ptr<MemoryClock> memory;
    std::unique_ptr<ProgramWindows> windows;
};

}  // namespace dorvane::testing

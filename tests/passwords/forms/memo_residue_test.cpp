#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/MemoryDisplay.h"
#include "core/Messages.h"
#include "core/State.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "passwords/MemoryRules.h"
#include "passwords/MemoryTransfer.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/MemoCommands.h"
#include "passwords/forms/SecretClipboard.h"
#include "shell/MemoryIndicator.h"
#include "shell/forms/MemoryClock.h"
#include "support/MemoryNeedles.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"
#include "support/TypedPassword.h"

// The memo window as a user works it: a record typed in and saved, the memo opened again to show
// it (unmasked), the window closed and the memory cleared. Then this process's own writable memory
// holds no copy of the record, neither as bytes nor as the UTF-16 of the window's text. Likewise a
// password copied to the clipboard, once the memory is cleared. A program of its own: the search
// reads everything the process ever held.

namespace dorvane {
namespace {

struct NoDisplay : MemoryDisplay {
    void SetIconMemory() override {}
    void StartMemoryTimer() override {}
    void StopMemoryTimer() override {}
};

FormMemo* OpenMemoWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* memo = qobject_cast<FormMemo*>(window); memo && memo->isVisible()) return memo;
    return nullptr;
}

// Key by key, as typed: no text of the test's own holds the whole of it.
void Type(QLineEdit* box, std::string_view text) {
    for (const char c : text) QTest::keyClick(box, c);
}

void CloseAndDelete(FormMemo* window) {
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class MemoResidueTest : public QObject {
    Q_OBJECT

  private slots:
    void closingTheWindowAndClearingLeaveNoCopyOfTheRecord() {
        testing::TempHome home;
        State state;
        state.Cipher = testing::FreshCipherCells();
        InitFileHeaders(state.Headers);
        state.Paths.WinDir = home.Dir();
        state.Paths.PasswordMemoFile = home.Path("Dorvane.mem");
        state.Paths.PasswordMemoBackup = home.Path("Dorvane.mbk");
        state.Paths.FillerText = std::string(512, 'Q');
        state.Settings.MaskPasswords = true;
        testing::ScriptedUi ui;
        NoDisplay display;
        Wiring wiring(display);
        testing::QuietRemainingEntries(wiring);
        testing::MemoryNeedles needles;
        const std::string_view memoPassword = needles.Make("memo password", 18, 11);
        const std::string_view record = needles.Make("record password", 24, 37);
        const std::string_view account = needles.Make("record account", 22, 41);
        wiring.ShowPasswordDialog = [&](State& st, Ui& u) {
            return testing::AcceptTypedPassword(st, u, memoPassword);
        };
        MemoWindows memo(state, ui, wiring);

        // A new memo, its first record typed in and saved at OK.
        state.Dialog.MemoMenuSource = MemoMenu::MainWindow;
        ui.messageAnswers = {Answer::Yes};  // create the memo
        memo.OpenPasswordMemo();
        FormMemo* window = OpenMemoWindow();
        QVERIFY(window);
        Type(window->passwordBox, record);
        Type(window->accountBox, account);
        ui.messageAnswers = {Answer::Yes};  // update the memo
        CloseAndDelete(window);
        QVERIFY(!OpenMemoWindow());

        // Opened again: the record is shown, its password unmasked, then the window goes.
        memo.OpenPasswordMemo();
        window = OpenMemoWindow();
        QVERIFY(window);
        QCOMPARE(window->passwordBox->text().size(), qsizetype(record.size()));
        QTest::mouseClick(window->maskButton, Qt::LeftButton);
        QCOMPARE(window->passwordBox->echoMode(), QLineEdit::Normal);
        window->recordScroll->setValue(1);
        window->recordScroll->setValue(0);
        QCOMPARE(window->accountBox->text().size(), qsizetype(account.size()));
        CloseAndDelete(window);
        QVERIFY(!OpenMemoWindow());

        ForgetSecrets(state);
        const std::vector<std::string> found = needles.Search();
        for (const std::string& copy : found) std::fprintf(stderr, "%s\n", copy.c_str());
        QCOMPARE(found.size(), std::size_t{0});
    }

    // A password copied to the clipboard from the memory, then the memory cleared: from the tray,
    // or by the memory's timer.
    void aCopiedPasswordLeavesNoCopyAfterTheClear_data() {
        QTest::addColumn<bool>("byTimer");
        QTest::newRow("the tray's clear") << false;
        QTest::newRow("the timer's clear") << true;
    }

    void aCopiedPasswordLeavesNoCopyAfterTheClear() {
        QFETCH(bool, byTimer);
        State state;
        state.Settings.MemoryClearMinutes = 1;
        testing::ScriptedUi ui;
        MemoryClock memory(state, &ClearProgramClipboardText);
        SecretClipboard clipboard;
        testing::MemoryNeedles needles;
        {
            state.Dialog.MemoryTransferMode = TransferMode::Copy;
            state.Dialog.MemoryTransferText = needles.Make("copied password", 20, byTimer ? 97 : 89);
            MemoryTransferPress(state, ui, clipboard, memory, TransferClipboardItem, [](bool) {});
            QVERIFY(clipboard.HasText());
        }
        if (byTimer)
            memory.Tick();
        else
            ClearMemoryFromTray(state, ui, memory);
        QVERIFY(!clipboard.HasText());
        const std::vector<std::string> found = needles.Search();
        for (const std::string& copy : found) std::fprintf(stderr, "%s\n", copy.c_str());
        QCOMPARE(found.size(), std::size_t{0});
    }
};

}  // namespace dorvane

QTEST_MAIN(dorvane::MemoResidueTest)
#include "memo_residue_test.moc"

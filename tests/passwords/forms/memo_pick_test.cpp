/*
 * Checks the password dialog's memo button end to end. The click goes through Wiring::PickFromMemo
 * into MemoWindows, which asks for the memo password through the scripted Ui and opens the
 * FormMemo picker. init writes a memo file with one record at index 4, keyed by MemoKeyPrefix of
 * "memo pw", and routes the wiring to the real MemoWindows. Each test nests queued callbacks: the
 * outer one works the password dialog once its modal loop runs, and the inner one, queued before
 * the memo click, works the picker from inside the picker's own loop.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "MemoWindowHome.h"
#include "core/State.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/FormPassword.h"
#include "passwords/forms/MemoCommands.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// A MemoryDisplay that counts memory icon updates and ignores the timer calls.
class CountingDisplay : public MemoryDisplay {
  public:
    int pictures = 0;
    void SetIconMemory() override { ++pictures; }
    void StartMemoryTimer() override {}
    void StopMemoryTimer() override {}
};

}  // namespace

// The password dialog's memo button, through the memo's entry question and its picker.
class MemoPickTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    testing::ScriptedUi ui;
    CountingDisplay display;
    std::unique_ptr<Wiring> wiring;
    std::unique_ptr<MemoWindows> memo;

  private slots:
    void init() {
        home = std::make_unique<testing::TempHome>();
        testing::PrepareMemoHome(state, *home);
        MemoRecords records;
        // The record sits at index 4, so the picker must be scrolled there; the scroll value
        // selects the record.
        records.MemoPasswords[4] = "picked folder pw";
        testing::TempHome::WriteFile(state.Paths.PasswordMemoFile,
                                     MemoSavedBytes(state, MemoKeyPrefix("memo pw"), records));
        ui = {};
        // As the program wires it: the dialog's memo button reaches the memo's picker.
        wiring = std::make_unique<Wiring>(display);
        testing::QuietRemainingEntries(*wiring);
        memo = std::make_unique<MemoWindows>(state, ui, *wiring);
        // Routed to the memo windows rather than left at a quiet default, as the program wires it.
        wiring->PickFromMemo = [this](FormPassword& form, State& st, Ui& u) {
            memo->PickFromMemo(form, st, u);
        };
    }
    // Released in reverse order of building: memo was built over *wiring, so it goes first, and
    // home goes last.
    void cleanup() {
        memo.reset();
        wiring.reset();
        home.reset();
    }

    void pickedPasswordFillsBothBoxesAndTheFolderSlot() {
        state.Dialog.DialogCaption = "Open folder";
        state.Dialog.PasswordPrompt = "Password";
        state.Dialog.PasswordAsked = PasswordAsk::New;
        state.Dialog.PasswordKind = PasswordKindFolder;
        state.Dialog.MemoPickAllowed = true;
        // The answer to the memo's entry question, taken in order by the scripted Ui.
        ui.enterAnswers = {"memo pw"};

        QString boxes;
        bool pickerSeen = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FormPassword*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QVERIFY(!form->memoButton->isHidden());
            // Queued before the click below, so it runs once the picker's own modal loop starts.
            QTimer::singleShot(0, [&] {
                auto* picker = qobject_cast<FormMemo*>(QApplication::activeModalWidget());
                QVERIFY(picker);
                pickerSeen = true;
                QVERIFY(form->isEnabled());  // unlocked before the picker shows
                picker->recordScroll->setValue(4);
                // The first copy button passes the password of the selected record 4 to the
                // dialog.
                QTest::mouseClick(picker->copyButtons[0], Qt::LeftButton);
            });
            QTest::mouseClick(form->memoButton, Qt::LeftButton);
            // Read after the click returns, which happens only once the picker has closed.
            boxes = form->passwordBox->text() + "|" + form->confirmBox->text();
            form->reject();
        });
        ShowPasswordDialog(state, ui, *wiring);

        QVERIFY(pickerSeen);
        QCOMPARE(ui.enterPrompts, std::vector<std::string>{"Password memo password"});
        QCOMPARE(boxes, QString("picked folder pw|picked folder pw"));
        // Picking for a folder password also remembers it in the folder slot, and the memo key is
        // remembered as well.
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("picked folder pw"));
        QCOMPARE(state.Memory.RememberedMemoPassword, MemoKeyPrefix("memo pw"));
        QVERIFY(state.Memo.MemoOpen);
        QCOMPARE(state.Dialog.MemoryTransferText, std::string());
    }

    void theMenusMemoWindowKeepsThePickerAway() {
        // The memo window is already open, as if from the menu.
        memo->ShowMemoWindow(MemoKeyPrefix("memo pw"));
        QVERIFY(memo->WindowOpen());
        state.Dialog.DialogCaption = "Open folder";
        state.Dialog.PasswordPrompt = "Password";
        state.Dialog.PasswordAsked = PasswordAsk::New;
        state.Dialog.PasswordKind = PasswordKindFolder;
        state.Dialog.MemoPickAllowed = true;
        ui.enterAnswers = {"memo pw"};

        bool pickerSeen = false;
        QString boxes;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FormPassword*>(QApplication::activeModalWidget());
            QVERIFY(form);
            // Rejects a picker only if one appears, so the test fails on its checks instead of
            // hanging.
            QTimer::singleShot(0, [&] {
                if (auto* picker = qobject_cast<FormMemo*>(QApplication::activeModalWidget())) {
                    pickerSeen = true;
                    picker->reject();
                }
            });
            QTest::mouseClick(form->memoButton, Qt::LeftButton);
            QVERIFY(form->isEnabled());
            boxes = form->passwordBox->text();
            form->reject();
        });
        ShowPasswordDialog(state, ui, *wiring);

        QVERIFY(!pickerSeen);
        // The open memo window blocks the pick: one beep, no question asked, no picker, the boxes
        // untouched, and the memo window still open.
        QCOMPARE(ui.beeps, 1);
        QVERIFY(ui.enterPrompts.empty());
        QCOMPARE(boxes, QString());
        QVERIFY(memo->WindowOpen());
    }
};

QTEST_MAIN(MemoPickTest)
#include "memo_pick_test.moc"

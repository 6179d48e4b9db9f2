/*
 * Exercises the Password Memo window against a real memo file in a private home, driving its
 * widgets with QtTest and checking what reaches the screen, the state, the files and the other
 * windows. Before each test, init builds a fresh start-up state, encrypts three sample records
 * under a fixed key, writes them as the memo file with a known placeholder as the backup, and
 * reads them back into the open memo. Each test then builds a FormMemo whose session was opened
 * either from the menu or from the picker. Dialogs that block inside a click are answered through
 * WhenModal, and message boxes and number prompts through ScriptedUi's queued answers.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>
#include <functional>

#include "MemoWindowHome.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/forms/RefusedCharacter.h"
#include "core/forms/WindowFramework.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoryTransfer.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/TransferChoice.h"
#include "platform/FileSystem.h"
#include "support/ModalWindows.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/SyntheticDrag.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// Records what the memo window asks of the program's other windows.
class RecordingHost : public MemoHost, public MemoryDisplay {
  public:
    // Host calls in the order they came; only the main window, tray and timer-start calls add an
    // entry, so the other calls leave no trace here.
    std::vector<std::string> events;
    // Every password dialog counts as cancelled.
    bool ShowPasswordDialog() override { return false; }
    void HideMainWindow() override { events.push_back("hide main"); }
    void ShowMainWindow() override { events.push_back("show main"); }
    void DisableTrayMenus() override { events.push_back("tray off"); }
    void EnableTrayMenus() override { events.push_back("tray on"); }
    void ShowMemoWindow(const SecretBytes&) override {}
    void ShowMemoPicker() override {}
    void LockPasswordDialog(bool) override {}
    // Memory display calls land on this same recorder, so "timer on" joins the same event list.
    MemoryDisplay& Display() override { return *this; }
    void SetIconMemory() override {}
    void StartMemoryTimer() override { events.push_back("timer on"); }
    void StopMemoryTimer() override {}
};

// Runs act on the modal dialog of type T that the next call brings up.
template <typename T>
void WhenModal(const std::function<void(T&)>& act) {
    // A zero-delay timer fires only once an event loop turns; here that is the loop of the modal
    // dialog that the next click opens. If the active modal widget is not a T, act never runs and
    // the test's later checks see an untouched window.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            testing::OnceItCounts(dialog, [act](QWidget* shown) { act(*static_cast<T*>(shown)); });
    });
}

// Yields an empty QString once the clipboard is cleared, which is what the clearing checks compare
// against.
QString ClipboardText() {
    return QApplication::clipboard()->text();
}

}  // namespace

class FormMemoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    // Replaced wholesale by PrepareMemoHome in each init, so no memo data carries over between
    // tests.
    State state;
    testing::ScriptedUi ui;
    RecordingHost host;
    // Built once with the recorder; init quiets its remaining entries and a test may swap in one
    // entry, as the help test does.
    Wiring wiring{host};
    // The working key of the memo password, set in init before Store encrypts with it.
    SecretBytes key;
    // The exact bytes of the last save: equal file bytes later prove a file untouched, and equal
    // backup bytes prove the memo was rotated into the backup.
    std::string savedBytes;
    // Counts beeps made through the program's beep handler; ui.beeps counts those asked of the
    // scripted UI, and the tests check one or the other.
    int beeps = 0;

    // Leaves the state as a successful opening would. A failed QCOMPARE here returns only from
    // Store, but the test is still marked failed.
    void Store(const MemoRecords& records) {
        savedBytes = MemoSavedBytes(state, key, records);
        testing::TempHome::WriteFile(state.Paths.PasswordMemoFile, savedBytes);
        // A placeholder that is not a memo, so a test can tell a save that rotated the backup from
        // one that left it alone.
        testing::TempHome::WriteFile(state.Paths.PasswordMemoBackup, "the save before");
        const MemoReadResult read = ReadMemoFile(state, state.Paths.PasswordMemoFile, key);
        QCOMPARE(read.Status, MemoReadStatus::Ok);
        // Filled from what the file read returned rather than from the records given, so the
        // window starts from the bytes round trip.
        state.Memo.MemoPasswords = read.Records.MemoPasswords;
        state.Memo.MemoDescriptions = read.Records.MemoDescriptions;
        state.Memo.MemoAccounts = read.Records.MemoAccounts;
        state.Memo.MemoOpen = true;
        // As the opening that read it leaves it: this memo may become the backup.
        state.Memo.MemoFileProven = true;
        // Remembered as the memo password; discarding must clear it again.
        state.Memory.RememberedMemoPassword = key;
    }

    // The opener decides the mode: Menu for the editing window, Picker for the modal chooser that
    // only hands a password back.
    MemoWindowSession Session(MemoOpener opener) { return MemoSessionFor(state, opener, key); }

    // Only indexes 2 and 9 carry text; the window numbers records from 1, so they show as "3." and
    // "10.", and every other record is blank.
    MemoRecords SampleRecords() {
        MemoRecords r;
        r.MemoPasswords[2] = "pw three";
        r.MemoAccounts[2] = "account three";
        r.MemoDescriptions[9] = "ten";
        return r;
    }

  private slots:
    // Order matters: the home must exist before PrepareMemoHome points the paths into it, and
    // Store runs last because it needs those paths and the key.
    void init() {
        testing::QuietRemainingEntries(wiring);
        home = std::make_unique<testing::TempHome>();
        testing::PrepareMemoHome(state, *home);
        state.Paths.FillerText = std::string(512, 'Q');
        state.Dialog.MemoMenuSource = MemoMenu::MainWindow;
        // With masking on, the password box opens in Password echo mode and the mask button reads
        // "Unmask".
        state.Settings.MaskPasswords = true;
        ui = {};
        // Assigning a fresh value clears recorded events while keeping the same object the wiring
        // was built with.
        host = {};
        key = MemoKeyPrefix("memo password");
        beeps = 0;
        // The handler captures this, so cleanup must remove it before the fixture moves on.
        SetBeepHandler([this] { ++beeps; });
        // Starts from an empty clipboard so paste buttons begin disabled and clipboard comparisons
        // see only this test's text.
        QApplication::clipboard()->clear();
        Store(SampleRecords());
    }
    void cleanup() {
        SetBeepHandler(nullptr);
        // Destroying the home removes the memo and backup files written for this test.
        home.reset();
    }

    // A dropped file would become the password's text; the user name field, beside it, still takes it.
    void thePasswordFieldTakesNoDrop() {
        // Drag entry is refused on the password box, so nothing is dropped there; the account box
        // accepts the drop and shows the file's name.
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        const QList<QUrl> file{QUrl::fromLocalFile("/tmp/dropped.txt")};
        QVERIFY(!testing::DragFilesOnto(form.passwordBox, file, Qt::CopyAction).enter.accepted);
        QCOMPARE(form.passwordBox->text(), QString());
        QVERIFY(testing::DragFilesOnto(form.accountBox, file, Qt::CopyAction).drop.accepted);
        QVERIFY(form.accountBox->text().contains("dropped.txt"));
    }

    // Record 1 is blank, so its copy button is disabled; showing the window hides the main window
    // and then turns the tray menus off, in that order.
    void setUpShowsTheFirstRecordAndLocksTheProgram() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QCOMPARE(form.windowTitle(), QString("Password Memo"));
        QCOMPARE(form.recordNumberLabel->text(), QString("1."));
        QCOMPARE(form.passwordBox->text(), QString());
        QVERIFY(!form.copyButtons[0]->isEnabled());
        QCOMPARE(form.passwordBox->echoMode(), QLineEdit::Password);
        QCOMPARE(form.maskButton->text(), QString("Unmask"));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(host.events, (std::vector<std::string>{"hide main", "tray off"}));

        form.recordScroll->setValue(2);
        QCOMPARE(form.recordNumberLabel->text(), QString("3."));
        QCOMPARE(form.passwordBox->text(), QString("pw three"));
        QCOMPARE(form.accountBox->text(), QString("account three"));
        QVERIFY(form.copyButtons[0]->isEnabled());
        QVERIFY(form.copyButtons[1]->isEnabled());
        QVERIFY(!form.copyButtons[2]->isEnabled());
        // "pw three" has 8 characters; the count follows whichever record is shown.
        QCOMPARE(form.passwordCountLabel->text(), QString("(8 characters)"));

        // Uppercase "TE" finds the lowercase description "ten", so the search ignores case;
        // clearing it goes back to the first record.
        QTest::keyClicks(form.searchBox, "TE");  // "ten", the description of record 10
        QCOMPARE(form.recordScroll->value(), 9);
        QCOMPARE(form.descriptionBox->text(), QString("ten"));
        form.searchBox->clear();
        QCOMPARE(form.recordScroll->value(), 0);
    }

    // Built on the heap and deleted by hand at the end, after OK has hidden it.
    void editsSurviveMinimiseAndRestoreAndOkAsksToUpdate() {
        auto* form = new FormMemo(state, ui, wiring, host, Session(MemoOpener::Menu));
        form->show();
        form->recordScroll->setValue(2);
        form->accountBox->clear();
        QTest::keyClicks(form->accountBox, "  new account");
        QCOMPARE(form->accountBox->text(), QString("new account"));  // leading blanks vanish as typed
        QCOMPARE(form->Session().MemoModified, true);

        form->showMinimized();
        QCoreApplication::processEvents();
        form->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(form->recordScroll->value(), 2);
        QCOMPARE(form->accountBox->text(), QString("new account"));
        QCOMPARE(form->Session().MemoModified, true);

        ui.messageAnswers = {Answer::Yes};
        QTest::mouseClick(form->okButton, Qt::LeftButton);
        // Answering Yes saves: the previous save becomes the backup because Store marked the memo
        // proven, and the edited account is read back unchanged beside the untouched password.
        QCOMPARE(ui.messages, std::vector<std::string>{"\n\nDO YOU WANT TO UPDATE PASSWORD MEMO ?"});
        QVERIFY(!form->isVisible());
        QCOMPARE(testing::TempHome::ReadFile(state.Paths.PasswordMemoBackup), savedBytes);
        const MemoReadResult read = ReadMemoFile(state, state.Paths.PasswordMemoFile, key);
        QCOMPARE(read.Status, MemoReadStatus::Ok);
        QCOMPARE(read.Records.MemoAccounts[2], std::string("new account"));
        QCOMPARE(read.Records.MemoPasswords[2], std::string("pw three"));
        QCOMPARE(host.events.back(), std::string("tray on"));
        delete form;
    }

    // No to updating and then Yes to discarding leaves both files byte for byte as Store wrote
    // them, closes the memo and forgets the remembered key.
    void discardKeepsBothFiles() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QTest::keyClicks(form.passwordBox, "typed");
        ui.messageAnswers = {Answer::No, Answer::Yes};
        form.close();
        QCOMPARE(ui.messages, (std::vector<std::string>{"\n\nDO YOU WANT TO UPDATE PASSWORD MEMO ?",
                                                        "\n\nDO YOU REALLY WANT TO DISCARD NEW DATA ?"}));
        QCOMPARE(testing::TempHome::ReadFile(state.Paths.PasswordMemoFile), savedBytes);
        QCOMPARE(testing::TempHome::ReadFile(state.Paths.PasswordMemoBackup), std::string("the save before"));
        QVERIFY(!state.Memo.MemoOpen);
        QCOMPARE(state.Memory.RememberedMemoPassword, std::string());
    }

    // Scrolling and searching do not mark the memo modified, so OK closes without a question and
    // without writing.
    void browsingAloneAsksNothing() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        form.recordScroll->setValue(9);
        QTest::keyClicks(form.searchBox, "three");
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QVERIFY(ui.messages.empty());
        QCOMPARE(testing::TempHome::ReadFile(state.Paths.PasswordMemoFile), savedBytes);
    }

    // The integers pick the box at the start of the test: 4 is the search box, anything else the
    // description box.
    void focusGoesHomeOnceAndComesBackToTheBoxThatHadIt_data() {
        QTest::addColumn<int>("box");  // the box the user was in before leaving the window
        QTest::newRow("search") << 4;
        QTest::newRow("description") << 3;
    }
    // On first activation the focus goes to the password box; after another window was active, it
    // returns to the box the user had chosen, so the typed "xyz" lands there and no password, on
    // screen or in state, is touched.
    void focusGoesHomeOnceAndComesBackToTheBoxThatHadIt() {
        QFETCH(int, box);
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.passwordBox));

        QLineEdit* chosen = box == 4 ? form.searchBox : form.descriptionBox;
        chosen->setFocus(Qt::MouseFocusReason);
        // Away to another window and back, as Alt+Tab does.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QTest::keyClicks(QApplication::focusWidget(), "xyz");
        QCOMPARE(chosen->text(), QString("xyz"));
        QCOMPARE(form.passwordBox->text(), QString());
        QCOMPARE(state.Memo.MemoPasswords[0], std::string());
    }

    // In picker mode no edit box holds the focus.
    void pickerKeepsTheFocusOffItsBoxes() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Picker));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.focusHolder));
    }

    // 258 characters typed into each field leave 256 (255 'a' plus 'b') in the box and the same
    // bytes in record 0.
    void fieldsStopAtTheLengthTheFileKeeps() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        const QString typed = QString(255, QChar('a')) + "bcd";
        QTest::keyClicks(form.passwordBox, typed);
        QTest::keyClicks(form.accountBox, typed);
        QTest::keyClicks(form.descriptionBox, typed);
        const QString kept = QString(255, QChar('a')) + "b";
        for (QLineEdit* box : {form.passwordBox, form.accountBox, form.descriptionBox})
            QCOMPARE(box->text(), kept);
        const std::string keptBytes = kept.toStdString();
        QCOMPARE(state.Memo.MemoPasswords[0], keptBytes);
        QCOMPARE(state.Memo.MemoAccounts[0], keptBytes);
        QCOMPARE(state.Memo.MemoDescriptions[0], keptBytes);
        // A random password of the largest length still fits whole.
        ui.enterAnswers = {"256"};
        QTest::mouseClick(form.randomizeButton, Qt::LeftButton);
        QCOMPARE(form.passwordBox->text().size(), 256);
    }

    // Only records with text are listed, 3 and then 10, each field on its own line with CRLF
    // endings and blank lines between; the KDE password-manager hint marks the copy as secret, and
    // the window stays up.
    void copyAllTextIsExactAndSecret() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        form.copyAllItem->trigger();
        QCOMPARE(
            ClipboardText(),
            QString("*** Dorvane PASSWORD MEMO ***\r\n\r\n\r\n"
                    "3.\r\n\r\nPassword:\r\npw three\r\n\r\nAccount / ID / UserName:\r\naccount three\r\n\r\n"
                    "Description:\r\n\r\n\r\n\r\n"
                    "10.\r\n\r\nPassword:\r\n\r\n\r\nAccount / ID / "
                    "UserName:\r\n\r\n\r\nDescription:\r\nten\r\n\r\n\r\n"));
        QCOMPARE(QApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"),
                 QByteArray("secret"));
        QCOMPARE(ui.messages, std::vector<std::string>{"\n\nCOPY TO CLIPBOARD:  OK !"});
        QCOMPARE(ui.beeps, 1);
        QVERIFY(form.isVisible());

        // Taken off the clipboard again while it is still ours, and only then.
        ClearProgramClipboardText();
        QCOMPARE(ClipboardText(), QString());
        form.copyAllItem->trigger();
        QApplication::clipboard()->setText("the user's own");
        ClearProgramClipboardText();
        QCOMPARE(ClipboardText(), QString("the user's own"));
    }

    // 1 and 256 are the ends of the accepted range; zero, a fraction, 257 and a word are each
    // refused.
    void randomPasswordLengths_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("length");  // 0: refused with a beep
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("256") << "256" << 256;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("0.3") << "0.3" << 0;
        QTest::newRow("257") << "257" << 0;
        QTest::newRow("not a number") << "many" << 0;
    }
    // The prompt states the range and the entry mode is Plain afterwards. A refusal beeps once and
    // changes nothing; an accepted length fills the box with that many letters and digits, stores
    // it in record 0 and marks the memo modified.
    void randomPasswordLengths() {
        QFETCH(QString, answer);
        QFETCH(int, length);
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        ui.enterAnswers = {answer.toStdString()};
        QTest::mouseClick(form.randomizeButton, Qt::LeftButton);
        QCOMPARE(ui.enterPrompts,
                 std::vector<std::string>{
                     "Enter number of characters of random password to create  (range: 1-256)"});
        QCOMPARE(state.Dialog.EnterMode, EntryMode::Plain);
        QVERIFY(form.isVisible());
        if (length == 0) {
            QCOMPARE(ui.beeps, 1);
            QCOMPARE(form.passwordBox->text(), QString());
            QCOMPARE(form.Session().MemoModified, false);
            return;
        }
        QCOMPARE(ui.beeps, 0);
        QCOMPARE(form.passwordBox->text().size(), length);
        QVERIFY(QRegularExpression("^[A-Za-z0-9]+$").match(form.passwordBox->text()).hasMatch());
        QCOMPARE(state.Memo.MemoPasswords[0], form.passwordBox->text().toStdString());
        QCOMPARE(form.Session().MemoModified, true);
    }

    // Cyrillic Zhe is refused with a single beep, while the euro sign stays in the box and is
    // stored as the byte 0x80.
    void characterWithoutAByteIsRefused() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        // Cyrillic Zhe has no byte in the program's code page; the euro sign has one.
        for (const QChar c : QString::fromUtf8("ab\u0416c\u20AC"))
            QTest::sendKeyEvent(QTest::Click, form.accountBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(form.accountBox->text(), QString::fromUtf8("abc\u20AC"));
        QCOMPARE(beeps, 1);
        QCOMPARE(state.Memo.MemoAccounts[0], std::string("abc\x80"));
    }

    // A character the memo file cannot hold is refused as it comes, typed, committed by an input
    // method or pasted, and the user is told in words beside the box, not by a beep alone: what
    // the box shows is what is saved.
    void aRefusedCharacterIsToldInWords_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("typed") << "typed";
        QTest::newRow("input method") << "input method";
        QTest::newRow("pasted") << "pasted";
    }
    // The refused text mixes characters the code page holds, the blanks and n with tilde, with one
    // it lacks, the CJK character. Whichever way it arrives, that character must not reach the
    // box, one beep sounds and the note appears as a tooltip. QTRY_VERIFY polls because the
    // tooltip can appear only after the event loop turns.
    void aRefusedCharacterIsToldInWords() {
        QFETCH(QString, road);
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        form.accountBox->setFocus();
        QTest::keyClicks(form.accountBox, "Bank");
        const QString refused = QString::fromUtf8(" \u00F1 \u65E5");
        if (road == "typed") {
            for (const QChar c : refused)
                QTest::sendKeyEvent(QTest::Click, form.accountBox, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        } else if (road == "input method") {
            QInputMethodEvent commit;
            commit.setCommitString(refused);
            QApplication::sendEvent(form.accountBox, &commit);
        } else {
            QApplication::clipboard()->setText(refused);
            form.accountBox->paste();
        }
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString(RefusedCharacterNote));
        QVERIFY(!form.accountBox->text().contains(QChar(0x65E5)));
        QCOMPARE(beeps, 1);
        // Hidden so the next row starts without a tooltip on screen.
        QToolTip::hideText();
    }

    // Pasted text loses its surrounding blanks before it reaches the box and the record.
    // RecordDisplay is called after each clipboard or memory change to refresh the paste buttons'
    // enabled states.
    void pasteFromTheClipboardTakesTrimmedText() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QApplication::clipboard()->setText("   pasted account   ");
        form.RecordDisplay();
        QVERIFY(form.pasteButtons[1]->isEnabled());
        QTest::mouseClick(form.pasteButtons[1], Qt::LeftButton);
        QCOMPARE(form.accountBox->text(), QString("pasted account"));
        QCOMPARE(state.Memo.MemoAccounts[0], std::string("pasted account"));
        QCOMPARE(form.Session().MemoModified, true);
        QCOMPARE(ui.messages, std::vector<std::string>{"\n\nPASTE FROM CLIPBOARD:  OK !"});
        QVERIFY(form.isVisible());

        QApplication::clipboard()->clear();
        form.RecordDisplay();
        QVERIFY(!form.pasteButtons[1]->isEnabled());
        // The memo key Store remembered does not enable paste-from-memory; the remembered folder
        // password set next does.
        QVERIFY(!form.pasteButtons[0]->isEnabled());  // nothing in memory either
        state.Memory.RememberedFolderPassword = "folder";
        form.RecordDisplay();
        QVERIFY(form.pasteButtons[0]->isEnabled());
    }

    // Copying to the clipboard puts the shown password there, reports success, minimises the
    // window and leaves no transfer text behind; restoring shows the same record.
    void passwordCopiedToTheClipboardMinimisesTheWindow() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        form.recordScroll->setValue(2);
        WhenModal<TransferChoice>([](TransferChoice& dialog) {
            QCOMPARE(dialog.transferButtons[3]->text(), QString("COPY TO CLIPBOARD"));
            QTest::mouseClick(dialog.transferButtons[3], Qt::LeftButton);
        });
        QTest::mouseClick(form.copyButtons[0], Qt::LeftButton);
        QCOMPARE(ClipboardText(), QString("pw three"));
        QCOMPARE(ui.messages, std::vector<std::string>{"\n\nCOPY TO CLIPBOARD:  OK !"});
        QVERIFY(form.isMinimized());
        QCOMPARE(state.Dialog.MemoryTransferText, std::string());
        // Restored, it shows the same record.
        form.showNormal();
        QCOMPARE(form.passwordBox->text(), QString("pw three"));
    }

    // Transfer button 1 stores the password as the remembered folder password and closes the
    // window without a message, turning the tray menus back on last.
    void passwordCopiedToASlotClosesTheWindow() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        form.recordScroll->setValue(2);
        WhenModal<TransferChoice>(
            [](TransferChoice& dialog) { QTest::mouseClick(dialog.transferButtons[1], Qt::LeftButton); });
        QTest::mouseClick(form.copyButtons[0], Qt::LeftButton);
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("pw three"));
        QVERIFY(!form.isVisible());
        QCOMPARE(host.events.back(), std::string("tray on"));
        QVERIFY(ui.messages.empty());
    }

    // Closing the chooser without a button leaves the window as it was and transfers nothing.
    void transferDialogClosedWithoutAButtonLeavesTheWindow() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        form.recordScroll->setValue(2);
        WhenModal<TransferChoice>([](TransferChoice& dialog) { dialog.close(); });
        QTest::mouseClick(form.copyButtons[0], Qt::LeftButton);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        QCOMPARE(state.Dialog.MemoryTransferText, std::string());
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string());
    }

    // With a manager password remembered beside the memo key from Store, the chooser enables only
    // button 2, and choosing it fills record 0 and marks the memo modified.
    void pasteFromMemoryFillsThePassword() {
        state.Memory.RememberedManagerPassword = "from memory";
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        WhenModal<TransferChoice>([](TransferChoice& dialog) {
            QVERIFY(!dialog.transferButtons[0]->isEnabled());
            QVERIFY(!dialog.transferButtons[1]->isEnabled());
            QVERIFY(dialog.transferButtons[2]->isEnabled());
            QVERIFY(!dialog.transferButtons[3]->isEnabled());
            QTest::mouseClick(dialog.transferButtons[2], Qt::LeftButton);
        });
        QTest::mouseClick(form.pasteButtons[0], Qt::LeftButton);
        QCOMPARE(form.passwordBox->text(), QString("from memory"));
        QCOMPARE(state.Memo.MemoPasswords[0], std::string("from memory"));
        QCOMPARE(form.Session().MemoModified, true);
    }

    // In picker mode the window is modal and read-only: editing and saving controls are hidden or
    // disabled and the copy button is 975 twips wide. The click is queued because exec blocks;
    // choosing a password accepts the dialog, leaves it in MemoryTransferText and writes nothing.
    void pickerHandsThePasswordBackAndNeverSaves() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Picker));
        QVERIFY(form.isModal());
        QVERIFY(!form.passwordBox->isEnabled());
        QVERIFY(form.okButton->isHidden());
        QVERIFY(form.randomizeButton->isHidden());
        QVERIFY(form.pasteButtons[0]->isHidden());
        QVERIFY(form.copyButtons[1]->isHidden());
        QVERIFY(!form.copyAllItem->isEnabled());
        QCOMPARE(form.copyButtons[0]->width(), TwipsToPixels(975));
        QVERIFY(host.events.empty());  // the main window and the tray stay as the dialog left them
        QTimer::singleShot(0, [&form] {
            form.recordScroll->setValue(2);
            QTest::mouseClick(form.copyButtons[0], Qt::LeftButton);
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QCOMPARE(state.Dialog.MemoryTransferText, std::string("pw three"));
        QVERIFY(ui.messages.empty());
        QCOMPARE(testing::TempHome::ReadFile(state.Paths.PasswordMemoFile), savedBytes);
    }

    // A memo stored blank is deleted on Cancel, even after typing, without a question; the backup
    // keeps its placeholder.
    void cancelOfABlankStoredMemoDeletesIt() {
        Store(MemoRecords{});
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QTest::keyClicks(form.passwordBox, "typed, then cancelled");
        QTest::mouseClick(form.cancelButton, Qt::LeftButton);
        QVERIFY(ui.messages.empty());
        QVERIFY(!PathExists(state.Paths.PasswordMemoFile));
        QCOMPARE(testing::TempHome::ReadFile(state.Paths.PasswordMemoBackup), std::string("the save before"));
        QVERIFY(!state.Memo.MemoOpen);
    }

    // A save into a folder that does not exist fails with "FILE NOT FOUND"; the window stays open
    // with the edit kept, and once the path is writable again the next close saves it.
    void failedSaveKeepsTheWindowOpen() {
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QTest::keyClicks(form.passwordBox, "edit");
        state.Paths.PasswordMemoFile = home->Path("gone/Dorvane.mem");
        ui.messageAnswers = {Answer::Yes};
        form.close();
        QVERIFY(form.isVisible());
        QCOMPARE(ui.messages.back(), std::string("\n\nPASSWORD MEMO NOT UPDATED:  FILE NOT FOUND !"));
        QCOMPARE(state.Memo.MemoPasswords[0], std::string("edit"));
        // Once the file can be written, closing saves.
        state.Paths.PasswordMemoFile = home->Path("Dorvane.mem");
        ui.messageAnswers = {Answer::Yes};
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(ReadMemoFile(state, state.Paths.PasswordMemoFile, key).Records.MemoPasswords[0],
                 std::string("edit"));
    }

    // The help entry fills the memo help set, with its heading, four topics and "Randomize" at
    // index 4, before showing help, and leaves the window open.
    void helpFillsTheMemoSet() {
        int shown = 0;
        wiring.ShowHelp = [&](State& s, Ui&) {
            ++shown;
            QCOMPARE(s.Help.HelpHeading, std::string("*** PASSWORD MEMO HELP ***"));
            QCOMPARE(s.Help.HelpTopicCount, 4);
            QCOMPARE(s.Help.HelpTopicTitles[4], std::string("Randomize"));
        };
        FormMemo form(state, ui, wiring, host, Session(MemoOpener::Menu));
        form.show();
        QVERIFY(form.helpItem->isEnabled());
        form.helpItem->trigger();
        QCOMPARE(shown, 1);
        QVERIFY(form.isVisible());
        wiring.ShowHelp = nullptr;  // it counts into this test's frame; the next init quiets it
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(FormMemoTest)
#include "form_memo_test.moc"

/*
 * Drives the memory status window against a prepared State and a scripted Ui, checking what it
 * shows of the remembered passwords and of the clear timer, and what it writes back. init rebuilds
 * state before each test: a 30-minute clear with 10 minutes elapsed, masking on, and a memo key
 * and a folder password remembered. Each test builds a FormMemoryStatus over state and ui, shows
 * it, works its widgets with QtTest clicks and keys, and then reads state after the form is gone.
 * Edits stay in the form until OK writes them back, while Cancel leaves state as it was.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/State.h"
#include "core/WindowRules.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "support/ScriptedUi.h"
#include "support/SyntheticDrag.h"

using namespace dorvane;

class FormMemoryStatusTest : public QObject {
    Q_OBJECT

    State state;
    // Collects every message the form shows, so tests can compare the exact warning texts.
    testing::ScriptedUi ui;

  private slots:
    void init() {
        state = State();
        ui = {};
        // 30 minutes with 10 elapsed leaves the 20-minute remainder that timeBarShowsTheTimeLeft
        // measures.
        state.Settings.MemoryClearMinutes = 30;
        state.Settings.MaskPasswords = true;
        // Only its presence shows in the window: the first slot box reads ON and never this text.
        state.Memory.RememberedMemoPassword = "the memo key";
        state.Memory.RememberedFolderPassword = "folder pw";
        state.Memory.MemoryInUse = true;
        state.Memory.MemoryTimerRunning = true;
        state.Memory.MemoryElapsed = 10;
    }

    void rememberedPasswordsTakeNoDrop() {
        // Unmasked so that the folder box is enabled; a disabled box would refuse the drop for
        // that reason alone.
        state.Settings.MaskPasswords = false;
        FormMemoryStatus form(state, ui);
        form.show();
        QLineEdit* folder = form.slotBoxes[2];
        QVERIFY(folder->isEnabled());
        const QString before = folder->text();
        const QList<QUrl> file{QUrl::fromLocalFile("/tmp/dropped.txt")};
        // The drag enter itself must be refused and the text must stay as it was, so no file name
        // reaches the password.
        QVERIFY(!testing::DragFilesOnto(folder, file, Qt::CopyAction).enter.accepted);
        QCOMPARE(folder->text(), before);
    }

    void timeBarShowsTheTimeLeft() {
        FormMemoryStatus form(state, ui);
        form.show();
        QCOMPARE(form.timeBarBackground->width(), TwipsToPixels(1198));
        // The fill is the remaining share of the full bar: 1198 × 20 / 30 = 798.67, shown as 798
        // twips.
        QCOMPARE(form.timeBarFill->width(), TwipsToPixels(798));  // 20 of 30 minutes left
        QVERIFY(form.resetTimerButton->isVisible());
        QCOMPARE(form.resetTimerButton->text(), QString("R"));
        QCOMPARE(form.resetTimerButton->toolTip(), QString(" Reset timer "));
        // No caption of its own: the program's name, never the program file's.
        QCOMPARE(form.windowTitle(), QString("Dorvane"));
        // The window stays above other windows while it is up.
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void resetTakesEffectOnlyOnOk() {
        {
            FormMemoryStatus form(state, ui);
            form.show();
            // The reset shows at once in the window: the bar fills back to the full 1198 and the
            // button hides, since there is nothing left to reset.
            QTest::mouseClick(form.resetTimerButton, Qt::LeftButton);
            QCOMPARE(form.timeBarFill->width(), TwipsToPixels(1198));
            QVERIFY(!form.resetTimerButton->isVisible());
            QTest::mouseClick(form.cancelButton, Qt::LeftButton);  // Cancel
        }
        // Cancel discarded the reset, so the elapsed count is still the 10 from init.
        QCOMPARE(state.Memory.MemoryElapsed, 10);
        {
            FormMemoryStatus form(state, ui);
            form.show();
            QTest::mouseClick(form.resetTimerButton, Qt::LeftButton);
            // Set after the reset click, so the check below shows that OK zeroes the count rather
            // than writing back a copy taken when the window opened.
            state.Memory.MemoryElapsed = 11;                   // a minute passes while the window is up
            QTest::mouseClick(form.okButton, Qt::LeftButton);  // OK
        }
        QCOMPARE(state.Memory.MemoryElapsed, 0);
        {
            FormMemoryStatus form(state, ui);
            form.show();
            // Written while the window is up; without a reset, OK must leave this value in place.
            state.Memory.MemoryElapsed = 3;
            QTest::mouseClick(form.okButton, Qt::LeftButton);
        }
        QCOMPARE(state.Memory.MemoryElapsed, 3);  // OK without the reset rolls nothing back
    }

    void boxesShowTheSlotsButNeverTheMemoKey() {
        FormMemoryStatus form(state, ui);
        form.show();
        // Slot 0 stands for the memo key: it shows ON and stays disabled, so the key itself never
        // reaches a widget.
        QCOMPARE(form.slotBoxes[0]->text(), QString("ON"));
        QVERIFY(!form.slotBoxes[0]->isEnabled());
        // init set no file password, so slot 1 reads EMPTY.
        QCOMPARE(form.slotBoxes[1]->text(), QString("EMPTY"));
        QVERIFY(!form.slotBoxes[1]->isEnabled());
        QCOMPARE(form.slotBoxes[2]->text(), QString("folder pw"));
        QCOMPARE(form.slotBoxes[2]->echoMode(), QLineEdit::Password);
        // While masked, the folder box stays disabled, and it is shown in bold.
        QVERIFY(!form.slotBoxes[2]->isEnabled());
        QVERIFY(form.slotBoxes[2]->font().bold());
        QCOMPARE(form.maskButton->text(), QString("Unmask"));

        QTest::mouseClick(form.maskButton, Qt::LeftButton);
        QCOMPARE(form.maskButton->text(), QString("Mask"));
        QCOMPARE(form.maskButton->toolTip(), QString(" Mask password "));
        QCOMPARE(form.slotBoxes[2]->echoMode(), QLineEdit::Normal);
        QVERIFY(form.slotBoxes[2]->isEnabled());
        // Unmasking changes only this window; the saved MaskPasswords setting stays on.
        QVERIFY(state.Settings.MaskPasswords);
    }

    void editsAreCheckedAndWrittenBackByOk() {
        state.Settings.MaskPasswords = false;
        FormMemoryStatus form(state, ui);
        form.show();
        QLineEdit* box = form.slotBoxes[2];
        QVERIFY(box->isEnabled());
        box->selectAll();
        // Deleting the whole password would leave 0 characters, below the 1-32 range, so the
        // warning shows and the box returns to its old text.
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(ui.messages, std::vector<std::string>{
                                  "\nWARNING: PASSWORD ERROR\n\n(PASSWORD RANGE:  1-32 CHARACTERS) !"});
        QCOMPARE(box->text(), QString("folder pw"));
        // Appending one character makes 10, inside the range, so no further message appears.
        QTest::keyClicks(box, "!");
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("folder pw"));  // not before OK
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("folder pw!"));
        // OK writes back only the edited slot; the memo key is untouched.
        QCOMPARE(state.Memory.RememberedMemoPassword, std::string("the memo key"));
    }

    // Enter is OK, from the window as it opens and from a box just edited: the edits are written back.
    void enterIsOk() {
        state.Settings.MaskPasswords = false;
        // state is not reset between rounds, so the second round appends its ? to the folder
        // password that the first round wrote back.
        for (const bool edited : {false, true}) {
            FormMemoryStatus form(state, ui);
            form.show();
            QVERIFY(form.okButton->isDefault());
            // This is whatever has focus as the window opens; Return pressed there must still
            // reach the default OK button.
            QWidget* typedIn = form.focusWidget();
            if (edited) {
                form.slotBoxes[2]->setFocus();
                QTest::keyClicks(form.slotBoxes[2], "?");
                typedIn = form.slotBoxes[2];
            }
            QVERIFY(typedIn);
            QTest::keyClick(typedIn, Qt::Key_Return);
            QVERIFY(!form.isVisible());
            // Return closed the window as accepted, the same as clicking OK.
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("folder pw?"));
    }

    void deletingKeyByKeyRestoresTheOriginalAndTypingPastTheRangeUndoesTheKey() {
        state.Settings.MaskPasswords = false;
        FormMemoryStatus form(state, ui);
        form.show();
        QLineEdit* box = form.slotBoxes[2];
        box->setFocus();
        box->end(false);
        // The ninth Backspace empties the box, which breaks the 1-32 range: one warning is shown
        // and the full original text comes back, not the last 1-character state.
        for (int i = 0; i < 9; ++i) QTest::keyClick(box, Qt::Key_Backspace);  // "folder pw" is 9 long
        QCOMPARE(ui.messages, std::vector<std::string>{
                                  "\nWARNING: PASSWORD ERROR\n\n(PASSWORD RANGE:  1-32 CHARACTERS) !"});
        QCOMPARE(box->text(), QString("folder pw"));
        // Copies() holds the form's working text, so the restore reached it as well as the widget.
        QCOMPARE(form.Copies().Copies[2], std::string("folder pw"));

        box->end(false);
        // 9 + 23 = 32 characters fill the range exactly; the '!' would make 33, so it raises the
        // second message and is dropped.
        QTest::keyClicks(box, QString(23, QChar('+')) + "!");  // the 33rd character is refused
        QCOMPARE(ui.messages.size(), 2u);
        QCOMPARE(box->text(), QString("folder pw") + QString(23, QChar('+')));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        // OK writes back the 32-character text, the last state the box accepted.
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("folder pw") + std::string(23, '+'));
    }

    void nothingRememberedShowsEmptyBoxesAndNoTimer() {
        // Clears every remembered slot and the timer flags.
        state.Memory = {};
        FormMemoryStatus form(state, ui);
        form.show();
        for (QLineEdit* box : form.slotBoxes) QCOMPARE(box->text(), QString("EMPTY"));
        // With nothing remembered there is nothing to mask or time, so these widgets stay hidden.
        QVERIFY(!form.maskButton->isVisible());
        QVERIFY(!form.timerLabel->isVisible());
        QVERIFY(!form.timeBarFill->isVisible());
        QVERIFY(!form.resetTimerButton->isVisible());
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        // OK over the EMPTY markers writes none of them back as a password.
        QCOMPARE(state.Memory.RememberedFilePassword + state.Memory.RememberedMemoPassword, std::string());
    }
};

QTEST_MAIN(FormMemoryStatusTest)
#include "form_memory_status_test.moc"

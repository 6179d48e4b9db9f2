/*
 * Tests for the message window: the answer it leaves in the dialog state, its button labels and
 * places, its size from the text, how it reads text bytes, its colours and focus, its beep, its
 * guard time, its default button and the locking of the window that asks. ShowMessageForm and
 * ShowMessage run the window modally and block. So each test first schedules its gestures on a
 * single-shot timer. The timer finds the window as the active modal widget and, if the window is
 * still up, answers it so the call returns. The fixture's state is shared by all tests: init sets
 * its look colours, and the beep count runs from init to cleanup.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "BeepCounting.h"
#include "core/DialogRules.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/FormMessage.h"
#include "core/forms/QtUi.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"

using namespace dorvane;

namespace {

// Runs action on the message window once it is up and past the time in which it ignores its
// buttons; a window that never comes up fails the test instead of hanging it.
void WhenMessageShown(std::function<void(FormMessage*)> action) {
    // Firing 50 ms past the guard means a click or key here is no longer ignored as too early.
    QTimer::singleShot(ActivationGuardMilliseconds + 50, [action] {
        // While ShowMessageForm blocks, the message window is the application's active modal
        // widget, so the cast finds it.
        auto* form = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
        if (!form) {
            QFAIL("no message window");
            return;
        }
        action(form);
        // If the action left the window up, answering OK/Yes ends the modal call so the test can
        // go on to its checks.
        if (form->isVisible()) form->OnOkYesClicked();
    });
}

// Line spacing of the label's own font, used to work out how far a text of n lines reaches down.
int LineSpacing(const FormMessage& form) {
    return QFontMetrics(form.messageLabel->font()).lineSpacing();
}

}  // namespace

class FormMessageTest : public testing::BeepCountingTest {
    Q_OBJECT

  private slots:
    // The window's palette is later compared against these colours, so they must be set before any
    // form is built.
    void init() {
        StartCounting();
        LookOf(state).BackgroundColor = Rgb(20, 40, 60);
        LookOf(state).BackgroundTextColor = Rgb(255, 255, 255);
    }
    void cleanup() { StopCounting(); }

    // Button sets and answers are raw enum numbers. The earlier answer is left in MessageAnswer
    // from a previous question, and no row's result may depend on it.
    void answers_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << 2 << 2 << "first" << 1;
        QTest::newRow("No") << 2 << 1 << "second" << 2;
        // Closing without the buttons is never an earlier Yes.
        QTest::newRow("Escape after Yes") << 2 << 1 << "escape" << 2;
        // With two buttons, Escape and the close box give the same answer as No (2), even when an
        // earlier Yes (2) is left in the state.
        QTest::newRow("close box after Yes") << 2 << 1 << "close" << 2;
        QTest::newRow("OK") << 1 << 2 << "first" << 1;
        // With OK alone, every way of closing gives the OK answer (1), even with no earlier answer
        // at all (0).
        QTest::newRow("OK only, Escape") << 1 << 2 << "escape" << 1;
        QTest::newRow("OK only, close box") << 1 << 0 << "close" << 1;
    }
    void answers() {
        QFETCH(int, buttons);
        QFETCH(int, earlier);
        QFETCH(QString, action);
        QFETCH(int, answer);
        // QtUi works on the fixture's state, so the window reads and writes DialogOf(state).
        QtUi ui(state);
        DialogOf(state).MessageText = "\n\nDO YOU WANT TO DELETE INPUT FILES ?";
        DialogOf(state).MessageButtons = static_cast<MessageButtonSet>(buttons);
        DialogOf(state).MessageAnswer = static_cast<Answer>(earlier);
        bool shown = false;
        // Scheduled before the blocking call, because ShowMessageForm does not return until the
        // window closes.
        WhenMessageShown([&](FormMessage* form) {
            shown = true;
            if (action == "first") QTest::mouseClick(form->okYesButton, Qt::LeftButton);
            if (action == "second") QTest::mouseClick(form->noButton, Qt::LeftButton);
            if (action == "escape") QTest::keyClick(form, Qt::Key_Escape);
            // close() stands in for the window's close box.
            if (action == "close") form->close();
        });
        ui.ShowMessageForm(DialogOf(state));
        // Proves the timer ran inside the modal loop, so the answer checked below came from the
        // gesture.
        QVERIFY(shown);
        QCOMPARE(static_cast<int>(DialogOf(state).MessageAnswer), answer);
    }

    void buttonsFollowTheKind() {
        DialogOf(state).MessageText = "\n\nA QUESTION OF SOME LENGTH FOR THE BUTTONS";
        DialogOf(state).MessageButtons = MessageButtonSet::YesNo;
        // Built directly and never shown, so layout and labels are read just as the constructor
        // left them.
        FormMessage yesNo(LookOf(state), DialogOf(state));
        QCOMPARE(yesNo.okYesButton->text(), QString("Yes"));
        QCOMPARE(yesNo.noButton->text(), QString("No"));
        QVERIFY(!yesNo.noButton->isHidden());
        const int width = yesNo.width();
        // With Yes/No, the buttons are centred at one third and two thirds of the width; one pixel
        // of slack allows for integer division.
        QVERIFY(qAbs(yesNo.okYesButton->geometry().center().x() - width / 3) <= 1);
        QVERIFY(qAbs(yesNo.noButton->geometry().center().x() - width * 2 / 3) <= 1);
        // Button top comes from MessageButtonTop with the base height of 1850 twips, the same
        // height a short text keeps.
        QCOMPARE(yesNo.okYesButton->y(), TwipsToPixels(MessageButtonTop(1850, 390)));

        DialogOf(state).MessageButtons = MessageButtonSet::Ok;
        FormMessage ok(LookOf(state), DialogOf(state));
        QCOMPARE(ok.okYesButton->text(), QString("OK"));
        QVERIFY(ok.noButton->isHidden());
        // With OK only, the one button is centred in the window.
        QVERIFY(qAbs(ok.okYesButton->geometry().center().x() - ok.width() / 2) <= 1);
        // The spare button lies outside the window.
        QVERIFY(ok.offWindowButton->geometry().right() < 0);
    }

    void widthFollowsTheWidestLineIncludingTheLast() {
        // Each call builds a fresh form, so the width depends only on the text passed.
        auto widthOf = [this](const char* text) {
            DialogOf(state).MessageText = text;
            FormMessage form(LookOf(state), DialogOf(state));
            return form.width();
        };
        const int lastAlone = widthOf("A MUCH WIDER LAST LINE OF TEXT");
        // Leading blank lines and a shorter earlier line change nothing: the widest line sets the
        // width, even when it is the last line.
        QCOMPARE(widthOf("\n\nSHORT\n\nA MUCH WIDER LAST LINE OF TEXT"), lastAlone);
        QVERIFY(widthOf("SHORT") < lastAlone);

        DialogOf(state).MessageText = "ONE LINE";
        FormMessage form(LookOf(state), DialogOf(state));
        const int textWidth = QFontMetrics(form.messageLabel->font()).horizontalAdvance("ONE LINE");
        // Expected width is the line's pixel advance converted to twips, plus 800 twips, converted
        // back to pixels.
        QCOMPARE(form.width(), TwipsToPixels(PixelsToTwips(textWidth) + 800));
    }

    // A path in a message reads as the file system spells it (UTF-8); a text of the program's own
    // code page still reads as before.
    void pathsReadAsOnDisk() {
        DialogOf(state).MessageText =
            "\n<Notes \xC3\xA9> FOLDER HAS BEEN CREATED ON /home/anna/ DISK DRIVE !";
        FormMessage path(LookOf(state), DialogOf(state));
        // The UTF-8 bytes must come out as the decoded character in the label, not as one
        // character per byte.
        QCOMPARE(path.messageLabel->text(),
                 QString::fromUtf8("\n<Notes \u00E9> FOLDER HAS BEEN CREATED ON /home/anna/ DISK DRIVE !"));
        // A lone high byte is not valid UTF-8, so this text goes the code-page way and must still
        // give the expected character.
        DialogOf(state).MessageText = "caf\xE9";
        FormMessage codePage(LookOf(state), DialogOf(state));
        QCOMPARE(codePage.messageLabel->text(), QString::fromUtf8("caf\u00E9"));
    }

    void heightGrowsSoTheTextStaysAboveTheButtons() {
        DialogOf(state).MessageText = "\n\nSHORT";
        FormMessage shortText(LookOf(state), DialogOf(state));
        // A short text keeps the base height of 1850 twips.
        QCOMPARE(shortText.height(), TwipsToPixels(1850));

        const std::string text = "\nONE\n\nTWO\n\nTHREE\n\nFOUR\n\nFIVE";
        // Nine newlines give ten lines, blank ones included.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        DialogOf(state).MessageText = text;
        DialogOf(state).MessageButtons = MessageButtonSet::YesNo;
        FormMessage longText(LookOf(state), DialogOf(state));
        QVERIFY(longText.height() > TwipsToPixels(1850));
        // Estimated bottom of the text: label top plus ten line spacings; it must not reach below
        // the buttons' top.
        const int textBottom = longText.messageLabel->y() + lines * LineSpacing(longText);
        QVERIFY2(
            textBottom <= longText.okYesButton->y(),
            qPrintable(
                QString("text ends at %1, buttons at %2").arg(textBottom).arg(longText.okYesButton->y())));
        // The label itself must also be tall enough for all ten lines, or its text would be
        // clipped.
        QVERIFY(longText.messageLabel->height() >= lines * LineSpacing(longText));
    }

    void coloursAndFocus() {
        QtUi ui(state);
        DialogOf(state).MessageText = "\n\nCOLOURS";
        DialogOf(state).MessageButtons = MessageButtonSet::YesNo;
        WhenMessageShown([&](FormMessage* form) {
            // The window background is the look's BackgroundColor set in init.
            QCOMPARE(form->palette().color(QPalette::Window), QColor(20, 40, 60));
            // The message text is black whatever the background.
            QCOMPARE(form->messageLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(ButtonColor(form->okYesButton), LookOf(state).ButtonFaceColor);
            // Focus and the default role both start on the first button.
            QCOMPARE(form->focusWidget(), form->okYesButton);
            QVERIFY(form->okYesButton->isDefault());
            QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));

            // Hovering moves the hover colour to No alone; Yes keeps the face colour.
            form->Hover->HoverOver(form->noButton);
            QCOMPARE(ButtonColor(form->noButton), LookOf(state).DialogHoverColor);
            QCOMPARE(ButtonColor(form->okYesButton), LookOf(state).ButtonFaceColor);
        });
        ui.ShowMessageForm(DialogOf(state));
    }

    void beepsOnceEachTimeShown() {
        QtUi ui(state);
        DialogOf(state).MessageText = "\n\nBEEP";
        // Raw button-set values, including 0; each showing must beep once, whatever the buttons.
        for (int buttons : {1, 2, 0}) {
            DialogOf(state).MessageButtons = static_cast<MessageButtonSet>(buttons);
            // An empty action still ends each showing through the OK/Yes fallback in
            // WhenMessageShown.
            WhenMessageShown([](FormMessage*) {});
            ui.ShowMessageForm(DialogOf(state));
        }
        QCOMPARE(beeps, 3);
    }

    // A gesture that reaches a question before it has been up for the guard time answers nothing;
    // the same gesture after it answers, Enter with the first button.
    void aGestureAnswersOnlyAfterTheGuardTime_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("answers");
        // Late means 100 ms past the guard, well clear of it; 0 lands as soon as the window is up,
        // inside the guard.
        const int late = ActivationGuardMilliseconds + 100;
        QTest::newRow("click at once") << "click" << 0 << false;
        QTest::newRow("Enter at once") << "Enter" << 0 << false;
        QTest::newRow("Space at once") << "Space" << 0 << false;
        QTest::newRow("click later") << "click" << late << true;
        QTest::newRow("Enter later") << "Enter" << late << true;
        QTest::newRow("Space later") << "Space" << late << true;
        // An auto-repeated Enter stands for a key still held from before the window opened; it
        // must answer nothing even after the guard.
        QTest::newRow("Enter held down from before") << "repeated Enter" << late << false;
    }
    void aGestureAnswersOnlyAfterTheGuardTime() {
        QFETCH(QString, gesture);
        QFETCH(int, after);
        QFETCH(bool, answers);
        QtUi ui(state);
        DialogOf(state).MessageText = "\n\nERASE ?";
        DialogOf(state).MessageButtons = MessageButtonSet::YesNo;
        bool reached = false;
        bool upAfterGesture = false;
        // Unlike WhenMessageShown, the delay comes from the data row, so the gesture can fall
        // inside the guard.
        QTimer::singleShot(after, [&] {
            auto* form = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            if (!form) {
                QFAIL("no message window");
                return;
            }
            reached = true;
            // Keys go where the window system sends them: to the window's focus.
            if (gesture == "click") QTest::mouseClick(form->okYesButton, Qt::LeftButton);
            if (gesture == "Enter") QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            if (gesture == "Space") QTest::keyClick(form->windowHandle(), Qt::Key_Space);
            if (gesture == "repeated Enter") {
                // The last argument marks the press as auto-repeat.
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
                QApplication::sendEvent(form->focusWidget(), &repeat);
            }
            // A window still up after the gesture means the gesture was ignored; answering No then
            // ends the modal call.
            upAfterGesture = form->isVisible();
            if (upAfterGesture) form->OnNoClicked();
        });
        ui.ShowMessageForm(DialogOf(state));
        QVERIFY(reached);
        QCOMPARE(upAfterGesture, !answers);
        // With the buttons set directly, an accepted gesture answers Yes. An ignored one leaves
        // the No given just above.
        QCOMPARE(DialogOf(state).MessageAnswer, answers ? Answer::Yes : Answer::No);
    }

    // Enter, and Space on the button with the focus, answer with the default button: the answer
    // that keeps the user's files, whatever the first button is.
    void enterAnswersWithTheDefault_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        // Through ShowMessage, the kind picks the default. For YesDestroys and YesActs it is No,
        // for NoDiscardsWork it is Yes, and for Ok it is OK.
        QTest::newRow("Enter, Yes deletes")
            << int(MessageKind::YesDestroys) << int(Qt::Key_Return) << int(Answer::No);
        QTest::newRow("Space, Yes deletes")
            << int(MessageKind::YesDestroys) << int(Qt::Key_Space) << int(Answer::No);
        QTest::newRow("Enter, Yes acts")
            << int(MessageKind::YesActs) << int(Qt::Key_Enter) << int(Answer::No);
        QTest::newRow("Enter, No discards work")
            << int(MessageKind::NoDiscardsWork) << int(Qt::Key_Return) << int(Answer::Yes);
        QTest::newRow("Enter, OK") << int(MessageKind::Ok) << int(Qt::Key_Return) << int(Answer::Ok);
    }
    void enterAnswersWithTheDefault() {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(int, answer);
        QtUi ui(state);
        bool keyAnswered = false;
        WhenMessageShown([&](FormMessage* form) {
            QTest::keyClick(form->windowHandle(), static_cast<Qt::Key>(key));
            // The window being gone right after the key shows that the key itself answered, not
            // the fallback click that follows.
            keyAnswered = !form->isVisible();
        });
        // ShowMessage is given the kind, not a button set, and returns the answer as its result.
        QCOMPARE(static_cast<int>(
                     ShowMessage(state, ui, "\nFILES ENCRYPTION: OK !\n\nDO YOU WANT TO DELETE INPUT FILES ?",
                                 static_cast<MessageKind>(kind))),
                 answer);
        QVERIFY(keyAnswered);
    }

    // Two questions in a row, the second opening while the pointer rests on the first one's Yes:
    // a double-click (two clicks 100 ms apart) answers the first only.
    void aDoubleClickAnswersOneOfTwoQuestions() {
        QtUi ui(state);
        DialogOf(state).MessageButtons = MessageButtonSet::YesNo;
        QStringList secondClicks;
        // First click is past the first question's guard, so it answers the first question.
        QTimer::singleShot(ActivationGuardMilliseconds + 100, [&] {
            auto* first = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            if (!first) {
                QFAIL("no first question");
                return;
            }
            QTest::mouseClick(first->okYesButton, Qt::LeftButton);
            // 100 ms later the second question is already up but still inside its own guard, so
            // this click must be ignored.
            QTimer::singleShot(100, [&] {
                // QPointer, because the window may be gone by the time the later timer runs.
                QPointer<FormMessage> second = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
                if (!second || second->messageLabel->text() != "SECOND") {
                    QFAIL("no second question");
                    return;
                }
                QTest::mouseClick(second->okYesButton, Qt::LeftButton);
                secondClicks << (second && second->isVisible() ? "ignored" : "answered");
                // A click past the second question's guard answers it.
                QTimer::singleShot(ActivationGuardMilliseconds, [&, second] {
                    if (!second) return;
                    QTest::mouseClick(second->okYesButton, Qt::LeftButton);
                    secondClicks << (second && second->isVisible() ? "ignored" : "answered");
                    // If that click was ignored too, answering No ends the modal call so the
                    // checks below still run.
                    if (second && second->isVisible()) second->OnNoClicked();
                });
            });
        });
        std::vector<Answer> answers;
        for (const char* text : {"FIRST", "SECOND"}) {
            DialogOf(state).MessageText = text;
            // Reset so that each recorded answer comes from its own question and not from the one
            // before.
            DialogOf(state).MessageAnswer = Answer::None;
            ui.ShowMessageForm(DialogOf(state));
            answers.push_back(DialogOf(state).MessageAnswer);
        }
        QCOMPARE(secondClicks, (QStringList{"ignored", "answered"}));
        QCOMPARE(answers, (std::vector<Answer>{Answer::Yes, Answer::Yes}));
    }

    void theAskingWindowIsLockedWhileTheMessageIsUp() {
        QWidget window;
        auto* button = new QPushButton("Go", &window);
        window.show();
        // The asking window must be active before the message opens, so that it is the window that
        // gets locked.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QtUi ui(state);
        DialogOf(state).MessageText = "\n\nLOCKED";
        bool lockedMeanwhile = false;
        // While the message is up, the asking window's button must be disabled.
        WhenMessageShown([&](FormMessage*) { lockedMeanwhile = !button->isEnabled(); });
        ui.ShowMessageForm(DialogOf(state));
        QVERIFY(lockedMeanwhile);
        // After the message closes, the button is enabled again.
        QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(FormMessageTest)
#include "form_message_test.moc"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "BeepCounting.h"
#include "core/Messages.h"
#include "core/forms/FormMessage.h"
#include "core/forms/QtUi.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/WindowFramework.h"

using namespace dorvane;

namespace {

// Names a button by its caption (the box is gone when the test compares).
QString Caption(QWidget* widget) {
    auto* button = qobject_cast<QPushButton*>(widget);
    return button ? button->text().remove('&') : QString("(no button)");
}

QString DefaultCaption(QWidget* box) {
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->isDefault()) return Caption(button);
    return "(none)";
}

// The focus and the default of a box, and whether it is up.
struct BoxLook {
    bool up = false;
    QString focus;
    QString defaultButton;
};

BoxLook LookAt(QWidget* box) {
    return {box->isVisible(), Caption(box->focusWidget()), DefaultCaption(box)};
}

// Once the next modal box is up: a click (press and release) on the button pressed(box) names, at
// once, inside the guard time; then, past it, Enter. A box still up at the end is closed.
void ClickEarlyThenEnter(std::function<QPushButton*(QWidget*)> pressed, BoxLook& before, BoxLook& after) {
    QTimer::singleShot(0, [=, &before, &after] {
        QPointer<QWidget> box = QApplication::activeModalWidget();
        if (!box) return;
        before = LookAt(box);
        QTest::mouseClick(pressed(box), Qt::LeftButton);
        after = LookAt(box);
        QTimer::singleShot(ActivationGuardMilliseconds + 100, [box] {
            if (!box) return;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            if (box->isVisible()) box->close();
        });
    });
}

}  // namespace

// A press on a button that the half-second guard swallows changes neither the focus nor the default
// of the box (Qt gives a pressed button both before any filter sees the press): Enter afterwards
// gives the box's safe answer, never the answer that was clicked too early.
class SwallowedPressTest : public testing::BeepCountingTest {
    Q_OBJECT

  private slots:
    void enterAfterASwallowedClickGivesTheSafeAnswer_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("answer");
        // The message form: the button that is not the default is the one that loses something.
        QTest::newRow("message form, Yes deletes, Yes clicked")
            << "message form" << int(YesDestroys) << "Yes" << int(AnswerNo);
        QTest::newRow("message form, Yes acts, Yes clicked")
            << "message form" << int(YesActs) << "Yes" << int(AnswerNo);
        QTest::newRow("message form, No discards work, No clicked")
            << "message form" << int(NoDiscardsWork) << "No" << int(AnswerYes);
        // The platform's Yes/No/Cancel box asks before replacing a file: No keeps it.
        QTest::newRow("Yes/No/Cancel box, Yes clicked") << "Yes/No/Cancel box" << 0 << "Yes" << int(AnswerNo);
        QTest::newRow("Yes/No/Cancel box, Cancel clicked")
            << "Yes/No/Cancel box" << 0 << "Cancel" << int(AnswerNo);
    }
    void enterAfterASwallowedClickGivesTheSafeAnswer() {
        QFETCH(QString, box);
        QFETCH(int, kind);
        QFETCH(QString, clicked);
        QFETCH(int, answer);
        QtUi ui(state);
        BoxLook before, after;
        const auto pressed = [clicked](QWidget* shown) -> QPushButton* {
            if (auto* form = qobject_cast<FormMessage*>(shown))
                return clicked == "Yes" ? form->okYesButton : form->noButton;
            auto* platformBox = qobject_cast<QMessageBox*>(shown);
            if (!platformBox) return nullptr;
            return qobject_cast<QPushButton*>(
                platformBox->button(clicked == "Yes" ? QMessageBox::Yes : QMessageBox::Cancel));
        };
        ClickEarlyThenEnter(pressed, before, after);
        int got = 0;
        if (box == "message form") {
            got = ShowMessage(state, ui, "\n\nDO YOU WANT TO DELETE INPUT FILES ?", kind);
        } else {
            const QuestionAnswer reply =
                AskYesNoCancelBox("Confirm File Overwrite", "Replace file:\nnotes.txt");
            got = reply == QuestionAnswer::Yes  ? AnswerYes
                  : reply == QuestionAnswer::No ? AnswerNo
                                                : AnswerNone;
        }
        QVERIFY(before.up);
        QVERIFY(after.up);
        QCOMPARE(got, answer);
        QCOMPARE(after.focus, before.focus);
        QCOMPARE(after.defaultButton, before.defaultButton);
    }

    // Past the guard time a click takes the focus as usual again: the guard hands it back.
    void aClickAfterTheGuardTimeAnswers() {
        QtUi ui(state);
        QTimer::singleShot(ActivationGuardMilliseconds + 100, [] {
            auto* form = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            if (!form) return;
            QCOMPARE(form->okYesButton->focusPolicy(), Qt::StrongFocus);
            QTest::mouseClick(form->okYesButton, Qt::LeftButton);
            if (form->isVisible()) form->close();
        });
        QCOMPARE(ShowMessage(state, ui, "\n\nDO YOU WANT TO DELETE INPUT FILES ?", YesDestroys),
                 int(AnswerYes));
    }
};

QTEST_MAIN(SwallowedPressTest)
#include "swallowed_press_test.moc"

/*
 * Qt tests of the FormEnter entry window, driven through DialogOf(state). EnterMode chooses
 * masked, plain or folder-name entry, EnterInitialText fills the box and EnterPrompt the label. OK
 * stores the trimmed entry in EnterText as bytes, while Cancel, Escape and the close box store an
 * empty answer. Refused folder names show an info box, recorded by InfoBoxes, and a beep, counted
 * by BeepCountingTest. Modal runs through QtUi::ShowEnterForm are driven from a zero-delay timer
 * that finds the active modal window, acts on it, and closes it if it is still open, so that the
 * modal call returns.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "BeepCounting.h"
#include "core/StateParts.h"
#include "core/WindowRules.h"
#include "core/forms/FormEnter.h"
#include "core/forms/QtUi.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "support/SyntheticDrag.h"

using namespace dorvane;

namespace {

struct InfoBoxes {
    std::vector<std::string> shown;  // "title|text"
    // The returned lambda captures this, so an InfoBoxes must outlive any form it is given to.
    FormEnter::InfoBox Recorder() {
        return [this](const std::string& title, const std::string& text) {
            shown.push_back(title + "|" + text);
        };
    }
};

// Types any text, also characters beyond Latin-1 that QTest::keyClicks does not take.
void TypeText(QWidget* widget, const QString& text) {
    // Each character is sent as a key press with no key code and the character as its text, which
    // the line edit inserts as typed.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

}  // namespace

class FormEnterTest : public testing::BeepCountingTest {
    Q_OBJECT

  private slots:
    void okAnswersTheTrimmedEntry_data() {
        // Modes are the integer values of EntryMode, cast in the test below; the row names say
        // which is meant. The infoBoxes column is also the expected beep count.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("infoBoxes");
        QTest::newRow("plain, blanks around") << 1 << "  30  "
                                              << "30" << 0;
        // Only blanks are trimmed: a leading tab stays in the answer.
        QTest::newRow("plain, tab kept") << 1 << "\tx "
                                         << "\tx" << 0;
        QTest::newRow("masked") << 0 << " pass word "
                                << "pass word" << 0;
        QTest::newRow("folder") << 2 << "  My Folder "
                                << "My Folder" << 0;
        QTest::newRow("folder with colon") << 2 << "a:b"
                                           << "" << 1;
        QTest::newRow("folder with two forbidden") << 2 << "a*b?c"
                                                   << "" << 1;
        QTest::newRow("folder dot dot") << 2 << ".."
                                        << "" << 1;
        // Blanks alone trim to an empty name, which is answered empty without a box.
        QTest::newRow("folder of blanks") << 2 << "   "
                                          << "" << 0;
        QTest::newRow("non-Latin-1 byte")
            << 1 << QString::fromUtf8("\u20AC 5") << QString::fromUtf8("\u20AC 5") << 0;
    }
    void okAnswersTheTrimmedEntry() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(int, infoBoxes);
        InfoBoxes boxes;
        DialogOf(state).EnterMode = static_cast<EntryMode>(mode);
        FormEnter form(state, DialogOf(state), boxes.Recorder());
        form.entryBox->setText(typed);
        form.OnOkClicked();
        std::string expected;
        // The expected answer goes through the same QString-to-bytes conversion, which must
        // succeed, even for the euro-sign row.
        QVERIFY(QStringToBytes(answer, expected));
        QCOMPARE(DialogOf(state).EnterText, expected);
        QCOMPARE(static_cast<int>(boxes.shown.size()), infoBoxes);
        QCOMPARE(beeps, infoBoxes);
        // Even a refused folder name ends the window as Accepted, with an empty answer.
        QCOMPARE(form.result(), static_cast<int>(QDialog::Accepted));
    }

    // A folder name becomes a name on disk: typed letters of any script come out as the file
    // system's UTF-8 bytes, never as a code-page byte that names no letter there.
    void aFolderNameKeepsEveryLetterAsTheFileSystemSpellsIt() {
        // Latin, CJK and euro-sign names are typed through TypeText and must come back as the
        // UTF-8 bytes of these literals.
        for (const char* name : {"Notes \u00E9", "Gr\u00FC\u00DFe \u00F1", "\u65E5\u8A18 \u20AC"}) {
            InfoBoxes boxes;
            DialogOf(state).EnterMode = EntryMode::FolderName;
            FormEnter form(state, DialogOf(state), boxes.Recorder());
            form.show();
            TypeText(form.entryBox, QString::fromUtf8(name));
            QCOMPARE(form.entryBox->text(), QString::fromUtf8(name));
            form.OnOkClicked();
            QCOMPARE(std::string(DialogOf(state).EnterText.view()), std::string(name));
            QVERIFY(boxes.shown.empty());
        }
        // The name given back to the box reads as it was typed.
        DialogOf(state).EnterMode = EntryMode::FolderName;
        // Initial text given as UTF-8 bytes must show in folder mode as the letters it spells.
        DialogOf(state).EnterInitialText = "Notes \u00E9";
        FormEnter again(state, DialogOf(state), nullptr);
        QCOMPARE(again.entryBox->text(), QString::fromUtf8("Notes \u00E9"));
        DialogOf(state).EnterInitialText.clear();
    }

    void refusedFolderNamesNameTheirReason() {
        InfoBoxes boxes;
        DialogOf(state).EnterMode = EntryMode::FolderName;
        FormEnter form(state, DialogOf(state), boxes.Recorder());
        // Of five names, four are refused and one is kept. The empty name is refused without a
        // box, so there are three boxes and three beeps, each titled "Private Folder".
        QCOMPARE(form.CheckFolderName("a*b:c"), std::string());
        QCOMPARE(form.CheckFolderName("."), std::string());
        QCOMPARE(form.CheckFolderName("tab\there"), std::string());
        QCOMPARE(form.CheckFolderName("Good name"), std::string("Good name"));
        QCOMPARE(form.CheckFolderName(""), std::string());
        const std::vector<std::string> expected{
            "Private Folder|< * > character is not allowed in folder name !",
            "Private Folder|< . > is not allowed as folder name !",
            "Private Folder|< 9 > character is not allowed in folder name !",
        };
        QCOMPARE(boxes.shown, expected);
        QCOMPARE(beeps, 3);
    }

    void thePromptIsShownWhole_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("designedHeight");
        QTest::newRow("short") << "Minutes:" << true;
        QTest::newRow("Randomize")
            << "Enter number of characters of random password to create  (range: 1-256)" << false;
    }
    void thePromptIsShownWhole() {
        QFETCH(QString, prompt);
        QFETCH(bool, designedHeight);
        DialogOf(state).EnterMode = EntryMode::Plain;
        QVERIFY(QStringToBytes(prompt, DialogOf(state).EnterPrompt));
        FormEnter form(state, DialogOf(state), nullptr);
        const QLabel* label = form.promptLabel;
        const QFontMetrics metrics(label->font());
        // Every word of the prompt fits on the label's lines, and the lines fit in its height.
        QVERIFY(label->wordWrap() || metrics.horizontalAdvance(prompt) <= label->width());
        // A 10000-pixel-high box measures the height the wrapped text needs at the label's width.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
        QVERIFY2(needed.height() <= label->height(),
                 qPrintable(QString("needs %1, has %2").arg(needed.height()).arg(label->height())));
        QVERIFY(needed.width() <= label->width());
        // The entry and the buttons stay below it and inside the window.
        QVERIFY(label->geometry().bottom() < form.entryBox->y());
        for (const QWidget* control :
             {static_cast<QWidget*>(form.entryBox), static_cast<QWidget*>(form.cancelButton),
              static_cast<QWidget*>(form.okButton)})
            QVERIFY(form.rect().contains(control->geometry()));
        // The window keeps its designed height of 1875 twips only for the short prompt; the long
        // prompt must make it taller.
        QCOMPARE(form.height() == TwipsToPixels(1875), designedHeight);
    }

    void typingReplacesTheOldValue() {
        QtUi ui(state);
        DialogOf(state).EnterMode = EntryMode::Plain;
        DialogOf(state).EnterInitialText = "12";
        bool shown = false;
        bool focused = false;
        // ShowEnterForm does not return until the window closes, so the checks run from a timer
        // fired inside its loop.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FormEnter*>(QApplication::activeModalWidget());
            if (!form) {
                QFAIL("no entry window");
                return;
            }
            shown = true;
            focused = form->focusWidget() == form->entryBox;
            QTest::keyClick(form->windowHandle(), '4');
            // Typing 4 and 5 must replace the initial "12", giving "45" rather than "1245".
            QTest::keyClick(form->windowHandle(), '5');
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            // Closing a window that is still open keeps the modal call from waiting forever if a
            // step failed.
            if (form->isVisible()) form->OnCancelClicked();
        });
        ui.ShowEnterForm(DialogOf(state));
        QVERIFY(shown);
        QVERIFY(focused);
        QCOMPARE(DialogOf(state).EnterText, std::string("45"));
    }

    void cancelAndCloseAnswerEmpty_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void cancelAndCloseAnswerEmpty() {
        QFETCH(QString, action);
        QtUi ui(state);
        DialogOf(state).EnterMode = EntryMode::Plain;
        DialogOf(state).EnterInitialText = "30";
        DialogOf(state).EnterText = "an earlier answer";
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FormEnter*>(QApplication::activeModalWidget());
            if (!form) {
                QFAIL("no entry window");
                return;
            }
            shown = true;
            QCOMPARE(form->entryBox->text(), QString("30"));
            // Text is typed before leaving, and an earlier EnterText is set, so an empty answer
            // proves that both were discarded.
            form->entryBox->setText("typed text");
            if (action == "cancel") QTest::mouseClick(form->cancelButton, Qt::LeftButton);
            if (action == "escape") QTest::keyClick(form, Qt::Key_Escape);
            if (action == "close") form->close();
            if (form->isVisible()) form->OnCancelClicked();
        });
        ui.ShowEnterForm(DialogOf(state));
        QVERIFY(shown);
        QCOMPARE(DialogOf(state).EnterText, std::string());
    }

    void returnKeyIsOk() {
        QtUi ui(state);
        DialogOf(state).EnterMode = EntryMode::Plain;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FormEnter*>(QApplication::activeModalWidget());
            if (!form) {
                QFAIL("no entry window");
                return;
            }
            // Return acts as OK, and the blanks around the typed "45" are trimmed.
            QTest::keyClicks(form->entryBox, " 45 ");
            QTest::keyClick(form->entryBox, Qt::Key_Return);
            if (form->isVisible()) form->OnCancelClicked();
        });
        ui.ShowEnterForm(DialogOf(state));
        QCOMPARE(DialogOf(state).EnterText, std::string("45"));
    }

    void thePasswordEntryTakesNoDrop() {
        DialogOf(state).EnterMode = EntryMode::Masked;
        FormEnter form(state, DialogOf(state), nullptr);
        form.show();
        const QList<QUrl> file{QUrl::fromLocalFile("/tmp/dropped.txt")};
        // The masked entry refuses the drag-enter of a file, and its text stays empty.
        QVERIFY(!testing::DragFilesOnto(form.entryBox, file, Qt::CopyAction).enter.accepted);
        QCOMPARE(form.entryBox->text(), QString());
    }

    void maskedModeCountsAndToggles() {
        // With MaskPasswords set, the window opens masked, offers "Unmask" and hides the count
        // until something is typed.
        SettingsOf(state).MaskPasswords = true;
        DialogOf(state).EnterMode = EntryMode::Masked;
        FormEnter form(state, DialogOf(state), nullptr);
        form.show();
        QVERIFY(form.PasswordMasked);
        QCOMPARE(form.maskButton->text(), QString("Unmask"));
        QCOMPARE(form.maskButton->toolTip(), QString(" Unmask password "));
        QCOMPARE(form.entryBox->echoMode(), QLineEdit::Password);
        QVERIFY(!form.maskButton->isHidden());
        QVERIFY(form.countLabel->isHidden());

        QTest::keyClicks(form.entryBox, "a");
        QVERIFY(!form.countLabel->isHidden());
        // The count reads "1 character" in the singular and "2 characters" in the plural, and it
        // hides again when the box is emptied.
        QCOMPARE(form.countLabel->text(), QString("(1 character)"));
        QTest::keyClicks(form.entryBox, "b");
        QCOMPARE(form.countLabel->text(), QString("(2 characters)"));
        form.entryBox->clear();
        QVERIFY(form.countLabel->isHidden());

        // Each click flips the echo mode and the button's text and tip, and puts focus back in the
        // entry.
        form.OnMaskClicked();
        QVERIFY(!form.PasswordMasked);
        QCOMPARE(form.maskButton->text(), QString("Mask"));
        QCOMPARE(form.maskButton->toolTip(), QString(" Mask password "));
        QCOMPARE(form.entryBox->echoMode(), QLineEdit::Normal);
        QCOMPARE(form.focusWidget(), form.entryBox);
        form.OnMaskClicked();
        QCOMPARE(form.entryBox->echoMode(), QLineEdit::Password);

        // With MaskPasswords cleared, a new masked-mode window opens unmasked.
        SettingsOf(state).MaskPasswords = false;
        FormEnter unmasked(state, DialogOf(state), nullptr);
        QVERIFY(!unmasked.PasswordMasked);
        QCOMPARE(unmasked.maskButton->text(), QString("Mask"));
        QCOMPARE(unmasked.entryBox->echoMode(), QLineEdit::Normal);
    }

    void plainAndFolderModesHaveNoMaskOrCount() {
        for (EntryMode mode : {EntryMode::Plain, EntryMode::FolderName}) {
            DialogOf(state).EnterMode = mode;
            FormEnter form(state, DialogOf(state), nullptr);
            form.show();
            QTest::keyClicks(form.entryBox, "abc");
            QVERIFY(form.maskButton->isHidden());
            QVERIFY(form.countLabel->isHidden());
            QCOMPARE(form.entryBox->echoMode(), QLineEdit::Normal);
        }
    }

    // Omega cannot be typed in this entry and is dropped, while é is kept and answered as the
    // single byte E9.
    void charactersWithoutAByteCannotBeTyped() {
        DialogOf(state).EnterMode = EntryMode::Plain;
        FormEnter form(state, DialogOf(state), nullptr);
        form.show();
        TypeText(form.entryBox, QString::fromUtf8("a\u03A9b\u00E9"));
        QCOMPARE(form.entryBox->text(), QString::fromUtf8("ab\u00E9"));
        form.OnOkClicked();
        QCOMPARE(DialogOf(state).EnterText, std::string("ab\xE9"));
    }

    void colours() {
        // The Look colours go to the window background, the prompt and count text, and the entry's
        // base, and the window stays on top.
        LookOf(state).BackgroundColor = Rgb(10, 20, 30);
        LookOf(state).BackgroundTextColor = Rgb(255, 255, 255);
        LookOf(state).ControlBackColor = Rgb(250, 250, 240);
        DialogOf(state).EnterPrompt = "Automatic memory clearing timer (minutes)";
        FormEnter form(state, DialogOf(state), nullptr);
        QCOMPARE(form.promptLabel->text(), QString("Automatic memory clearing timer (minutes)"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(10, 20, 30));
        QCOMPARE(form.promptLabel->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(form.countLabel->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(form.entryBox->palette().color(QPalette::Base), QColor(250, 250, 240));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // Hovering over OK paints it in HoverColor, and ClearHoverBorders gives it back
        // ButtonFaceColor.
        form.Hover->HoverOver(form.okButton);
        QCOMPARE(ButtonColor(form.okButton), LookOf(state).HoverColor);
        form.ClearHoverBorders();
        QCOMPARE(ButtonColor(form.okButton), LookOf(state).ButtonFaceColor);
    }
};

QTEST_MAIN(FormEnterTest)
#include "form_enter_test.moc"

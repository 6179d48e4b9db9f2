/*
 * Checks the help window built from the help titles and texts in the state. FormHelp shows one
 * underlined title label per topic out of twenty slots. Clicking a title opens its text in a white
 * panel and hides the other titles and the buttons; the close handler brings them back. Copy puts
 * the whole set on the clipboard and closes the dialog. Each slot resets the state, fills the main
 * help and uses a ScriptedUi that records beeps and messages instead of showing them.
 */
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "core/WindowRules.h"
#include "core/forms/WindowFramework.h"
#include "shell/HelpTexts.h"
#include "shell/forms/FormHelp.h"
#include "support/ScriptedUi.h"

using namespace dorvane;

class FormHelpTest : public QObject {
    Q_OBJECT

    State state;
    // Records beeps and message texts, so the copy confirmation can be checked without a real
    // message box.
    std::unique_ptr<testing::ScriptedUi> ui;
    std::unique_ptr<FormHelp> form;

    // Kept apart from init so a slot can change the help texts before the window is built, as the
    // setup-help slot does.
    void Load() {
        form = std::make_unique<FormHelp>(state, *ui);
        form->show();
    }

  private slots:
    void init() {
        state = State();
        state.Look.BackgroundColor = Rgb(20, 60, 145);
        state.Look.BackgroundTextColor = Rgb(255, 255, 255);
        state.Look.ButtonFaceColor = Rgb(212, 208, 200);
        ui = std::make_unique<testing::ScriptedUi>();
        // The help must be in the state before Load, because the titles are read when the form is
        // constructed.
        FillMainHelp(state);
    }
    void cleanup() { form.reset(); }

    void elevenTopicsShowElevenTitlesLaidOutByPitch() {
        Load();
        // Title slot i shows HelpTopicTitles[i + 1]: the title array counts from 1 and the label
        // slots count from 0.
        for (int i = 0; i < 20; ++i) {
            QLabel* title = form->topicTitles[i];
            QCOMPARE(title->isVisible(), i < 11);
            if (i >= 11) continue;
            QCOMPARE(title->text().toStdString(), state.Help.HelpTopicTitles[i + 1]);
            // Titles are laid out on a 385-twip pitch starting at 350. Title 10, for example, is
            // at 350 + 3850 = 4200 twips.
            QCOMPARE(title->geometry(),
                     QRect(0, TwipsToPixels(350 + 385 * i), TwipsToPixels(9000), TwipsToPixels(300)));
            QVERIFY(title->font().underline());
            QCOMPARE(title->font().pointSize(), 11);
            QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        }
        // The window is 9000 by 5770 twips.
        QCOMPARE(form->size(), QSize(TwipsToPixels(9000), TwipsToPixels(5770)));
        QCOMPARE(form->palette().color(QPalette::Window), QColor(20, 60, 145));
        QVERIFY(!form->topicPanel->isVisible());
        QVERIFY(!form->topicBorder->isVisible());
        // 255 stands for no open topic.
        QCOMPARE(form->OpenTopic, 255);
        // The two buttons side by side under the list, centred, 300 twips apart.
        const QRect close = form->commandButtons[0]->geometry(), copy = form->commandButtons[1]->geometry();
        QCOMPARE(close.top(), copy.top());
        QVERIFY(close.right() < copy.left());
        // The pair is centred to within one pixel, which allows for integer division on odd
        // widths.
        QVERIFY(qAbs((close.left() + copy.right()) / 2 - form->width() / 2) <= 1);
        QVERIFY(copy.bottom() < form->height());
        QCOMPARE(form->commandButtons[1]->toolTip(), QString(" Copy all to clipboard "));
        QVERIFY(form->focusHolder->x() < 0 && form->focusHolder->y() < 0);
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void aTitleOpensItsTextInThePanelAndTheBackButtonClosesIt() {
        Load();
        // Slot 0 opens the text stored at index 1, matching the title offset.
        form->OnTopicTitleClicked(0);
        QCOMPARE(form->OpenTopic, 0);
        QVERIFY(form->topicPanel->isVisible());
        QVERIFY(form->topicBorder->isVisible());
        for (int i = 1; i < 11; ++i) QVERIFY(!form->topicTitles[i]->isVisible());
        QVERIFY(!form->commandButtons[0]->isVisible() && !form->commandButtons[1]->isVisible());
        // The panel is 7800 by 2175 twips, placed at (600, 695) under the open title.
        QCOMPARE(form->topicPanel->geometry(),
                 QRect(TwipsToPixels(600), TwipsToPixels(695), TwipsToPixels(7800), TwipsToPixels(2175)));
        // The open title moves to 695 - 300 - 150 = 245 twips, so it sits just above the panel.
        QCOMPARE(form->topicTitles[0]->y(), TwipsToPixels(695 - 300 - 150));
        QString expected = QString::fromStdString(state.Help.HelpTopicTexts[1]);
        // The label shows the text with CRLF turned into LF, so the expected text is converted the
        // same way before comparing.
        expected.replace("\r\n", "\n");
        QCOMPARE(form->topicText->text(), expected);
        QCOMPARE(form->topicText->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(form->topicPanel->palette().color(QPalette::Window), QColor(255, 255, 255));

        // The open title again: nothing changes.
        const QRect panel = form->topicPanel->geometry();
        // Clicking the title that is already open changes nothing, so the panel keeps its
        // geometry.
        form->OnTopicTitleClicked(0);
        QCOMPARE(form->topicPanel->geometry(), panel);

        form->OnCloseTopicClicked();
        QCOMPARE(form->OpenTopic, 255);
        QVERIFY(!form->topicPanel->isVisible());
        for (int i = 0; i < 11; ++i) QVERIFY(form->topicTitles[i]->isVisible());
        // Closing the topic puts title 0 back at its list position of 350 twips.
        QCOMPARE(form->topicTitles[0]->y(), TwipsToPixels(350));
        QVERIFY(form->commandButtons[0]->isVisible() && form->commandButtons[1]->isVisible());

        // The last title: its panel is moved up to end 140 twips above the bottom.
        form->OnTopicTitleClicked(10);
        QCOMPARE(form->topicPanel->y(), TwipsToPixels(5770 - 2175 - 140));
    }

    void clickingATitleWithTheMouseOpensIt() {
        Load();
        // The point (20, 8) is inside the label, so a real mouse click reaches the same handler as
        // OnTopicTitleClicked.
        QTest::mouseClick(form->topicTitles[2], Qt::LeftButton, {}, QPoint(20, 8));
        QCOMPARE(form->OpenTopic, 2);
    }

    void hoverPaintsTheTitleUnderThePointerRedAndBold() {
        Load();
        // (30, 8) is well inside the title, so the title takes the red, bold hover look.
        QMouseEvent inside(QEvent::MouseMove, QPointF(30, 8), QPointF(30, 8), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(form->topicTitles[3], &inside);
        QCOMPARE(form->topicTitles[3]->palette().color(QPalette::WindowText), QColor(255, 32, 32));
        QVERIFY(form->topicTitles[3]->font().bold());
        // A move at x = 0 counts as leaving the title, so it reverts to the white background text
        // colour.
        QMouseEvent edge(QEvent::MouseMove, QPointF(0, 8), QPointF(0, 8), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->topicTitles[3], &edge);
        QCOMPARE(form->topicTitles[3]->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QApplication::sendEvent(form->topicTitles[4], &inside);
        // LabelsOff clears the hover look from whichever title has it.
        form->LabelsOff();
        QVERIFY(!form->topicTitles[4]->font().bold());
        QCOMPARE(form->topicTitles[4]->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    }

    // Copy all puts HelpClipboardText on the clipboard, beeps once, shows one confirmation and
    // then accepts the dialog.
    void copyAllPutsTheWholeSetOnTheClipboardAndCloses() {
        Load();
        form->OnCommandClicked(1);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.toStdString(), HelpClipboardText(state.Help));
        QVERIFY(copied.startsWith("*** Dorvane HELP ***\r\n\r\n\r\n\r\nWHAT IS DORVANE?\r\n\r\n"));
        QCOMPARE(ui->beeps, 1);
        QCOMPARE(ui->messages, std::vector<std::string>{"\n\nCOPY TO CLIPBOARD:  OK !"});
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    void setupHelpShowsThirteenTitles() {
        // Replaces the main help with the setup help before the form is built.
        FillSetupHelp(state);
        Load();
        // The setup help has thirteen topics, so slots 0 to 12 are shown and the rest stay hidden.
        for (int i = 0; i < 20; ++i) QCOMPARE(form->topicTitles[i]->isVisible(), i < 13);
        QCOMPARE(form->topicTitles[12]->text(), QString("Stay on tray"));
    }
};

QTEST_MAIN(FormHelpTest)
#include "form_help_test.moc"

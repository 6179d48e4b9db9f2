#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/WindowRules.h"
#include "core/forms/WindowFramework.h"
#include "shell/HelpTexts.h"
#include "shell/forms/FormHelp.h"
#include "support/ScriptedUi.h"

using namespace dorvane;

class FormHelpTest : public QObject {
    Q_OBJECT

    State state;
    std::unique_ptr<testing::ScriptedUi> ui;
    std::unique_ptr<FormHelp> form;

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
        FillMainHelp(state);
    }
    void cleanup() { form.reset(); }

    void elevenTopicsShowElevenTitlesLaidOutByPitch() {
        Load();
        for (int i = 0; i < 20; ++i) {
            QLabel* title = form->Label1[i];
            QCOMPARE(title->isVisible(), i < 11);
            if (i >= 11) continue;
            QCOMPARE(title->text().toStdString(), state.Help.HelpTopicTitles[i + 1]);
            QCOMPARE(title->geometry(),
                     QRect(0, TwipsToPixels(350 + 385 * i), TwipsToPixels(9000), TwipsToPixels(300)));
            QVERIFY(title->font().underline());
            QCOMPARE(title->font().pointSize(), 11);
            QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        }
        QCOMPARE(form->size(), QSize(TwipsToPixels(9000), TwipsToPixels(5770)));
        QCOMPARE(form->palette().color(QPalette::Window), QColor(20, 60, 145));
        QVERIFY(!form->Frame1->isVisible());
        QVERIFY(!form->Shape1->isVisible());
        QCOMPARE(form->OpenTopic, 255);
        // The two buttons side by side under the list, centred, 300 twips apart.
        const QRect close = form->Command1[0]->geometry(), copy = form->Command1[1]->geometry();
        QCOMPARE(close.top(), copy.top());
        QVERIFY(close.right() < copy.left());
        QVERIFY(qAbs((close.left() + copy.right()) / 2 - form->width() / 2) <= 1);
        QVERIFY(copy.bottom() < form->height());
        QCOMPARE(form->Command1[1]->toolTip(), QString(" Copy all to clipboard "));
        QVERIFY(form->Command3->x() < 0 && form->Command3->y() < 0);
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void aTitleOpensItsTextInThePanelAndTheBackButtonClosesIt() {
        Load();
        form->Label1_Click(0);
        QCOMPARE(form->OpenTopic, 0);
        QVERIFY(form->Frame1->isVisible());
        QVERIFY(form->Shape1->isVisible());
        for (int i = 1; i < 11; ++i) QVERIFY(!form->Label1[i]->isVisible());
        QVERIFY(!form->Command1[0]->isVisible() && !form->Command1[1]->isVisible());
        QCOMPARE(form->Frame1->geometry(),
                 QRect(TwipsToPixels(600), TwipsToPixels(695), TwipsToPixels(7800), TwipsToPixels(2175)));
        QCOMPARE(form->Label1[0]->y(), TwipsToPixels(695 - 300 - 150));
        QString expected = QString::fromStdString(state.Help.HelpTopicTexts[1]);
        expected.replace("\r\n", "\n");
        QCOMPARE(form->Label2->text(), expected);
        QCOMPARE(form->Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(form->Frame1->palette().color(QPalette::Window), QColor(255, 255, 255));

        // The open title again: nothing changes.
        const QRect panel = form->Frame1->geometry();
        form->Label1_Click(0);
        QCOMPARE(form->Frame1->geometry(), panel);

        form->Command2_Click();
        QCOMPARE(form->OpenTopic, 255);
        QVERIFY(!form->Frame1->isVisible());
        for (int i = 0; i < 11; ++i) QVERIFY(form->Label1[i]->isVisible());
        QCOMPARE(form->Label1[0]->y(), TwipsToPixels(350));
        QVERIFY(form->Command1[0]->isVisible() && form->Command1[1]->isVisible());

        // The last title: its panel is moved up to end 140 twips above the bottom.
        form->Label1_Click(10);
        QCOMPARE(form->Frame1->y(), TwipsToPixels(5770 - 2175 - 140));
    }

    void clickingATitleWithTheMouseOpensIt() {
        Load();
        QTest::mouseClick(form->Label1[2], Qt::LeftButton, {}, QPoint(20, 8));
        QCOMPARE(form->OpenTopic, 2);
    }

    void hoverPaintsTheTitleUnderThePointerRedAndBold() {
        Load();
        QMouseEvent inside(QEvent::MouseMove, QPointF(30, 8), QPointF(30, 8), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(form->Label1[3], &inside);
        QCOMPARE(form->Label1[3]->palette().color(QPalette::WindowText), QColor(255, 32, 32));
        QVERIFY(form->Label1[3]->font().bold());
        QMouseEvent edge(QEvent::MouseMove, QPointF(0, 8), QPointF(0, 8), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->Label1[3], &edge);
        QCOMPARE(form->Label1[3]->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QApplication::sendEvent(form->Label1[4], &inside);
        form->LabelsOff();
        QVERIFY(!form->Label1[4]->font().bold());
        QCOMPARE(form->Label1[4]->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    }

    void copyAllPutsTheWholeSetOnTheClipboardAndCloses() {
        Load();
        form->Command1_Click(1);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.toStdString(), HelpClipboardText(state.Help));
        QVERIFY(copied.startsWith("*** Dorvane HELP ***\r\n\r\n\r\n\r\nWHAT IS DORVANE?\r\n\r\n"));
        QCOMPARE(ui->beeps, 1);
        QCOMPARE(ui->messages, std::vector<std::string>{"\n\nCOPY TO CLIPBOARD:  OK !"});
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    void setupHelpShowsThirteenTitles() {
        FillSetupHelp(state);
        Load();
        for (int i = 0; i < 20; ++i) QCOMPARE(form->Label1[i]->isVisible(), i < 13);
        QCOMPARE(form->Label1[12]->text(), QString("Stay on tray"));
    }
};

QTEST_MAIN(FormHelpTest)
#include "form_help_test.moc"

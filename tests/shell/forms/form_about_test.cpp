/*
 * Drives the about box through the Qt test runner. A State built around one background colour sets
 * the box's colours. FormAbout is given the system name and README path directly, and its OpenUrl
 * and MinimizeMain hooks are replaced so link clicks can be observed. The slots check the texts,
 * their colours and fit, what a link click opens and closes, and that showing the box beeps
 * through the handler set with SetBeepHandler.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "core/WindowRules.h"
#include "core/forms/WindowFramework.h"
#include "shell/forms/FormAbout.h"

using namespace dorvane;

class FormAboutTest : public QObject {
    Q_OBJECT

    static State WithBackground(Color background) {
        // The text colour is derived by the program's own rule, and the button face is fixed so
        // the button colour can be compared.
        State state;
        state.Look.BackgroundColor = background;
        state.Look.BackgroundTextColor = BackgroundTextColorFor(background);
        state.Look.ButtonFaceColor = Rgb(212, 208, 200);
        return state;
    }

  private slots:
    // The beep handler is reset after each slot, so the counting lambda never outlives the counter
    // it captures.
    void cleanup() { SetBeepHandler(nullptr); }

    void showsThePlatformLineAndItsTexts() {
        const State state = WithBackground(Rgb(167, 187, 184));
        // The platform name and README path are passed in, so the texts do not depend on the
        // machine running the test.
        FormAbout about(state, "Debian GNU/Linux 12 (bookworm)", "/x/README.md");
        QCOMPARE(about.windowTitle(), QString("About Dorvane v7.1"));
        QCOMPARE(about.subtitleLabel->text(), QString("Privacy Management Tools"));
        QCOMPARE(about.platformLabel->text(), QString("Current O.S. is Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(about.linkCaptions[0]->text(), QString("E-Mail:  "));
        QCOMPARE(about.linkCaptions[1]->text(), QString("Homepage:  "));
        QCOMPARE(about.okButton->text(), QString("OK"));
        QVERIFY(!about.noticeLabels[0]->text().isEmpty() && !about.noticeLabels[1]->text().isEmpty());
        QCOMPARE(about.palette().color(QPalette::Window), QColor(167, 187, 184));
        QCOMPARE(ButtonColor(about.okButton), Rgb(212, 208, 200));
        QVERIFY(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Texts that have to fit do.
        for (QLabel* label :
             {about.subtitleLabel, about.noticeLabels[0], about.noticeLabels[1], about.platformLabel})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
    }

    void linkColoursFollowTheBackground() {
        // A light background gives blue links; Blue 3, whose components sum to 225, gives yellow.
        const std::pair<Color, QColor> cases[] = {
            {Rgb(167, 187, 184), QColor(0, 0, 192)},
            {Rgb(20, 60, 145), QColor(255, 255, 64)},
        };
        for (const auto& [background, link] : cases) {
            const State state = WithBackground(background);
            FormAbout about(state, "X", "");
            // Every label other than the links must use the text colour derived from the
            // background.
            const QColor text = ToQColor(state.Look.BackgroundTextColor);
            for (QLabel* label : about.linkLabels) {
                QCOMPARE(label->palette().color(QPalette::WindowText), link);
                QCOMPARE(label->palette().color(QPalette::Window), ToQColor(background));
                QVERIFY(label->font().underline());
            }
            for (QLabel* label : {about.subtitleLabel, about.noticeLabels[0], about.noticeLabels[1],
                                  about.linkCaptions[0], about.linkCaptions[1], about.platformLabel})
                QCOMPARE(label->palette().color(QPalette::WindowText), text);
        }
    }

    void bothLinksOpenTheReadmeCloseTheBoxAndMinimiseTheMainWindow() {
        const State state = WithBackground(Rgb(167, 187, 184));
        // Both link labels must open the same README.
        for (int link : {0, 1}) {
            FormAbout about(state, "X", "/opt/dorvane/README.md");
            QList<QUrl> opened;
            bool hiddenWhenOpened = false;
            int minimised = 0;
            // The hook records whether the box was already hidden when the URL was opened, and
            // reports success.
            about.OpenUrl = [&](const QUrl& url) {
                hiddenWhenOpened = !about.isVisible();
                opened << url;
                return true;
            };
            about.MinimizeMain = [&] { ++minimised; };
            about.show();
            QTest::mouseClick(about.linkLabels[link], Qt::LeftButton);
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile("/opt/dorvane/README.md")});
            // The box must be hidden before the URL is opened, not after.
            QVERIFY(hiddenWhenOpened);
            QCOMPARE(minimised, 1);
            QVERIFY(!about.isVisible());
        }
        // Without a README nothing is opened, and the box still closes.
        FormAbout about(state, "X", "");
        bool openedAny = false;
        // The assignment sets the flag and returns true, so the hook still reports success.
        about.OpenUrl = [&](const QUrl&) { return openedAny = true; };
        about.show();
        // Called directly: with no README path nothing may be opened, yet the box still closes.
        about.OnLinkClicked(1);
        QVERIFY(!openedAny);
        QVERIFY(!about.isVisible());
    }

    void comingIntoSightBeeps() {
        int beeps = 0;
        SetBeepHandler([&] { ++beeps; });
        const State state = WithBackground(Rgb(167, 187, 184));
        FormAbout about(state, "X", "");
        about.show();
        // QTRY_COMPARE keeps processing events until the count matches, since the beep may come
        // after show returns. Each new showing beeps again.
        QTRY_COMPARE(beeps, 1);
        about.hide();
        about.show();
        QTRY_COMPARE(beeps, 2);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FormAboutTest)
#include "form_about_test.moc"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include "core/VisibleName.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Color.h"

using namespace dorvane;

namespace {

bool OnTop(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void MoveMouse(QWidget* target, QPoint position) {
    QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(target->mapToGlobal(position)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

}  // namespace

class WindowFrameworkTest : public QObject {
    Q_OBJECT

  private slots:
    void topmostActsOnlyOnTheWindowOfItsCode() {
        QWidget message;
        message.setObjectName("FormMessage");
        QWidget enter;
        enter.setObjectName("FormEnter");

        for (int code : {9, 24, 0, -1, 12345}) SetFormTopmost(code, Topmost::On);
        SetFormTopmost(15, Topmost::Off);
        QVERIFY(!OnTop(message));
        QVERIFY(!OnTop(enter));

        SetFormTopmost(15, Topmost::On);
        QVERIFY(OnTop(message));
        QVERIFY(!OnTop(enter));

        // Off on a shown window would re-create it: it keeps its place until it is hidden.
        message.show();
        SetFormTopmost(15, Topmost::Off);
        QVERIFY(OnTop(message));
        QVERIFY(message.isVisible());
        message.hide();
        SetFormTopmost(15, Topmost::Off);
        QVERIFY(!OnTop(message));

        // On for a window already shown re-creates it on top and keeps it shown.
        enter.show();
        SetFormTopmost(12, Topmost::On);
        QVERIFY(OnTop(enter));
        QVERIFY(enter.isVisible());
    }

    void cursorTestsCountTheCaptionOfMainSizeWindowsAsOutside() {
        QWidget window;
        window.setGeometry(100, 200, 300, 150);
        window.show();
        const QRect frame = window.frameGeometry();
        const QPoint topLeft = frame.topLeft();
        const int width = frame.width();
        const int height = frame.height();
        struct Case {
            QPoint cursor;
            bool overDialog;
            bool overForm;
        };
        const Case cases[] = {
            {topLeft, true, false},
            {topLeft + QPoint(10, 46), true, false},
            {topLeft + QPoint(10, 47), true, true},
            {topLeft + QPoint(width, height), true, true},
            {topLeft + QPoint(width + 1, 60), false, false},
            {topLeft + QPoint(-1, 60), false, false},
            {topLeft + QPoint(10, height + 1), false, false},
        };
        for (const Case& c : cases) {
            QCOMPARE(IsCursorOverDialog(&window, c.cursor), c.overDialog);
            QCOMPARE(IsCursorOverForm(&window, c.cursor), c.overForm);
        }
    }

    void hoverPaintsOneButtonAndResetsTheOthers() {
        const Color rest = Rgb(240, 240, 240);
        const Color hover = Rgb(255, 255, 248);
        QWidget window;
        window.setGeometry(50, 50, 300, 200);
        auto* yes = new QPushButton("Yes", &window);
        yes->setGeometry(10, 150, 80, 25);
        auto* no = new QPushButton("No", &window);
        no->setGeometry(200, 150, 80, 25);
        auto* label = new QLabel("text", &window);
        label->setGeometry(10, 10, 280, 100);
        HoverGroup hover_(&window, rest, hover);
        hover_.AddButton(yes);
        hover_.AddButton(no);
        hover_.AddResetArea(label);
        QCOMPARE(hover_.LeaveCheckTimer().interval(), 500);
        QVERIFY(hover_.LeaveCheckTimer().isActive());
        window.show();
        hover_.ResetAll();
        QCOMPARE(ButtonColor(yes), rest);

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(yes, &enter);
        QCOMPARE(ButtonColor(yes), hover);
        QCOMPARE(ButtonColor(no), rest);

        // A move that reaches the window over the other button moves the highlight there.
        MoveMouse(&window, no->geometry().center());
        QCOMPARE(ButtonColor(yes), rest);
        QCOMPARE(ButtonColor(no), hover);

        MoveMouse(label, QPoint(20, 20));
        QCOMPARE(ButtonColor(no), rest);

        hover_.HoverOver(yes);
        MoveMouse(&window, QPoint(150, 130));  // the bare background
        QCOMPARE(ButtonColor(yes), rest);

        // The timer's check leaves the highlight while the cursor is inside, and resets it outside.
        hover_.HoverOver(no);
        hover_.ResetIfCursorOutside(window.frameGeometry().center());
        QCOMPARE(ButtonColor(no), hover);
        hover_.ResetIfCursorOutside(window.frameGeometry().bottomRight() + QPoint(5, 5));
        QCOMPARE(ButtonColor(no), rest);
    }

    void buttonColourIsWrittenOnlyWhenItChanges() {
        QPushButton button("OK");
        QVERIFY(PaintButtonColor(&button, Rgb(1, 2, 3)));
        QVERIFY(!PaintButtonColor(&button, Rgb(1, 2, 3)));
        QVERIFY(PaintButtonColor(&button, Rgb(1, 2, 4)));
        QCOMPARE(ButtonColor(&button), Rgb(1, 2, 4));
        // A picture button (any other widget) fills its background instead.
        QLabel picture;
        QVERIFY(PaintButtonColor(&picture, Rgb(9, 8, 7)));
        QVERIFY(picture.autoFillBackground());
        QCOMPARE(picture.palette().color(QPalette::Window), QColor(9, 8, 7));
    }

    void windowColoursUseTheRedLowByte() {
        QWidget window;
        QLabel label(&window);
        PaintWindow(&window, Rgb(167, 187, 184));
        PaintText(&label, Rgb(255, 255, 255));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(167, 187, 184));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(FromQColor(QColor(1, 2, 3)), Rgb(1, 2, 3));
    }

    void placementIsInTwips() {
        QWidget parent;
        QWidget child(&parent);
        PlaceTwips(&child, 30, -1000, 4140, 435);
        QCOMPARE(child.geometry(), QRect(2, -67, 276, 29));
    }

    void lockDisablesTheControlsAndRestoresThem() {
        QWidget window;
        auto* ok = new QPushButton("OK", &window);
        auto* off = new QPushButton("Off", &window);
        off->setEnabled(false);
        auto* edit = new QLineEdit(&window);
        {
            ControlsLock lock(&window);
            QVERIFY(!ok->isEnabled());
            QVERIFY(!edit->isEnabled());
            QVERIFY(!window.isEnabled());
        }
        QVERIFY(window.isEnabled());
        QVERIFY(ok->isEnabled());
        QVERIFY(edit->isEnabled());
        QVERIFY(!off->isEnabled());
    }

    void textCrossesToBytesInWindows1252() {
        const std::string bytes = "caf\xE9 \x80 \x81";
        const QString text = BytesToQString(bytes);
        QCOMPARE(text, QString::fromUtf8("caf\u00E9 \u20AC \u0081"));
        std::string back = "untouched";
        QVERIFY(QStringToBytes(text, back));
        QCOMPARE(back, bytes);
        back = "untouched";
        QVERIFY(!QStringToBytes(QString::fromUtf8("\u0100"), back));
        QVERIFY(!QStringToBytes(QString::fromUtf8("a\U0001F600"), back));
        QCOMPARE(back, std::string("untouched"));

        Windows1252Validator validator;
        QString typed = QString::fromUtf8("na\u00EFve");
        int pos = 0;
        QCOMPARE(validator.validate(typed, pos), QValidator::Acceptable);
        typed = QString::fromUtf8("\u03A9");
        QCOMPARE(validator.validate(typed, pos), QValidator::Invalid);
    }

    // A shown text reads each well-formed UTF-8 sequence as UTF-8 (the names in it are the file
    // system's bytes) and each other byte as its Windows-1252 character (the program's own signs,
    // names in another encoding), so that one name out of UTF-8 does not garble the rest.
    void shownTextReadsNamesAsOnDisk_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8 name") << QByteArray(
                                           "Gr\xC3\xBC\xC3\x9F"
                                           "e \xC3\xB1.txt")
                                    << QString::fromUtf8("Gr\u00FC\u00DFe \u00F1.txt");
        QTest::newRow("three and four bytes")
            << QByteArray("\xE2\x82\xAC \xF0\x9F\x98\x80") << QString::fromUtf8("\u20AC \U0001F600");
        QTest::newRow("program sign beside a UTF-8 name")
            << QByteArray(
                   "FOLDER N\xB0 2: Gr\xC3\xBC\xC3\x9F"
                   "e")
            << QString::fromUtf8("FOLDER N\u00B0 2: Gr\u00FC\u00DFe");
        QTest::newRow("Latin-1 name") << QByteArray("caf\xE9.txt") << QString::fromUtf8("caf\u00E9.txt");
        QTest::newRow("sequence cut short") << QByteArray("a\xC3") << QString::fromUtf8("a\u00C3");
        QTest::newRow("lead byte then ASCII")
            << QByteArray("\xE2\x82x") << QString::fromUtf8("\u00E2\u201Ax");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString::fromUtf8("\u00C0\u00AF");
        // The no-break space its middle byte shows as passes for a blank: written out.
        QTest::newRow("surrogate half")
            << QByteArray("\xED\xA0\x80") << QString::fromUtf8("\u00ED<U+00A0>\u20AC");
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf8("\u00F4\uFFFD\u20AC\u20AC");
        QTest::newRow("byte Windows-1252 leaves undefined")
            << QByteArray("x\x81y") << QString::fromUtf8("x\uFFFDy");
        QTest::newRow("lines") << QByteArray("\n\nOK !") << QString("\n\nOK !");
    }
    void shownTextReadsNamesAsOnDisk() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(ShownTextToQString(bytes.toStdString()), shown);
        // A title is one line: its line breaks are written out, as in a name.
        QCOMPARE(WindowTitleText(bytes.toStdString()), QString(shown).replace("\n", "<U+000A>"));
    }

    // A name alone, as a list shows it: every character that would pass for another written out,
    // text that reads as a written-out character written out where it opens, blanks at its end
    // written out, and a name that is not UTF-8 (its bytes shown through Windows-1252) marked.
    void aShownNameCannotPassForAnother_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QByteArray("notes.txt") << QString("notes.txt") << QString("notes.txt");
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.txt") << QString::fromUtf8("caf\u00E9.txt")
                               << QString::fromUtf8("caf\u00E9.txt");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9.txt") << QString::fromUtf8("caf\u00E9.txt")
                                   << QString::fromUtf8("caf\u00E9.txt <not UTF-8>");
        QTest::newRow("real override") << QByteArray(
                                              "a\xE2\x80\xAE"
                                              "b")
                                       << QString("a<U+202E>b") << QString("a<U+202E>b");
        QTest::newRow("override written as text")
            << QByteArray("a<U+202E>b") << QString("a<U+003C>U+202E>b") << QString("a<U+003C>U+202E>b");
        QTest::newRow("mark written as text")
            << QByteArray("x <not UTF-8>") << QString("x <U+003C>not UTF-8>")
            << QString("x <U+003C>not UTF-8>");
        QTest::newRow("format character") << QByteArray(
                                                 "sum\xD8\x80"
                                                 "1")
                                          << QString("sum<U+0600>1") << QString("sum<U+0600>1");
        QTest::newRow("no-break space") << QByteArray(
                                               "a\xC2\xA0"
                                               "b")
                                        << QString("a<U+00A0>b") << QString("a<U+00A0>b");
        QTest::newRow("trailing blanks")
            << QByteArray("a.txt  ") << QString("a.txt  ") << QString("a.txt<U+0020><U+0020>");
    }
    void aShownNameCannotPassForAnother() {
        QFETCH(QByteArray, name);
        QFETCH(QString, row);
        QFETCH(QString, file);
        QCOMPARE(ShownNameToQString(name.toStdString()), row);
        QCOMPARE(ShownFileNameToQString(name.toStdString()), file);
    }

    // A name the engine wrote out into a message is shown as it was written out, not a second time.
    void aNameWrittenOutIntoAMessageIsShownAsItIs() {
        const std::string shown = VisibleName("a\xE2\x80\xAE<U+202E>\xC2\xA0 ");
        QCOMPARE(ShownTextToQString("\n\n" + shown + " ALREADY EXISTS."),
                 QString("\n\na<U+202E><U+003C>U+202E><U+00A0><U+0020> ALREADY EXISTS."));
    }

    // A window with no title of its own shows the program's name, never the program file's.
    void aBlankTitleIsTheProgramsName() {
        QCOMPARE(WindowTitleText(""), QString("Dorvane"));
        QCOMPARE(WindowTitleText("   "), QString("Dorvane"));
        QCOMPARE(WindowTitleText(" 3 files"), QString(" 3 files"));
    }
};

QTEST_MAIN(WindowFrameworkTest)
#include "window_framework_test.moc"

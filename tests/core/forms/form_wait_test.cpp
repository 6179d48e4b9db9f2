/*
 * Tests for the waiting window in its Strip and Box styles, and for the cell progress bar.
 * FormWait is built from the state and its dialog part: style, text, centre point in twips and a
 * scale fraction. ShowPercentage shows the scaled value and writes a value back into its argument.
 * PBarControl lays out rows of cells on a host widget from the look's BarWidth; Initialize must
 * come before PaintBar(type, colour, value, maximum). init replaces the whole state before each
 * test.
 */
#include <QLabel>
#include <QtTest>

#include "core/State.h"
#include "core/forms/FormWait.h"
#include "core/forms/PBarControl.h"
#include "core/forms/WindowFramework.h"

using namespace dorvane;

// Holds its own State by value, so no test sees another's settings.
class FormWaitTest : public QObject {
    Q_OBJECT

    State state;

    // Indices of the cells that are not hidden, in order, which is how lit cells are counted.
    std::vector<int> ShownCells(const std::array<QWidget*, BarCellTotal>& row) {
        std::vector<int> shown;
        for (int i = 0; i < BarCellTotal; ++i) {
            if (!row[i]->isHidden()) shown.push_back(i);
        }
        return shown;
    }
    // Inclusive range, so Range(0, 29) holds 30 indices.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> cells;
        for (int i = first; i <= last; ++i) cells.push_back(i);
        return cells;
    }

  private slots:
    void init() { state = State(); }

    void stripShowsTheScaledPercentage() {
        state.Dialog.WaitStyle = WaitWindowStyle::Strip;
        state.Dialog.WaitText = "Encrypting...";
        state.Dialog.WaitCentreX = 6000;
        state.Dialog.WaitCentreY = 4500;
        state.Dialog.WaitScaleNum = 1;
        state.Dialog.WaitScaleDen = 3;
        FormWait form(state, state.Dialog);
        form.show();
        QCOMPARE(form.waitTextLabel->text(), QString("Encrypting..."));
        QCOMPARE(form.percentageLabel->text(), QString());
        // Strip size is 4140 by 435 twips.
        QCOMPARE(form.size(), QSize(TwipsToPixels(4140), TwipsToPixels(435)));
        // Placed around the given centre: half width 2070, half height 217 (435 / 2 truncated).
        QCOMPARE(form.pos(), QPoint(TwipsToPixels(6000 - 2070), TwipsToPixels(4500 - 217)));
        // No caption shows; the task bar still names the program, never the program file.
        QCOMPARE(form.windowTitle(), QString("Dorvane"));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(form.waitTextLabel->palette().color(QPalette::WindowText), QColor(Qt::black));

        long percent = 100;
        // 100 scaled by 1/3 shows " 33 %", with a leading space.
        form.ShowPercentage(percent);
        QCOMPARE(form.percentageLabel->text(), QString(" 33 %"));
        // The argument comes back at 100.
        QCOMPARE(percent, 100L);

        // No wiping follows: whatever was passed, the phase reaches 100.
        state.Settings.ErasingStandard = 0;
        state.Dialog.WaitScaleNum = 1;
        state.Dialog.WaitScaleDen = 1;
        // With no wiping, a value of 40 comes back as 100 and the label shows " 100 %".
        percent = 40;
        form.ShowPercentage(percent);
        QCOMPARE(percent, 100L);
        QCOMPARE(form.percentageLabel->text(), QString(" 100 %"));
    }

    void boxShowsTheProgramNameAndText() {
        state.Look.BackgroundColor = Rgb(1, 2, 3);
        state.Dialog.WaitStyle = WaitWindowStyle::Box;
        state.Dialog.WaitText = "Closing folder";
        state.Dialog.WaitCentreX = 6000;
        state.Dialog.WaitCentreY = 4500;
        FormWait form(state, state.Dialog);
        form.show();
        QCOMPARE(form.windowTitle(), QString("Dorvane"));
        QVERIFY(form.percentageLabel->isHidden());
        QCOMPARE(form.waitTextLabel->text(), QString("Closing folder"));
        QCOMPARE(form.waitTextLabel->alignment(), Qt::AlignCenter);
        // Text box at 500 by 400 twips inside the window, 4140 by 385 twips, centred.
        QCOMPARE(form.waitTextLabel->geometry(),
                 QRect(TwipsToPixels(500), TwipsToPixels(400), TwipsToPixels(4140), TwipsToPixels(385)));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(1, 2, 3));
        // The box style has no close button.
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // The box is placed with offsets of 2570 and 817 twips from the centre.
        QCOMPARE(form.pos(), QPoint(TwipsToPixels(6000 - 2570), TwipsToPixels(4500 - 817)));
    }

    void barLightsTheCellsOfTheHostWidth() {
        // 8670 twips holds 30 cells of 285 twips after a 30-twip lead, hence Range(0, 29) below.
        state.Look.BarWidth = 8670;
        QWidget host;
        PBarControl bar(state.Look, &host);
        bar.Initialize();
        // No type is current until the first PaintBar.
        QCOMPARE(bar.CurrentBarType(), -1);
        QCOMPARE(ButtonColor(bar.firstBarCells[7]), state.Look.ButtonFaceColor);
        host.show();

        // A value of 0 still lights cell 0.
        bar.PaintBar(0, Rgb(0, 0, 128), 0, 100);
        QCOMPARE(ShownCells(bar.firstBarCells), Range(0, 0));
        QCOMPARE(bar.firstBarCells[0]->palette().color(QPalette::Window), QColor(0, 0, 128));
        // Cell 3 starts at 30 + 3 × 285 twips; a single row is 340 twips tall.
        QCOMPARE(bar.firstBarCells[3]->geometry(),
                 QRect(TwipsToPixels(30 + 3 * 285), 0, bar.firstBarCells[3]->width(), TwipsToPixels(340)));

        bar.PaintBar(0, Rgb(0, 0, 128), 100, 100);
        QCOMPARE(ShownCells(bar.firstBarCells), Range(0, 29));
        QVERIFY(ShownCells(bar.secondBarCells).empty());

        // A smaller value hides nothing.
        bar.PaintBar(0, Rgb(0, 0, 128), 10, 100);
        QCOMPARE(ShownCells(bar.firstBarCells), Range(0, 29));

        // The other type lays its row out on top, starts again at cell 0 and keeps the first row below.
        bar.PaintBar(1, Rgb(220, 0, 0), 50, 100);
        QCOMPARE(bar.CurrentBarType(), 1);
        // 50 of 100 over 30 cells lights 15 cells, 0 to 14.
        QCOMPARE(ShownCells(bar.secondBarCells), Range(0, 14));
        QCOMPARE(ShownCells(bar.firstBarCells), Range(0, 29));
        // With both rows up, each takes half of the 340 twips: the second row on top, the first
        // row below it from 170 twips.
        QCOMPARE(bar.firstBarCells[0]->y(), TwipsToPixels(170));
        QCOMPARE(bar.secondBarCells[0]->y(), 0);
        QCOMPARE(bar.secondBarCells[0]->height(), TwipsToPixels(170));

        // Back to type 0: its row is laid out again and lit from the start.
        bar.PaintBar(0, Rgb(0, 0, 128), 20, 100);
        // 20 of 100 over 30 cells lights 6 cells, 0 to 5; the other row is cleared.
        QCOMPARE(ShownCells(bar.firstBarCells), Range(0, 5));
        QVERIFY(ShownCells(bar.secondBarCells).empty());
    }

    void barNeverAddressesACellBeyondTheLast() {
        state.Look.BarWidth = 30 + 285 * 70;  // wider than the 50 cells
        QWidget host;
        PBarControl bar(state.Look, &host);
        bar.Initialize();
        host.show();
        bar.PaintBar(0, Rgb(0, 0, 128), 5, 0);  // a maximum of 0 counts as done
        // Lighting stops at cell 49, the last of the 50 cells, although the width would fit 70.
        QCOMPARE(ShownCells(bar.firstBarCells), Range(0, 49));
    }
};

QTEST_MAIN(FormWaitTest)
#include "form_wait_test.moc"

/*
 * Holds two rows of BarCellTotal hidden cell widgets and reveals them as BarProgress reports
 * progress. Initialize resets the progress record and paints every cell and the control in the
 * button face colour. PaintBar asks BarProgress for a step: on a relayout the row of that bar type
 * is re-placed and recoloured, and then that row's cells from First to Last are shown. Painter
 * hands out a closure that forwards to PaintBar while the control exists.
 */
#include "core/forms/PBarControl.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/forms/WindowFramework.h"
#include "core/state/Color.h"
#include "core/state/Look.h"

namespace dorvane {

PBarControl::PBarControl(const Look& look, QWidget* parent) : QWidget(parent), look_(look) {
    setObjectName("PBarControl");
    for (int i = 0; i < BarCellTotal; ++i) {
        firstBarCells[i] = new QWidget(this);
        secondBarCells[i] = new QWidget(this);
        firstBarCells[i]->hide();
        secondBarCells[i]->hide();
    }
}

void PBarControl::Initialize() {
    progress_.Initialize();
    for (int i = 0; i < BarCellTotal; ++i) {
        PaintControlBack(firstBarCells[i], look_.ButtonFaceColor);
        PaintControlBack(secondBarCells[i], look_.ButtonFaceColor);
        QCoreApplication::processEvents();
    }
    PaintControlBack(this, look_.ButtonFaceColor);
}

ProgressBarPainter PBarControl::Painter() {
    // The closure holds a QPointer, so calls made after the bar is destroyed find it null and
    // paint nothing.
    return [bar = QPointer<PBarControl>(this)](int barType, Color barColor, long value, long maximum) {
        if (bar) bar->PaintBar(barType, barColor, value, maximum);
    };
}

void PBarControl::PaintBar(int barType, Color barColor, long value, long maximum) {
    const BarStep step = progress_.Paint(barType, value, maximum, look_.BarWidth);
    const long segment = look_.BarSegmentHeight;
    if (step.Relayout) {
        for (int i = 0; i < BarCellTotal; ++i) {
            const long left = BarCellLeft(i);
            // A type 0 bar fills both segments' height. Any other type takes the top segment and
            // pushes the type 0 cells down one segment: with a 120-twip segment, type 0 cells are
            // 240 high and then start at 120.
            if (barType == 0) {
                firstBarCells[i]->hide();
                secondBarCells[i]->hide();
                PlaceTwips(firstBarCells[i], left, 0, BarCellWidth, 2 * segment);
                PaintControlBack(firstBarCells[i], barColor);
            } else {
                secondBarCells[i]->hide();
                PlaceTwips(secondBarCells[i], left, 0, BarCellWidth, segment);
                PaintControlBack(secondBarCells[i], barColor);
                // The row of type 0 drops below the new one and stays as it was.
                firstBarCells[i]->move(firstBarCells[i]->x(), TwipsToPixels(segment));
            }
        }
    }
    if (!step.Show) return;
    auto& row = barType == 0 ? firstBarCells : secondBarCells;
    // The range is First to Last inclusive, with events processed after each cell so the cells
    // appear one by one.
    for (long i = step.First; i <= step.Last; ++i) {
        row[static_cast<size_t>(i)]->show();
        QCoreApplication::processEvents();
    }
}

}  // namespace dorvane

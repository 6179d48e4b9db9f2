#include "core/forms/PBarControl.h"

#include <QCoreApplication>

#include "core/forms/WindowFramework.h"

namespace dorvane {

PBarControl::PBarControl(const Look& look, QWidget* parent) : QWidget(parent), look_(look) {
    setObjectName("PBarControl");
    for (int i = 0; i < BarCellTotal; ++i) {
        Picture1[i] = new QWidget(this);
        Picture2[i] = new QWidget(this);
        Picture1[i]->hide();
        Picture2[i]->hide();
    }
}

void PBarControl::Initialize() {
    progress_.Initialize();
    for (int i = 0; i < BarCellTotal; ++i) {
        PaintControlBack(Picture1[i], look_.ButtonFaceColor);
        PaintControlBack(Picture2[i], look_.ButtonFaceColor);
        QCoreApplication::processEvents();
    }
    PaintControlBack(this, look_.ButtonFaceColor);
}

void PBarControl::PaintBar(int barType, Color barColor, long value, long maximum) {
    const BarStep step = progress_.Paint(barType, value, maximum, look_.BarWidth);
    const long segment = look_.BarSegmentHeight;
    if (step.Relayout) {
        for (int i = 0; i < BarCellTotal; ++i) {
            const long left = BarCellLeft(i);
            if (barType == 0) {
                Picture1[i]->hide();
                Picture2[i]->hide();
                PlaceTwips(Picture1[i], left, 0, BarCellWidth, 2 * segment);
                PaintControlBack(Picture1[i], barColor);
            } else {
                Picture2[i]->hide();
                PlaceTwips(Picture2[i], left, 0, BarCellWidth, segment);
                PaintControlBack(Picture2[i], barColor);
                // The row of type 0 drops below the new one and stays as it was.
                Picture1[i]->move(Picture1[i]->x(), TwipsToPixels(segment));
            }
        }
    }
    if (!step.Show) return;
    auto& row = barType == 0 ? Picture1 : Picture2;
    for (long i = step.First; i <= step.Last; ++i) {
        row[static_cast<size_t>(i)]->show();
        QCoreApplication::processEvents();
    }
}

}  // namespace dorvane

#pragma once
// Button pictures more than one feature's windows show, drawn at run time.

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

namespace dorvane {

// Two sheets, one over the other: copy to the clipboard.
QPixmap DrawCopyPicture(QSize size);
// An arrow turning back: close and go back.
QPixmap DrawBackPicture(QSize size);
// A left-pointing arrow filling r: back to the window before.
void PaintBackArrow(QPainter& p, const QRectF& r, const QColor& colour);
// A transparent canvas of size logical pixels at the screen's pixel ratio.
QPixmap PictureCanvas(QSize size);

}  // namespace dorvane

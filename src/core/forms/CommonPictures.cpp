/*
 * Draws button pictures with QPainter on transparent pixmaps: PictureCanvas makes a canvas at the
 * screen's pixel ratio, and both Draw functions paint on it in fractions of the requested size, so
 * the shapes scale to any size.
 */
#include "core/forms/CommonPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace dorvane {

QPixmap PictureCanvas(QSize size) {
    // Without a QGuiApplication instance, qApp is null and ratio 1 is used; at ratio 2 a 16x16
    // request gets a 32x32 backing pixmap that is still laid out as 16x16.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void PaintBackArrow(QPainter& p, const QRectF& r, const QColor& colour) {
    QPainterPath arrow;
    arrow.moveTo(r.left() + r.width() * 0.15, r.center().y());
    arrow.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.15);
    arrow.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.38);
    arrow.lineTo(r.right() - r.width() * 0.15, r.top() + r.height() * 0.38);
    arrow.lineTo(r.right() - r.width() * 0.15, r.bottom() - r.height() * 0.38);
    arrow.lineTo(r.left() + r.width() * 0.5, r.bottom() - r.height() * 0.38);
    arrow.lineTo(r.left() + r.width() * 0.5, r.bottom() - r.height() * 0.15);
    arrow.closeSubpath();
    p.fillPath(arrow, colour);
}

QPixmap DrawCopyPicture(QSize size) {
    QPixmap pixmap = PictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s(size);
    p.setPen(QPen(QColor(70, 70, 70), 1));
    // The grey back sheet sits at 14% across and 8% down; the white front one is shifted 22%
    // across and 17.6% down. It is drawn second, so it covers the back sheet.
    for (const qreal shift : {0.0, 0.22}) {
        p.setBrush(shift == 0.0 ? QColor(225, 225, 225) : Qt::white);
        const QRectF sheet(s.width() * (0.14 + shift), s.height() * (0.08 + shift * 0.8), s.width() * 0.5,
                           s.height() * 0.64);
        p.drawRect(sheet);
    }
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int line = 1; line <= 3; ++line) {
        // The lines fall at 46%, 58% and 70% of the height, within the front sheet's area.
        const qreal y = s.height() * (0.34 + line * 0.12);
        p.drawLine(QPointF(s.width() * 0.44, y), QPointF(s.width() * 0.78, y));
    }
    return pixmap;
}

QPixmap DrawBackPicture(QSize size) {
    QPixmap pixmap = PictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s(size);
    QPen pen(QColor(30, 90, 170), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath turn;
    turn.moveTo(s.width() * 0.28, s.height() * 0.36);
    turn.lineTo(s.width() * 0.62, s.height() * 0.36);
    // The stroke runs right along the top, curves down the right side, and comes back to 40%
    // width; the two lines after it draw the arrow head at the start point.
    turn.cubicTo(s.width() * 0.92, s.height() * 0.36, s.width() * 0.92, s.height() * 0.84, s.width() * 0.62,
                 s.height() * 0.84);
    turn.lineTo(s.width() * 0.4, s.height() * 0.84);
    p.drawPath(turn);
    p.drawLine(QPointF(s.width() * 0.28, s.height() * 0.36), QPointF(s.width() * 0.44, s.height() * 0.18));
    p.drawLine(QPointF(s.width() * 0.28, s.height() * 0.36), QPointF(s.width() * 0.44, s.height() * 0.54));
    return pixmap;
}

}  // namespace dorvane

/*
 * Paints button pictures at run time into transparent pixmaps, with antialiasing, inside a
 * rectangle inset 1 pixel from the pixmap's edge. Encode and Decode share one padlock: closed and
 * red, or open and green with the shackle shifted. Erase is a red cross, Help a large question
 * mark, and Back comes from the common pictures. The recycle-bin picture is a can whose contents,
 * colours and strike-through depend on its state.
 */
#include "fileenc/forms/EncryptionPictures.h"

#include <QPainter>
#include <QPainterPath>

#include "core/forms/CommonPictures.h"

namespace dorvane {

namespace {

// Transparent, so the button's face colour shows around the drawing.
QPixmap Blank(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Padlock(QPainter& p, const QRectF& r, bool open) {
    // Proportions of the rectangle: for a 100-pixel square, the body runs x 20–80, y 45–95, and
    // the shackle x 30–70, y 10–70.
    const QRectF body(r.left() + r.width() * 0.2, r.top() + r.height() * 0.45, r.width() * 0.6,
                      r.height() * 0.5);
    const QRectF shackle(r.left() + r.width() * 0.3, r.top() + r.height() * 0.1, r.width() * 0.4,
                         r.height() * 0.6);
    p.setPen(QPen(QColor(60, 60, 60), r.width() * 0.08));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 180·16 draws the upper half. When open, the
    // shackle moves 22% right and 5% up.
    p.drawArc(open ? shackle.translated(r.width() * 0.22, -r.height() * 0.05) : shackle, 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(open ? QColor(40, 150, 60) : QColor(190, 40, 40));
    p.drawRoundedRect(body, 2, 2);
}

}  // namespace

QPixmap DrawEncryptionPicture(EncryptionPicture picture, QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset keeps round caps and wide pens from being clipped at the pixmap's edge.
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    switch (picture) {
        case EncryptionPicture::Back: {
            PaintBackArrow(p, r, QColor(30, 70, 160));
            break;
        }
        case EncryptionPicture::Encode:
            Padlock(p, r, false);
            break;
        case EncryptionPicture::Decode:
            Padlock(p, r, true);
            break;
        case EncryptionPicture::Erase:
            p.setPen(QPen(QColor(190, 40, 40), r.width() * 0.12, Qt::SolidLine, Qt::RoundCap));
            // The two diagonals are inset 25% across and 20% down from each corner, crossing to
            // form an X.
            p.drawLine(r.topLeft() + QPointF(r.width() * 0.25, r.height() * 0.2),
                       r.bottomRight() - QPointF(r.width() * 0.25, r.height() * 0.2));
            p.drawLine(QPointF(r.right() - r.width() * 0.25, r.top() + r.height() * 0.2),
                       QPointF(r.left() + r.width() * 0.25, r.bottom() - r.height() * 0.2));
            break;
        case EncryptionPicture::Help: {
            QFont font = p.font();
            font.setBold(true);
            // The glyph is sized to 80% of the rectangle's height.
            font.setPixelSize(static_cast<int>(r.height() * 0.8));
            p.setFont(font);
            p.setPen(QColor(30, 70, 160));
            p.drawText(r, Qt::AlignCenter, "?");
            break;
        }
    }
    return pixmap;
}

QPixmap DrawBinPicture(int state, QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    // The unavailable state greys the outline and the fill.
    const QColor line = state == BinUnavailable ? QColor(150, 150, 150) : QColor(60, 60, 60);
    const QRectF can(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3, r.width() * 0.4,
                     r.height() * 0.62);
    // The two full states draw an ellipse of contents above the can, in a deeper orange when
    // hovered.
    if (state == BinFull || state == BinFullHover) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == BinFullHover ? QColor(220, 120, 20) : QColor(230, 200, 90));
        p.drawEllipse(QRectF(can.left(), r.top() + r.height() * 0.12, can.width(), r.height() * 0.3));
    }
    p.setPen(QPen(line, 1.5));
    p.setBrush(state == BinUnavailable ? QColor(220, 220, 220) : QColor(200, 210, 220));
    p.drawRect(can);
    // The lid line sticks out 2 pixels past each side of the can.
    p.drawLine(QPointF(can.left() - 2, can.top()), QPointF(can.right() + 2, can.top()));
    // The unavailable state adds a red stroke from corner to corner.
    if (state == BinUnavailable) {
        p.setPen(QPen(QColor(190, 40, 40), 2));
        p.drawLine(r.topLeft() + QPointF(3, 3), r.bottomRight() - QPointF(3, 3));
    }
    return pixmap;
}

}  // namespace dorvane

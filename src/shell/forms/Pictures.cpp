/*
 * Draws the program's pictures into pixmaps at run time with QPainter. DrawButtonPicture passes
 * Memory, Copy and Back to their own drawers and paints the other pictures onto a canvas from
 * PictureCanvas with the helpers below; the file and folder pictures share DrawPadlock.
 * DrawMemoryPicture lights each of four chip cells by the digits in MemoryPictureKey. ProgramIcon
 * collects DrawProgramPicture at eight square sizes into one QIcon. Most coordinates are fractions
 * of the canvas size, so pictures scale, but some pixel offsets stay fixed.
 */
#include "shell/forms/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <string>

#include "core/forms/CommonPictures.h"
#include "core/state/Help.h"
#include "core/state/Memory.h"
#include "shell/MemoryIndicator.h"

namespace dorvane {

namespace {

// Draws a padlock inside box. The shackle is the upper half of an ellipse in the top 70% of the
// box, with a pen 14% of the box width. The body is drawn afterwards over the bottom 60%, so it
// covers the arc's lower ends.
void DrawPadlock(QPainter& p, QRectF box, QColor body) {
    const qreal w = box.width();
    QPen shackle(QColor(90, 90, 90), w * 0.14);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 is the upper half, running
    // counter-clockwise from three o'clock.
    p.drawArc(QRectF(box.left() + w * 0.22, box.top(), w * 0.56, box.height() * 0.7), 0, 180 * 16);
    p.setPen(QPen(body.darker(160), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(box.left(), box.top() + box.height() * 0.4, w, box.height() * 0.6), 1.5, 1.5);
}

// The door spans 12% to 54% of the width. The knob sits at 45%. The arrow runs from mid-height at
// 50% to 92%, and its head lines go back to 76%, 18% of the height above and below.
void DrawQuit(QPainter& p, QSizeF s) {
    // A door standing open, and an arrow leaving through it.
    p.setPen(QPen(QColor(90, 50, 20), 1));
    p.setBrush(QColor(150, 95, 45));
    p.drawRect(QRectF(s.width() * 0.12, s.height() * 0.08, s.width() * 0.42, s.height() * 0.84));
    p.setBrush(QColor(230, 200, 60));
    p.drawEllipse(QPointF(s.width() * 0.45, s.height() * 0.52), 1.2, 1.2);
    QPen arrow(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    const qreal y = s.height() * 0.5;
    p.drawLine(QPointF(s.width() * 0.5, y), QPointF(s.width() * 0.92, y));
    p.drawLine(QPointF(s.width() * 0.92, y), QPointF(s.width() * 0.76, y - s.height() * 0.18));
    p.drawLine(QPointF(s.width() * 0.92, y), QPointF(s.width() * 0.76, y + s.height() * 0.18));
}

void DrawMemo(QPainter& p, QSizeF s) {
    // A ruled notebook with its spiral.
    const QRectF page(s.width() * 0.2, s.height() * 0.06, s.width() * 0.62, s.height() * 0.88);
    p.setPen(QPen(QColor(60, 60, 90), 1));
    p.setBrush(QColor(255, 252, 220));
    p.drawRect(page);
    p.setPen(QPen(QColor(80, 120, 200), 1));
    // Four rules at 1/5 to 4/5 of the page height, 3 px in from the left edge and 2 px from the
    // right.
    for (int line = 1; line <= 4; ++line) {
        const qreal y = page.top() + page.height() * line / 5.0;
        p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 2, y));
    }
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    // Spiral marks 4 px wide straddle the left edge, starting 2 px below the top and a quarter
    // page apart. Their pixel sizes do not scale with the picture.
    for (int ring = 0; ring < 4; ++ring) {
        const qreal y = page.top() + 2 + ring * page.height() / 4.0;
        p.drawLine(QPointF(page.left() - 2, y), QPointF(page.left() + 2, y));
    }
}

void DrawFileEncryption(QPainter& p, QSizeF s) {
    // A sheet with a folded corner, locked.
    QPainterPath sheet;
    // The top edge stops 5 px short of r and a diagonal cuts down to 5 px below the top on the
    // right edge, which makes the folded corner. Those 5 px do not scale.
    const qreal l = s.width() * 0.12, t = s.height() * 0.05, r = s.width() * 0.68, b = s.height() * 0.92;
    sheet.moveTo(l, t);
    sheet.lineTo(r - 5, t);
    sheet.lineTo(r, t + 5);
    sheet.lineTo(r, b);
    sheet.lineTo(l, b);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int line = 1; line <= 3; ++line) {
        const qreal y = t + (b - t) * line / 5.0;
        p.drawLine(QPointF(l + 2, y), QPointF(r - 3, y));
    }
    // The padlock is drawn last so that it covers the sheet's lower right part.
    DrawPadlock(p, QRectF(s.width() * 0.48, s.height() * 0.42, s.width() * 0.44, s.height() * 0.54),
                QColor(220, 170, 30));
}

void DrawPrivateFolder(QPainter& p, QSizeF s) {
    // A folder, locked.
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath folder;
    const qreal l = s.width() * 0.06, t = s.height() * 0.18, r = s.width() * 0.86, b = s.height() * 0.86;
    folder.moveTo(l, t);
    // The tab runs along the top for 38% of the folder width, drops 3 px by 48%, then goes on to
    // the right edge 3 px lower.
    folder.lineTo(l + (r - l) * 0.38, t);
    folder.lineTo(l + (r - l) * 0.48, t + 3);
    folder.lineTo(r, t + 3);
    folder.lineTo(r, b);
    folder.lineTo(l, b);
    folder.closeSubpath();
    p.drawPath(folder);
    DrawPadlock(p, QRectF(s.width() * 0.52, s.height() * 0.42, s.width() * 0.42, s.height() * 0.54),
                QColor(120, 120, 130));
}

void DrawHelp(QPainter& p, QSizeF s) {
    // The circle is 90% of the smaller side and centred. The "?" is bold at 75% of that side,
    // truncated to whole pixels; for a 20×20 canvas that is a side of 18 and a font of 13 px.
    const qreal side = std::min(s.width(), s.height()) * 0.9;
    const QRectF circle((s.width() - side) / 2, (s.height() - side) / 2, side, side);
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(40, 100, 200));
    p.drawEllipse(circle);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(static_cast<int>(side * 0.75));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, "?");
}

}  // namespace

// Memory, Copy and Back return before a painter is opened. Their case labels in the switch do
// nothing and only cover every enumerator. Memory shows indicator index 0.
QPixmap DrawButtonPicture(ButtonPicture picture, QSize size) {
    if (picture == ButtonPicture::Memory) return DrawMemoryPicture(0, size);
    if (picture == ButtonPicture::Copy) return DrawCopyPicture(size);
    if (picture == ButtonPicture::Back) return DrawBackPicture(size);
    // Every other picture is painted with antialiasing onto the canvas PictureCanvas gives for
    // this size.
    QPixmap pixmap = PictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s(size);
    switch (picture) {
        case ButtonPicture::Quit:
            DrawQuit(p, s);
            break;
        case ButtonPicture::Memo:
            DrawMemo(p, s);
            break;
        case ButtonPicture::FileEncryption:
            DrawFileEncryption(p, s);
            break;
        case ButtonPicture::PrivateFolder:
            DrawPrivateFolder(p, s);
            break;
        case ButtonPicture::Help:
            DrawHelp(p, s);
            break;
        case ButtonPicture::Copy:
        case ButtonPicture::Back:
        case ButtonPicture::Memory:
            break;
    }
    return pixmap;
}

// The pins are drawn first, so the chip body covers their inner ends. Then each of the four cells
// is lit when the key holds the digit '1'+slot. For a key "13", slot 0 shows yellow and slot 2
// red, and the others stay grey.
QPixmap DrawMemoryPicture(int index, QSize size) {
    QPixmap pixmap = PictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s(size);
    const QRectF chip(s.width() * 0.14, s.height() * 0.2, s.width() * 0.72, s.height() * 0.6);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int pin = 0; pin < 5; ++pin) {
        // Five pins are spread evenly between 2 px inside each chip edge: pin 0 is at left+2 and
        // pin 4 at right-2. Each pin sticks out 3 px.
        const qreal x = chip.left() + 2 + pin * (chip.width() - 4) / 4.0;
        p.drawLine(QPointF(x, chip.top() - 3), QPointF(x, chip.top()));
        p.drawLine(QPointF(x, chip.bottom()), QPointF(x, chip.bottom() + 3));
    }
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(55, 60, 70));
    p.drawRoundedRect(chip, 1.5, 1.5);
    const std::string key = MemoryPictureKey(index);
    const QColor lit[4] = {QColor(255, 210, 40), QColor(60, 220, 90), QColor(255, 80, 70),
                           QColor(80, 170, 255)};
    const qreal cell = chip.width() / 4.0;
    for (int slot = 0; slot < 4; ++slot) {
        // Each cell takes a quarter of the chip width, inset 18% on both sides, and spans the
        // chip's middle 40% in height.
        const QRectF box(chip.left() + slot * cell + cell * 0.18, chip.top() + chip.height() * 0.3,
                         cell * 0.64, chip.height() * 0.4);
        p.setPen(Qt::NoPen);
        const bool held = key.find(static_cast<char>('1' + slot)) != std::string::npos;
        p.setBrush(held ? lit[slot] : QColor(95, 100, 110));
        p.drawRect(box);
    }
    return pixmap;
}

// The shield runs from a top point at the centre to the right shoulder, curves down to the tip at
// 96%, then mirrors back. Its gradient runs from the top-left to the bottom-right corner. The
// keyhole's circle and trapezoid share one colour and have no outline, so they read as a single
// shape.
QPixmap DrawProgramPicture(int side) {
    QPixmap pixmap = PictureCanvas(QSize(side, side));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    QPainterPath shield;
    shield.moveTo(s * 0.5, s * 0.04);
    shield.lineTo(s * 0.9, s * 0.18);
    shield.cubicTo(s * 0.9, s * 0.6, s * 0.72, s * 0.84, s * 0.5, s * 0.96);
    shield.cubicTo(s * 0.28, s * 0.84, s * 0.1, s * 0.6, s * 0.1, s * 0.18);
    shield.closeSubpath();
    QLinearGradient fill(0, 0, s, s);
    fill.setColorAt(0, QColor(60, 170, 170));
    fill.setColorAt(1, QColor(30, 90, 100));
    p.setPen(QPen(QColor(20, 60, 70), s * 0.03));
    p.setBrush(fill);
    p.drawPath(shield);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 235));
    p.drawEllipse(QPointF(s * 0.5, s * 0.42), s * 0.11, s * 0.11);
    QPainterPath slot;
    slot.moveTo(s * 0.46, s * 0.46);
    slot.lineTo(s * 0.54, s * 0.46);
    slot.lineTo(s * 0.58, s * 0.7);
    slot.lineTo(s * 0.42, s * 0.7);
    slot.closeSubpath();
    p.drawPath(slot);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    // Eight sizes are added; QIcon picks the nearest one for each size that is asked for.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(DrawProgramPicture(side));
    return icon;
}

}  // namespace dorvane

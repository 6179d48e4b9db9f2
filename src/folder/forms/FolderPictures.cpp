/*
 * Draws the Private Folder window's pictures at run time onto transparent pixmaps of any requested
 * size. Every shape is placed as a fraction of the drawing rectangle, so the pictures scale with
 * the pixmap. Small helpers draw the folder, the padlock and the corner plus or cross, and
 * DrawFolderPicture combines them in a switch on the picture. DrawReadOnlyFolderPicture fades that
 * result and adds a grey padlock. DrawBookFrame draws one of five frames of a book whose right
 * cover turns over.
 */
#include "folder/forms/FolderPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/forms/CommonPictures.h"

namespace dorvane {

namespace {

// The fill is transparent so anything left undrawn shows whatever lies behind the button.
QPixmap Blank(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

const QColor Ink(60, 60, 60);
const QColor FolderYellow(235, 195, 80);
const QColor Blue(30, 70, 160);
const QColor Red(190, 40, 40);
const QColor Green(40, 150, 60);

// The back panel is 84% of the width and 60% of the height, starting 28% down. The tab rises 10%
// of the height above its left part. When closed, a front covers the lower 80% of the back. When
// open, a slanted flap overhangs the right edge by 4% of the width.
void Folder(QPainter& p, const QRectF& r, bool open) {
    const QRectF back(r.left() + r.width() * 0.08, r.top() + r.height() * 0.28, r.width() * 0.84,
                      r.height() * 0.6);
    QPainterPath tab;
    tab.moveTo(back.left(), back.top());
    tab.lineTo(back.left(), back.top() - r.height() * 0.1);
    tab.lineTo(back.left() + back.width() * 0.35, back.top() - r.height() * 0.1);
    tab.lineTo(back.left() + back.width() * 0.45, back.top());
    tab.closeSubpath();
    p.setPen(QPen(Ink, 1));
    // The tab and the back use a darker yellow so the lighter front stands out against them.
    p.setBrush(FolderYellow.darker(115));
    p.drawPath(tab);
    p.drawRect(back);
    p.setBrush(FolderYellow);
    if (open) {
        QPainterPath flap;
        flap.moveTo(back.left() + back.width() * 0.15, back.top() + back.height() * 0.3);
        flap.lineTo(back.right() + r.width() * 0.04, back.top() + back.height() * 0.3);
        flap.lineTo(back.right() - back.width() * 0.1, back.bottom());
        flap.lineTo(back.left(), back.bottom());
        flap.closeSubpath();
        p.drawPath(flap);
    } else {
        p.drawRect(QRectF(back.left(), back.top() + back.height() * 0.2, back.width(), back.height() * 0.8));
    }
}

// drawArc measures angles in sixteenths of a degree, so 0 to 180*16 draws only the upper half of
// the shackle ellipse. The pen is at least 1 pixel wide, so the arc still shows at small sizes.
void Padlock(QPainter& p, const QRectF& r, const QColor& colour) {
    const QRectF body(r.left() + r.width() * 0.2, r.top() + r.height() * 0.45, r.width() * 0.6,
                      r.height() * 0.5);
    const QRectF shackle(r.left() + r.width() * 0.3, r.top() + r.height() * 0.1, r.width() * 0.4,
                         r.height() * 0.6);
    p.setPen(QPen(Ink, std::max(1.0, r.width() * 0.08)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(shackle, 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(body, 1.5, 1.5);
}

// A small sign in the lower right corner.
QRectF Corner(const QRectF& r) {
    // This is the right half and the lower 55% of r. For r = (1,1,22,22) it gives x 12, y 10.9,
    // width 11 and height 12.1.
    return {r.left() + r.width() * 0.5, r.top() + r.height() * 0.45, r.width() * 0.5, r.height() * 0.55};
}

void Plus(QPainter& p, const QRectF& c) {
    // The pen is at least 2 pixels wide with round caps. The arms stop 20% short of each edge of
    // the corner area.
    p.setPen(QPen(Green, std::max(2.0, c.width() * 0.22), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.center().x(), c.top() + c.height() * 0.2),
               QPointF(c.center().x(), c.bottom() - c.height() * 0.2));
    p.drawLine(QPointF(c.left() + c.width() * 0.2, c.center().y()),
               QPointF(c.right() - c.width() * 0.2, c.center().y()));
}

void Cross(QPainter& p, const QRectF& c) {
    p.setPen(QPen(Red, std::max(2.0, c.width() * 0.2), Qt::SolidLine, Qt::RoundCap));
    // Both diagonals are inset by 20% on every side, so the cross keeps clear of the corner area's
    // edges.
    p.drawLine(c.topLeft() + QPointF(c.width() * 0.2, c.height() * 0.2),
               c.bottomRight() - QPointF(c.width() * 0.2, c.height() * 0.2));
    p.drawLine(QPointF(c.right() - c.width() * 0.2, c.top() + c.height() * 0.2),
               QPointF(c.left() + c.width() * 0.2, c.bottom() - c.height() * 0.2));
}

}  // namespace

QPixmap DrawFolderPicture(FolderPicture picture, QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing area is inset by 1 pixel on every side so a 1-pixel outline stays inside the
    // pixmap. For 24x24 this gives (1,1,22,22).
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    // There is no default case, so a value outside the enum returns the blank transparent pixmap.
    switch (picture) {
        case FolderPicture::Back: {
            PaintBackArrow(p, r, Blue);
            break;
        }
        case FolderPicture::NewFolder:
            Folder(p, r, false);
            Plus(p, Corner(r));
            break;
        case FolderPicture::DeleteFolder:
            Folder(p, r, false);
            Cross(p, Corner(r));
            break;
        case FolderPicture::FileList: {
            // The sheet is centred and 60% wide, with four ruled lines at 1/5 to 4/5 of its
            // height.
            const QRectF sheet(r.left() + r.width() * 0.2, r.top() + r.height() * 0.08, r.width() * 0.6,
                               r.height() * 0.84);
            p.setPen(QPen(Ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(sheet);
            p.setPen(QPen(Blue, std::max(1.0, r.height() * 0.06)));
            for (int line = 1; line <= 4; ++line) {
                const double y = sheet.top() + sheet.height() * line / 5.0;
                p.drawLine(QPointF(sheet.left() + sheet.width() * 0.15, y),
                           QPointF(sheet.right() - sheet.width() * 0.15, y));
            }
            break;
        }
        case FolderPicture::OpenFolder:
            Folder(p, r, true);
            break;
        case FolderPicture::CloseFolder:
            Folder(p, r, false);
            Padlock(p, Corner(r), Red);
            break;
        case FolderPicture::PasswordManager: {
            // The key is an ellipse bow, then a shaft running to 8% from the right edge, then two
            // teeth hanging down by 20% of the height.
            p.setPen(QPen(QColor(170, 130, 20), std::max(2.0, r.width() * 0.1), Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            const QRectF bow(r.left() + r.width() * 0.1, r.top() + r.height() * 0.3, r.width() * 0.35,
                             r.height() * 0.4);
            p.drawEllipse(bow);
            const double y = bow.center().y();
            p.drawLine(QPointF(bow.right(), y), QPointF(r.right() - r.width() * 0.08, y));
            p.drawLine(QPointF(r.right() - r.width() * 0.2, y),
                       QPointF(r.right() - r.width() * 0.2, y + r.height() * 0.2));
            p.drawLine(QPointF(r.right() - r.width() * 0.08, y),
                       QPointF(r.right() - r.width() * 0.08, y + r.height() * 0.2));
            break;
        }
        case FolderPicture::Help: {
            QFont font = p.font();
            font.setBold(true);
            // The glyph's pixel size is 80% of the area's height, but never below 6, so the mark
            // stays readable on tiny pixmaps.
            font.setPixelSize(std::max(6, static_cast<int>(r.height() * 0.8)));
            p.setFont(font);
            p.setPen(Blue);
            p.drawText(r, Qt::AlignCenter, "?");
            break;
        }
    }
    return pixmap;
}

QPixmap DrawReadOnlyFolderPicture(FolderPicture picture, QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The full picture is drawn at 35% opacity. Opacity then returns to 1 so the padlock over the
    // upper-left area (half the width, 60% of the height) draws solid.
    p.setOpacity(0.35);
    p.drawPixmap(0, 0, DrawFolderPicture(picture, size));
    p.setOpacity(1.0);
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    Padlock(p, QRectF(r.left(), r.top(), r.width() * 0.5, r.height() * 0.6), QColor(120, 120, 120));
    return pixmap;
}

QPixmap DrawBookFrame(int frame, QSize size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Frame numbers outside 0 to 4 are clamped to the nearest end.
    const int f = std::clamp(frame, 0, 4);
    const QRectF r(2, 2, size.width() - 4, size.height() - 4);
    const double spineX = r.center().x();
    const QColor cover(120, 40, 40);
    // The left half lies open; the right cover turns over it from flat (0) to shut (4).
    const double page = r.width() * 0.45;
    p.setPen(QPen(Ink, 1));
    p.setBrush(cover);
    p.drawRect(QRectF(spineX - page, r.top() + r.height() * 0.2, page, r.height() * 0.6));
    p.setBrush(QColor(250, 248, 235));
    p.drawRect(QRectF(spineX - page + 3, r.top() + r.height() * 0.2 + 3, page - 3, r.height() * 0.6 - 6));
    // Worked values: frame 0 gives +page, frame 2 gives 0 (the cover stands upright) and frame 4
    // gives -page.
    const double turned = page * (1.0 - f / 2.0);  // +page flat to the right, -page shut
    QPainterPath right;
    right.moveTo(spineX, r.top() + r.height() * 0.2);
    // 2 - |f - 2| is 0 at frames 0 and 4, 1 at frames 1 and 3, and 2 at frame 2. The outer edge
    // therefore grows by up to 10% of the height at the top and bottom, peaking mid-turn, which
    // makes the near edge look larger.
    right.lineTo(spineX + turned, r.top() + r.height() * (0.2 - 0.1 * (2 - std::abs(f - 2)) / 2.0));
    right.lineTo(spineX + turned, r.top() + r.height() * (0.8 + 0.1 * (2 - std::abs(f - 2)) / 2.0));
    right.lineTo(spineX, r.top() + r.height() * 0.8);
    right.closeSubpath();
    // Only the fully shut frame shows the cover's colour. The other frames show the page side.
    p.setBrush(f == 4 ? cover : QColor(250, 248, 235));
    p.drawPath(right);
    // The spine is drawn last so its 3-pixel line sits over the edges of both halves.
    p.setPen(QPen(cover.darker(130), 3));
    p.drawLine(QPointF(spineX, r.top() + r.height() * 0.18), QPointF(spineX, r.top() + r.height() * 0.82));
    return pixmap;
}

}  // namespace dorvane

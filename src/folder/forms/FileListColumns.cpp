/*
 * Draws each file-list row as three text cells placed under three header buttons. CellRect turns a
 * header's geometry into a span in the list's viewport. paint draws the row's usual background,
 * selection and focus with the text blanked out, then draws each cell's text inside its own span.
 * Rows whose cells role does not hold exactly three strings are drawn the standard way.
 */
#include "folder/forms/FileListColumns.h"

#include <algorithm>

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace dorvane {

namespace {
// Room between a cell's text and the edges of its column, in pixels.
constexpr int CellMargin = 4;
}  // namespace

FileListColumns::FileListColumns(QListWidget* list, const std::array<QPushButton*, 3>& headers)
    : QStyledItemDelegate(list), list_(list), headers_(headers) {}

// Example: a header whose left edge maps to x = 120 in the viewport and that is 80 wide gives left
// 120 and right 200, so the cell runs from 124 to 195. QRect(QPoint, QPoint) counts both ends,
// which is why 1 is taken off the right edge.
QRect FileListColumns::CellRect(const QRect& row, int column) const {
    const QPushButton* header = headers_[static_cast<std::size_t>(column)];
    if (header->isHidden()) return {};
    // The header's span, seen from the list's viewport.
    const QWidget* viewport = list_->viewport();
    const int left = viewport->mapFrom(header->parentWidget(), header->geometry().topLeft()).x();
    int right = left + header->width();
    // The last visible column runs to the row's end.
    const bool lastVisible = column == 2 || headers_[static_cast<std::size_t>(column) + 1]->isHidden();
    // std::max only ever widens the last cell to reach the row's end; it never narrows it.
    if (lastVisible) right = std::max(right, row.right() + 1);
    return QRect(QPoint(left + CellMargin, row.top()), QPoint(right - CellMargin - 1, row.bottom()));
}

void FileListColumns::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QStringList cells = index.data(FileListCellsRole).toStringList();
    // With no cells, or the wrong number of them, the row falls back to a single text run.
    if (cells.size() != 3) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background, selection and focus as any row, without the text.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The text is blanked so the style does not draw the whole row's text beneath the separate
    // cells.
    plain.text.clear();
    const QWidget* widget = plain.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

    // The pen, font and clip set below are all undone by restore, so the next row starts clean.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(
        option.palette.color(option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                             selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    // The middle cell (size) is right-aligned so its digits line up under its header's right edge.
    const int alignments[3] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft};
    for (int column = 0; column < 3; ++column) {
        const QRect cell = CellRect(option.rect, column);
        // Cells under a hidden header come back empty from CellRect and are skipped, as are cells
        // with no text.
        if (cell.isEmpty() || cells[column].isEmpty()) continue;
        // The clip stops long text from running into the next column.
        painter->setClipRect(cell);
        painter->drawText(cell, alignments[column] | Qt::AlignVCenter | Qt::TextSingleLine, cells[column]);
    }
    painter->restore();
}

}  // namespace dorvane

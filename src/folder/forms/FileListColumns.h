#pragma once
// Draws each row of the file list as three cells, each starting under its column header: name,
// size (right-aligned) and date. The row's text stays the whole row, for reading and copying.

#include <QStyledItemDelegate>
#include <array>

class QListWidget;
class QPushButton;

namespace dorvane {

// The item role holding a row's cells, a QStringList of name, size and date.
inline constexpr int FileListCellsRole = Qt::UserRole + 1;

class FileListColumns : public QStyledItemDelegate {
  public:
    FileListColumns(QListWidget* list, const std::array<QPushButton*, 3>& headers);

    // Where cell column of a row whose item rectangle is row is drawn, in the list's viewport;
    // empty when its header is hidden.
    QRect CellRect(const QRect& row, int column) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    QListWidget* list_;
    std::array<QPushButton*, 3> headers_;
};

}  // namespace dorvane

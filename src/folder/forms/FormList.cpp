/*
 * Builds the file list dialog, paints it from the state's look, sorts it ascending by name and
 * lays it out. SubSort sorts the state's file list cells, has LayOutFileList measure text with the
 * list's own font, and refills the rows and headers. When that layout reports names only, it also
 * sets new list and window widths. Selection changes, header clicks and layout refresh the
 * caption, which is the list summary followed by the selection status. Extract and Cancel both end
 * in Leave, which runs once: it hides the window, wipes the listed member files and closes the
 * dialog as accepted.
 */
#include "folder/forms/FormList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "core/StateParts.h"
#include "core/forms/FolderBrowser.h"
#include "core/forms/PictureButton.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/FileListCells.h"
#include "core/state/Look.h"
#include "folder/FileListExtract.h"
#include "folder/FileListView.h"
#include "folder/FileListWipe.h"
#include "folder/forms/FileListColumns.h"

namespace dorvane {

namespace {

constexpr int FormListCode = 14;
// Sizes and places in this file are twips, which TwipsToPixels and PlaceTwips turn into pixels.
constexpr long FormHeight = 6900;
constexpr long ButtonsTop = 5850;

enum class ListPicture { All, None, Minimise };

// Rows of ticked (All) or empty (None) boxes, or a bar at the foot (Minimise).
QPixmap DrawListPicture(ListPicture picture, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    const int w = size.width();
    const int h = size.height();
    if (picture == ListPicture::Minimise) {
        // A centred bar half the width, two thirds of the way down and at least 2 pixels high: a
        // 32 by 28 picture gets fillRect(8, 18, 16, 3).
        painter.fillRect(w / 4, h * 2 / 3, w / 2, std::max(2, h / 8), Qt::black);
        return pixmap;
    }
    // Each box is at least 4 pixels, and the rows lie box plus h/8 apart: at h = 28 the box is 7,
    // and the rows start at 4 and 14.
    const int box = std::max(4, h / 4);
    for (int row = 0; row < 2; ++row) {
        const int top = h / 6 + row * (box + h / 8);
        painter.drawRect(w / 6, top, box, box);
        // The fill is inset by 2 pixels so that the box's outline still shows around the tick.
        if (picture == ListPicture::All) painter.fillRect(w / 6 + 2, top + 2, box - 3, box - 3, Qt::black);
        painter.drawLine(w / 6 + box + 3, top + box / 2, w * 5 / 6, top + box / 2);
    }
    return pixmap;
}

// The button is placed before its picture is drawn, so the picture fits the button's final pixel
// size.
PictureButton* MakePicture(QWidget* parent, const char* name, ListPicture picture, long left, long top,
                           long width, long height) {
    auto* button = new PictureButton(parent);
    button->setObjectName(name);
    PlaceTwips(button, left, top, width, height);
    button->setPixmap(DrawListPicture(picture, button->size()));
    return button;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With auto-default off, no button becomes the default that Enter presses just because it has
    // focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FormList::FormList(State& state, Ui& ui, FolderPicker& picker, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), picker_(picker) {
    setObjectName("FormList");
    StandAboveProgramWindows(this);
    const Look& look = LookOf(state_);
    PaintWindow(this, look.BackgroundColor);
    // The width starts at listFormWidth_; a name-only layout in SubSort may change it later.
    resize(TwipsToPixels(listFormWidth_), TwipsToPixels(FormHeight));
    // Yes and No map across; Cancel, and anything else the box returns, gives Cancel.
    Ask = [](const std::string& title, const std::string& text) {
        switch (AskYesNoCancelBox(title, text)) {
            case QuestionAnswer::Yes:
                return OverwriteAnswer::Yes;
            case QuestionAnswer::No:
                return OverwriteAnswer::No;
            case QuestionAnswer::Cancel:
                break;
        }
        return OverwriteAnswer::Cancel;
    };

    memberList = new QListWidget(this);
    memberList->setObjectName("memberList");
    // In multi-selection each click toggles its row without Ctrl, so the rows to extract can be
    // picked one by one.
    memberList->setSelectionMode(QAbstractItemView::MultiSelection);
    memberList->setUniformItemSizes(true);
    PlaceTwips(memberList, 240, 600, listBoxWidth_, 5010);
    PaintControlBack(memberList, look.ControlBackColor);
    connect(memberList, &QListWidget::itemSelectionChanged, this, &FormList::OnSelectionChanged);

    const char* const headerNames[3] = {"columnHeader0", "columnHeader1", "columnHeader2"};
    const char* const headerCaptions[3] = {"Path and File Name", "Size", "Modified"};
    for (int i = 0; i < 3; ++i) {
        columnHeaders[i] = MakeButton(this, headerNames[i], headerCaptions[i]);
        // i is captured by value, so each header sorts by its own column.
        connect(columnHeaders[i], &QPushButton::clicked, this, [this, i] { OnColumnHeaderClicked(i); });
    }
    // Set as the item delegate, Columns paints each row's three cells under the header buttons it
    // was given.
    Columns = new FileListColumns(memberList, {columnHeaders[0], columnHeaders[1], columnHeaders[2]});
    memberList->setItemDelegate(Columns);
    extractButton = MakeButton(this, "extractButton", "Extract");
    cancelButton = MakeButton(this, "cancelButton", "Cancel");
    // Extract and Cancel start at the left edge; LayOut moves them to the right edge once the
    // width is known.
    PlaceTwips(extractButton, 0, ButtonsTop, 1200, 420);
    PlaceTwips(cancelButton, 0, ButtonsTop, 1200, 420);
    connect(cancelButton, &QPushButton::clicked, this, &FormList::OnCancelClicked);
    connect(extractButton, &QPushButton::clicked, this, &FormList::OnExtractClicked);
    selectAllButton = MakePicture(this, "selectAllButton", ListPicture::All, 240, ButtonsTop, 480, 420);
    selectNoneButton = MakePicture(this, "selectNoneButton", ListPicture::None, 780, ButtonsTop, 480, 420);
    minimiseButton = MakePicture(this, "minimiseButton", ListPicture::Minimise, 0, 10, 300, 255);
    connect(selectAllButton, &PictureButton::clicked, this, &FormList::OnSelectAllClicked);
    connect(selectNoneButton, &PictureButton::clicked, this, &FormList::OnSelectNoneClicked);
    connect(minimiseButton, &PictureButton::clicked, this, &FormList::OnMinimiseClicked);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QWidget* button : std::initializer_list<QWidget*>{
             cancelButton, extractButton, selectAllButton, selectNoneButton, columnHeaders[0],
             columnHeaders[1], columnHeaders[2], minimiseButton}) {
        PaintButtonColor(button, look.ButtonFaceColor);
        Hover->AddButton(button);
    }
    Hover->AddResetArea(memberList);

    // The caption starts with nothing selected.
    selectionStatus_ = FileListSelectionStatus(0);
    // Every showing comes up as its heading reads, ascending by name, whatever order the last
    // showing was left in; only a heading clicked here turns it round.
    FileListOf(state_).SortDescending = false;
    SubSort(ColumnName, FileListOf(state_).FileListCount);
    LayOut();
}

long FormList::MeasureTwips(const std::string& text) const {
    // A name is measured as its cell shows it; blanks alone are the blank the rows are padded with.
    const bool blanks = text.find_first_not_of(' ') == std::string::npos;
    const QString shown = blanks ? QString::fromStdString(text) : ShownFileNameToQString(text);
    // The pixel width times 15 twips per pixel, rounded: 100 pixels give 1500 twips.
    return std::lround(memberList->fontMetrics().horizontalAdvance(shown) * 15.0);
}

void FormList::SubSort(int column, int rowCount) {
    FileListCells& list = FileListOf(state_);
    // The count is clamped to the cells held: 120 against 100 cells gives 100, and -3 gives 0.
    rowCount = std::max(0, std::min(rowCount, list.FileListCount));
    SortFileList(list, column, rowCount);
    FileListBox box;
    box.width = listBoxWidth_;
    box.headerHeight = 255;
    const FileListLayout layout = LayOutFileList(
        list, rowCount, [this](const std::string& text) { return MeasureTwips(text); }, box);
    {
        // The blocker keeps clearing and refilling from firing a selection change, and a caption
        // recount, for every row; painting is off while the rows go in.
        const QSignalBlocker blocker(memberList);
        memberList->setUpdatesEnabled(false);
        memberList->clear();
        for (std::size_t k = 0; k < layout.rows.size(); ++k) {
            auto* item = new QListWidgetItem(ShownNameToQString(layout.rows[k]));
            const std::array<std::string, 3>& cells = layout.cells[k];
            // The row's text comes from the layout, and its three cells ride in FileListCellsRole
            // for the delegate to draw.
            item->setData(FileListCellsRole,
                          QStringList{ShownFileNameToQString(cells[0]), ShownNameToQString(cells[1]),
                                      ShownNameToQString(cells[2])});
            memberList->addItem(item);
        }
        memberList->setUpdatesEnabled(true);
    }
    for (int i = 0; i < 3; ++i) {
        const FileListHeader& header = layout.headers[i];
        columnHeaders[i]->setText(QString::fromLatin1(header.caption.c_str()));
        // Only a visible header is moved to headerTop; a hidden one keeps its old place.
        if (header.visible)
            PlaceTwips(columnHeaders[i], header.left, layout.headerTop, header.width, box.headerHeight);
        columnHeaders[i]->setVisible(header.visible);
    }
    if (layout.nameOnly) {
        // The layout's new widths are stored first, so that the LayOut below resizes the window
        // and list to them.
        listBoxWidth_ = layout.listBoxWidth;
        listFormWidth_ = layout.listFormWidth;
        ui_.LetEventsRun();
        LayOut();
    }
}

void FormList::LayOut() {
    UpdateCaption();
    // A minimised window is neither resized nor has its list box resized, but its buttons are
    // still placed.
    if (!isMinimized()) {
        resize(TwipsToPixels(listFormWidth_), height());
        ResizeTwips(memberList, listBoxWidth_, 5010);
    }
    const long formWidth = listFormWidth_;
    // Buttons are placed from the right edge: at 10440 twips Cancel sits at 8940, Extract at 7490
    // and the minimise button at 10050.
    const long cancelLeft = formWidth - 300 - 1200;
    PlaceTwips(cancelButton, cancelLeft, ButtonsTop, 1200, 420);
    PlaceTwips(extractButton, cancelLeft - 250 - 1200, ButtonsTop, 1200, 420);
    PlaceTwips(minimiseButton, formWidth - (300 + 90), 10, 300, 255);
    // Each layout puts the list back on top.
    SetFormTopmost(FormListCode, Topmost::On);
}

void FormList::UpdateCaption() {
    // The summary counts the rows actually shown in the widget.
    listSummary_ = FileListSummary(FileListOf(state_), memberList->count());
    setWindowTitle(WindowTitleText(Caption()));
}

std::vector<int> FormList::SelectedMembers() const {
    std::vector<int> members;
    const int count = memberList->count();
    for (int row = 0; row < count; ++row)
        if (memberList->item(row)->isSelected()) members.push_back(FileListOf(state_).FileListIndex[row]);
    return members;
}

void FormList::OnSelectionChanged() {
    int selected = 0;
    for (int row = 0; row < memberList->count(); ++row)
        selected += memberList->item(row)->isSelected() ? 1 : 0;
    selectionStatus_ = FileListSelectionStatus(selected);
    UpdateCaption();
}

void FormList::OnColumnHeaderClicked(int index) {
    // Rebuilding the rows drops the selection, so the caption is reset to nothing selected first.
    selectionStatus_ = FileListSelectionStatus(0);
    UpdateCaption();
    // The count is read before the list is cleared; after that it would be 0 and SubSort would lay
    // out no rows.
    const int n = memberList->count();
    memberList->clear();
    SubSort(index, n);
    memberList->update();
    extractButton->setFocus();
}

void FormList::OnSelectAllClicked() {
    memberList->selectAll();
}

void FormList::OnSelectNoneClicked() {
    memberList->clearSelection();
}

void FormList::OnMinimiseClicked() {
    // Hover borders are cleared and focus moves to Extract before the window goes down.
    ClearHoverBorders();
    extractButton->setFocus();
    showMinimized();
}

void FormList::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormList::EnableFormList() {
    setEnabled(true);
}

void FormList::DisableFormList() {
    setEnabled(false);
}

void FormList::WiperFormList() {
    DisableFormList();
    // The list stands above every other window, the wait strip among them: it goes before the
    // wipe, so that the strip shows where it was.
    const QPoint centre = frameGeometry().center();
    hide();
    // Events run so the hide takes effect before the wipe begins.
    ui_.LetEventsRun();
    WipeListedMembers(
        state_, ui_, memberList->count(),
        {static_cast<int>(PixelsToTwips(centre.x())), static_cast<int>(PixelsToTwips(centre.y()))});
    EnableFormList();
    ui_.LetEventsRun();
}

OverwriteAnswer FormList::AskYesNoCancel(const std::string& title, const std::string& text) {
    return Ask(title, text);
}

void FormList::OnExtractClicked() {
    // A list longer than MaxFolderFiles only beeps; nothing is extracted.
    if (memberList->count() > LookOf(state_).MaxFolderFiles) {
        ui_.Beep();
        return;
    }
    const std::vector<int> members = SelectedMembers();
    // Nothing selected: beep and stay.
    if (members.empty()) {
        ui_.Beep();
        return;
    }
    DialogExchange& cells = DialogOf(state_);
    // While the folder browser is up, the list is no longer topmost and is locked; both are
    // restored before the choice is checked.
    SetFormTopmost(FormListCode, Topmost::Off);
    DisableFormList();
    cells.OutputFolder = BrowseForFolder(state_, ui_, picker_, "Please select output folder.");
    cells.WorkFolder = cells.OutputFolder + "/";
    EnableFormList();
    SetFormTopmost(FormListCode, Topmost::On);
    // An empty output folder ends the click and leaves the list open.
    if (cells.OutputFolder.empty()) return;
    ui_.SetBusy(true);
    const std::string extractFolder =
        cells.OutputFolder == "/" ? cells.OutputFolder : cells.OutputFolder + "/";
    DisableFormList();
    // *this is passed as the archive UI, so overwrite questions reach Ask.
    ExtractFileListMembers(state_, ui_, *this, members, extractFolder);
    EnableFormList();
    Leave();
}

void FormList::OnCancelClicked() {
    // Busy stays on through the wipe in Leave, which turns it off.
    ui_.SetBusy(true);
    Leave();
}

void FormList::reject() {
    OnCancelClicked();
}

// Every way out wipes the member files first: they are the only plain copies of the members.
void FormList::Leave() {
    // left_ makes a second way out, such as the close box after Extract has begun leaving, do
    // nothing.
    if (left_) return;
    left_ = true;
    WiperFormList();
    ui_.SetBusy(false);
    SetFormTopmost(FormListCode, Topmost::Off);
    // Every way out, Cancel included, ends as Accepted; QDialog::done is called directly, which
    // avoids going back into the reject override.
    QDialog::done(QDialog::Accepted);
    ui_.LetEventsRun();
}

void ShowFormList(State& state, Ui& ui, QWidget* parent) {
    // The picker lives on the stack for as long as the modal run lasts.
    QtFolderPicker picker;
    FormList form(state, ui, picker, parent);
    form.exec();
}

}  // namespace dorvane

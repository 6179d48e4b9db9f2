#include "folder/forms/FormList.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "core/forms/FolderBrowser.h"
#include "core/forms/PictureButton.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/WindowFramework.h"
#include "folder/FileListExtract.h"
#include "folder/FileListView.h"
#include "folder/forms/FileListColumns.h"
#include "folder/store/MemberFiles.h"

namespace dorvane {

namespace {

constexpr int FormListCode = 14;
constexpr long FormHeight = 6900;
constexpr long ButtonsTop = 5850;

QString FileNameText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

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
        painter.fillRect(w / 4, h * 2 / 3, w / 2, std::max(2, h / 8), Qt::black);
        return pixmap;
    }
    const int box = std::max(4, h / 4);
    for (int row = 0; row < 2; ++row) {
        const int top = h / 6 + row * (box + h / 8);
        painter.drawRect(w / 6, top, box, box);
        if (picture == ListPicture::All) painter.fillRect(w / 6 + 2, top + 2, box - 3, box - 3, Qt::black);
        painter.drawLine(w / 6 + box + 3, top + box / 2, w * 5 / 6, top + box / 2);
    }
    return pixmap;
}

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
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FormList::FormList(State& state, Ui& ui, FolderPicker& picker, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), picker_(picker) {
    setObjectName("FormList");
    const Look& look = state_.Look;
    PaintWindow(this, look.BackgroundColor);
    resize(TwipsToPixels(listFormWidth_), TwipsToPixels(FormHeight));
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

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setUniformItemSizes(true);
    PlaceTwips(List1, 240, 600, listBoxWidth_, 5010);
    PaintControlBack(List1, look.ControlBackColor);
    connect(List1, &QListWidget::itemSelectionChanged, this, &FormList::List1_Click);

    const char* const headerNames[3] = {"Command5_0", "Command5_1", "Command5_2"};
    const char* const headerCaptions[3] = {"Path and File Name", "Size", "Modified"};
    for (int i = 0; i < 3; ++i) {
        Command5[i] = MakeButton(this, headerNames[i], headerCaptions[i]);
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    }
    Columns = new FileListColumns(List1, {Command5[0], Command5[1], Command5[2]});
    List1->setItemDelegate(Columns);
    Command2 = MakeButton(this, "Command2", "Extract");
    Command1 = MakeButton(this, "Command1", "Cancel");
    PlaceTwips(Command2, 0, ButtonsTop, 1200, 420);
    PlaceTwips(Command1, 0, ButtonsTop, 1200, 420);
    connect(Command1, &QPushButton::clicked, this, &FormList::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormList::Command2_Click);
    Command3 = MakePicture(this, "Command3", ListPicture::All, 240, ButtonsTop, 480, 420);
    Command4 = MakePicture(this, "Command4", ListPicture::None, 780, ButtonsTop, 480, 420);
    Command6 = MakePicture(this, "Command6", ListPicture::Minimise, 0, 10, 300, 255);
    connect(Command3, &PictureButton::clicked, this, &FormList::Command3_Click);
    connect(Command4, &PictureButton::clicked, this, &FormList::Command4_Click);
    connect(Command6, &PictureButton::clicked, this, &FormList::Command6_Click);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QWidget* button : std::initializer_list<QWidget*>{Command1, Command2, Command3, Command4,
                                                           Command5[0], Command5[1], Command5[2], Command6}) {
        PaintButtonColor(button, look.ButtonFaceColor);
        Hover->AddButton(button);
    }
    Hover->AddResetArea(List1);

    selectionStatus_ = FileListSelectionStatus(0);
    SubSort(ColumnName, state_.FileList.FileListCount);
    LayOut();
}

long FormList::MeasureTwips(const std::string& text) const {
    return std::lround(List1->fontMetrics().horizontalAdvance(FileNameText(text)) * 15.0);
}

void FormList::SubSort(int column, int rowCount) {
    FileListCells& list = state_.FileList;
    rowCount = std::max(0, std::min(rowCount, list.FileListCount));
    SortFileList(list, column, rowCount);
    FileListBox box;
    box.width = listBoxWidth_;
    box.headerHeight = 255;
    const FileListLayout layout = LayOutFileList(
        list, rowCount, [this](const std::string& text) { return MeasureTwips(text); }, box);
    {
        const QSignalBlocker blocker(List1);
        List1->setUpdatesEnabled(false);
        List1->clear();
        for (std::size_t k = 0; k < layout.rows.size(); ++k) {
            auto* item = new QListWidgetItem(FileNameText(layout.rows[k]));
            const std::array<std::string, 3>& cells = layout.cells[k];
            item->setData(FileListCellsRole, QStringList{FileNameText(cells[0]), FileNameText(cells[1]),
                                                         FileNameText(cells[2])});
            List1->addItem(item);
        }
        List1->setUpdatesEnabled(true);
    }
    for (int i = 0; i < 3; ++i) {
        const FileListHeader& header = layout.headers[i];
        Command5[i]->setText(QString::fromLatin1(header.caption.c_str()));
        if (header.visible)
            PlaceTwips(Command5[i], header.left, layout.headerTop, header.width, box.headerHeight);
        Command5[i]->setVisible(header.visible);
    }
    if (layout.nameOnly) {
        listBoxWidth_ = layout.listBoxWidth;
        listFormWidth_ = layout.listFormWidth;
        ui_.LetEventsRun();
        LayOut();
    }
}

void FormList::LayOut() {
    UpdateCaption();
    if (!isMinimized()) {
        resize(TwipsToPixels(listFormWidth_), height());
        ResizeTwips(List1, listBoxWidth_, 5010);
    }
    const long formWidth = listFormWidth_;
    const long cancelLeft = formWidth - 300 - 1200;
    PlaceTwips(Command1, cancelLeft, ButtonsTop, 1200, 420);
    PlaceTwips(Command2, cancelLeft - 250 - 1200, ButtonsTop, 1200, 420);
    PlaceTwips(Command6, formWidth - (300 + 90), 10, 300, 255);
    SetFormTopmost(FormListCode, -1);
}

void FormList::UpdateCaption() {
    listSummary_ = FileListSummary(state_.FileList, List1->count());
    setWindowTitle(FileNameText(Caption()));
}

std::vector<int> FormList::SelectedMembers() const {
    std::vector<int> members;
    const int count = List1->count();
    for (int row = 0; row < count; ++row)
        if (List1->item(row)->isSelected()) members.push_back(state_.FileList.FileListIndex[row + 1]);
    return members;
}

void FormList::List1_Click() {
    int selected = 0;
    for (int row = 0; row < List1->count(); ++row) selected += List1->item(row)->isSelected() ? 1 : 0;
    selectionStatus_ = FileListSelectionStatus(selected);
    UpdateCaption();
}

void FormList::Command5_Click(int index) {
    selectionStatus_ = FileListSelectionStatus(0);
    UpdateCaption();
    const int n = List1->count();
    List1->clear();
    SubSort(index, n);
    List1->update();
    Command2->setFocus();
}

void FormList::Command3_Click() {
    List1->selectAll();
}

void FormList::Command4_Click() {
    List1->clearSelection();
}

void FormList::Command6_Click() {
    CommandsOff();
    Command2->setFocus();
    showMinimized();
}

void FormList::CommandsOff() {
    Hover->ResetAll();
}

void FormList::EnableFormList() {
    setEnabled(true);
}

void FormList::DeEnableFormList() {
    setEnabled(false);
}

void FormList::WiperFormList() {
    DeEnableFormList();
    ui_.LetEventsRun();
    WipeMemberFiles(state_, ui_, List1->count());
    EnableFormList();
    ui_.LetEventsRun();
}

OverwriteAnswer FormList::AskYesNoCancel(const std::string& title, const std::string& text) {
    return Ask(title, text);
}

void FormList::Command2_Click() {
    if (List1->count() > state_.Look.MaxFolderFiles) {
        ui_.Beep();
        return;
    }
    const std::vector<int> members = SelectedMembers();
    if (members.empty()) {
        ui_.Beep();
        return;
    }
    DialogExchange& cells = state_.Dialog;
    SetFormTopmost(FormListCode, 0);
    DeEnableFormList();
    cells.OutputFolder = BrowseForFolder(state_, ui_, picker_, "Please select output folder.");
    cells.WorkFolder = cells.OutputFolder + "/";
    EnableFormList();
    SetFormTopmost(FormListCode, -1);
    if (cells.OutputFolder.empty()) return;
    ui_.SetBusy(true);
    const std::string extractFolder =
        cells.OutputFolder == "/" ? cells.OutputFolder : cells.OutputFolder + "/";
    DeEnableFormList();
    ExtractFileListMembers(state_, ui_, *this, members, extractFolder);
    EnableFormList();
    Leave();
}

void FormList::Command1_Click() {
    ui_.SetBusy(true);
    Leave();
}

void FormList::reject() {
    Command1_Click();
}

// Every way out wipes the member files first: they are the only plain copies of the members.
void FormList::Leave() {
    if (left_) return;
    left_ = true;
    WiperFormList();
    ui_.SetBusy(false);
    SetFormTopmost(FormListCode, 0);
    QDialog::done(QDialog::Accepted);
    ui_.LetEventsRun();
}

void ShowFormList(State& state, Ui& ui, QWidget* parent) {
    QtFolderPicker picker;
    FormList form(state, ui, picker, parent);
    form.exec();
}

}  // namespace dorvane

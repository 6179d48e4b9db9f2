#include "fileenc/forms/FileListForm.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "fileenc/ListCaptions.h"

namespace dorvane {

namespace {

constexpr long FormWidth = 8670;
constexpr long FormHeight = 5400;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FileListForm::FileListForm(State& state, Ui& ui, QWidget* parent) : QDialog(parent), state_(state), ui_(ui) {
    const Look& look = state_.Look;
    resize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    PaintWindow(this, look.BackgroundColor);

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    PlaceTwips(Label2, 120, 120, FormWidth - 360, 300);
    PaintControlBack(Label2, look.ControlBackColor);
    PaintText(Label2, Rgb(0, 0, 0));

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setUniformItemSizes(true);
    PlaceTwips(List1, 120, 540, FormWidth - 360, FormHeight - 1900);
    PaintControlBack(List1, look.ControlBackColor);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 120, 540, FormWidth - 360, 300);
    PaintText(Label1, look.BackgroundTextColor);
    Label1->hide();

    const long buttonsTop = FormHeight - 1250;
    Command1 = MakeButton(this, "Command1", "Select all");
    Command2 = MakeButton(this, "Command2", "Deselect all");
    Command3 = MakeButton(this, "Command3", "Show System Files");
    OKKey = MakeButton(this, "OKKey", "OK");
    CancelKey = MakeButton(this, "CancelKey", "Cancel");
    PlaceTwips(Command1, 120, buttonsTop, 1300, 400);
    PlaceTwips(Command2, 1500, buttonsTop, 1300, 400);
    PlaceTwips(Command3, 2880, buttonsTop, 1900, 400);
    PlaceTwips(OKKey, FormWidth - 2980, buttonsTop, 1200, 400);
    PlaceTwips(CancelKey, FormWidth - 1660, buttonsTop, 1200, 400);
    Command3->setToolTip(BytesToQString(state_.Paths.SystemExtensionsText));

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {CancelKey, OKKey, Command1, Command2, Command3}) {
        PaintButtonColor(button, look.ButtonFaceColor);
        Hover->AddButton(button);
    }
    Hover->AddResetArea(List1);
    state_.Lists.ShowSystemFiles = 0;
}

void FileListForm::CommandsOff() {
    Hover->ResetAll();
}

std::vector<int> FileListForm::SelectedRows() const {
    std::vector<int> rows;
    const int count = List1->count();
    for (int row = 0; row < count; ++row) {
        if (List1->item(row)->isSelected()) rows.push_back(row + 1);
    }
    return rows;
}

void FileListForm::TakeSelection() {
    Lists& lists = state_.Lists;
    lists.SelectedFileCount = 0;
    for (const int row : SelectedRows()) {
        if (row > lists.ListedFileCount || static_cast<std::size_t>(row) >= lists.ListedFiles.size())
            continue;
        lists.SelectedFiles[static_cast<std::size_t>(++lists.SelectedFileCount)] =
            lists.ListedFiles[static_cast<std::size_t>(row)];
    }
}

void FileListForm::ShowRows() {
    QStringList rows;
    const Lists& lists = state_.Lists;
    rows.reserve(lists.ListedFileCount);
    for (int i = 1; i <= lists.ListedFileCount; ++i)
        rows.push_back(
            QFile::decodeName(QByteArray::fromStdString(lists.ListedFiles[static_cast<std::size_t>(i)])) +
            "  ");
    List1->setUpdatesEnabled(false);
    List1->clear();
    List1->addItems(rows);
    List1->setUpdatesEnabled(true);
}

void FileListForm::SetScanning(bool scanning) {
    Label1->setVisible(scanning);
    List1->setVisible(!scanning);
    Command3->setVisible(!scanning);
    SetCommandsVisible(!scanning);
}

void FileListForm::SetCommandsVisible(bool visible) {
    for (QPushButton* button : {Command1, Command2, OKKey, CancelKey}) button->setVisible(visible);
}

void FileListForm::UpdateFolderLine() {
    Label2->setText(QFile::decodeName(QByteArray::fromStdString(FolderLine(state_.Dialog.WorkFolder))));
}

void FileListForm::Command1_Click() {
    List1->selectAll();
    DisplayCaption(state_.Lists.ListedFileCount);
    ui_.LetEventsRun();
    CancelKey->setFocus();
}

void FileListForm::Command2_Click() {
    List1->clearSelection();
    DisplayCaption(0);
    ui_.LetEventsRun();
    CancelKey->setFocus();
}

void FileListForm::ShowListing() {
    {
        const QSignalBlocker quiet(List1);
        ShowRows();
    }
    SetScanning(false);
    Command3->setText(state_.Lists.ShowSystemFiles != 0 ? "Hide System Files" : "Show System Files");
}

}  // namespace dorvane

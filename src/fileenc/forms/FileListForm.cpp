/*
 * Base dialog for the file lists. It builds a caption line, a multi-select file list, a status
 * label and a row of five buttons, placed in twips on a fixed form. Rows map to Lists' 1-based
 * arrays: ShowRows shows ListedFiles 1 to ListedFileCount, SelectedRows reports rows counting from
 * 1, and TakeSelection copies them into SelectedFiles. SetScanning swaps the status label in for
 * the list and the commands while a scan runs.
 */
#include "fileenc/forms/FileListForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/StateParts.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "fileenc/ListCaptions.h"

namespace dorvane {

namespace {

// Form size in twips; the list's height comes out as 5400 − 1900 = 3500 twips.
constexpr long FormWidth = 8670;
constexpr long FormHeight = 5400;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Not auto-default, so a focused button never becomes the dialog's default and Enter does not
    // press it.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FileListForm::FileListForm(State& state, Ui& ui, QWidget* parent) : QDialog(parent), state_(state), ui_(ui) {
    const Look& look = LookOf(state_);
    resize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    PaintWindow(this, look.BackgroundColor);

    captionLabel = new QLabel(this);
    captionLabel->setObjectName("captionLabel");
    PlaceTwips(captionLabel, 120, 120, FormWidth - 360, 300);
    PaintControlBack(captionLabel, look.ControlBackColor);
    PaintText(captionLabel, Rgb(0, 0, 0));

    fileList = new QListWidget(this);
    fileList->setObjectName("fileList");
    fileList->setSelectionMode(QAbstractItemView::MultiSelection);
    fileList->setUniformItemSizes(true);
    PlaceTwips(fileList, 120, 540, FormWidth - 360, FormHeight - 1900);
    PaintControlBack(fileList, look.ControlBackColor);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName("statusLabel");
    // Placed at the list's top, over the list; SetScanning shows only one of the two at a time.
    PlaceTwips(statusLabel, 120, 540, FormWidth - 360, 300);
    PaintText(statusLabel, look.BackgroundTextColor);
    statusLabel->hide();

    // 5400 − 1250 = 4150 twips. OK sits at 5690 and Cancel at 7010, each 1200 wide.
    const long buttonsTop = FormHeight - 1250;
    selectAllButton = MakeButton(this, "selectAllButton", "Select all");
    deselectAllButton = MakeButton(this, "deselectAllButton", "Deselect all");
    systemFilesButton = MakeButton(this, "systemFilesButton", "Show System Files");
    okButton = MakeButton(this, "okButton", "OK");
    cancelButton = MakeButton(this, "cancelButton", "Cancel");
    PlaceTwips(selectAllButton, 120, buttonsTop, 1300, 400);
    PlaceTwips(deselectAllButton, 1500, buttonsTop, 1300, 400);
    PlaceTwips(systemFilesButton, 2880, buttonsTop, 1900, 400);
    PlaceTwips(okButton, FormWidth - 2980, buttonsTop, 1200, 400);
    PlaceTwips(cancelButton, FormWidth - 1660, buttonsTop, 1200, 400);
    systemFilesButton->setToolTip(BytesToQString(PathsOf(state_).SystemExtensionsText));

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button :
         {cancelButton, okButton, selectAllButton, deselectAllButton, systemFilesButton}) {
        PaintButtonColor(button, look.ButtonFaceColor);
        Hover->AddButton(button);
    }
    Hover->AddResetArea(fileList);
    // Every new list starts with system files hidden.
    ListsOf(state_).ShowSystemFiles = false;
}

void FileListForm::ClearHoverBorders() {
    Hover->ResetAll();
}

std::vector<int> FileListForm::SelectedRows() const {
    std::vector<int> rows;
    const int count = fileList->count();
    for (int row = 0; row < count; ++row) {
        // Rows are reported from 1 to match Lists' indexing, so widget row 0 is reported as 1.
        if (fileList->item(row)->isSelected()) rows.push_back(row + 1);
    }
    return rows;
}

void FileListForm::TakeSelection() {
    Lists& lists = ListsOf(state_);
    lists.SelectedFileCount = 0;
    // Selected rows 2 and 5 give SelectedFiles[1] = ListedFiles[2] and SelectedFiles[2] =
    // ListedFiles[5], count 2. Rows beyond ListedFileCount or the vector are skipped.
    for (const int row : SelectedRows()) {
        if (row > lists.ListedFileCount || static_cast<std::size_t>(row) >= lists.ListedFiles.size())
            continue;
        lists.SelectedFiles[static_cast<std::size_t>(++lists.SelectedFileCount)] =
            lists.ListedFiles[static_cast<std::size_t>(row)];
    }
}

void FileListForm::ShowRows() {
    QStringList rows;
    const Lists& lists = ListsOf(state_);
    rows.reserve(lists.ListedFileCount);
    for (int i = 1; i <= lists.ListedFileCount; ++i)
        rows.push_back(ShownFileNameToQString(lists.ListedFiles[static_cast<std::size_t>(i)]) + "  ");
    // Painting is suspended during the clear and refill, so the list redraws once at the end.
    fileList->setUpdatesEnabled(false);
    fileList->clear();
    fileList->addItems(rows);
    fileList->setUpdatesEnabled(true);
}

void FileListForm::SetScanning(bool scanning) {
    // Scanning shows only the status text and hides the list, the system-files button and the four
    // commands; false restores them.
    statusLabel->setVisible(scanning);
    fileList->setVisible(!scanning);
    systemFilesButton->setVisible(!scanning);
    SetCommandsVisible(!scanning);
}

void FileListForm::SetCommandsVisible(bool visible) {
    for (QPushButton* button : {selectAllButton, deselectAllButton, okButton, cancelButton})
        button->setVisible(visible);
}

void FileListForm::UpdateFolderLine() {
    captionLabel->setText(ShownTextToQString(FolderLine(DialogOf(state_).WorkFolder)));
}

void FileListForm::OnSelectAllClicked() {
    fileList->selectAll();
    // The caption counts all listed files as selected; Deselect all passes 0. Focus then moves to
    // Cancel.
    DisplayCaption(ListsOf(state_).ListedFileCount);
    ui_.LetEventsRun();
    cancelButton->setFocus();
}

void FileListForm::OnDeselectAllClicked() {
    fileList->clearSelection();
    DisplayCaption(0);
    ui_.LetEventsRun();
    cancelButton->setFocus();
}

void FileListForm::ShowListing() {
    {
        // Signals are blocked only for the refill, so selection handlers do not react to the clear
        // and re-add.
        const QSignalBlocker quiet(fileList);
        ShowRows();
    }
    SetScanning(false);
    // The label names the action the button offers next, the reverse of the current
    // ShowSystemFiles.
    systemFilesButton->setText(ListsOf(state_).ShowSystemFiles ? "Hide System Files" : "Show System Files");
}

}  // namespace dorvane

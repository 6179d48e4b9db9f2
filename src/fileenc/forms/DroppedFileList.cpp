/*
 * Lists the files left from a drop and starts the encode or decode job on them. For encoding the
 * whole list is selected, bold and disabled, and the job starts by itself once the window is
 * shown. For decoding one row is picked, the title names it with the number of files its archive
 * holds, and OK needs exactly that row. OK copies the chosen names into SelectedFiles, counting
 * from 1, hides the form and calls runAction. Cancel, Escape and the close box clear both lists,
 * unload the form and call cancelled. ShowProgress and HideProgress swap the buttons for the bar
 * while a job runs.
 */
#include "fileenc/forms/DroppedFileList.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <exception>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/PBarControl.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "fileenc/ArchiveLister.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/DecodeSearch.h"
#include "fileenc/DroppedFiles.h"
#include "fileenc/ListCaptions.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr int FormCode = 21;

}  // namespace

DroppedFileList::DroppedFileList(State& state, Ui& ui, std::function<void()> runAction,
                                 std::function<void()> cancelled, QWidget* parent)
    : FileListForm(state, ui, parent), runAction_(std::move(runAction)), cancelled_(std::move(cancelled)) {
    setObjectName("DroppedFileList");
    setModal(true);
    StandAboveProgramWindows(this);
    for (QPushButton* unused : {selectAllButton, deselectAllButton, systemFilesButton}) unused->hide();
    progressBar = new PBarControl(LookOf(state_), this);
    progressBar->setObjectName("progressBar");
    progressBar->hide();
    // Encoding takes every listed file as input, so the list is only shown, fully selected;
    // decoding lets one row be picked.
    const bool encoding = ListsOf(state_).EncryptionMode == FileEncryptionMode::Encode;
    fileList->setSelectionMode(encoding ? QAbstractItemView::MultiSelection
                                        : QAbstractItemView::SingleSelection);
    fileList->setEnabled(!encoding);
    QFont font = fileList->font();
    font.setBold(encoding);
    fileList->setFont(font);
    connect(okButton, &QPushButton::clicked, this, &DroppedFileList::OnOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &DroppedFileList::OnCancelClicked);
    connect(fileList, &QListWidget::itemSelectionChanged, this, &DroppedFileList::SelectItem);
    SetFormTopmost(FormCode, Topmost::On);
    // Filled before the window is first shown, so showEvent already sees ListedFileCount.
    DisplayDroppedFileList();
}

void DroppedFileList::showEvent(QShowEvent* event) {
    UpdateFolderLine();
    QDialog::showEvent(event);
    // Encoding has no selection step: the job starts once the window is up, never inside its
    // loading.
    if (!started_ && ListsOf(state_).EncryptionMode == FileEncryptionMode::Encode &&
        ListsOf(state_).ListedFileCount > 0) {
        started_ = true;
        // The zero-delay timer runs OnOkClicked from the event loop after showEvent returns;
        // started_ keeps a later show from starting the job again.
        QTimer::singleShot(0, this, &DroppedFileList::OnOkClicked);
    }
}

void DroppedFileList::DisplayDroppedFileList() {
    Lists& lists = ListsOf(state_);
    const bool decoding = ListsOf(state_).EncryptionMode == FileEncryptionMode::Decode;
    selectedName_.clear();
    fileList->clear();
    SetScanning(true);
    statusLabel->setText(QString());
    progressBar->hide();
    ui_.SetBusy(true);
    ui_.LetEventsRun();
    std::vector<std::string> cutShort;
    const std::vector<int> rows = DropListRows(state_, decoding, &cutShort);
    // Slot 0 stays empty because rows are copied from index 1: rows {3, 7} give ListedFiles[1] =
    // SelectedFiles[3], ListedFiles[2] = SelectedFiles[7] and a count of 2.
    lists.ListedFiles.assign(static_cast<std::size_t>(LookOf(state_).MaxFolderFiles) + 1, std::string());
    int k = 0;
    for (const int i : rows)
        lists.ListedFiles[static_cast<std::size_t>(++k)] = lists.SelectedFiles[static_cast<std::size_t>(i)];
    lists.ListedFileCount = k;
    if (decoding) NoteDecodeListing(state_, k);
    {
        // Blocking the list's signals keeps SelectItem from running for each row added or selected
        // here; signals resume when the blocker leaves scope.
        const QSignalBlocker quiet(fileList);
        ShowRows();
        if (!decoding) fileList->selectAll();
    }
    ui_.SetBusy(false);
    SetScanning(false);
    // This list has no selection or system-file commands.
    for (QPushButton* unused : {selectAllButton, deselectAllButton, systemFilesButton}) unused->hide();
    setWindowTitle(WindowTitleText(DropListCaption(k, decoding)));
    if (k > 0) {
        statusLabel->hide();
        fileList->show();
        okButton->show();
    } else {
        statusLabel->setText(decoding ? "Encoded file(s) not found" : "File(s) not found");
        statusLabel->show();
        fileList->hide();
        okButton->hide();
    }
    progressBar->hide();
    if (cancelButton->isVisible()) cancelButton->setFocus();
    NameCutShortArchives(state_, ui_, cutShort);
}

void DroppedFileList::SelectItem() {
    const std::vector<int> rows = SelectedRows();
    const Lists& lists = ListsOf(state_);
    // Outside decoding the title only counts the selected rows against the listed ones.
    if (ListsOf(state_).EncryptionMode != FileEncryptionMode::Decode) {
        setWindowTitle(
            WindowTitleText(WipeListCaption(lists.ListedFileCount, static_cast<long>(rows.size()))));
        return;
    }
    if (rows.empty()) {
        selectedName_.clear();
        setWindowTitle(WindowTitleText(DropListCaption(lists.ListedFileCount, true) + std::string(60, ' ')));
        return;
    }
    selectedName_ = lists.ListedFiles[static_cast<std::size_t>(rows.front())];
    long contains = 0;
    // A probe that throws leaves contains at 0, and the title reports that count.
    try {
        contains = ProbeArchiveFile(state_, JoinFolder(DialogOf(state_).WorkFolder, selectedName_)).FileCount;
    } catch (const RuntimeError&) {
        // Gone since the listing: it holds nothing that can be decoded.
    }
    setWindowTitle(WindowTitleText(DropDecodeCaption(lists.ListedFileCount, selectedName_, contains)));
}

void DroppedFileList::OnOkClicked() {
    Lists& lists = ListsOf(state_);
    if (lists.ListedFileCount == 0) {
        ui_.Beep();
        return;
    }
    if (ListsOf(state_).EncryptionMode == FileEncryptionMode::Decode) {
        if (SelectedRows().size() != 1) {
            // The form stays disabled while the message is up, so neither the list nor Cancel can
            // be used until it closes; reject checks the same state.
            DisableDroppedFileList();
            ShowMessage(state_, ui_, "\n\nNO FILE SELECTED !");
            EnableDroppedFileList();
            return;
        }
        // Decoding runs on one file only: it goes in slot 1 with a count of 1.
        lists.SelectedFiles[1] = selectedName_;
        lists.SelectedFileCount = 1;
    } else {
        // Rows map to the dropped names by index: every name as it is on disk.
        lists.SelectedFileCount = lists.ListedFileCount;
        for (int i = 1; i <= lists.ListedFileCount; ++i)
            lists.SelectedFiles[static_cast<std::size_t>(i)] = lists.ListedFiles[static_cast<std::size_t>(i)];
    }
    // The form is hidden rather than unloaded, so it and its lists outlive runAction.
    hide();
    runAction_();
}

void DroppedFileList::OnCancelClicked() {
    Lists& lists = ListsOf(state_);
    lists.ListedFileCount = 0;
    // Both vectors keep their size; only the names in them are emptied.
    std::fill(lists.ListedFiles.begin(), lists.ListedFiles.end(), std::string());
    std::fill(lists.SelectedFiles.begin(), lists.SelectedFiles.end(), std::string());
    fileList->clear();
    // The dialog is closed and pending events have run before the callback is made.
    Unload();
    ui_.LetEventsRun();
    if (cancelled_) cancelled_();
}

void DroppedFileList::ShowProgress() {
    Look& look = LookOf(state_);
    look.BarWidth = static_cast<int>(PixelsToTwips(width()));
    look.BarSegmentHeight = 170;
    // Two segments of 170 twips make the bar 340 tall, and its top sits 340 + 380 = 720 twips
    // above the form's bottom edge.
    const long barHeight = 2L * 170;
    PlaceTwips(progressBar, 0, PixelsToTwips(height()) - (barHeight + 380), look.BarWidth, barHeight);
    progressBar->Initialize();
    progressBar->show();
    for (QPushButton* button : {okButton, cancelButton}) button->hide();
    fileList->setEnabled(false);
    ui_.LetEventsRun();
}

void DroppedFileList::HideProgress() {
    progressBar->hide();
    for (QPushButton* button : {okButton, cancelButton}) button->show();
    // The list comes back enabled only for decoding, as the constructor left it.
    fileList->setEnabled(ListsOf(state_).EncryptionMode == FileEncryptionMode::Decode);
    ui_.LetEventsRun();
}

void DroppedFileList::DisableDroppedFileList() {
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(captionLabel), static_cast<QWidget*>(fileList),
          static_cast<QWidget*>(cancelButton), static_cast<QWidget*>(okButton)})
        w->setEnabled(false);
}

void DroppedFileList::EnableDroppedFileList() {
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(captionLabel),
                       static_cast<QWidget*>(cancelButton), static_cast<QWidget*>(okButton)})
        w->setEnabled(true);
    // The list's state follows the mode instead of being switched on, so an encoding list stays
    // read-only.
    fileList->setEnabled(ListsOf(state_).EncryptionMode == FileEncryptionMode::Decode);
}

void DroppedFileList::Unload() {
    // Set before done, so that reject and closeEvent, when reached during closing, pass straight
    // through instead of running Cancel again.
    unloading_ = true;
    SetFormTopmost(FormCode, Topmost::Off);
    done(QDialog::Rejected);
}

void DroppedFileList::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    // The close box goes back as Cancel does.
    event->ignore();
    reject();
}

void DroppedFileList::reject() {
    if (unloading_) {
        QDialog::reject();
        return;
    }
    // Not while a writer or the decoder works in it, nor while its message is up.
    if (!isEnabled() || !cancelButton->isVisible() || !cancelButton->isEnabled()) return;
    // Escape and the close box end here, with the same clearing and callback as the Cancel button.
    OnCancelClicked();
}

}  // namespace dorvane

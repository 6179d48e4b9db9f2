/*
 * Builds a fixed-size modal dialog that lists the session rows loaded from the state. Clicking a
 * row shows its file name under the prompt. OK picks its question by whether the folder's data
 * file exists, asks again when the session holds an empty folder, then swaps the session in and
 * sets SessionRecovered. Delete asks, removes the session file, clears SessionRecovered and
 * accepts; Cancel clears it and rejects. Every question goes through Ask, which locks the controls
 * while the message is up.
 */
#include "folder/forms/FormRecover.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/FolderState.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/forms/FolderPictures.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace dorvane {

FormRecover::FormRecover(State& state, Ui& ui, QWidget* parent)
    : GuardedDialog(parent), state_(state), ui_(ui) {
    setObjectName("FormRecover");
    setModal(true);
    setWindowTitle("Dorvane");
    setFixedSize(TwipsToPixels(6390), TwipsToPixels(4560));
    const Look& look = LookOf(state_);
    PaintWindow(this, look.BackgroundColor);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);

    promptLabel = new QLabel("Select Private Folder old session to recover", this);
    promptLabel->setObjectName("promptLabel");
    chosenSessionLabel = new QLabel(this);
    chosenSessionLabel->setObjectName("chosenSessionLabel");
    PlaceTwips(promptLabel, 0, 240, 6375, 375);
    PlaceTwips(chosenSessionLabel, 0, 600, 6375, 375);
    for (QLabel* label : {promptLabel, chosenSessionLabel}) {
        label->setAlignment(Qt::AlignCenter);
        PaintText(label, look.BackgroundTextColor);
        Hover->AddResetArea(label);
    }
    sessionList = new QListWidget(this);
    sessionList->setObjectName("sessionList");
    sessionList->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaceTwips(sessionList, 260, 1080, 5895, 2700);
    PaintControlBack(sessionList, look.ControlBackColor);
    Hover->AddResetArea(sessionList);
    // Only a mouse click on a row updates the chosen label; moving the current row with keys does
    // not.
    connect(sessionList, &QListWidget::itemClicked, this, [this] { OnSessionClicked(); });

    deleteButton = new QPushButton(this);
    deleteButton->setObjectName("deleteButton");
    deleteButton->setToolTip(" Delete ");
    deleteButton->setIcon(QIcon(DrawFolderPicture(FolderPicture::DeleteFolder, QSize(20, 20))));
    okButton = new QPushButton("OK", this);
    okButton->setObjectName("okButton");
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancelButton");
    // The three buttons start at 2400 twips and sit 1320 apart, so they stand at 2400, 3720 and
    // 5040.
    long left = 2400;
    for (QPushButton* button : {deleteButton, okButton, cancelButton}) {
        button->setAutoDefault(false);
        PlaceTwips(button, left, 3960, 1095, 375);
        PaintButtonColor(button, look.ButtonFaceColor);
        Hover->AddButton(button);
        left += 1320;
    }
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancelClicked(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOkClicked(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteClicked(); });

    // rows_ keeps the widget's order, so widget row k is rows_[k].
    rows_ = LoadSessionRows(state_);
    for (const SessionRow& row : rows_) sessionList->addItem(ShownNameToQString(SessionRowText(row)));
}

void FormRecover::EnableControls() {
    for (QWidget* control : std::initializer_list<QWidget*>{cancelButton, okButton, deleteButton, promptLabel,
                                                            chosenSessionLabel, sessionList})
        control->setEnabled(true);
}

void FormRecover::DisableControls() {
    for (QWidget* control : std::initializer_list<QWidget*>{cancelButton, okButton, deleteButton, promptLabel,
                                                            chosenSessionLabel, sessionList})
        control->setEnabled(false);
}

void FormRecover::ClearHoverBorders() {
    Hover->ResetAll();
}

Answer FormRecover::Ask(const std::string& text, MessageKind kind) {
    DisableControls();
    const Answer answer = ShowMessage(state_, ui_, text, kind);
    EnableControls();
    return answer;
}

void FormRecover::OnSessionClicked() {
    const int k = sessionList->currentRow();
    // With no current row, currentRow is -1 and nothing happens.
    if (k < 0 || k >= static_cast<int>(rows_.size())) return;
    chosenSessionLabel->setText(ShownNameToQString("-->  " + rows_[static_cast<std::size_t>(k)].file));
    ui_.LetEventsRun();
}

void FormRecover::OnCancelClicked() {
    FolderOf(state_).SessionRecovered = false;
    reject();
}

void FormRecover::OnOkClicked() {
    const int k = sessionList->currentRow();
    // The current row must be in range and still selected; a current row that has been deselected
    // only beeps.
    if (k < 0 || k >= static_cast<int>(rows_.size()) || !sessionList->currentItem()->isSelected()) {
        ui_.Beep();
        return;
    }
    const std::string& location = SettingsOf(state_).PrivateFolderLocation;
    const std::string& base = KeysOf(state_).FolderFileBase;
    const std::string session = rows_[static_cast<std::size_t>(k)].file;
    // The question names the data file when one exists, since the swap replaces it.
    const bool hasData = PathExists(JoinFolder(location, base + ".dat"));
    // Any answer but Yes leaves the dialog open with nothing changed.
    if (Ask(hasData ? RecoverQuestionWithData : RecoverQuestionWithoutData, MessageKind::YesDestroys) !=
        Answer::Yes)
        return;
    try {
        // Only a Yes takes an empty session in: a warning closed without an answer stops as No does.
        if (SessionHoldsEmptyFolder(JoinFolder(location, session)) &&
            Ask(RecoverEmptySessionQuestion, MessageKind::YesDestroys) != Answer::Yes)
            return;
        SwapInSession(location, base, session);
    } catch (const std::exception& error) {
        // Every file kept its name: the dialog stays for another choice or Cancel.
        DisableControls();
        ShowMessage(state_, ui_, SessionSwapFailedMessage(error));
        EnableControls();
        return;
    }
    FolderOf(state_).SessionRecovered = true;
    accept();
}

void FormRecover::OnDeleteClicked() {
    const int k = sessionList->currentRow();
    if (k < 0 || k >= static_cast<int>(rows_.size()) || !sessionList->currentItem()->isSelected()) {
        ui_.Beep();
        return;
    }
    // The name is copied before the dialog can change, since it is used both in the question and
    // for the deletion.
    const std::string name = rows_[static_cast<std::size_t>(k)].file;
    if (Ask(DeleteSessionQuestion(name), MessageKind::YesDestroys) != Answer::Yes) return;
    KillFileSafe(state_, ui_, JoinFolder(SettingsOf(state_).PrivateFolderLocation, name));
    // Delete also ends the dialog as accepted, but with SessionRecovered false, so callers cannot
    // take acceptance to mean a recovery.
    FolderOf(state_).SessionRecovered = false;
    accept();
}

void ShowRecoverDialog(State& state, Ui& ui) {
    FolderOf(state).SessionRecovered = false;
    FormRecover form(state, ui);
    form.exec();
}

}  // namespace dorvane

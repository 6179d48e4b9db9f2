#include "folder/forms/FormRecover.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "folder/forms/FolderPictures.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace dorvane {

FormRecover::FormRecover(State& state, Ui& ui, QWidget* parent) : QDialog(parent), state_(state), ui_(ui) {
    setObjectName("FormRecover");
    setModal(true);
    setWindowTitle(" ");
    setFixedSize(TwipsToPixels(6390), TwipsToPixels(4560));
    const Look& look = state_.Look;
    PaintWindow(this, look.BackgroundColor);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);

    Label1 = new QLabel("Select Private Folder old session to recover", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    PlaceTwips(Label1, 0, 240, 6375, 375);
    PlaceTwips(Label2, 0, 600, 6375, 375);
    for (QLabel* label : {Label1, Label2}) {
        label->setAlignment(Qt::AlignCenter);
        PaintText(label, look.BackgroundTextColor);
        Hover->AddResetArea(label);
    }
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaceTwips(List1, 260, 1080, 5895, 2700);
    PaintControlBack(List1, look.ControlBackColor);
    Hover->AddResetArea(List1);
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });

    Command3 = new QPushButton(this);
    Command3->setObjectName("Command3");
    Command3->setToolTip(" Delete ");
    Command3->setIcon(QIcon(DrawFolderPicture(FolderPicture::DeleteFolder, QSize(20, 20))));
    Command2 = new QPushButton("OK", this);
    Command2->setObjectName("Command2");
    Command1 = new QPushButton("Cancel", this);
    Command1->setObjectName("Command1");
    long left = 2400;
    for (QPushButton* button : {Command3, Command2, Command1}) {
        button->setAutoDefault(false);
        PlaceTwips(button, left, 3960, 1095, 375);
        PaintButtonColor(button, look.ButtonFaceColor);
        Hover->AddButton(button);
        left += 1320;
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    rows_ = LoadSessionRows(state_);
    for (const SessionRow& row : rows_) List1->addItem(BytesToQString(SessionRowText(row)));
}

void FormRecover::EnableControls() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{Command1, Command2, Command3, Label1, Label2, List1})
        control->setEnabled(true);
}

void FormRecover::DeenableControls() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{Command1, Command2, Command3, Label1, Label2, List1})
        control->setEnabled(false);
}

void FormRecover::CommandsOff() {
    Hover->ResetAll();
}

int FormRecover::Ask(const std::string& text, QuestionKind kind) {
    DeenableControls();
    const int answer = ShowMessage(state_, ui_, text, kind);
    EnableControls();
    return answer;
}

void FormRecover::List1_Click() {
    const int k = List1->currentRow();
    if (k < 0 || k >= static_cast<int>(rows_.size())) return;
    Label2->setText(BytesToQString("-->  " + rows_[static_cast<std::size_t>(k)].file));
    ui_.LetEventsRun();
}

void FormRecover::Command1_Click() {
    state_.Folder.SessionRecovered = 0;
    reject();
}

void FormRecover::Command2_Click() {
    const int k = List1->currentRow();
    if (k < 0 || k >= static_cast<int>(rows_.size()) || !List1->currentItem()->isSelected()) {
        ui_.Beep();
        return;
    }
    const std::string& location = state_.Settings.PrivateFolderLocation;
    const std::string& base = state_.Keys.FolderFileBase;
    const std::string session = rows_[static_cast<std::size_t>(k)].file;
    const bool hasData = PathExists(JoinFolder(location, base + ".dat"));
    if (Ask(hasData ? RecoverQuestionWithData : RecoverQuestionWithoutData, YesDestroys) != AnswerYes) return;
    try {
        // Only a No keeps an empty session out: the swap itself loses nothing.
        if (SessionHoldsEmptyFolder(JoinFolder(location, session)) &&
            Ask(RecoverEmptySessionQuestion, YesDestroys) == AnswerNo)
            return;
        SwapInSession(location, base, session);
    } catch (const std::exception& error) {
        // Every file kept its name: the dialog stays for another choice or Cancel.
        DeenableControls();
        ShowMessage(state_, ui_, SessionSwapFailedMessage(error));
        EnableControls();
        return;
    }
    state_.Folder.SessionRecovered = -1;
    accept();
}

void FormRecover::Command3_Click() {
    const int k = List1->currentRow();
    if (k < 0 || k >= static_cast<int>(rows_.size()) || !List1->currentItem()->isSelected()) {
        ui_.Beep();
        return;
    }
    const std::string name = rows_[static_cast<std::size_t>(k)].file;
    if (Ask(DeleteSessionQuestion(name), YesDestroys) != AnswerYes) return;
    KillFileSafe(state_, ui_, JoinFolder(state_.Settings.PrivateFolderLocation, name));
    state_.Folder.SessionRecovered = 0;
    accept();
}

void ShowRecoverDialog(State& state, Ui& ui) {
    state.Folder.SessionRecovered = 0;
    FormRecover form(state, ui);
    form.exec();
}

}  // namespace dorvane

/*
 * Builds the modal dialog that records in FolderPasswordChoice what an unmatched Private Folder
 * password is for. The constructor lays out a frame, three answer buttons and two labels in twips
 * and adds them to a HoverGroup. It then makes the window topmost and beeps; done() turns topmost
 * off again. Each button passes its index cast to FolderPasswordUse, so the caption order must
 * follow that enum's values.
 */
#include "folder/forms/PasswordUseChoice.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/WindowFramework.h"
#include "core/state/FolderState.h"
#include "core/state/Look.h"

namespace dorvane {

const char* const CaseSensitiveTip =
    "\nTIP:  Dorvane PASSWORDS ARE CASE-SENSITIVE !\n\nEXAMPLE:   <HOPE>, <hope>, <Hope>  ARE THREE "
    "DIFFERENT "
    "PASSWORDS.";

namespace {

constexpr int FormCode = 11;
constexpr long ShapeTop = 900;
constexpr long ShapeLeft = 1000;
constexpr long ShapeWidth = 6115;
constexpr long ShapeHeight = 3135;
constexpr long ButtonTops[] = {1320, 2220, 3120};

}  // namespace

PasswordUseChoice::PasswordUseChoice(State& state, Ui& ui, QWidget* parent)
    : GuardedDialog(parent), state_(state), ui_(ui) {
    setObjectName("PasswordUseChoice");
    setModal(true);
    setWindowTitle("Dorvane");
    const Look& look = LookOf(state_);
    // The window is the frame plus 2000 twips across and 1500 down: 8115 by 4635 twips.
    const long width = ShapeWidth + 2000;
    const long height = ShapeHeight + 1500;
    setFixedSize(TwipsToPixels(width), TwipsToPixels(height));
    PaintWindow(this, look.BackgroundColor);

    buttonsFrame = new QFrame(this);
    buttonsFrame->setObjectName("buttonsFrame");
    PlaceTwips(buttonsFrame, ShapeLeft, ShapeTop, ShapeWidth, ShapeHeight);
    PaintControlBack(buttonsFrame, look.ControlBackColor);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    const char* captions[] = {"CANCEL", "OK:  I'M CHANGING PRIVATE FOLDER PASSWORD",
                              "OK:  I'M CLOSING A PRE-EXISTENT NORMAL FOLDER"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setObjectName(QString("answerButton%1").arg(i));
        button->setAutoDefault(false);
        // A button starts 500 twips right of the frame's left edge and is 1000 twips narrower
        // (5115), so 500 twips of frame show on each side. The last button's bottom, 3120 + 495 =
        // 3615, stays inside the frame, which ends at 4035.
        PlaceTwips(button, 1500, ButtonTops[i], ShapeWidth - 1000, 495);
        PaintButtonColor(button, look.ButtonFaceColor);
        // i is captured by value, so each button keeps its own answer after the loop ends.
        connect(button, &QPushButton::clicked, this,
                [this, i] { OnAnswerClicked(static_cast<FolderPasswordUse>(i)); });
        Hover->AddButton(button);
        answerButtons[static_cast<std::size_t>(i)] = button;
    }

    warningLabel = new QLabel("WARNING:  PASSWORD DOESN'T MATCH AN EXISTENT PRIVATE FOLDER FILE !", this);
    warningLabel->setObjectName("warningLabel");
    promptLabel = new QLabel("Select proper option:", this);
    promptLabel->setObjectName("promptLabel");
    // Both labels span the whole window width at tops 120 and 450, each 285 high, so both sit
    // above the frame at 900.
    long top = 120;
    for (QLabel* label : {warningLabel, promptLabel}) {
        label->setAlignment(Qt::AlignCenter);
        PaintText(label, look.BackgroundTextColor);
        PlaceTwips(label, 0, top, width, 285);
        Hover->AddResetArea(label);
        top += 330;
    }
    Hover->AddResetArea(buttonsFrame);
    // FormCode pairs this call with the Off call in done().
    SetFormTopmost(FormCode, Topmost::On);
    ui_.Beep();
}

void PasswordUseChoice::ClearHoverBorders() {
    Hover->ResetAll();
}

// Used while the tip's message box is up, so the answer buttons cannot be pressed a second time
// underneath it.
void PasswordUseChoice::DisableChoice() {
    setEnabled(false);
    warningLabel->setEnabled(false);
    promptLabel->setEnabled(false);
    for (QPushButton* button : answerButtons) button->setEnabled(false);
}

void PasswordUseChoice::EnableChoice() {
    setEnabled(true);
    warningLabel->setEnabled(true);
    promptLabel->setEnabled(true);
    for (QPushButton* button : answerButtons) button->setEnabled(true);
}

void PasswordUseChoice::OnAnswerClicked(FolderPasswordUse answer) {
    // Cancel still falls through after the tip: Cancel is stored and the dialog is accepted like
    // the other answers.
    if (answer == FolderPasswordUse::Cancel) {
        DisableChoice();
        ShowMessage(state_, ui_, CaseSensitiveTip);
        EnableChoice();
    }
    FolderOf(state_).FolderPasswordChoice = answer;
    accept();
}

// Both accept and reject end in done, so every way of closing the dialog turns topmost off.
void PasswordUseChoice::done(int result) {
    SetFormTopmost(FormCode, Topmost::Off);
    GuardedDialog::done(result);
}

void ShowPasswordUseChoice(State& state, Ui& ui) {
    FolderOf(state).FolderPasswordChoice = FolderPasswordUse::Cancel;
    PasswordUseChoice form(state, ui);
    form.exec();
}

}  // namespace dorvane

/*
 * Asks, after a password matches no Private Folder file, which of three ways to go on, and stores
 * the chosen button's index in state_.Folder.FolderPasswordChoice. ShowChoose3Dialog sets that
 * choice to 0 before the modal run, so a window shut by Escape or the close box leaves the same
 * answer as CANCEL. Each of the three buttons accepts the dialog, and the topmost setting made in
 * the constructor is undone in done, which every way of closing passes through.
 */
#include "folder/forms/FormChoose3.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/Messages.h"
#include "core/forms/WindowFramework.h"

namespace dorvane {

// Shown from the CANCEL button only, while the dialog is disabled.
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
// One top per button in captions order: CANCEL first, then the two OK choices, 900 twips apart.
constexpr long ButtonTops[] = {1320, 2220, 3120};

}  // namespace

FormChoose3::FormChoose3(State& state, Ui& ui, QWidget* parent) : QDialog(parent), state_(state), ui_(ui) {
    setObjectName("FormChoose3");
    setModal(true);
    setWindowTitle(" ");
    const Look& look = state_.Look;
    // The window is the shape plus margins: 6115 + 2000 = 8115 by 3135 + 1500 = 4635 twips, so the
    // shape at left 1000 ends 1000 twips short of the right edge.
    const long width = ShapeWidth + 2000;
    const long height = ShapeHeight + 1500;
    setFixedSize(TwipsToPixels(width), TwipsToPixels(height));
    PaintWindow(this, look.BackgroundColor);

    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    PlaceTwips(Shape1, ShapeLeft, ShapeTop, ShapeWidth, ShapeHeight);
    PaintControlBack(Shape1, look.ControlBackColor);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    const char* captions[] = {"CANCEL", "OK:  I'M CHANGING PRIVATE FOLDER PASSWORD",
                              "OK:  I'M CLOSING A PRE-EXISTENT NORMAL FOLDER"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setObjectName(QString("Command1_%1").arg(i));
        button->setAutoDefault(false);
        // Each button starts at 1500 and is 5115 twips wide, inside the shape's 1000 to 7115 span.
        PlaceTwips(button, 1500, ButtonTops[i], ShapeWidth - 1000, 495);
        PaintButtonColor(button, look.ButtonFaceColor);
        // The index is captured per button, so Command1_Click receives 0, 1 or 2 matching the
        // captions and ButtonTops order.
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Hover->AddButton(button);
        Command1[static_cast<std::size_t>(i)] = button;
    }

    Label2 = new QLabel("WARNING:  PASSWORD DOESN'T MATCH AN EXISTENT PRIVATE FOLDER FILE !", this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel("Select proper option:", this);
    Label3->setObjectName("Label3");
    // The two labels span the full window width, 330 twips apart: Label2 at 120, Label3 at 450.
    long top = 120;
    for (QLabel* label : {Label2, Label3}) {
        label->setAlignment(Qt::AlignCenter);
        PaintText(label, look.BackgroundTextColor);
        PlaceTwips(label, 0, top, width, 285);
        Hover->AddResetArea(label);
        top += 330;
    }
    Hover->AddResetArea(Shape1);
    SetFormTopmost(FormCode, -1);
    ui_.Beep();
}

void FormChoose3::CommandsOff() {
    Hover->ResetAll();
}

void FormChoose3::DeEnableFormChoose3() {
    setEnabled(false);
    Label2->setEnabled(false);
    Label3->setEnabled(false);
    for (QPushButton* button : Command1) button->setEnabled(false);
}

void FormChoose3::EnableFormChoose3() {
    setEnabled(true);
    Label2->setEnabled(true);
    Label3->setEnabled(true);
    for (QPushButton* button : Command1) button->setEnabled(true);
}

void FormChoose3::Command1_Click(int index) {
    // CANCEL first shows the case-sensitivity tip with the window disabled, then still falls
    // through and stores 0 like the other choices.
    if (index == 0) {
        DeEnableFormChoose3();
        ShowMessage(state_, ui_, CaseSensitiveTip);
        EnableFormChoose3();
    }
    state_.Folder.FolderPasswordChoice = index;
    accept();
}

// accept, reject and Escape all end here, so the topmost setting is always cleared before the
// dialog closes.
void FormChoose3::done(int result) {
    SetFormTopmost(FormCode, 0);
    QDialog::done(result);
}

void ShowChoose3Dialog(State& state, Ui& ui) {
    state.Folder.FolderPasswordChoice = 0;
    FormChoose3 form(state, ui);
    form.exec();
}

}  // namespace dorvane

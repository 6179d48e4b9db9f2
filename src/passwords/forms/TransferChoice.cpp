/*
 * Shows a modal choice of memory transfer buttons in a framed rectangle, centred on the primary
 * screen and topmost while open. Each button's caption comes from the dialog's transfer mode and
 * its enabled state from the state and clipboard, both fixed at construction. A click runs
 * MemoryTransferPress with that button's index, letting it hide or show the dialog, and then
 * accepts.
 */
#include "passwords/forms/TransferChoice.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/StateParts.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "passwords/MemoryTransfer.h"

namespace dorvane {

namespace {

constexpr int TransferFormCode = 22;
constexpr long FormWidth = 5950;
constexpr long FormHeight = 4450;
constexpr long ShapeLeft = 300;
constexpr long ShapeTop = 300;
constexpr long ShapeWidth = 5300;
constexpr long ShapeHeight = 3800;
constexpr long ButtonWidth = 4500;
constexpr long ButtonHeight = 495;

}  // namespace

TransferChoice::TransferChoice(State& state, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display,
                               QWidget* parent)
    : GuardedDialog(parent), state_(state), ui_(ui), clipboard_(clipboard), display_(display) {
    setObjectName("TransferChoice");
    setModal(true);
    setWindowTitle("Dorvane");
    const Look& look = LookOf(state_);

    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    PaintWindow(this, look.BackgroundColor);
    buttonFrame = new QFrame(this);
    buttonFrame->setFrameShape(QFrame::Box);
    PlaceTwips(buttonFrame, ShapeLeft, ShapeTop, ShapeWidth, ShapeHeight);
    PaintControlBack(buttonFrame, look.ControlBackColor);

    // Five buttons spread evenly down the rectangle, centred across it.
    const long gap = (ShapeHeight - 5 * ButtonHeight) / 6;
    const TransferMode mode = DialogOf(state_).MemoryTransferMode;
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    Hover->AddResetArea(buttonFrame);
    for (int i = 0; i < TransferButtonCount; ++i) {
        QPushButton* button = new QPushButton(BytesToQString(MemoryTransferCaption(mode, i)), this);
        button->setObjectName(QString("transferButton%1").arg(i));
        // Centred across the rectangle, the buttons start at 300 + (5300 - 4500) / 2 = 700.
        PlaceTwips(button, ShapeLeft + (ShapeWidth - ButtonWidth) / 2,
                   ShapeTop + gap + i * (gap + ButtonHeight), ButtonWidth, ButtonHeight);
        PaintButtonColor(button, look.ButtonFaceColor);
        button->setEnabled(MemoryTransferEnabled(state_, clipboard_, i));
        // With auto-default off, Enter does not press whichever transfer button has focus.
        button->setAutoDefault(false);
        // The index is captured by value, so each button reports its own position in the loop.
        connect(button, &QPushButton::clicked, this, [this, i] { OnTransferClicked(i); });
        Hover->AddButton(button);
        transferButtons[static_cast<std::size_t>(i)] = button;
    }

    // Without a primary screen the dialog stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(TransferFormCode, Topmost::On);
}

void TransferChoice::ClearHoverBorders() {
    Hover->ResetAll();
}

void TransferChoice::OnTransferClicked(int index) {
    // The callback lets MemoryTransferPress hide and show this dialog while it works.
    MemoryTransferPress(state_, ui_, clipboard_, display_, index,
                        [this](bool visible) { setVisible(visible); });
    // The dialog closes after any press, whatever the transfer did.
    accept();
}

void TransferChoice::done(int result) {
    // This pairs with the Topmost::On set in the constructor.
    SetFormTopmost(TransferFormCode, Topmost::Off);
    GuardedDialog::done(result);
}

void ShowMemoryTransfer(State& state, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display) {
    TransferChoice form(state, ui, clipboard, display);
    form.exec();
}

}  // namespace dorvane

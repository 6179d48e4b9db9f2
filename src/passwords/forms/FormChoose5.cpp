/*
 * A modal dialog of transfer buttons laid out inside a framed rectangle. Each button is captioned
 * by MemoryTransferCaption for the current MemoryTransferMode and enabled by
 * MemoryTransferEnabled. A click hands the button's index to MemoryTransferPress, which may hide
 * and reshow the dialog through the callback it gets, and then the dialog closes.
 * ShowMemoryTransfer blocks in exec until then, and the topmost setting made in the constructor is
 * undone in done.
 */
#include "passwords/forms/FormChoose5.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "passwords/MemoryTransfer.h"

namespace dorvane {

namespace {

constexpr int TransferFormCode = 22;
// All sizes here are in twips, turned into pixels by TwipsToPixels and PlaceTwips.
constexpr long FormWidth = 5950;
constexpr long FormHeight = 4450;
constexpr long ShapeLeft = 300;
constexpr long ShapeTop = 300;
constexpr long ShapeWidth = 5300;
constexpr long ShapeHeight = 3800;
constexpr long ButtonWidth = 4500;
constexpr long ButtonHeight = 495;

}  // namespace

FormChoose5::FormChoose5(State& state, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display,
                         QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), clipboard_(clipboard), display_(display) {
    setObjectName("FormChoose5");
    setModal(true);
    setWindowTitle("Dorvane");
    const Look& look = state_.Look;

    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    PaintWindow(this, look.BackgroundColor);
    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    PlaceTwips(Shape1, ShapeLeft, ShapeTop, ShapeWidth, ShapeHeight);
    PaintControlBack(Shape1, look.ControlBackColor);

    // Five buttons spread evenly down the rectangle, centred across it.
    const long gap = (ShapeHeight - 5 * ButtonHeight) / 6;
    const int mode = state_.Dialog.MemoryTransferMode;
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    Hover->AddResetArea(Shape1);
    for (int i = 0; i < TransferButtonCount; ++i) {
        QPushButton* button = new QPushButton(BytesToQString(MemoryTransferCaption(mode, i)), this);
        button->setObjectName(QString("Command1_%1").arg(i));
        // Worked: gap = (3800 - 5*495) / 6 = 220 by integer division. The left edge is 300 + 400 =
        // 700, and button i starts at 520 + i*715, so the last one ends at 3875, inside the
        // frame's bottom at 4100.
        PlaceTwips(button, ShapeLeft + (ShapeWidth - ButtonWidth) / 2,
                   ShapeTop + gap + i * (gap + ButtonHeight), ButtonWidth, ButtonHeight);
        PaintButtonColor(button, look.ButtonFaceColor);
        button->setEnabled(MemoryTransferEnabled(state_, clipboard_, i));
        // Not auto-default, so Enter does not press a button on its own.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Hover->AddButton(button);
        Command1[static_cast<std::size_t>(i)] = button;
    }

    // Centred on the primary screen's available area; the dialog is left where it is when there is
    // no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(TransferFormCode, -1);
}

void FormChoose5::CommandsOff() {
    Hover->ResetAll();
}

void FormChoose5::Command1_Click(int index) {
    MemoryTransferPress(state_, ui_, clipboard_, display_, index,
                        [this](bool visible) { setVisible(visible); });
    accept();
}

// Accept, reject and the window's close box all end here, so the topmost setting is turned off on
// every way out.
void FormChoose5::done(int result) {
    SetFormTopmost(TransferFormCode, 0);
    QDialog::done(result);
}

void ShowMemoryTransfer(State& state, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display) {
    FormChoose5 form(state, ui, clipboard, display);
    form.exec();
}

}  // namespace dorvane

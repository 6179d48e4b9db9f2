/*
 * Builds the frame, three buttons and hover group that every small choice dialog shares, then
 * centres the fixed-size modal window on the primary screen and sets it topmost. A click stores
 * the subclass's answer through OnChoiceClicked before accept closes the dialog. Every way of
 * closing, accept or reject alike, passes through done, which turns the topmost setting off again.
 */
#include "fileenc/forms/ChoiceDialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/StateParts.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"

namespace dorvane {

namespace {

constexpr long FormHeight = 3650;
constexpr long ShapeLeft = 300;
constexpr long ShapeTop = 300;
constexpr long ShapeHeight = 3000;
constexpr long ButtonHeight = 495;

}  // namespace

ChoiceDialog::ChoiceDialog(const State& state, int formCode, const Layout& layout,
                           const std::array<const char*, 3>& captions, QWidget* parent)
    : GuardedDialog(parent), formCode_(formCode) {
    setModal(true);
    setWindowTitle("Dorvane");
    const Look& look = LookOf(state);
    setFixedSize(TwipsToPixels(layout.FormWidth), TwipsToPixels(FormHeight));
    PaintWindow(this, look.BackgroundColor);
    choiceFrame = new QFrame(this);
    choiceFrame->setFrameShape(QFrame::Box);
    PlaceTwips(choiceFrame, ShapeLeft, ShapeTop, layout.ShapeWidth, ShapeHeight);
    PaintControlBack(choiceFrame, look.ControlBackColor);

    // H = 3600: button 1 at H / 4, button 2 at H / 2 and button 0 at 3 H / 4, less half a height.
    const double h = ShapeHeight + 2 * ShapeTop;
    // With h = 3600 the tops come to 2452.5, 652.5 and 1552.5 twips, and the cast at placement
    // cuts them to 2452, 652 and 1552.
    const std::array<double, 3> tops = {3 * h / 4 - 247.5, h / 4 - 247.5, h / 2 - 247.5};
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    Hover->AddResetArea(choiceFrame);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[static_cast<std::size_t>(i)], this);
        button->setObjectName(QString("choiceButton_%1").arg(i));
        // Centred on the frame using integer halves: with a shape of 5300 and a button of 4505 the
        // left edge is 300 + 2650 - 2252 = 698.
        PlaceTwips(button, ShapeLeft + layout.ShapeWidth / 2 - layout.ButtonWidth / 2,
                   static_cast<long>(tops[static_cast<std::size_t>(i)]), layout.ButtonWidth, ButtonHeight);
        PaintButtonColor(button, look.ButtonFaceColor);
        // Keeps any button from becoming the dialog's default for the Enter key.
        button->setAutoDefault(false);
        // The answer is stored before accept, so it is already in place when exec returns.
        connect(button, &QPushButton::clicked, this, [this, i] {
            OnChoiceClicked(i);
            accept();
        });
        Hover->AddButton(button);
        choiceButtons[static_cast<std::size_t>(i)] = button;
    }
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(formCode_, Topmost::On);
}

void ChoiceDialog::ClearHoverBorders() {
    Hover->ResetAll();
}

void ChoiceDialog::done(int result) {
    SetFormTopmost(formCode_, Topmost::Off);
    GuardedDialog::done(result);
}

}  // namespace dorvane

/*
 * Runs the background colour chooser dialog. The constructor builds three component scroll bars, a
 * box of nine rows of clickable swatch frames and the command buttons, then draws random swatches
 * and paints the preview once. A bar move, a swatch click, a preset or Default button, or a new
 * random draw each sets PreviewColor and goes through ChangeColors. ChangeColors repaints the
 * window, writes the split components into the settings, and brings the bars, labels and swatch
 * backgrounds into line. Only OK copies the preview into the Look; Cancel and every other
 * rejection split the stored colour back into the settings.
 */
#include "shell/forms/FormBackground.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "core/StateParts.h"
#include "core/WindowRules.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "platform/Clock.h"

namespace dorvane {

namespace {

// Window code given to SetFormTopmost here and again in done, so both calls address the same
// window.
constexpr int BackgroundFormCode = 19;
// All sizes below are in twips, converted by PlaceTwips and TwipsToPixels; SwatchStep is the pitch
// between swatches and exceeds SwatchSide by 30, leaving a 30-twip gap between neighbours.
constexpr long FormWidth = 7200;
constexpr long FormHeight = 6300;
constexpr long SwatchSide = 210;
constexpr long SwatchStep = 240;
constexpr long PresetWidth = 1230;
constexpr long PresetHeight = 330;

}  // namespace

FormBackground::FormBackground(State& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("FormBackground");
    setWindowTitle("Dorvane");
    StandAboveProgramWindows(this);
    setModal(true);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    // The preview starts from the Look's current colours; the text colour is recomputed from the
    // preview by ChangeColors at the end of the constructor.
    const Look& look = LookOf(state_);
    PreviewColor = look.BackgroundColor;
    PreviewTextColor = look.BackgroundTextColor;

    titleLabel = new QLabel("Dorvane background", this);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont title = titleLabel->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 3);
    titleLabel->setFont(title);
    PlaceTwips(titleLabel, 0, 150, FormWidth, 450);

    // One row per component, 360 twips apart from top 750, in red, green, blue order, the same
    // order ChangeColors reads them; the range 0..255 is one 8-bit component, and each lambda
    // captures its own k so the bar reports its index.
    for (int k = 0; k < 3; ++k) {
        const long top = 750 + k * 360L;
        componentLabels[k] = new QLabel(this);
        PlaceTwips(componentLabels[k], 300, top, 1200, 285);
        componentBars[k] = new QScrollBar(Qt::Horizontal, this);
        componentBars[k]->setRange(0, 255);
        componentBars[k]->setPageStep(16);
        PlaceTwips(componentBars[k], 1600, top + 15, 5300, 255);
        connect(componentBars[k], &QScrollBar::valueChanged, this, [this, k] { OnComponentBarChanged(k); });
    }

    presetsBox = new QGroupBox("Random presets", this);
    PlaceTwips(presetsBox, 300, 1900, 6600, 2600);
    PaintWindow(presetsBox, look.ButtonFaceColor);
    // Swatch i sits in row i / SwatchesPerRow, column i % SwatchesPerRow, the same index as
    // Swatches[i]; QFrame has no click signal, so this dialog filters their events and eventFilter
    // turns a left press into OnSwatchClicked.
    for (int row = 0; row < 9; ++row) {
        swatchRows[row] = new QFrame(presetsBox);
        swatchRows[row]->setFrameShape(QFrame::NoFrame);
        PaintWindow(swatchRows[row], look.ButtonFaceColor);
        PlaceTwips(swatchRows[row], 150, 300 + row * SwatchStep, SwatchesPerRow * SwatchStep, SwatchStep);
        swatchRows[row]->installEventFilter(this);
        for (int column = 0; column < SwatchesPerRow; ++column) {
            const int i = row * SwatchesPerRow + column;
            QFrame* swatch = new QFrame(swatchRows[row]);
            swatch->setFrameShape(QFrame::Box);
            swatch->setLineWidth(1);
            swatch->setCursor(Qt::PointingHandCursor);
            PlaceTwips(swatch, column * SwatchStep, 15, SwatchSide, SwatchSide);
            swatch->installEventFilter(this);
            swatchFrames[static_cast<std::size_t>(i)] = swatch;
        }
    }

    presetStrip = new QLabel(this);
    PlaceTwips(presetStrip, 300, 4650, 6600, 900);
    PaintControlBack(presetStrip, look.ButtonFaceColor);

    // Each button reports its own index to OnCommandClicked; only ChangeColorsButton is a child of
    // presetsBox, so its placement below is relative to the box, not the dialog.
    for (int item = 0; item < BackgroundButtonCount; ++item) {
        const std::string_view caption = BackgroundButtonCaption(item);
        auto* button =
            new QPushButton(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())),
                            item == ChangeColorsButton ? static_cast<QWidget*>(presetsBox) : this);
        commandButtons[static_cast<std::size_t>(item)] = button;
        connect(button, &QPushButton::clicked, this, [this, item] { OnCommandClicked(item); });
    }
    // Default and preset buttons fill a five-column grid on the strip: slot 7 lands in column 2,
    // row 1, at left 360 + 2 * 1290 = 2940 and top 4710 + 390 = 5100.
    for (int item = DefaultColorButton; item <= LastPresetButton; ++item) {
        const int slot = item - DefaultColorButton;
        PlaceTwips(commandButtons[item], 360 + (slot % 5) * (PresetWidth + 60),
                   4710 + (slot / 5) * (PresetHeight + 60), PresetWidth, PresetHeight);
    }
    PlaceTwips(commandButtons[ChangeColorsButton], 4650, 1050, 1750, 390);
    // Buttons 0 and 1 sit bottom right with a 150-twip gap: 0 at left 7200 - 300 - 1215 = 5685, 1
    // at 4320, ending at 5535; 1 is the default button, so Enter acts as OK.
    PlaceTwips(commandButtons[1], FormWidth - 300 - 2 * 1215 - 150, 5700, 1215, 390);
    PlaceTwips(commandButtons[0], FormWidth - 300 - 1215, 5700, 1215, 390);
    commandButtons[1]->setDefault(true);

    // Parked at -1000, -1000 so it never shows; showEvent and OnCommandClicked move the focus onto
    // it.
    focusHolder = new QPushButton(this);
    PlaceTwips(focusHolder, -1000, -1000, 300, 300);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : commandButtons) Hover->AddButton(button);
    for (QWidget* area : {static_cast<QWidget*>(presetsBox), static_cast<QWidget*>(titleLabel),
                          static_cast<QWidget*>(presetStrip)})
        Hover->AddResetArea(area);
    for (QLabel* label : componentLabels) Hover->AddResetArea(label);
    for (QFrame* row : swatchRows) Hover->AddResetArea(row);
    for (QFrame* swatch : swatchFrames) Hover->AddResetArea(swatch);

    // Swatches must be drawn before ChangeColors, which paints every swatch frame from the
    // Swatches array.
    RandomizeColors();
    ClearHoverBorders();
    ChangeColors();

    // Centred on the primary screen's available area; with no primary screen the position is left
    // as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(BackgroundFormCode, Topmost::On);
}

void FormBackground::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormBackground::RandomizeColors() {
    Swatches = RandomSwatches(state_, TimeText());
}

// Pending events, including the repaint of the window, are processed once after painting and again
// at the end; the bars read the components back from the settings after SplitBackgroundColor, not
// straight from PreviewColor.
void FormBackground::ChangeColors() {
    PaintWindow(this, PreviewColor);
    QCoreApplication::processEvents();
    Settings& s = SettingsOf(state_);
    SplitBackgroundColor(PreviewColor, s);
    const int components[3] = {s.BackgroundRed, s.BackgroundGreen, s.BackgroundBlue};
    for (int k = 0; k < 3; ++k) {
        // The bars show the colour; their own change would only compute the same colour again.
        const QSignalBlocker quiet(componentBars[k]);
        componentBars[k]->setValue(components[k]);
        componentLabels[k]->setText(QString::fromStdString(ComponentLabel(k, components[k])));
    }
    // Recomputed from the preview on every call; this is the value OK stores as the Look's text
    // colour.
    PreviewTextColor = BackgroundTextColorFor(PreviewColor);
    for (QLabel* label : componentLabels) PaintText(label, PreviewTextColor);
    PaintText(titleLabel, PreviewTextColor);
    for (int i = 0; i < SwatchCount; ++i)
        PaintControlBack(swatchFrames[i], Swatches[static_cast<std::size_t>(i)]);
    QCoreApplication::processEvents();
}

// Writes one component into the settings and rebuilds the colour from all three: bar 1 at 128 with
// red 10 and blue 200 gives Rgb(10, 128, 200). ChangeColors sets the bars under a signal blocker,
// so this does not run again.
void FormBackground::OnComponentBarChanged(int index) {
    Settings& s = SettingsOf(state_);
    int* components[3] = {&s.BackgroundRed, &s.BackgroundGreen, &s.BackgroundBlue};
    *components[index] = componentBars[index]->value();
    PreviewColor = Rgb(s.BackgroundRed, s.BackgroundGreen, s.BackgroundBlue);
    ChangeColors();
}

void FormBackground::OnSwatchClicked(int index) {
    PreviewColor = Swatches[static_cast<std::size_t>(index)];
    ChangeColors();
}

// Focus leaves the clicked button first. 0 cancels, 1 stores the preview and its text colour in
// the Look and accepts, ChangeColorsButton draws a new swatch set, and any other index is a preset
// looked up in the Look by PresetColor.
void FormBackground::OnCommandClicked(int index) {
    focusHolder->setFocus();
    switch (index) {
        case 0:
            Cancel();
            // Calls the base reject, since this class's reject would run Cancel a second time.
            QDialog::reject();
            return;
        case 1:
            LookOf(state_).BackgroundColor = PreviewColor;
            LookOf(state_).BackgroundTextColor = PreviewTextColor;
            QCoreApplication::processEvents();
            accept();
            return;
        case ChangeColorsButton:
            RandomizeColors();
            ChangeColors();
            return;
        default:
            PreviewColor = PresetColor(LookOf(state_), index);
            ChangeColors();
            return;
    }
}

// Splits the Look's unchanged colour back into the settings' components, undoing whatever the bars
// and previews wrote there.
void FormBackground::Cancel() {
    SplitBackgroundColor(LookOf(state_).BackgroundColor, SettingsOf(state_));
}

// Escape and the close box reach reject, so they restore the components just as button 0 does.
void FormBackground::reject() {
    Cancel();
    QDialog::reject();
}

// Only a left press on one of the swatch frames is consumed, found by a linear search that maps
// the object to its index; presses on the row frames and every other event pass on to QDialog.
bool FormBackground::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < SwatchCount; ++i) {
            if (watched == swatchFrames[static_cast<std::size_t>(i)]) {
                OnSwatchClicked(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormBackground::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    focusHolder->setFocus();
}

// done runs on accept and reject alike, so the topmost flag is cleared however the dialog closes.
void FormBackground::done(int result) {
    SetFormTopmost(BackgroundFormCode, Topmost::Off);
    QDialog::done(result);
}

}  // namespace dorvane

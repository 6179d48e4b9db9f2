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

#include "core/WindowRules.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "platform/Clock.h"

namespace dorvane {

namespace {

constexpr int BackgroundFormCode = 19;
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
    setModal(true);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = state_.Look;
    PreviewColor = look.BackgroundColor;
    PreviewTextColor = look.BackgroundTextColor;

    Label2 = new QLabel("Dorvane background", this);
    Label2->setAlignment(Qt::AlignCenter);
    QFont title = Label2->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 3);
    Label2->setFont(title);
    PlaceTwips(Label2, 0, 150, FormWidth, 450);

    for (int k = 0; k < 3; ++k) {
        const long top = 750 + k * 360L;
        Label1[k] = new QLabel(this);
        PlaceTwips(Label1[k], 300, top, 1200, 285);
        HScroll1[k] = new QScrollBar(Qt::Horizontal, this);
        HScroll1[k]->setRange(0, 255);
        HScroll1[k]->setPageStep(16);
        PlaceTwips(HScroll1[k], 1600, top + 15, 5300, 255);
        connect(HScroll1[k], &QScrollBar::valueChanged, this, [this, k] { HScroll1_Change(k); });
    }

    Frame2 = new QGroupBox("Random presets", this);
    PlaceTwips(Frame2, 300, 1900, 6600, 2600);
    PaintWindow(Frame2, look.ButtonFaceColor);
    for (int row = 0; row < 9; ++row) {
        Frame1[row] = new QFrame(Frame2);
        Frame1[row]->setFrameShape(QFrame::NoFrame);
        PaintWindow(Frame1[row], look.ButtonFaceColor);
        PlaceTwips(Frame1[row], 150, 300 + row * SwatchStep, SwatchesPerRow * SwatchStep, SwatchStep);
        Frame1[row]->installEventFilter(this);
        for (int column = 0; column < SwatchesPerRow; ++column) {
            const int i = row * SwatchesPerRow + column;
            QFrame* swatch = new QFrame(Frame1[row]);
            swatch->setFrameShape(QFrame::Box);
            swatch->setLineWidth(1);
            swatch->setCursor(Qt::PointingHandCursor);
            PlaceTwips(swatch, column * SwatchStep, 15, SwatchSide, SwatchSide);
            swatch->installEventFilter(this);
            Picture1[static_cast<std::size_t>(i)] = swatch;
        }
    }

    Label3 = new QLabel(this);
    PlaceTwips(Label3, 300, 4650, 6600, 900);
    PaintControlBack(Label3, look.ButtonFaceColor);

    for (int item = 0; item < BackgroundButtonCount; ++item) {
        const std::string_view caption = BackgroundButtonCaption(item);
        auto* button =
            new QPushButton(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())),
                            item == ChangeColorsButton ? static_cast<QWidget*>(Frame2) : this);
        Command1[static_cast<std::size_t>(item)] = button;
        connect(button, &QPushButton::clicked, this, [this, item] { Command1_Click(item); });
    }
    for (int item = DefaultColorButton; item <= LastPresetButton; ++item) {
        const int slot = item - DefaultColorButton;
        PlaceTwips(Command1[item], 360 + (slot % 5) * (PresetWidth + 60),
                   4710 + (slot / 5) * (PresetHeight + 60), PresetWidth, PresetHeight);
    }
    PlaceTwips(Command1[ChangeColorsButton], 4650, 1050, 1750, 390);
    PlaceTwips(Command1[1], FormWidth - 300 - 2 * 1215 - 150, 5700, 1215, 390);
    PlaceTwips(Command1[0], FormWidth - 300 - 1215, 5700, 1215, 390);
    Command1[1]->setDefault(true);

    Command2 = new QPushButton(this);
    PlaceTwips(Command2, -1000, -1000, 300, 300);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : Command1) Hover->AddButton(button);
    for (QWidget* area :
         {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        Hover->AddResetArea(area);
    for (QLabel* label : Label1) Hover->AddResetArea(label);
    for (QFrame* row : Frame1) Hover->AddResetArea(row);
    for (QFrame* swatch : Picture1) Hover->AddResetArea(swatch);

    RandomizeColors();
    CommandsOff();
    ChangeColors();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(BackgroundFormCode, -1);
}

void FormBackground::CommandsOff() {
    Hover->ResetAll();
}

void FormBackground::RandomizeColors() {
    Swatches = RandomSwatches(state_, TimeText());
}

void FormBackground::ChangeColors() {
    PaintWindow(this, PreviewColor);
    QCoreApplication::processEvents();
    Settings& s = state_.Settings;
    SplitBackgroundColor(PreviewColor, s);
    const int components[3] = {s.BackgroundRed, s.BackgroundGreen, s.BackgroundBlue};
    for (int k = 0; k < 3; ++k) {
        // The bars show the colour; their own change would only compute the same colour again.
        const QSignalBlocker quiet(HScroll1[k]);
        HScroll1[k]->setValue(components[k]);
        Label1[k]->setText(QString::fromStdString(ComponentLabel(k, components[k])));
    }
    PreviewTextColor = BackgroundTextColorFor(PreviewColor);
    for (QLabel* label : Label1) PaintText(label, PreviewTextColor);
    PaintText(Label2, PreviewTextColor);
    for (int i = 0; i < SwatchCount; ++i)
        PaintControlBack(Picture1[i], Swatches[static_cast<std::size_t>(i)]);
    QCoreApplication::processEvents();
}

void FormBackground::HScroll1_Change(int index) {
    Settings& s = state_.Settings;
    int* components[3] = {&s.BackgroundRed, &s.BackgroundGreen, &s.BackgroundBlue};
    *components[index] = HScroll1[index]->value();
    PreviewColor = Rgb(s.BackgroundRed, s.BackgroundGreen, s.BackgroundBlue);
    ChangeColors();
}

void FormBackground::Picture1_Click(int index) {
    PreviewColor = Swatches[static_cast<std::size_t>(index)];
    ChangeColors();
}

void FormBackground::Command1_Click(int index) {
    Command2->setFocus();
    switch (index) {
        case 0:
            Cancel();
            QDialog::reject();
            return;
        case 1:
            state_.Look.BackgroundColor = PreviewColor;
            state_.Look.BackgroundTextColor = PreviewTextColor;
            QCoreApplication::processEvents();
            accept();
            return;
        case ChangeColorsButton:
            RandomizeColors();
            ChangeColors();
            return;
        default:
            PreviewColor = PresetColor(state_.Look, index);
            ChangeColors();
            return;
    }
}

void FormBackground::Cancel() {
    SplitBackgroundColor(state_.Look.BackgroundColor, state_.Settings);
}

void FormBackground::reject() {
    Cancel();
    QDialog::reject();
}

bool FormBackground::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < SwatchCount; ++i) {
            if (watched == Picture1[static_cast<std::size_t>(i)]) {
                Picture1_Click(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormBackground::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Command2->setFocus();
}

void FormBackground::done(int result) {
    SetFormTopmost(BackgroundFormCode, 0);
    QDialog::done(result);
}

}  // namespace dorvane

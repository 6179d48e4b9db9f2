#include "shell/forms/FormHelp.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "core/Messages.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "shell/HelpLayout.h"
#include "shell/HelpTexts.h"
#include "shell/forms/Pictures.h"

namespace dorvane {

namespace {

constexpr int HelpFormCode = 4;
constexpr const char* CopiedMessage = "\n\nCOPY TO CLIPBOARD:  OK !";
constexpr long CommandWidth = 600;
constexpr long CommandHeight = 450;
constexpr long CloseTopicWidth = 540;
constexpr long CloseTopicHeight = 390;
constexpr Color TitleHoverColor = Rgb(255, 32, 32);

QPushButton* PictureCommand(QWidget* parent, ButtonPicture picture, long width, long height) {
    auto* button = new QPushButton(parent);
    const QSize size(TwipsToPixels(width) - 10, TwipsToPixels(height) - 8);
    button->setIcon(QIcon(DrawButtonPicture(picture, size)));
    button->setIconSize(size);
    ResizeTwips(button, width, height);
    return button;
}

void SetTitleLook(QLabel* label, Color color, bool bold) {
    PaintText(label, color);
    QFont font = label->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        label->setFont(font);
    }
}

}  // namespace

FormHelp::FormHelp(State& state, Ui& ui, QWidget* parent) : QDialog(parent), state_(state), ui_(ui) {
    setObjectName("FormHelp");
    setWindowTitle("Dorvane Help");
    setModal(true);
    const Look& look = state_.Look;

    for (int i = 0; i < HelpTitleLabels; ++i) {
        QLabel* label = new QLabel(this);
        label->setObjectName(QString("Label1_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        // The label spans the window: its title stands in the middle.
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->hide();
        Label1[static_cast<std::size_t>(i)] = label;
    }

    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(1);
    Shape1->hide();
    Frame1 = new QFrame(this);
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);
    ResizeTwips(Frame1, HelpWindowWidth - 1200, HelpPanelHeight);
    PaintControlBack(Frame1, look.ControlBackColor);
    Frame1->hide();
    Label2 = new QLabel(Frame1);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setMouseTracking(true);
    Label2->installEventFilter(this);
    PaintControlBack(Label2, look.ControlBackColor);
    PaintText(Label2, Rgb(0, 0, 0));
    Command2 = PictureCommand(Frame1, ButtonPicture::Back, CloseTopicWidth, CloseTopicHeight);
    Command2->setText(QString());

    Command1[0] = PictureCommand(this, ButtonPicture::Quit, CommandWidth, CommandHeight);
    Command1[1] = PictureCommand(this, ButtonPicture::Copy, CommandWidth, CommandHeight);
    Command1[1]->setToolTip(" Copy all to clipboard ");
    Command3 = new QPushButton(this);
    PlaceTwips(Command3, -1000, -1000, 300, 300);

    PaintWindow(this, look.BackgroundColor);
    for (QPushButton* button : {Command1[0], Command1[1], Command2})
        PaintButtonColor(button, look.ButtonFaceColor);
    setMouseTracking(true);

    commandHover_ = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    commandHover_->AddButton(Command1[0]);
    commandHover_->AddButton(Command1[1]);
    commandHover_->AddResetArea(Frame1);
    commandHover_->AddResetArea(Label2);
    closeHover_ = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    closeHover_->AddButton(Command2);
    closeHover_->AddResetArea(Frame1);
    closeHover_->AddResetArea(Label2);
    // This window's own timer resets the titles too.
    commandHover_->LeaveCheckTimer().stop();
    closeHover_->LeaveCheckTimer().stop();

    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(Command2, &QPushButton::clicked, this, &FormHelp::Command2_Click);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &FormHelp::Timer1_Timer);
    Timer1.start();

    OpenTopic = NoTopic;
    RepaintAll();
    SetFormTopmost(HelpFormCode, -1);
}

void FormHelp::LabelsOff() {
    for (QLabel* label : Label1) SetTitleLook(label, state_.Look.BackgroundTextColor, false);
}

void FormHelp::RepaintAll() {
    const Help& help = state_.Help;
    const int count = std::clamp(help.HelpTopicCount, 0, HelpTitleLabels);
    const HelpListLayout layout = HelpTitleLayout(count);
    pitch_ = layout.Pitch;
    windowHeight_ = layout.WindowHeight;
    for (int i = 0; i < HelpTitleLabels; ++i) {
        QLabel* label = Label1[static_cast<std::size_t>(i)];
        if (i >= count) {
            label->hide();
            continue;
        }
        QFont font = label->font();
        font.setPointSize(11);
        font.setUnderline(true);
        font.setBold(false);
        label->setFont(font);
        PaintText(label, state_.Look.BackgroundTextColor);
        label->setText(BytesToQString(help.HelpTopicTitles[static_cast<std::size_t>(i + 1)]));
        PlaceTwips(label, 0, layout.TitleTops[static_cast<std::size_t>(i)], HelpWindowWidth, HelpTitleHeight);
        label->show();
    }
    setFixedSize(TwipsToPixels(HelpWindowWidth), TwipsToPixels(layout.WindowHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const HelpButtonsLayout buttons =
        HelpButtonsPlace(HelpWindowWidth, layout.WindowHeight, CommandWidth, CommandHeight);
    PlaceTwips(Command1[0], buttons.FirstLeft, buttons.Top, CommandWidth, CommandHeight);
    PlaceTwips(Command1[1], buttons.SecondLeft, buttons.Top, CommandWidth, CommandHeight);
    PlaceTwips(Command3, -1000, -1000, 300, 300);
}

void FormHelp::Label1_Click(int index) {
    if (index == OpenTopic || index < 0 || index >= HelpTitleLabels) return;
    for (int i = 0; i < HelpTitleLabels; ++i) {
        if (i != index) Label1[static_cast<std::size_t>(i)]->hide();
    }
    Command1[0]->hide();
    Command1[1]->hide();

    const HelpPanelLayout p = HelpTopicPanel(index, pitch_, HelpWindowWidth, windowHeight_, HelpPanelHeight,
                                             HelpTitleHeight, CloseTopicWidth, CloseTopicHeight);
    PlaceTwips(Frame1, p.PanelLeft, p.PanelTop, p.PanelWidth, HelpPanelHeight);
    PlaceTwips(Shape1, p.ShapeLeft, p.ShapeTop, p.ShapeWidth, p.ShapeHeight);
    Shape1->show();
    Frame1->show();
    Frame1->raise();
    QString text = BytesToQString(state_.Help.HelpTopicTexts[static_cast<std::size_t>(index + 1)]);
    text.replace("\r\n", "\n");
    Label2->setText(text);
    PlaceTwips(Label2, p.TextLeft, p.TextTop, p.TextWidth, p.CloseTop - p.TextTop - 30);
    PlaceTwips(Command2, p.CloseLeft, p.CloseTop, CloseTopicWidth, CloseTopicHeight);
    Command2->update();
    QLabel* title = Label1[static_cast<std::size_t>(index)];
    PlaceTwips(title, 0, p.TitleTop, HelpWindowWidth, HelpTitleHeight);
    OpenTopic = index;
}

void FormHelp::Command2_Click() {
    Frame1->hide();
    Shape1->hide();
    update();
    RepaintAll();
    Command1[0]->show();
    Command1[1]->show();
    LabelsOff();
    OpenTopic = NoTopic;
    Command3->setFocus();
}

void FormHelp::Command1_Click(int index) {
    Command3->setFocus();
    if (index == 1) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(BytesToQString(HelpClipboardText(state_.Help)));
        ui_.Beep();
        hide();
        ShowMessage(state_, ui_, CopiedMessage);
    }
    accept();
}

void FormHelp::ResetHover() {
    LabelsOff();
    commandHover_->ResetAll();
    closeHover_->ResetAll();
}

void FormHelp::Timer1_Timer() {
    if (!IsCursorOverDialog(this)) ResetHover();
}

void FormHelp::HoverTitle(int index, QPoint position) {
    QLabel* label = Label1[static_cast<std::size_t>(index)];
    const bool inside = position.x() > 0 && position.y() > 0 && position.x() < label->width() - 1 &&
                        position.y() < label->height() - 1;
    if (!inside) {
        SetTitleLook(label, state_.Look.BackgroundTextColor, false);
        return;
    }
    for (int i = 0; i < HelpTitleLabels; ++i) {
        if (i != index)
            SetTitleLook(Label1[static_cast<std::size_t>(i)], state_.Look.BackgroundTextColor, false);
    }
    SetTitleLook(label, TitleHoverColor, true);
}

bool FormHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < HelpTitleLabels; ++i) {
            if (watched != Label1[static_cast<std::size_t>(i)]) continue;
            if (event->type() == QEvent::MouseMove) {
                HoverTitle(i, mouse->position().toPoint());
                return true;  // not on to the window, whose moves turn every title off
            } else if (mouse->button() == Qt::LeftButton &&
                       Label1[static_cast<std::size_t>(i)]->rect().contains(mouse->position().toPoint())) {
                Label1_Click(i);
            }
            return false;
        }
        if (event->type() == QEvent::MouseMove && (watched == Frame1 || watched == Label2)) ResetHover();
    }
    return QDialog::eventFilter(watched, event);
}

void FormHelp::mouseMoveEvent(QMouseEvent* event) {
    QDialog::mouseMoveEvent(event);
    ResetHover();
}

void FormHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Command3->setFocus();
}

void FormHelp::done(int result) {
    SetFormTopmost(HelpFormCode, 0);
    QDialog::done(result);
}

void ShowHelpForm(State& state, Ui& ui) {
    FormHelp form(state, ui);
    form.exec();
}

void ShowMainHelp(State& state, Ui& ui) {
    FillMainHelp(state);
    ShowHelpForm(state, ui);
}

void ShowSetupHelp(State& state, Ui& ui) {
    FillSetupHelp(state);
    ShowHelpForm(state, ui);
}

}  // namespace dorvane

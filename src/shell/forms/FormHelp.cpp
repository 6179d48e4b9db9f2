/*
 * Runs the help window. The constructor builds hidden title labels, a hidden topic panel with its
 * text and back button, the quit and copy buttons, and two hover groups. Their own leave timers
 * are stopped in favour of this window's 500 ms timer. RepaintAll lays out the title list from the
 * help cells the caller filled. Clicking a title hides the others and the command buttons and
 * opens that topic in a panel placed by HelpTopicPanel; the back button calls RepaintAll to return
 * to the list. OpenTopic holds the open title's index, NoTopic when the list is showing.
 */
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
#include "core/StateParts.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Help.h"
#include "core/state/Look.h"
#include "shell/HelpLayout.h"
#include "shell/HelpTexts.h"
#include "shell/forms/Pictures.h"

namespace dorvane {

namespace {

constexpr int HelpFormCode = 4;
// Text of the message box shown after a copy; the leading blank lines are part of that message.
constexpr const char* CopiedMessage = "\n\nCOPY TO CLIPBOARD:  OK !";
constexpr long CommandWidth = 600;
constexpr long CommandHeight = 450;
constexpr long CloseTopicWidth = 540;
constexpr long CloseTopicHeight = 390;
// Colour of the title under the cursor, which is also drawn bold.
constexpr Color TitleHoverColor = Rgb(255, 32, 32);

// Builds an icon-only button: the picture is drawn 10 pixels narrower and 8 pixels shorter than
// the button's size in pixels, so it fits inside the button's frame.
QPushButton* PictureCommand(QWidget* parent, ButtonPicture picture, long width, long height) {
    auto* button = new QPushButton(parent);
    const QSize size(TwipsToPixels(width) - 10, TwipsToPixels(height) - 8);
    button->setIcon(QIcon(DrawButtonPicture(picture, size)));
    button->setIconSize(size);
    ResizeTwips(button, width, height);
    return button;
}

// setFont is called only when the boldness really changes; the colour is set every time.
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
    StandAboveProgramWindows(this);
    setModal(true);
    const Look& look = LookOf(state_);

    // Labels start hidden and RepaintAll shows one per topic; each is filtered by this window so
    // its mouse moves drive the highlight and a left release opens the topic.
    for (int i = 0; i < HelpTitleLabels; ++i) {
        QLabel* label = new QLabel(this);
        label->setObjectName(QString("topicTitle_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        // The label spans the window: its title stands in the middle.
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->hide();
        topicTitles[static_cast<std::size_t>(i)] = label;
    }

    topicBorder = new QFrame(this);
    topicBorder->setFrameShape(QFrame::Box);
    topicBorder->setLineWidth(1);
    topicBorder->hide();
    topicPanel = new QFrame(this);
    topicPanel->setMouseTracking(true);
    topicPanel->installEventFilter(this);
    // The panel is 1200 twips narrower than the window; its position is set only when a topic
    // opens.
    ResizeTwips(topicPanel, HelpWindowWidth - 1200, HelpPanelHeight);
    PaintControlBack(topicPanel, look.ControlBackColor);
    topicPanel->hide();
    topicText = new QLabel(topicPanel);
    topicText->setTextFormat(Qt::PlainText);
    topicText->setWordWrap(true);
    topicText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    topicText->setMouseTracking(true);
    topicText->installEventFilter(this);
    PaintControlBack(topicText, look.ControlBackColor);
    PaintText(topicText, Rgb(0, 0, 0));
    closeTopicButton = PictureCommand(topicPanel, ButtonPicture::Back, CloseTopicWidth, CloseTopicHeight);
    // The button shows only its back picture.
    closeTopicButton->setText(QString());

    // Index 0 closes the window and index 1 copies the set, the same indices OnCommandClicked
    // tests.
    commandButtons[0] = PictureCommand(this, ButtonPicture::Quit, CommandWidth, CommandHeight);
    commandButtons[1] = PictureCommand(this, ButtonPicture::Copy, CommandWidth, CommandHeight);
    commandButtons[1]->setToolTip(" Copy all to clipboard ");
    focusHolder = new QPushButton(this);
    PlaceTwips(focusHolder, -1000, -1000, 300, 300);

    PaintWindow(this, look.BackgroundColor);
    for (QPushButton* button : {commandButtons[0], commandButtons[1], closeTopicButton})
        PaintButtonColor(button, look.ButtonFaceColor);
    setMouseTracking(true);

    // Command buttons highlight with HoverColor, the back button with DialogHoverColor; both
    // groups are reset when the mouse moves over the topic panel or its text.
    commandHover_ = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    commandHover_->AddButton(commandButtons[0]);
    commandHover_->AddButton(commandButtons[1]);
    commandHover_->AddResetArea(topicPanel);
    commandHover_->AddResetArea(topicText);
    closeHover_ = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    closeHover_->AddButton(closeTopicButton);
    closeHover_->AddResetArea(topicPanel);
    closeHover_->AddResetArea(topicText);
    // This window's own timer resets the titles too.
    commandHover_->LeaveCheckTimer().stop();
    closeHover_->LeaveCheckTimer().stop();

    connect(commandButtons[0], &QPushButton::clicked, this, [this] { OnCommandClicked(0); });
    connect(commandButtons[1], &QPushButton::clicked, this, [this] { OnCommandClicked(1); });
    connect(closeTopicButton, &QPushButton::clicked, this, &FormHelp::OnCloseTopicClicked);
    // Every 500 ms OnHoverTimer clears all highlighting if the cursor has left the dialog.
    hoverTimer.setInterval(500);
    connect(&hoverTimer, &QTimer::timeout, this, &FormHelp::OnHoverTimer);
    hoverTimer.start();

    OpenTopic = NoTopic;
    RepaintAll();
    SetFormTopmost(HelpFormCode, Topmost::On);
}

void FormHelp::LabelsOff() {
    for (QLabel* label : topicTitles) SetTitleLook(label, LookOf(state_).BackgroundTextColor, false);
}

void FormHelp::RepaintAll() {
    const Help& help = HelpOf(state_);
    // The count is clamped to the labels there are: a HelpTopicCount above HelpTitleLabels shows
    // HelpTitleLabels titles, a negative one shows none. Title label i reads cell i + 1 of the
    // help arrays.
    const int count = std::clamp(help.HelpTopicCount, 0, HelpTitleLabels);
    const HelpListLayout layout = HelpTitleLayout(count);
    // Pitch and height are kept for OnTopicTitleClicked, which places the panel from them.
    pitch_ = layout.Pitch;
    windowHeight_ = layout.WindowHeight;
    for (int i = 0; i < HelpTitleLabels; ++i) {
        QLabel* label = topicTitles[static_cast<std::size_t>(i)];
        if (i >= count) {
            label->hide();
            continue;
        }
        // The font is reset on each layout because hovering may have left the title bold.
        QFont font = label->font();
        font.setPointSize(11);
        font.setUnderline(true);
        font.setBold(false);
        label->setFont(font);
        PaintText(label, LookOf(state_).BackgroundTextColor);
        label->setText(BytesToQString(help.HelpTopicTitles[static_cast<std::size_t>(i + 1)]));
        PlaceTwips(label, 0, layout.TitleTops[static_cast<std::size_t>(i)], HelpWindowWidth, HelpTitleHeight);
        label->show();
    }
    // The window height depends on the number of titles, so it is resized and centred again on
    // each layout.
    setFixedSize(TwipsToPixels(HelpWindowWidth), TwipsToPixels(layout.WindowHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const HelpButtonsLayout buttons =
        HelpButtonsPlace(HelpWindowWidth, layout.WindowHeight, CommandWidth, CommandHeight);
    PlaceTwips(commandButtons[0], buttons.FirstLeft, buttons.Top, CommandWidth, CommandHeight);
    PlaceTwips(commandButtons[1], buttons.SecondLeft, buttons.Top, CommandWidth, CommandHeight);
    PlaceTwips(focusHolder, -1000, -1000, 300, 300);
}

void FormHelp::OnTopicTitleClicked(int index) {
    // Reopening the open topic and indexes outside the labels are ignored.
    if (index == OpenTopic || index < 0 || index >= HelpTitleLabels) return;
    for (int i = 0; i < HelpTitleLabels; ++i) {
        if (i != index) topicTitles[static_cast<std::size_t>(i)]->hide();
    }
    commandButtons[0]->hide();
    commandButtons[1]->hide();

    // HelpTopicPanel places the panel, its border, the text, the back button and the new title
    // position from the title index and the saved pitch and window height.
    const HelpPanelLayout p = HelpTopicPanel(index, pitch_, HelpWindowWidth, windowHeight_, HelpPanelHeight,
                                             HelpTitleHeight, CloseTopicWidth, CloseTopicHeight);
    PlaceTwips(topicPanel, p.PanelLeft, p.PanelTop, p.PanelWidth, HelpPanelHeight);
    PlaceTwips(topicBorder, p.ShapeLeft, p.ShapeTop, p.ShapeWidth, p.ShapeHeight);
    topicBorder->show();
    topicPanel->show();
    topicPanel->raise();
    QString text = BytesToQString(HelpOf(state_).HelpTopicTexts[static_cast<std::size_t>(index + 1)]);
    // Windows line ends in the help text become plain line feeds before display.
    text.replace("\r\n", "\n");
    topicText->setText(text);
    // The text area ends 30 twips above the back button.
    PlaceTwips(topicText, p.TextLeft, p.TextTop, p.TextWidth, p.CloseTop - p.TextTop - 30);
    PlaceTwips(closeTopicButton, p.CloseLeft, p.CloseTop, CloseTopicWidth, CloseTopicHeight);
    closeTopicButton->update();
    QLabel* title = topicTitles[static_cast<std::size_t>(index)];
    // The chosen title moves to p.TitleTop; RepaintAll puts it back in the list when the topic
    // closes.
    PlaceTwips(title, 0, p.TitleTop, HelpWindowWidth, HelpTitleHeight);
    OpenTopic = index;
}

// Order matters: RepaintAll re-lays every title at its list position, including the one moved for
// the panel, before the buttons come back and the titles lose their highlight.
void FormHelp::OnCloseTopicClicked() {
    topicPanel->hide();
    topicBorder->hide();
    update();
    RepaintAll();
    commandButtons[0]->show();
    commandButtons[1]->show();
    LabelsOff();
    OpenTopic = NoTopic;
    focusHolder->setFocus();
}

// Either index ends in accept, so copying also closes the window; the copy takes the whole set
// through HelpClipboardText, beeps, and hides the window before the confirmation message.
void FormHelp::OnCommandClicked(int index) {
    focusHolder->setFocus();
    if (index == 1) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(BytesToQString(HelpClipboardText(HelpOf(state_))));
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

// Only a cursor outside the dialog resets here; moves inside are handled by eventFilter and
// mouseMoveEvent.
void FormHelp::OnHoverTimer() {
    if (!IsCursorOverDialog(this)) ResetHover();
}

// A one-pixel edge counts as outside: on a title 500 pixels wide, x must lie in 1..498, so x = 0
// or 499 turns this title off instead of highlighting it.
void FormHelp::HoverTitle(int index, QPoint position) {
    QLabel* label = topicTitles[static_cast<std::size_t>(index)];
    const bool inside = position.x() > 0 && position.y() > 0 && position.x() < label->width() - 1 &&
                        position.y() < label->height() - 1;
    if (!inside) {
        SetTitleLook(label, LookOf(state_).BackgroundTextColor, false);
        return;
    }
    for (int i = 0; i < HelpTitleLabels; ++i) {
        if (i != index)
            SetTitleLook(topicTitles[static_cast<std::size_t>(i)], LookOf(state_).BackgroundTextColor, false);
    }
    SetTitleLook(label, TitleHoverColor, true);
}

// A move on a title is consumed so it never reaches the window's own move handling. A left release
// opens the topic only if it happens inside that title's rectangle. A move over the panel or its
// text clears all highlighting.
bool FormHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < HelpTitleLabels; ++i) {
            if (watched != topicTitles[static_cast<std::size_t>(i)]) continue;
            if (event->type() == QEvent::MouseMove) {
                HoverTitle(i, mouse->position().toPoint());
                return true;  // not on to the window, whose moves turn every title off
            } else if (mouse->button() == Qt::LeftButton &&
                       topicTitles[static_cast<std::size_t>(i)]->rect().contains(
                           mouse->position().toPoint())) {
                OnTopicTitleClicked(i);
            }
            return false;
        }
        if (event->type() == QEvent::MouseMove && (watched == topicPanel || watched == topicText))
            ResetHover();
    }
    return QDialog::eventFilter(watched, event);
}

// Moves over the bare window, on no child, clear all highlighting.
void FormHelp::mouseMoveEvent(QMouseEvent* event) {
    QDialog::mouseMoveEvent(event);
    ResetHover();
}

void FormHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    focusHolder->setFocus();
}

void FormHelp::done(int result) {
    SetFormTopmost(HelpFormCode, Topmost::Off);
    QDialog::done(result);
}

// The form lives on the stack and exec blocks until it closes.
void ShowHelpForm(State& state, Ui& ui) {
    FormHelp form(state, ui);
    form.exec();
}

// The cells are filled before the form is made, because its constructor lays the titles out from
// them.
void ShowMainHelp(State& state, Ui& ui) {
    FillMainHelp(state);
    ShowHelpForm(state, ui);
}

void ShowSetupHelp(State& state, Ui& ui) {
    FillSetupHelp(state);
    ShowHelpForm(state, ui);
}

}  // namespace dorvane

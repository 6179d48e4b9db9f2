/*
 * Builds the frameless modal message window from MessageText, MessageButtons and MessageDefault,
 * and records the press in MessageAnswer. Before anything is shown, the answer is set to what
 * closing without a button means, so an earlier message's answer is not left behind. The size
 * comes from MessageWindowSize, fed with line widths measured in the label's font, and is then
 * widened to fit the buttons; frames, label and buttons are placed in twips from that size. The
 * default button gets the focus on each show, and done clears the topmost state the constructor
 * set.
 */
#include "core/forms/FormMessage.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "core/DialogRules.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Color.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"

namespace dorvane {

namespace {

constexpr long ButtonWidth = 1215;
constexpr long ButtonHeight = 390;
constexpr int MessageFormCode = 15;

}  // namespace

FormMessage::FormMessage(const Look& look, DialogExchange& cells, QWidget* parent)
    : GuardedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), cells_(cells) {
    setObjectName("FormMessage");
    setModal(true);
    setWindowTitle("Dorvane");
    // Closing without the buttons answers OK or No, whatever an earlier message left here.
    cells_.MessageAnswer = ClosedMessageAnswer(cells_.MessageButtons);

    outerFrame = new QFrame(this);
    outerFrame->setFrameShape(QFrame::Box);
    innerFrame = new QFrame(this);
    innerFrame->setFrameShape(QFrame::Box);
    messageLabel = new QLabel(this);
    messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setText(ShownTextToQString(cells_.MessageText));
    okYesButton = new QPushButton(this);
    noButton = new QPushButton(this);
    offWindowButton = new QPushButton(this);

    const QFontMetrics metrics(messageLabel->font());
    // MessageWindowSize is given each line's width in this label's font, the line spacing and the
    // button height, all in twips, and returns the window size.
    const TwipsSize size = MessageWindowSize(
        cells_.MessageText,
        [&metrics](std::string_view line) {
            return PixelsToTwips(metrics.horizontalAdvance(ShownTextToQString(line)));
        },
        PixelsToTwips(metrics.lineSpacing()), ButtonHeight);
    // Wide enough for the buttons as well: a third of a button between Yes and No, and the frame
    // clear of OK.
    const long buttonsWidth =
        cells_.MessageButtons == MessageButtonSet::YesNo ? 4 * ButtonWidth : ButtonWidth + 400;
    const long width = std::max(size.Width, buttonsWidth);
    const long height = size.Height;
    setFixedSize(TwipsToPixels(width), TwipsToPixels(height));

    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(okYesButton, look.ButtonFaceColor);
    PaintButtonColor(noButton, look.ButtonFaceColor);
    PaintControlBack(innerFrame, look.ButtonFaceColor);
    PaintText(messageLabel, Rgb(0, 0, 0));

    PlaceTwips(outerFrame, 0, 0, width, height);
    PlaceTwips(innerFrame, 120, 120, width - 240, height - 240);
    PlaceTwips(messageLabel, 140, 140, width - 270, height - 270);

    const long buttonTop = MessageButtonTop(height, ButtonHeight);
    // Parked at negative twips, outside the window's area, so it is never seen.
    PlaceTwips(offWindowButton, -1000, -1000, 600, 300);
    // Enter answers with the default button, which holds the focus; a hidden button holding the
    // focus made Enter do nothing. A question's default is the answer that keeps the user's files.
    offWindowButton->setFocusPolicy(Qt::NoFocus);
    if (cells_.MessageButtons == MessageButtonSet::YesNo) {
        // A No default puts the default on No; any other MessageDefault gives Yes.
        DefaultButton = cells_.MessageDefault == Answer::No ? noButton : okYesButton;
        okYesButton->setText("Yes");
        noButton->setText("No");
        // Yes is centred on a third of the width and No on two thirds. At a width of 4860 they
        // start at 1013 and 2633, which leaves 405 twips between them.
        PlaceTwips(okYesButton, width / 3 - ButtonWidth / 2, buttonTop, ButtonWidth, ButtonHeight);
        PlaceTwips(noButton, width * 2 / 3 - ButtonWidth / 2, buttonTop, ButtonWidth, ButtonHeight);
    } else {
        // One OK button, also for a kind the program does not know.
        DefaultButton = okYesButton;
        okYesButton->setText("OK");
        PlaceTwips(okYesButton, width / 2 - ButtonWidth / 2, buttonTop, ButtonWidth, ButtonHeight);
        noButton->hide();
    }
    DefaultButton->setDefault(true);
    // The beep sounds when the window is made, before it is shown.
    FormBeep();

    connect(okYesButton, &QPushButton::clicked, this, &FormMessage::OnOkYesClicked);
    connect(noButton, &QPushButton::clicked, this, &FormMessage::OnNoClicked);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    Hover->AddButton(okYesButton);
    Hover->AddButton(noButton);
    Hover->AddResetArea(messageLabel);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    SetFormTopmost(MessageFormCode, Topmost::On);
}

void FormMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DefaultButton->setFocus();
}

void FormMessage::done(int result) {
    SetFormTopmost(MessageFormCode, Topmost::Off);
    // Yes, No and closing all pass through done, so the topmost state ends with the window.
    GuardedDialog::done(result);
}

void FormMessage::OnOkYesClicked() {
    cells_.MessageAnswer = Answer::Yes;
    accept();
}

void FormMessage::OnNoClicked() {
    cells_.MessageAnswer = Answer::No;
    // No rejects; callers read the answer from MessageAnswer, not from the exec result.
    reject();
}

}  // namespace dorvane

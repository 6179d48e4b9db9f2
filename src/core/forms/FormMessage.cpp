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

namespace dorvane {

namespace {

constexpr long ButtonWidth = 1215;
constexpr long ButtonHeight = 390;
constexpr int MessageFormCode = 15;

}  // namespace

FormMessage::FormMessage(const Look& look, DialogExchange& cells, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), cells_(cells) {
    setObjectName("FormMessage");
    setModal(true);
    // Closing without the buttons answers OK or No, whatever an earlier message left here.
    cells_.MessageAnswer = ClosedMessageAnswer(cells_.MessageButtons);

    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    Shape2 = new QFrame(this);
    Shape2->setFrameShape(QFrame::Box);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(ShownTextToQString(cells_.MessageText));
    Command1 = new QPushButton(this);
    Command2 = new QPushButton(this);
    Command3 = new QPushButton(this);

    const QFontMetrics metrics(Label1->font());
    const TwipsSize size = MessageWindowSize(
        cells_.MessageText,
        [&metrics](std::string_view line) {
            return PixelsToTwips(metrics.horizontalAdvance(ShownTextToQString(line)));
        },
        PixelsToTwips(metrics.lineSpacing()), ButtonHeight);
    // Wide enough for the buttons as well: a third of a button between Yes and No, and the frame
    // clear of OK.
    const long buttonsWidth = cells_.MessageButtons == 2 ? 4 * ButtonWidth : ButtonWidth + 400;
    const long width = std::max(size.Width, buttonsWidth);
    const long height = size.Height;
    setFixedSize(TwipsToPixels(width), TwipsToPixels(height));

    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(Command1, look.ButtonFaceColor);
    PaintButtonColor(Command2, look.ButtonFaceColor);
    PaintControlBack(Shape2, look.ButtonFaceColor);
    PaintText(Label1, Rgb(0, 0, 0));

    PlaceTwips(Shape1, 0, 0, width, height);
    PlaceTwips(Shape2, 120, 120, width - 240, height - 240);
    PlaceTwips(Label1, 140, 140, width - 270, height - 270);

    const long buttonTop = MessageButtonTop(height, ButtonHeight);
    PlaceTwips(Command3, -1000, -1000, 600, 300);
    // Enter answers with the default button, which holds the focus; a hidden button holding the
    // focus made Enter do nothing. A question's default is the answer that keeps the user's files.
    Command3->setFocusPolicy(Qt::NoFocus);
    if (cells_.MessageButtons == 2) {
        DefaultButton = cells_.MessageDefault == 2 ? Command2 : Command1;
        Command1->setText("Yes");
        Command2->setText("No");
        PlaceTwips(Command1, width / 3 - ButtonWidth / 2, buttonTop, ButtonWidth, ButtonHeight);
        PlaceTwips(Command2, width * 2 / 3 - ButtonWidth / 2, buttonTop, ButtonWidth, ButtonHeight);
    } else {
        // One OK button, also for a kind the program does not know.
        DefaultButton = Command1;
        Command1->setText("OK");
        PlaceTwips(Command1, width / 2 - ButtonWidth / 2, buttonTop, ButtonWidth, ButtonHeight);
        Command2->hide();
    }
    DefaultButton->setDefault(true);
    FormBeep();

    connect(Command1, &QPushButton::clicked, this, &FormMessage::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormMessage::Command2_Click);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.DialogHoverColor);
    Hover->AddButton(Command1);
    Hover->AddButton(Command2);
    Hover->AddResetArea(Label1);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    GuardActivation(this);
    SetFormTopmost(MessageFormCode, -1);
}

void FormMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DefaultButton->setFocus();
}

void FormMessage::done(int result) {
    SetFormTopmost(MessageFormCode, 0);
    QDialog::done(result);
}

void FormMessage::Command1_Click() {
    cells_.MessageAnswer = 1;
    accept();
}

void FormMessage::Command2_Click() {
    cells_.MessageAnswer = 2;
    reject();
}

}  // namespace dorvane

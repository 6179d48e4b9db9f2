#include "core/forms/FormWait.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

#include "core/DialogRules.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"

namespace dorvane {

namespace {

constexpr int WaitFormCode = 3;
// The box of style 2 is sized with its border and caption, which the window system draws outside
// the client area.
constexpr long DialogFrameWidth = 90;
constexpr long DialogFrameHeight = 405;

}  // namespace

FormWait::FormWait(const State& state, const DialogExchange& cells, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName("FormWait");
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label2 = new QLabel(this);
    PaintText(Label1, Rgb(0, 0, 0));
    Label2->clear();

    long width = 0;
    long height = 0;
    if (cells.WaitStyle == 1) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        width = 4140;
        height = 435;
        auto* border = new QFrame(this);
        border->setFrameShape(QFrame::Box);
        border->lower();
        PlaceTwips(border, 0, 0, width, height);
        PaintWindow(this, Rgb(255, 255, 255));
        PlaceTwips(Label1, 120, 90, 2775, 255);
        PlaceTwips(Label2, 3000, 90, 1020, 255);
        PaintText(Label2, Rgb(0, 0, 0));
        Label2->show();
        setFixedSize(TwipsToPixels(width), TwipsToPixels(height));
    } else {
        // A caption without a close box: the work that showed the window closes it.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowTitle("Dorvane");
        PaintWindow(this, state_.Look.BackgroundColor);
        QCoreApplication::processEvents();
        width = 5140;
        height = 1635;
        Label1->setAlignment(Qt::AlignCenter);
        Label1->setFrameShape(QFrame::Box);
        PaintControlBack(Label1, Rgb(255, 255, 255));
        PlaceTwips(Label1, 500, 400, width - 1000, height - 1250);
        Label1->show();
        Label2->hide();
        setFixedSize(TwipsToPixels(width - DialogFrameWidth), TwipsToPixels(height - DialogFrameHeight));
    }
    move(TwipsToPixels(cells.WaitCentreX - width / 2), TwipsToPixels(cells.WaitCentreY - height / 2));

    Label1->setText(BytesToQString(cells.WaitText));
    SetFormTopmost(WaitFormCode, -1);
}

void FormWait::ShowPercentage(long& percent) {
    ShowPercentageValue(WaitPercentageValue(state_, percent));
}

void FormWait::ShowPercentageValue(long value) {
    Label2->setText(QString::fromLatin1(WaitPercentageText(value)));
    QCoreApplication::processEvents();
}

}  // namespace dorvane

/*
 * Builds the wait window in one of two styles and centres it, in twips, on the point given in the
 * cells. Strip is a frameless white tool window with a box border and a percentage label beside
 * the text. Box is a captioned dialog with the text in a white framed label and no percentage. The
 * percentage methods set the label text and process events so it repaints while the work goes on.
 */
#include "core/forms/FormWait.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

#include "core/DialogRules.h"
#include "core/StateParts.h"
#include "core/WaitWindow.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"

namespace dorvane {

namespace {

constexpr int WaitFormCode = 3;
// The Box style is sized with its border and caption, which the window system draws outside
// the client area.
constexpr long DialogFrameWidth = 90;
// These are subtracted from the Box window's twips size to get the client size Qt is given, while
// its placement still uses the full size.
constexpr long DialogFrameHeight = 405;

}  // namespace

FormWait::FormWait(const State& state, const DialogExchange& cells, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName("FormWait");
    // Also where no caption shows, the task bar names the window.
    setWindowTitle("Dorvane");
    waitTextLabel = new QLabel(this);
    waitTextLabel->setTextFormat(Qt::PlainText);
    percentageLabel = new QLabel(this);
    PaintText(waitTextLabel, Rgb(0, 0, 0));
    percentageLabel->clear();

    long width = 0;
    long height = 0;
    if (cells.WaitStyle == WaitWindowStyle::Strip) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        width = 4140;
        height = 435;
        auto* border = new QFrame(this);
        border->setFrameShape(QFrame::Box);
        border->lower();
        PlaceTwips(border, 0, 0, width, height);
        PaintWindow(this, Rgb(255, 255, 255));
        PlaceTwips(waitTextLabel, 120, 90, 2775, 255);
        PlaceTwips(percentageLabel, 3000, 90, 1020, 255);
        PaintText(percentageLabel, Rgb(0, 0, 0));
        percentageLabel->show();
        setFixedSize(TwipsToPixels(width), TwipsToPixels(height));
    } else {
        // A caption without a close box: the work that showed the window closes it.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        PaintWindow(this, LookOf(state_).BackgroundColor);
        QCoreApplication::processEvents();
        width = 5140;
        height = 1635;
        waitTextLabel->setAlignment(Qt::AlignCenter);
        waitTextLabel->setFrameShape(QFrame::Box);
        PaintControlBack(waitTextLabel, Rgb(255, 255, 255));
        PlaceTwips(waitTextLabel, 500, 400, width - 1000, height - 1250);
        waitTextLabel->show();
        percentageLabel->hide();
        setFixedSize(TwipsToPixels(width - DialogFrameWidth), TwipsToPixels(height - DialogFrameHeight));
    }
    // The window's top-left is the centre minus half the size. Example: Strip (4140 × 435) centred
    // on (6000, 4000) starts at (3930, 3783).
    move(TwipsToPixels(cells.WaitCentreX - width / 2), TwipsToPixels(cells.WaitCentreY - height / 2));

    waitTextLabel->setText(ShownTextToQString(cells.WaitText));
    SetFormTopmost(WaitFormCode, Topmost::On);
}

void FormWait::ShowPercentage(long& percent) {
    // WaitPercentageValue scales the caller's percent using the state and may change percent
    // itself through the reference.
    ShowPercentageValue(WaitPercentageValue(state_, percent));
}

void FormWait::ShowPercentageValue(long value) {
    percentageLabel->setText(QString::fromLatin1(WaitPercentageText(value)));
    // Processes events so the new text paints while the caller's work is still running.
    QCoreApplication::processEvents();
}

}  // namespace dorvane

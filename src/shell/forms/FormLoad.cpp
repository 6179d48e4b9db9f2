/*
 * Builds the splash window: a white, frameless window of 7200 by 2700 twips with a two-pixel box
 * border inset 60 twips, the program picture, the name in bold at twice the point size, three
 * lines of text and a status label. ChangingColors sets the border and text colours, and the
 * window is flagged topmost before it is first shown.
 */
#include "shell/forms/FormLoad.h"

#include <QFrame>
#include <QLabel>

#include "core/forms/WindowFramework.h"
#include "core/state/Color.h"
#include "shell/forms/Pictures.h"

namespace dorvane {

namespace {

constexpr int SplashCode = 16;

// Every line shares left 1700, width 5200 and height 270 twips; only the top differs.
QLabel* Line(QWidget* parent, const char* text, long top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    PlaceTwips(label, 1700, top, 5200, 270);
    return label;
}

}  // namespace

FormLoad::FormLoad(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("FormLoad");
    // No caption shows, but the task bar names the window.
    setWindowTitle("Dorvane");
    ResizeTwips(this, 7200, 2700);
    PaintWindow(this, Rgb(255, 255, 255));

    border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    border->setLineWidth(2);
    PlaceTwips(border, 60, 60, 7080, 2580);

    programImage = new QLabel(this);
    programImage->setPixmap(DrawProgramPicture(72));
    PlaceTwips(programImage, 300, 400, 1200, 1200);

    nameLabel = new QLabel("Dorvane", this);
    QFont nameFont = nameLabel->font();
    nameFont.setPointSize(nameFont.pointSize() * 2);
    nameFont.setBold(true);
    nameLabel->setFont(nameFont);
    PlaceTwips(nameLabel, 1700, 350, 5200, 600);

    tagLine = Line(this, "Privacy tools for the desktop", 1050);
    contentsLine = Line(this, "Password Memo, file encryption, Private Folder", 1350);
    licenceLine = Line(this, "Free to use and to pass on, at your own risk", 1650);

    statusLabel = new QLabel("Starting...", this);
    PlaceTwips(statusLabel, 300, 2150, 6600, 300);

    ChangingColors();
    // Before the first showing: the window system takes the hint when the window is made.
    SetFormTopmost(SplashCode, Topmost::On);
}

// A plain box frame draws its line in the WindowText palette colour, so the border colour is set
// through that role.
void FormLoad::ChangingColors() {
    QPalette frame = border->palette();
    frame.setColor(QPalette::WindowText, ToQColor(Rgb(50, 150, 150)));
    border->setPalette(frame);
    PaintText(statusLabel, Rgb(0, 0, 0));
    PaintText(nameLabel, Rgb(0, 0, 0));
}

}  // namespace dorvane

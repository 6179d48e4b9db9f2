#include "shell/forms/FormLoad.h"

#include <QFrame>
#include <QLabel>

#include "core/forms/WindowFramework.h"
#include "shell/forms/Pictures.h"

namespace dorvane {

namespace {

constexpr int SplashCode = 16;

QLabel* Line(QWidget* parent, const char* text, long top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    PlaceTwips(label, 1700, top, 5200, 270);
    return label;
}

}  // namespace

FormLoad::FormLoad(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("FormLoad");
    ResizeTwips(this, 7200, 2700);
    PaintWindow(this, Rgb(255, 255, 255));

    Shape1 = new QFrame(this);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(2);
    PlaceTwips(Shape1, 60, 60, 7080, 2580);

    Image1 = new QLabel(this);
    Image1->setPixmap(DrawProgramPicture(72));
    PlaceTwips(Image1, 300, 400, 1200, 1200);

    Label4 = new QLabel("Dorvane", this);
    QFont nameFont = Label4->font();
    nameFont.setPointSize(nameFont.pointSize() * 2);
    nameFont.setBold(true);
    Label4->setFont(nameFont);
    PlaceTwips(Label4, 1700, 350, 5200, 600);

    Label1 = Line(this, "Privacy tools for the desktop", 1050);
    Label2 = Line(this, "Password Memo, file encryption, Private Folder", 1350);
    Label5 = Line(this, "Free to use and to pass on, at your own risk", 1650);

    Label3 = new QLabel("Starting...", this);
    PlaceTwips(Label3, 300, 2150, 6600, 300);

    ChangingColors();
    // Before the first showing: the window system takes the hint when the window is made.
    SetFormTopmost(SplashCode, -1);
}

void FormLoad::ChangingColors() {
    QPalette frame = Shape1->palette();
    frame.setColor(QPalette::WindowText, ToQColor(Rgb(50, 150, 150)));
    Shape1->setPalette(frame);
    PaintText(Label3, Rgb(0, 0, 0));
    PaintText(Label4, Rgb(0, 0, 0));
}

}  // namespace dorvane

#include "shell/forms/FormAbout.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "core/forms/WindowFramework.h"
#include "shell/AboutInfo.h"
#include "shell/forms/Pictures.h"

namespace dorvane {

namespace {

constexpr int AboutFormCode = 10;
constexpr long FormWidth = 5700;
constexpr long FormHeight = 3750;

QLabel* Text(QWidget* parent, const QString& text, long left, long top, long width, long height) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    PlaceTwips(label, left, top, width, height);
    return label;
}

}  // namespace

FormAbout::FormAbout(const State& state, std::string systemName, std::string readmePath, QWidget* parent)
    : QDialog(parent), readmePath_(std::move(readmePath)) {
    setObjectName("FormAbout");
    setWindowTitle("About Dorvane v7.1");
    setModal(true);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = state.Look;

    Image1 = new QLabel(this);
    Image1->setPixmap(DrawProgramPicture(TwipsToPixels(720)));
    PlaceTwips(Image1, 300, 300, 720, 720);
    Label1 = Text(this, "Privacy Management Tools", 1300, 330, 4200, 360);
    QFont subtitle = Label1->font();
    subtitle.setBold(true);
    subtitle.setPointSize(subtitle.pointSize() + 2);
    Label1->setFont(subtitle);
    Label2[0] = Text(this, "Free to use and to pass on, at your own risk.", 1300, 780, 4200, 285);
    Label2[1] = Text(this, "It comes with no warranty of any kind.", 1300, 1065, 4200, 285);
    Label4 = Text(this, QString::fromUtf8(AboutPlatformLine(systemName).c_str()), 300, 1550, 5100, 285);
    Label3[0] = Text(this, "E-Mail:  ", 300, 2050, 1200, 285);
    Label3[1] = Text(this, "Homepage:  ", 300, 2350, 1200, 285);
    Label5[0] = Text(this, "see README.md", 1500, 2050, 3900, 285);
    Label5[1] = Text(this, "README.md", 1500, 2350, 3900, 285);
    for (QLabel* caption : Label3) caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* link : Label5) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    Command1 = new QPushButton("OK", this);
    PlaceTwips(Command1, (FormWidth - 1215) / 2, 2900, 1215, 390);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(Command1, look.ButtonFaceColor);
    const Color linkColor = AboutLinkColor(look.BackgroundTextColor);
    for (QLabel* link : Label5) {
        PaintControlBack(link, look.BackgroundColor);
        PaintText(link, linkColor);
    }
    for (QLabel* label : {Label1, Label2[0], Label2[1], Label3[0], Label3[1], Label4})
        PaintText(label, look.BackgroundTextColor);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddButton(Command1);
    for (QLabel* label : {Label1, Label2[0], Label2[1], Label3[0], Label3[1], Label4, Label5[0], Label5[1]})
        Hover->AddResetArea(label);

    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(AboutFormCode, -1);
}

void FormAbout::Label5_Click(int index) {
    if (index < 0 || index > 1) return;
    hide();
    // Both links lead to the program's own documentation; a failure to open it is ignored.
    if (!readmePath_.empty() && OpenUrl)
        OpenUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(readmePath_))));
    accept();
    if (MinimizeMain) MinimizeMain();
}

bool FormAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        // Every time the box comes into sight, as every paint of the window.
        if (windowHandle()->isExposed()) FormBeep();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int k = 0; k < 2; ++k) {
            if (watched == Label5[static_cast<std::size_t>(k)] && mouse->button() == Qt::LeftButton) {
                Label5_Click(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormAbout::showEvent(QShowEvent* event) {
    if (!watchingExposure_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExposure_ = true;
    }
    QDialog::showEvent(event);
}

void FormAbout::done(int result) {
    SetFormTopmost(AboutFormCode, 0);
    QDialog::done(result);
}

void ShowAboutBox(const State& state, std::function<void()> minimizeMain) {
    const std::string programDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const std::string readme = FindReadme(programDir, [](const std::string& path) {
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isFile();
    });
    FormAbout form(state, RunningSystemName(), readme);
    form.MinimizeMain = std::move(minimizeMain);
    SetFormTopmost(AboutFormCode, -1);
    form.exec();
    SetFormTopmost(AboutFormCode, 0);
}

}  // namespace dorvane

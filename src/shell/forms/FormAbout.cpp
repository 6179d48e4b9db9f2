/*
 * Builds and shows the program's modal About box: fixed labels placed in twips and coloured from
 * the look settings, two link labels and an OK button. While it is up, the box is kept above other
 * windows through SetFormTopmost and beeps each time its window is exposed. A link click hides the
 * box, opens the README found beside the program, closes it and then calls MinimizeMain.
 * ShowAboutBox locates the README, builds the form on the stack and runs it until it closes.
 */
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

#include "core/StateParts.h"
#include "core/forms/StandAbove.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "shell/AboutInfo.h"
#include "shell/forms/Pictures.h"

namespace dorvane {

namespace {

constexpr int AboutFormCode = 10;
constexpr long FormWidth = 5700;
constexpr long FormHeight = 3750;

// Plain text format keeps Qt from reading any markup in the label text as rich text.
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
    StandAboveProgramWindows(this);
    setModal(true);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = LookOf(state);

    programImage = new QLabel(this);
    programImage->setPixmap(DrawProgramPicture(TwipsToPixels(720)));
    PlaceTwips(programImage, 300, 300, 720, 720);
    subtitleLabel = Text(this, "Privacy Management Tools", 1300, 330, 4200, 360);
    QFont subtitle = subtitleLabel->font();
    subtitle.setBold(true);
    subtitle.setPointSize(subtitle.pointSize() + 2);
    subtitleLabel->setFont(subtitle);
    noticeLabels[0] = Text(this, "Free to use and to pass on, at your own risk.", 1300, 780, 4200, 285);
    noticeLabels[1] = Text(this, "It comes with no warranty of any kind.", 1300, 1065, 4200, 285);
    platformLabel =
        Text(this, QString::fromUtf8(AboutPlatformLine(systemName).c_str()), 300, 1550, 5100, 285);
    linkCaptions[0] = Text(this, "E-Mail:  ", 300, 2050, 1200, 285);
    linkCaptions[1] = Text(this, "Homepage:  ", 300, 2350, 1200, 285);
    linkLabels[0] = Text(this, "see README.md", 1500, 2050, 3900, 285);
    linkLabels[1] = Text(this, "README.md", 1500, 2350, 3900, 285);
    for (QLabel* caption : linkCaptions) caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* link : linkLabels) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    okButton = new QPushButton("OK", this);
    // Centred: (5700 - 1215) / 2 = 2242 twips from the left edge, the integer division dropping
    // the half.
    PlaceTwips(okButton, (FormWidth - 1215) / 2, 2900, 1215, 390);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(okButton, look.ButtonFaceColor);
    const Color linkColor = AboutLinkColor(look.BackgroundTextColor);
    for (QLabel* link : linkLabels) {
        PaintControlBack(link, look.BackgroundColor);
        PaintText(link, linkColor);
    }
    for (QLabel* label :
         {subtitleLabel, noticeLabels[0], noticeLabels[1], linkCaptions[0], linkCaptions[1], platformLabel})
        PaintText(label, look.BackgroundTextColor);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddButton(okButton);
    for (QLabel* label : {subtitleLabel, noticeLabels[0], noticeLabels[1], linkCaptions[0], linkCaptions[1],
                          platformLabel, linkLabels[0], linkLabels[1]})
        Hover->AddResetArea(label);

    // A member rather than a direct call, so the opening of the URL can be replaced; the default
    // hands it to the desktop.
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(AboutFormCode, Topmost::On);
}

void FormAbout::OnLinkClicked(int index) {
    // Only the link indexes 0 and 1 act; any other index is ignored.
    if (index < 0 || index > 1) return;
    // Hidden first, so the box is out of sight before the README viewer comes up.
    hide();
    // Both links lead to the program's own documentation; a failure to open it is ignored.
    if (!readmePath_.empty() && OpenUrl)
        OpenUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(readmePath_))));
    // accept closes through done, which switches the topmost state off before MinimizeMain runs.
    accept();
    if (MinimizeMain) MinimizeMain();
}

bool FormAbout::eventFilter(QObject* watched, QEvent* event) {
    // Expose events of the native window arrive only after showEvent has installed this filter on
    // windowHandle.
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        // Every time the box comes into sight, as every paint of the window.
        if (windowHandle()->isExposed()) FormBeep();
        // false lets the window go on handling the event, so its painting still happens after the
        // beep.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int k = 0; k < 2; ++k) {
            // Only a left-button release on one of the two link labels counts, and the event is
            // then consumed.
            if (watched == linkLabels[static_cast<std::size_t>(k)] && mouse->button() == Qt::LeftButton) {
                OnLinkClicked(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormAbout::showEvent(QShowEvent* event) {
    // windowHandle exists only once the widget has a native window, so the filter is installed at
    // the first show that has one, and only once.
    if (!watchingExposure_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExposure_ = true;
    }
    QDialog::showEvent(event);
}

void FormAbout::done(int result) {
    // Off before the dialog closes, so the box no longer stands above other windows once it is
    // gone.
    SetFormTopmost(AboutFormCode, Topmost::Off);
    QDialog::done(result);
}

void ShowAboutBox(const State& state, std::function<void()> minimizeMain) {
    const std::string programDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    // The README is looked for from the program's directory; when none is found the links only
    // close the box and minimize the main window.
    const std::string readme = FindReadme(programDir, [](const std::string& path) {
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isFile();
    });
    FormAbout form(state, RunningSystemName(), readme);
    form.MinimizeMain = std::move(minimizeMain);
    // The constructor already set it on; exec then runs until the box is accepted or closed, and
    // the state is set off here as well as in done.
    SetFormTopmost(AboutFormCode, Topmost::On);
    form.exec();
    SetFormTopmost(AboutFormCode, Topmost::Off);
}

}  // namespace dorvane

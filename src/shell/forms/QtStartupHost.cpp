/*
 * Carries out the start-up host's requests with Qt. The instance channel is built on first use
 * under the data directory's "instances" folder, and it starts listening then. The splash window
 * is created on its first show and kept until it is unloaded. Screen and colour questions go to
 * the primary screen and the window framework.
 */
#include "shell/forms/QtStartupHost.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

#include "core/Files.h"
#include "core/StateParts.h"
#include "core/WindowRules.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Paths.h"
#include "shell/forms/FormLoad.h"
#include "shell/forms/InstanceChannel.h"

namespace dorvane {

QtStartupHost::QtStartupHost(State& state, const Wiring& wiring) : state_(state), wiring_(wiring) {}

QtStartupHost::~QtStartupHost() {
    delete splash_;
}

InstanceChannel& QtStartupHost::EnsureChannel() {
    if (!channel_) {
        // The path comes from WinDir through QFile::decodeName and is fixed for the channel's
        // life. WinDir must therefore be set before the first window count.
        const QString directory =
            QFile::decodeName(QByteArray::fromStdString(PathsOf(state_).WinDir)) + "/instances";
        channel_ = std::make_unique<InstanceChannel>(directory, &InstanceChannel::CountOwnWindows,
                                                     &InstanceChannel::CloseOwnWindows);
        channel_->Listen();
    }
    return *channel_;
}

int QtStartupHost::CountProgramWindows(const std::string& text) {
    const QString title = QString::fromStdString(text);
    // This instance's windows are counted directly; the other instances' windows are counted
    // through the channel.
    return InstanceChannel::CountOwnWindows(title) + EnsureChannel().CountOtherWindows(title);
}

bool QtStartupHost::OtherInstancesRunning() {
    return EnsureChannel().OthersRunning();
}

void QtStartupHost::ShowSplash() {
    if (!splash_) {
        // The splash's own write test of the data directory; a failure goes to the start-up.
        ProbeWriteFile(PathsOf(state_).WinDir);
        splash_ = new FormLoad();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Centres the splash on the primary screen. Without a primary screen, its position is
            // left as it is.
            splash_->move(area.center() - splash_->rect().center());
        }
    }
    splash_->show();
    // Lets the splash paint before start-up goes on with work that blocks the event loop.
    QCoreApplication::processEvents();
}

void QtStartupHost::HideSplash() {
    if (splash_) splash_->hide();
}

void QtStartupHost::UnloadSplash() {
    // splash_ is a QPointer, so it reads null if the window is already gone, and deleting null
    // does nothing.
    delete splash_;
    splash_ = nullptr;
}

Color QtStartupHost::SystemButtonFace() {
    return SystemButtonFaceColor();
}

void QtStartupHost::ScreenSizeTwips(long& width, long& height) {
    // Falls back to 640×480 pixels when there is no primary screen.
    QSize size(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) size = screen->size();
    width = PixelsToTwips(size.width());
    height = PixelsToTwips(size.height());
}

bool QtStartupHost::ShowTray() {
    return wiring_.StartInTray();
}

}  // namespace dorvane

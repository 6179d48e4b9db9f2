#pragma once
// The start-up's windows and instance channel on Qt.

#include <QPointer>
#include <memory>

#include "core/forms/Wiring.h"
#include "core/state/Color.h"
#include "shell/Startup.h"

namespace dorvane {

struct State;

class FormLoad;
class InstanceChannel;

class QtStartupHost : public StartupHost {
  public:
    QtStartupHost(State& state, const Wiring& wiring);
    ~QtStartupHost() override;

    // Registers this instance (once WinDir is known) and counts the windows of all of them.
    int CountProgramWindows(const std::string& text) override;
    bool OtherInstancesRunning() override;
    void ShowSplash() override;
    void HideSplash() override;
    void UnloadSplash() override;
    Color SystemButtonFace() override;
    void ScreenSizeTwips(long& width, long& height) override;
    // Hands tray mode to the wiring's StartInTray.
    bool ShowTray() override;

    // The channel to the other instances; null before the window count.
    InstanceChannel* Channel() const { return channel_.get(); }

  private:
    InstanceChannel& EnsureChannel();

    State& state_;
    const Wiring& wiring_;
    std::unique_ptr<InstanceChannel> channel_;
    QPointer<FormLoad> splash_;
};

}  // namespace dorvane

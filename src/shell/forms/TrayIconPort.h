#pragma once
// The icon in the notification area, behind an interface: the desktop's (QSystemTrayIcon) in the
// program, a fake in tests, since the offscreen platform has no notification area.

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

#include "shell/TrayMode.h"

class QMenu;

namespace dorvane {

class TrayIconPort {
  public:
    virtual ~TrayIconPort() = default;
    // Whether the desktop has a notification area now.
    virtual bool Available() const = 0;
    // Puts the icon there with its tip; menu is what the desktop shows on a right click.
    virtual void Add(const QIcon& icon, const QString& tip, QMenu* menu) = 0;
    virtual void Remove() = 0;
    virtual bool Shown() const = 0;
    // Opens the menu for a click, unless the desktop has opened it itself.
    virtual void PopUp(QMenu* menu, TrayClick click) = 0;

    // Every click on the icon.
    std::function<void(TrayClick)> Clicked;
};

// The desktop's notification area.
std::unique_ptr<TrayIconPort> MakeDesktopTrayIcon();

}  // namespace dorvane

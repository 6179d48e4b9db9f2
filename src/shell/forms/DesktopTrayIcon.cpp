#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "shell/forms/TrayIconPort.h"

namespace dorvane {

namespace {

// On X11 without a StatusNotifier host Qt embeds the icon itself: a press of the left button
// reports a click at once, so the first press of a double click opens the menu before the double
// click is known. A StatusNotifier host shows the right-click menu itself.
class DesktopTrayIcon : public TrayIconPort {
  public:
    DesktopTrayIcon() {
        QObject::connect(&icon_, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (Clicked) Clicked(ClickOf(reason));
                         });
    }

    bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void Add(const QIcon& icon, const QString& tip, QMenu* menu) override {
        icon_.setIcon(icon);
        icon_.setToolTip(tip);
        icon_.setContextMenu(menu);
        icon_.show();
    }

    void Remove() override {
        icon_.hide();
        icon_.setContextMenu(nullptr);
    }

    bool Shown() const override { return icon_.isVisible(); }

    void PopUp(QMenu* menu, TrayClick click) override {
        if (click == TrayClick::Context && icon_.contextMenu() == menu) return;
        menu->popup(QCursor::pos());
    }

  private:
    static TrayClick ClickOf(QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
            case QSystemTrayIcon::Trigger:
                return TrayClick::Trigger;
            case QSystemTrayIcon::Context:
                return TrayClick::Context;
            case QSystemTrayIcon::DoubleClick:
                return TrayClick::DoubleClick;
            case QSystemTrayIcon::MiddleClick:
                return TrayClick::Middle;
            case QSystemTrayIcon::Unknown:
                break;
        }
        return TrayClick::Other;
    }

    QSystemTrayIcon icon_;
};

}  // namespace

std::unique_ptr<TrayIconPort> MakeDesktopTrayIcon() {
    return std::make_unique<DesktopTrayIcon>();
}

}  // namespace dorvane

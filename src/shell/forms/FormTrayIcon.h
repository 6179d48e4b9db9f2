#pragma once
// The program in "Stay on tray" mode: the icon in the notification area, its pop-up menu that
// mirrors the main window's menus, and the program's exit from the tray. The window itself is
// never seen and has no caption, so other instances neither count nor close it.

#include <QWidget>
#include <array>
#include <memory>

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "shell/TrayMode.h"
#include "shell/forms/TrayIconPort.h"

class QAction;
class QMenu;

namespace dorvane {

struct State;

class FormMain;
class MemoryClock;
class SetupMenu;

class FormTrayIcon : public QWidget, public TrayMenuLock {
    Q_OBJECT
  public:
    // The menu's entries open what the wiring provides.
    FormTrayIcon(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring, FormMain* main,
                 std::unique_ptr<TrayIconPort> icon, QWidget* parent = nullptr);
    ~FormTrayIcon() override;

    // Adds the icon with its tip and menu, and keeps the program alive without windows.
    void LoadWindow();
    // Removes the icon.
    void UnloadWindow();
    // Before the menu opens: the memory indicator, then the marks and the enabled items.
    void OnActivated();
    // The exit sequence: the windows of long work go first, the icon disappears, the other
    // instances are asked to close their windows, and the program ends.
    [[noreturn]] void Terminate();

    void SetTrayMenusEnabled(bool enabled) override;
    TrayIconPort& Icon() { return *icon_; }

    QMenu* trayMenu = nullptr;
    QMenu* memoMenu = nullptr;
    QAction* openMemoItem = nullptr;
    QAction* changeMemoPasswordItem = nullptr;
    QAction* eraseMemoItem = nullptr;
    QAction* fileEncryptionItem = nullptr;
    QMenu* privateFolderMenu = nullptr;
    QAction* openFolderItem = nullptr;
    QAction* folderMenuItem = nullptr;
    QMenu* memoryMenu = nullptr;
    QAction* clearMemoryItem = nullptr;
    QAction* memoryStatusItem = nullptr;
    QMenu* setupMenu = nullptr;
    SetupMenu* Setup = nullptr;  // the items under "Setup"
    QAction* aboutItem = nullptr;
    QAction* helpItem = nullptr;
    QAction* menuSeparator = nullptr;
    QAction* exitItem = nullptr;

  public slots:
    void OnTrayIconClicked(TrayClick click);
    void OnOpenMemoClicked();
    void OnChangeMemoPasswordClicked();
    void OnEraseMemoClicked();
    void OnFileEncryptionClicked();
    void OnPrivateFolderClicked(bool autoOpen);
    void OnClearMemoryClicked();
    void OnMemoryStatusClicked();
    void OnAboutClicked();
    void OnHelpClicked();
    void OnExitClicked();

  private:
    void BuildMenu();
    // The five lockable items: enabled when not locked, and when what they open exists.
    void ApplyEnabled();

    State& state_;
    Ui& ui_;
    MemoryClock& memory_;
    const Wiring& wiring_;
    FormMain* main_;
    std::unique_ptr<TrayIconPort> icon_;
    bool menusEnabled_ = true;
    bool loaded_ = false;
};

}  // namespace dorvane

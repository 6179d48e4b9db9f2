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
    void Form_Load();
    // Removes the icon.
    void Form_Unload();
    // Before the menu opens: the memory indicator, then the marks and the enabled items.
    void Form_Activate();
    // The exit sequence: the windows of long work go first, the icon disappears, the other
    // instances are asked to close their windows, and the program ends.
    [[noreturn]] void Terminate();

    void SetTrayMenusEnabled(bool enabled) override;
    TrayIconPort& Icon() { return *icon_; }

    QMenu* mPopupSys = nullptr;
    QMenu* mPopMemo = nullptr;
    QAction* mPopOpenMemo = nullptr;
    QAction* mPopChangePasswordMemo = nullptr;
    QAction* mPopEraseMemo = nullptr;
    QAction* mPopEncryption = nullptr;
    QMenu* mPopFolder = nullptr;
    QAction* mPopOpenFolder = nullptr;
    QAction* mPopMenuFolder = nullptr;
    QMenu* mPopMemory = nullptr;
    QAction* mPopMemoryClear = nullptr;
    QAction* mPopMemoryStatus = nullptr;
    QMenu* mPopSetup = nullptr;
    SetupMenu* Setup = nullptr;  // the items under "Setup"
    QAction* mPopAbout = nullptr;
    QAction* mPopHelp = nullptr;
    QAction* menuSeparator = nullptr;
    QAction* mPopExit = nullptr;

  public slots:
    void Icon_Clicked(TrayClick click);
    void mPopOpenMemo_Click();
    void mPopChangePasswordMemo_Click();
    void mPopEraseMemo_Click();
    void mPopEncryption_Click();
    void mPopFolder_Click(int autoOpen);
    void mPopMemoryClear_Click();
    void mPopMemoryStatus_Click();
    void mPopAbout_Click();
    void mPopHelp_Click();
    void mPopExit_Click();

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

#pragma once
// The setup menu tree, filled into the main window's "&Setup" menu or the tray menu's "Setup": the
// same items with the same effects, with keyboard accelerators in the main window only. Check
// marks follow the settings after every choice, whenever the menu opens, and whenever the owner
// asks (on its activation).

#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "core/BrowseForFolder.h"
#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "shell/SetupActions.h"

class QAction;
class QActionGroup;
class QMenu;

namespace dorvane {

struct State;

class SetupMenu : public QObject {
    Q_OBJECT
  public:
    enum class Captions { Main, Tray };

    // The drive chooser comes through the wiring.
    SetupMenu(State& state, Ui& ui, const Wiring& wiring, QMenu* menu, Captions captions,
              QObject* parent = nullptr);
    ~SetupMenu() override;

    // The owner's window goes away while a dialog of the menu is up, and comes back after.
    std::function<void()> HideOwner;
    std::function<void()> ShowOwner;
    // After a new background colour was saved: the main window repaints itself.
    std::function<void()> AfterBackground;
    // "Stay on tray".
    std::function<void()> ToggleTray;
    // The folder browser of the location item.
    std::unique_ptr<FolderPicker> Picker;

    // The item of a choice group (arrays keep their menu index; unused slots are null).
    QAction* Item(SetupChoice choice, int index) const;

    QMenu* AdvancedSetup = nullptr;
    QMenu* autoShutdownMenu = nullptr;
    std::array<QAction*, 2> autoShutdownItems{};
    QMenu* encryptionStandardMenu = nullptr;
    std::array<QAction*, 3> encryptionStandardItems{};  // 1, 2
    QMenu* erasingStandardMenu = nullptr;
    std::array<QAction*, 4> erasingStandardItems{};
    QAction* memoryTimerItem = nullptr;
    QMenu* logFileMenu = nullptr;
    std::array<QAction*, 2> logFileItems{};
    QMenu* oldFilesMenu = nullptr;
    std::array<QAction*, 4> oldFilesItems{};  // 1..3
    QMenu* readOnlyFolderMenu = nullptr;
    std::array<QAction*, 2> readOnlyFolderItems{};
    QAction* resetItem = nullptr;
    QAction* backgroundItem = nullptr;
    QAction* maskPasswordItem = nullptr;
    QMenu* folderLocationMenu = nullptr;
    QAction* defaultDriveItem = nullptr;
    QAction* encryptedFilesLocationItem = nullptr;
    QAction* stayOnTrayItem = nullptr;
    QAction* helpItem = nullptr;

  public slots:
    // Each group shows exactly the mark of its setting; the mask and tray items their switches.
    void RefreshChecks();

    void Choose(SetupChoice choice, int index);
    void OnMemoryTimerClicked();
    void OnResetClicked();
    void OnBackgroundClicked();
    void OnMaskPasswordClicked();
    void OnDefaultDriveClicked();
    void OnEncryptedFilesLocationClicked();
    void OnStayOnTrayClicked();
    void OnHelpClicked();

  private:
    void Hide();
    void Show();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
};

}  // namespace dorvane

#pragma once
// The Private Folder window: a fixed-size window with the File, Password manager, Utilities and
// "?" menus, a toolbar of eight picture buttons, the status line, the book of the close and open
// animation, the progress bar and the time-left box. Its commands run one at a time: a command,
// a toolbar click or a menu choice that comes while one runs is ignored, and so is the close box
// while the window is disabled for long work. A request to unload it while a command runs takes
// effect when that command returns.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <array>
#include <functional>

#include "core/FolderSubmenus.h"
#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "folder/FolderCommands.h"
#include "folder/FolderWindowRules.h"
#include "folder/SessionRecovery.h"
#include "folder/forms/FolderPictures.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace dorvane {

struct State;

class HoverGroup;
class PBarControl;
class PictureButton;

class FormFolders : public QMainWindow {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void(FolderFileCommand command)> FileCommand;
        // The Utilities menu: Backup and Log file check before their submenus open (false: they
        // stay shut), Old session recovery runs.
        std::function<bool(FolderUtility utility)> Utilities;
        // The window has gone (after its leaving steps).
        std::function<void()> Closed;
    };

    FormFolders(State& state, Ui& ui, const Wiring& wiring, Hooks hooks, QWidget* parent = nullptr);

    std::array<QMenu*, 5> topMenus{};         // 1 File, 2 Password manager, 3 Utilities
    QAction* helpItem = nullptr;              // the "&?" item
    std::array<QAction*, 9> fileMenuItems{};  // 1..8, FolderFileCommand's numbers
    QAction* OpenManager = nullptr;
    QAction* RemoveSettings = nullptr;
    std::array<QAction*, 4> utilityItems{};       // 1..3, FolderUtility's numbers
    std::array<QAction*, 3> BackupAction{};       // 1..2, FolderBackupCommand's numbers
    std::array<QAction*, 3> LogFileManagement{};  // 1..2, FolderLogFileCommand's numbers
    QFrame* toolbar = nullptr;
    std::array<PictureButton*, 9> toolbarButtons{};  // 1..8, in FolderPicture's order
    QPixmap readOnlyNewFolderPicture;
    QPixmap readOnlyCloseFolderPicture;
    QLabel* statusLabel = nullptr;
    std::array<QLabel*, 5> bookFrames{};  // 0..4
    PBarControl* progressBar = nullptr;
    QFrame* timeLeftBorder = nullptr;
    QFrame* timeLeftBox = nullptr;
    std::array<QLabel*, 4> timeLeftLabels{};
    HoverGroup* Hover = nullptr;
    long FolderLabelTopUpper = 0;
    long FolderLabelTopLower = 0;

    // The layout of every showing: the folder left open comes back, captions, tooltips, enabling,
    // places and the fixed size. A minimised window only gets its caption.
    void LayOut();
    // The caption and the enabling rules, from the state as it is now.
    void ApplyRules();
    void DisableFormFolder();
    void EnableFormFolder();
    void ClearHoverBorders();

    PictureButton* ToolbarButton(FolderPicture picture) const {
        return toolbarButtons[static_cast<std::size_t>(picture)];
    }
    QAction* FileMenuItem(FolderFileCommand command) const {
        return fileMenuItems[static_cast<std::size_t>(command)];
    }
    QAction* UtilityItem(FolderUtility utility) const {
        return utilityItems[static_cast<std::size_t>(utility)];
    }
    QAction* BackupItem(FolderBackupCommand command) const {
        return BackupAction[static_cast<std::size_t>(command)];
    }
    QAction* LogFileItem(FolderLogFileCommand command) const {
        return LogFileManagement[static_cast<std::size_t>(command)];
    }
    void OnToolbarButtonClicked(FolderPicture button);
    void OnFileMenuItemClicked(FolderFileCommand command);
    void OnUtilityItemClicked(FolderUtility utility);
    void OnHelpClicked();

    // The progress bar laid out and shown (and handed to the Ui), or hidden.
    void ShowProgressBar(bool shown);
    void SetStatusCaption(const std::string& text);
    void PlaceStatusCaption(bool upper);
    void ShowTimeLeftBox(const std::string& text);
    void HideTimeLeftBox();
    void ShowBookFrame(int frame);

    // Out of sight while one or more dialogs are up, and back once the last of them ends, in the
    // state it had: on screen, or minimised. A minimise asked for meanwhile (New and Open end
    // with one) shows when it comes back; a window the user brought back from minimised comes back
    // on screen.
    void StepAside();
    void ComeBack();
    void Minimise();

    // Unloads the window now, or once the running command has returned.
    void RequestUnload();
    bool CommandRunning() const { return working_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window's parts, made in the order they stack: menus, toolbar, book and status line,
    // time-left box.
    void BuildMenus();
    void BuildUtilitiesMenu();
    void BuildToolbar();
    void BuildBookAndStatus();
    void BuildTimeLeftBox();
    // Runs one command unless one runs already; the rules follow what it changed.
    void Run(const std::function<void()>& command);
    void OnCloseRequested();
    void OnActivated();
    // The caption as the folder's state now gives it.
    FolderCaption ShowCaption();
    void WatchDrags();
    void RefuseDrop();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    Hooks hooks_;
    QWidget* client_ = nullptr;
    bool working_ = false;
    int aside_ = 0;  // steps aside not yet ended
    bool backMinimised_ = false;
    bool draggingFiles_ = false;
    QPointer<QWindow> watchedWindow_;
    bool unloadRequested_ = false;
    bool unloaded_ = false;
    // A command may run for seconds after it has closed the folder or changed its password (a
    // wipe, its last message): the caption follows the state meanwhile, not only at its end.
    QTimer captionFollows_;
};

}  // namespace dorvane

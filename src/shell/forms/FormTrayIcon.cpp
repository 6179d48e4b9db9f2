/*
 * Runs the program from the notification area. The constructor builds the pop-up menu and routes
 * the icon's clicks to it, and LoadWindow puts the icon up and keeps the application running with
 * no window open. Before each opening of the menu, OnActivated refreshes the memory indicator, the
 * setup checks and the enabled items from the shared State. The item handlers set flags in State
 * and then call the wiring to open the matching form. Exit passes ExitAllowed and a warning when a
 * folder is still open, then ends in Terminate, which does not return.
 */
#include "shell/forms/FormTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "core/FatalError.h"
#include "core/StateParts.h"
#include "core/forms/ShowAgain.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKind.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "shell/MemoryIndicator.h"
#include "shell/forms/FormAbout.h"
#include "shell/forms/FormHelp.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/Pictures.h"
#include "shell/forms/SetupMenu.h"

namespace dorvane {

namespace {
constexpr int MemoryStatusFormCode = 17;
constexpr int TrayIconSide = 64;
}  // namespace

FormTrayIcon::FormTrayIcon(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring, FormMain* main,
                           std::unique_ptr<TrayIconPort> icon, QWidget* parent)
    : QWidget(parent),
      state_(state),
      ui_(ui),
      memory_(memory),
      wiring_(wiring),
      main_(main),
      icon_(std::move(icon)) {
    setObjectName("FormTrayIcon");
    setWindowTitle(QString());
    BuildMenu();
    // The callback captures this; the destructor clears it after removing the icon, so the port
    // keeps no link to a destroyed form.
    icon_->Clicked = [this](TrayClick click) { OnTrayIconClicked(click); };
}

// trayMenu was made with no parent, so it is deleted here by hand, after the icon is removed and
// the click callback dropped.
FormTrayIcon::~FormTrayIcon() {
    UnloadWindow();
    icon_->Clicked = nullptr;
    delete trayMenu;
}

void FormTrayIcon::BuildMenu() {
    trayMenu = new QMenu("SysTray");
    memoMenu = trayMenu->addMenu("Password Memo");
    openMemoItem = memoMenu->addAction("Open memo");
    changeMemoPasswordItem = memoMenu->addAction("Change password of memo");
    eraseMemoItem = memoMenu->addAction("Erase memo");
    fileEncryptionItem = trayMenu->addAction("File Encryption and Wiping");
    privateFolderMenu = trayMenu->addMenu("Private Folder");
    openFolderItem = privateFolderMenu->addAction("Open");
    folderMenuItem = privateFolderMenu->addAction("Menu");
    memoryMenu = trayMenu->addMenu("Dorvane memory");
    clearMemoryItem = memoryMenu->addAction("Clear");
    memoryStatusItem = memoryMenu->addAction("Status");
    setupMenu = trayMenu->addMenu("Setup");
    // The setup items go into setupMenu with the tray captions; after a background change the main
    // window is repainted, but only when there is one.
    Setup = new SetupMenu(state_, ui_, wiring_, setupMenu, SetupMenu::Captions::Tray, this);
    Setup->AfterBackground = [this] {
        if (main_) main_->OnPaint();
    };
    aboutItem = trayMenu->addAction("About");
    helpItem = trayMenu->addAction("?");
    menuSeparator = trayMenu->addSeparator();
    exitItem = trayMenu->addAction("Exit");

    // aboutToShow makes every opening of the menu refresh its checks and enabled items first.
    connect(trayMenu, &QMenu::aboutToShow, this, &FormTrayIcon::OnActivated);
    connect(openMemoItem, &QAction::triggered, this, &FormTrayIcon::OnOpenMemoClicked);
    connect(changeMemoPasswordItem, &QAction::triggered, this, &FormTrayIcon::OnChangeMemoPasswordClicked);
    connect(eraseMemoItem, &QAction::triggered, this, &FormTrayIcon::OnEraseMemoClicked);
    connect(fileEncryptionItem, &QAction::triggered, this, &FormTrayIcon::OnFileEncryptionClicked);
    connect(openFolderItem, &QAction::triggered, this, [this] { OnPrivateFolderClicked(true); });
    connect(folderMenuItem, &QAction::triggered, this, [this] { OnPrivateFolderClicked(false); });
    connect(clearMemoryItem, &QAction::triggered, this, &FormTrayIcon::OnClearMemoryClicked);
    connect(memoryStatusItem, &QAction::triggered, this, &FormTrayIcon::OnMemoryStatusClicked);
    connect(aboutItem, &QAction::triggered, this, &FormTrayIcon::OnAboutClicked);
    connect(helpItem, &QAction::triggered, this, &FormTrayIcon::OnHelpClicked);
    connect(exitItem, &QAction::triggered, this, &FormTrayIcon::OnExitClicked);
    ApplyEnabled();
}

void FormTrayIcon::LoadWindow() {
    // Dialogs opened from the tray close with no window left behind them.
    QApplication::setQuitOnLastWindowClosed(false);
    icon_->Add(QIcon(DrawProgramPicture(TrayIconSide)), QString::fromLatin1(TrayTip), trayMenu);
    // loaded_ is set before OnActivated, so a later UnloadWindow, from Terminate or the
    // destructor, removes the icon only once.
    loaded_ = true;
    OnActivated();
}

void FormTrayIcon::UnloadWindow() {
    if (!loaded_) return;
    loaded_ = false;
    icon_->Remove();
}

void FormTrayIcon::OnActivated() {
    UpdateMemoryIndicator(state_, ui_, memory_);
    Setup->RefreshChecks();
    // Clear is offered only while Dorvane memory is in use.
    clearMemoryItem->setEnabled(MemoryOf(state_).MemoryInUse);
    ApplyEnabled();
}

void FormTrayIcon::SetTrayMenusEnabled(bool enabled) {
    // The lock is kept in menusEnabled_ because ApplyEnabled runs again on every menu opening and
    // would otherwise undo it.
    menusEnabled_ = enabled;
    ApplyEnabled();
}

// Whole submenus are locked through their menu actions. About and ? are left as they are, and Exit
// follows ExitAllowed whatever the lock.
void FormTrayIcon::ApplyEnabled() {
    memoMenu->menuAction()->setEnabled(menusEnabled_);
    fileEncryptionItem->setEnabled(menusEnabled_);
    privateFolderMenu->menuAction()->setEnabled(menusEnabled_);
    memoryMenu->menuAction()->setEnabled(menusEnabled_);
    setupMenu->menuAction()->setEnabled(menusEnabled_);
    exitItem->setEnabled(ExitAllowed(state_));
}

void FormTrayIcon::OnTrayIconClicked(TrayClick click) {
    if (!TrayClickOpensMenu(click)) return;
    icon_->PopUp(trayMenu, click);
}

void FormTrayIcon::OnOpenMemoClicked() {
    // The tray is recorded as the memo menu's source before the wiring opens the memo; erasing
    // records nothing.
    DialogOf(state_).MemoMenuSource = MemoMenu::Tray;
    wiring_.OpenPasswordMemo();
}

void FormTrayIcon::OnChangeMemoPasswordClicked() {
    DialogOf(state_).MemoMenuSource = MemoMenu::Tray;
    wiring_.ChangeMemoPassword();
}

void FormTrayIcon::OnEraseMemoClicked() {
    wiring_.EraseMemo();
}

void FormTrayIcon::OnFileEncryptionClicked() {
    if (RefusedWhileFolderOpen(state_, ui_)) return;
    // Encryption and the folders form exclude each other: each handler returns while the other's
    // form is active.
    if (ProcessOf(state_).FoldersFormActive) return;
    // Only after both refusals are the tray menus locked and the flags set, so a refused click
    // leaves State unchanged.
    DisableTrayMenus(state_, *this);
    ProcessOf(state_).ReturnToMain = true;
    // The browse dialog starts on the private folder's drive.
    DialogOf(state_).BrowseFolder = SettingsOf(state_).PrivateFolderDrive;
    ProcessOf(state_).EncryptionFormActive = true;
    wiring_.OpenEncryption();
}

void FormTrayIcon::OnPrivateFolderClicked(bool autoOpen) {
    if (RefusedWhileFolderOpen(state_, ui_)) return;
    if (ProcessOf(state_).EncryptionFormActive) return;
    DisableTrayMenus(state_, *this);
    DialogOf(state_).PasswordKind = PasswordKindFolder;
    ProcessOf(state_).FoldersFormActive = true;
    // true from Open, false from Menu.
    ProcessOf(state_).AutoOpenRequest = autoOpen;
    ui_.LetEventsRun();
    wiring_.OpenFolders();
}

void FormTrayIcon::OnClearMemoryClicked() {
    ClearMemoryFromTray(state_, ui_, memory_);
}

void FormTrayIcon::OnMemoryStatusClicked() {
    // The status form is made topmost for the dialog and set back afterwards.
    SetFormTopmost(MemoryStatusFormCode, Topmost::On);
    // The main window is hidden only if it was visible and shown again only then, so a hidden main
    // window stays hidden.
    const bool mainShown = main_ && main_->isVisible();
    if (mainShown) main_->hide();
    wiring_.ShowMemoryStatus(state_, ui_);
    if (mainShown) ShowAgain(main_);
    SetFormTopmost(MemoryStatusFormCode, Topmost::Off);
}

void FormTrayIcon::OnAboutClicked() {
    ShowAboutBox(state_, [this] {
        // The main window is minimized, not closed, and only when there is one.
        if (main_) main_->setWindowState(main_->windowState() | Qt::WindowMinimized);
    });
}

void FormTrayIcon::OnHelpClicked() {
    ShowMainHelp(state_, ui_);
}

void FormTrayIcon::OnExitClicked() {
    if (!ExitAllowed(state_)) {
        // Archiving, wiping or closing a folder is under way: ending now would leave it half done.
        ui_.Beep();
        return;
    }
    // A non-empty file base means a folder is still open. The form is disabled while the warning
    // is up, and exit goes on afterwards.
    if (!ProcessOf(state_).OpenFolderFileBase.empty()) {
        setEnabled(false);
        WarnFolderLeftOpen(state_, ui_);
        setEnabled(true);
    }
    Terminate();
}

void FormTrayIcon::Terminate() {
    // Forms of long work are unloaded before the icon goes; the open folder's file base is cleared
    // before the folders form is unloaded.
    if (ProcessOf(state_).EncryptionFormActive) wiring_.UnloadEncryption();
    if (ProcessOf(state_).FoldersFormActive) {
        ProcessOf(state_).OpenFolderFileBase.clear();
        wiring_.UnloadFolders();
    }
    UnloadWindow();
    ui_.LetEventsRun();
    // Before the windows go: ending them ends this process.
    wiring_.CloseOtherInstances(QStringLiteral("Dorvane"));
    EndProgram(ui_, 0);
}

}  // namespace dorvane

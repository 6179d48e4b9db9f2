#include "shell/forms/FormTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "core/FatalError.h"
#include "core/State.h"
#include "core/forms/WindowFramework.h"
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
    icon_->Clicked = [this](TrayClick click) { Icon_Clicked(click); };
}

FormTrayIcon::~FormTrayIcon() {
    Form_Unload();
    icon_->Clicked = nullptr;
    delete mPopupSys;
}

void FormTrayIcon::BuildMenu() {
    mPopupSys = new QMenu("SysTray");
    mPopMemo = mPopupSys->addMenu("Password Memo");
    mPopOpenMemo = mPopMemo->addAction("Open memo");
    mPopChangePasswordMemo = mPopMemo->addAction("Change password of memo");
    mPopEraseMemo = mPopMemo->addAction("Erase memo");
    mPopEncryption = mPopupSys->addAction("File Encryption and Wiping");
    mPopFolder = mPopupSys->addMenu("Private Folder");
    mPopOpenFolder = mPopFolder->addAction("Open");
    mPopMenuFolder = mPopFolder->addAction("Menu");
    mPopMemory = mPopupSys->addMenu("Dorvane memory");
    mPopMemoryClear = mPopMemory->addAction("Clear");
    mPopMemoryStatus = mPopMemory->addAction("Status");
    mPopSetup = mPopupSys->addMenu("Setup");
    Setup = new SetupMenu(state_, ui_, wiring_, mPopSetup, SetupMenu::Captions::Tray, this);
    Setup->AfterBackground = [this] {
        if (main_) main_->Form_Paint();
    };
    mPopAbout = mPopupSys->addAction("About");
    mPopHelp = mPopupSys->addAction("?");
    menuSeparator = mPopupSys->addSeparator();
    mPopExit = mPopupSys->addAction("Exit");

    connect(mPopupSys, &QMenu::aboutToShow, this, &FormTrayIcon::Form_Activate);
    connect(mPopOpenMemo, &QAction::triggered, this, &FormTrayIcon::mPopOpenMemo_Click);
    connect(mPopChangePasswordMemo, &QAction::triggered, this, &FormTrayIcon::mPopChangePasswordMemo_Click);
    connect(mPopEraseMemo, &QAction::triggered, this, &FormTrayIcon::mPopEraseMemo_Click);
    connect(mPopEncryption, &QAction::triggered, this, &FormTrayIcon::mPopEncryption_Click);
    connect(mPopOpenFolder, &QAction::triggered, this, [this] { mPopFolder_Click(1); });
    connect(mPopMenuFolder, &QAction::triggered, this, [this] { mPopFolder_Click(0); });
    connect(mPopMemoryClear, &QAction::triggered, this, &FormTrayIcon::mPopMemoryClear_Click);
    connect(mPopMemoryStatus, &QAction::triggered, this, &FormTrayIcon::mPopMemoryStatus_Click);
    connect(mPopAbout, &QAction::triggered, this, &FormTrayIcon::mPopAbout_Click);
    connect(mPopHelp, &QAction::triggered, this, &FormTrayIcon::mPopHelp_Click);
    connect(mPopExit, &QAction::triggered, this, &FormTrayIcon::mPopExit_Click);
    ApplyEnabled();
}

void FormTrayIcon::Form_Load() {
    // Dialogs opened from the tray close with no window left behind them.
    QApplication::setQuitOnLastWindowClosed(false);
    icon_->Add(QIcon(DrawProgramPicture(TrayIconSide)), QString::fromLatin1(TrayTip), mPopupSys);
    loaded_ = true;
    Form_Activate();
}

void FormTrayIcon::Form_Unload() {
    if (!loaded_) return;
    loaded_ = false;
    icon_->Remove();
}

void FormTrayIcon::Form_Activate() {
    UpdateMemoryIndicator(state_, ui_, memory_);
    Setup->RefreshChecks();
    mPopMemoryClear->setEnabled(state_.Memory.MemoryInUse != 0);
    ApplyEnabled();
}

void FormTrayIcon::SetTrayMenusEnabled(bool enabled) {
    menusEnabled_ = enabled;
    ApplyEnabled();
}

void FormTrayIcon::ApplyEnabled() {
    mPopMemo->menuAction()->setEnabled(menusEnabled_);
    mPopEncryption->setEnabled(menusEnabled_);
    mPopFolder->menuAction()->setEnabled(menusEnabled_);
    mPopMemory->menuAction()->setEnabled(menusEnabled_);
    mPopSetup->menuAction()->setEnabled(menusEnabled_);
    mPopExit->setEnabled(ExitAllowed(state_));
}

void FormTrayIcon::Icon_Clicked(TrayClick click) {
    if (!TrayClickOpensMenu(click)) return;
    icon_->PopUp(mPopupSys, click);
}

void FormTrayIcon::mPopOpenMemo_Click() {
    state_.Dialog.MemoMenuSource = 2;
    wiring_.OpenPasswordMemo();
}

void FormTrayIcon::mPopChangePasswordMemo_Click() {
    state_.Dialog.MemoMenuSource = 2;
    wiring_.ChangeMemoPassword();
}

void FormTrayIcon::mPopEraseMemo_Click() {
    wiring_.EraseMemo();
}

void FormTrayIcon::mPopEncryption_Click() {
    if (RefusedWhileFolderOpen(state_, ui_)) return;
    if (state_.Process.FoldersFormActive != 0) return;
    DisableTrayMenus(state_, *this);
    state_.Process.ReturnToMain = -1;
    state_.Dialog.BrowseFolder = state_.Settings.PrivateFolderDrive;
    state_.Process.EncryptionFormActive = -1;
    wiring_.OpenEncryption();
}

void FormTrayIcon::mPopFolder_Click(int autoOpen) {
    if (RefusedWhileFolderOpen(state_, ui_)) return;
    if (state_.Process.EncryptionFormActive != 0) return;
    DisableTrayMenus(state_, *this);
    state_.Dialog.PasswordKind = 2;
    state_.Process.FoldersFormActive = -1;
    state_.Process.AutoOpenRequest = autoOpen;
    ui_.LetEventsRun();
    wiring_.OpenFolders();
}

void FormTrayIcon::mPopMemoryClear_Click() {
    ClearMemoryFromTray(state_, ui_, memory_);
}

void FormTrayIcon::mPopMemoryStatus_Click() {
    SetFormTopmost(MemoryStatusFormCode, -1);
    const bool mainShown = main_ && main_->isVisible();
    if (mainShown) main_->hide();
    wiring_.ShowMemoryStatus(state_, ui_);
    if (mainShown) main_->show();
    SetFormTopmost(MemoryStatusFormCode, 0);
}

void FormTrayIcon::mPopAbout_Click() {
    ShowAboutBox(state_, [this] {
        if (main_) main_->setWindowState(main_->windowState() | Qt::WindowMinimized);
    });
}

void FormTrayIcon::mPopHelp_Click() {
    ShowMainHelp(state_, ui_);
}

void FormTrayIcon::mPopExit_Click() {
    if (!ExitAllowed(state_)) {
        // Archiving, wiping or closing a folder is under way: ending now would leave it half done.
        ui_.Beep();
        return;
    }
    if (!state_.Process.OpenFolderFileBase.empty()) {
        setEnabled(false);
        WarnFolderLeftOpen(state_, ui_);
        setEnabled(true);
    }
    Terminate();
}

void FormTrayIcon::Terminate() {
    if (state_.Process.EncryptionFormActive == -1) wiring_.UnloadEncryption();
    if (state_.Process.FoldersFormActive == -1) {
        state_.Process.OpenFolderFileBase.clear();
        wiring_.UnloadFolders();
    }
    Form_Unload();
    ui_.LetEventsRun();
    // Before the windows go: ending them ends this process.
    wiring_.CloseOtherInstances(QStringLiteral("Dorvane"));
    UnloadAllForms(ui_, 0);
}

}  // namespace dorvane

/*
 * Runs the main window. The constructor builds the menu bar and a tool bar of six picture buttons
 * over a read-only text area. Menu actions call this class's handlers or the wiring_ callbacks. A
 * 500 ms timer saves the window position and clears hover highlighting when the cursor is
 * elsewhere. LoadWindow must run once the Look colours are known; it makes the hover group, then
 * sizes, paints and places the window. Most actions hide this window, run a modal box or hand off
 * through wiring_, then call ShowAgain. File encryption and the Private Folder shut each other out
 * through flags in the process state.
 */
#include "shell/forms/FormMain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/DropList.h"
#include "core/FatalError.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/DroppedNames.h"
#include "core/forms/PictureButton.h"
#include "core/forms/QtUi.h"
#include "core/forms/ShowAgain.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKind.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "shell/MemoryIndicator.h"
#include "shell/forms/FormAbout.h"
#include "shell/forms/FormHelp.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/Pictures.h"
#include "shell/forms/SetupMenu.h"

namespace dorvane {

namespace {

constexpr const char* QuitQuestion = "\n\nARE YOU SURE YOU WANT TO QUIT ?";
constexpr long ButtonLeft = 120;
constexpr long ButtonTop = 130;
constexpr long ButtonWidth = 400;
constexpr long ButtonHeight = 380;
// The loops below fill and use toolButtons[1] through toolButtons[ButtonCount], so index i matches
// MainToolButton value i.
constexpr int ButtonCount = 6;

}  // namespace

FormMain::FormMain(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(ui), memory_(memory), wiring_(wiring) {
    setObjectName("FormMain");
    setWindowTitle("Dorvane");
    BuildMenus();
    BuildControls();
    setAcceptDrops(true);
    SetIconMemory();

    // The memory button's picture follows every change the memory clock reports.
    connect(&memory_, &MemoryClock::MemoryPictureChanged, this, [this](int) { SetIconMemory(); });
    positionTimer.setInterval(500);
    connect(&positionTimer, &QTimer::timeout, this, &FormMain::OnPositionTimer);
    positionTimer.start();
}

void FormMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    fileMenu = bar->addMenu("&File");
    exitItem = fileMenu->addAction("E&xit");
    connect(exitItem, &QAction::triggered, this, &FormMain::OnExitClicked);

    memoMenu = bar->addMenu("Password &Memo");
    OpenMemo = memoMenu->addAction("&Open memo");
    ChangePasswordMemo = memoMenu->addAction("Change &password of memo");
    EraseMemo = memoMenu->addAction("&Erase memo");
    connect(OpenMemo, &QAction::triggered, this, &FormMain::OnOpenMemoClicked);
    // Records the main window as the menu's source before handing off, as OnOpenMemoClicked does.
    connect(ChangePasswordMemo, &QAction::triggered, this, [this] {
        DialogOf(state_).MemoMenuSource = MemoMenu::MainWindow;
        wiring_.ChangeMemoPassword();
    });
    connect(EraseMemo, &QAction::triggered, this, [this] { wiring_.EraseMemo(); });

    fileEncryptionItem = bar->addAction("File &Encryption and Wiping");
    connect(fileEncryptionItem, &QAction::triggered, this, &FormMain::OnFileEncryptionClicked);
    privateFolderItem = bar->addAction("&Private Folder");
    connect(privateFolderItem, &QAction::triggered, this, &FormMain::OnPrivateFolderClicked);

    memoryMenu = bar->addMenu("&Dorvane memory");
    MemoryClear = memoryMenu->addAction("&Clear");
    connect(MemoryClear, &QAction::triggered, this, &FormMain::OnClearMemoryClicked);
    MemoryStatus = memoryMenu->addAction("&Status");
    // The window stays hidden while the status box is up and comes back after it.
    connect(MemoryStatus, &QAction::triggered, this, [this] {
        hide();
        wiring_.ShowMemoryStatus(state_, ui_);
        ShowAgain(this);
    });

    setupMenu = bar->addMenu("&Setup");
    // SetupMenu fills setupMenu and uses these callbacks to hide and show this window; after a
    // background change OnPaint repaints with the new colour.
    Setup = new SetupMenu(state_, ui_, wiring_, setupMenu, SetupMenu::Captions::Main, this);
    Setup->HideOwner = [this] { hide(); };
    Setup->ShowOwner = [this] { ShowAgain(this); };
    Setup->AfterBackground = [this] { OnPaint(); };
    // Each activation refreshes the setup menu's check marks.
    connect(this, &FormMain::Activated, Setup, &SetupMenu::RefreshChecks);
    aboutItem = bar->addAction("&About");
    connect(aboutItem, &QAction::triggered, this, &FormMain::OnAboutClicked);
    helpItem = bar->addAction("&?");
    connect(helpItem, &QAction::triggered, this, &FormMain::OnHelpClicked);

    // Slot 0 is empty, so entries 1 to 8 follow the eight entries of the bar in order.
    menuBarItems = {nullptr,           fileMenu->menuAction(),   memoMenu->menuAction(),  fileEncryptionItem,
                    privateFolderItem, memoryMenu->menuAction(), setupMenu->menuAction(), aboutItem,
                    helpItem};
}

void FormMain::BuildControls() {
    Client = new QWidget(this);
    Client->setObjectName("Client");
    setCentralWidget(Client);

    toolBar = new QFrame(Client);
    toolBar->setFrameStyle(QFrame::NoFrame);
    toolBar->setAutoFillBackground(true);

    // Pictures are drawn 6 pixels smaller than the button each way.
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    for (int i = 1; i <= ButtonCount; ++i) {
        toolButtons[i] = new PictureButton(toolBar);
        toolButtons[i]->setObjectName(QString("toolButton_%1").arg(i));
        const auto button = static_cast<MainToolButton>(i);
        connect(toolButtons[i], &PictureButton::clicked, this,
                [this, button] { OnToolButtonClicked(button); });
    }
    ToolButton(MainToolButton::Quit)->setPixmap(DrawButtonPicture(ButtonPicture::Quit, pictureSize));
    ToolButton(MainToolButton::Memo)->setPixmap(DrawButtonPicture(ButtonPicture::Memo, pictureSize));
    ToolButton(MainToolButton::FileEncryption)
        ->setPixmap(DrawButtonPicture(ButtonPicture::FileEncryption, pictureSize));
    ToolButton(MainToolButton::PrivateFolder)
        ->setPixmap(DrawButtonPicture(ButtonPicture::PrivateFolder, pictureSize));
    ToolButton(MainToolButton::Help)->setPixmap(DrawButtonPicture(ButtonPicture::Help, pictureSize));
    // Every memory picture is drawn once here; SetIconMemory only chooses one by index.
    for (int k = 0; k < static_cast<int>(memoryPictures.size()); ++k)
        memoryPictures[k] = DrawMemoryPicture(k, pictureSize);
    ToolButton(MainToolButton::Memory)->setPixmap(memoryPictures[0]);

    // The text area only shows output: it takes no focus and no drops, so a drop over it goes to
    // the window's dropEvent.
    textPanel = new QPlainTextEdit(Client);
    textPanel->setReadOnly(true);
    textPanel->setFocusPolicy(Qt::NoFocus);
    textPanel->setAcceptDrops(false);
    textPanel->viewport()->setAcceptDrops(false);
}

void FormMain::LoadWindow() {
    // The colours are the start-up's: the hover highlighting is made once they are known.
    if (!Hover) {
        Hover = new HoverGroup(this, LookOf(state_).ButtonFaceColor, LookOf(state_).HoverColor,
                               HoverGroup::CursorTest::Form);
        for (int i = 1; i <= ButtonCount; ++i) Hover->AddButton(toolButtons[i]);
        Hover->AddResetArea(toolBar);
        Hover->AddResetArea(Client);
        // The window's own 500 ms timer does the hover reset, with the position.
        Hover->LeaveCheckTimer().stop();
    }
    OnResized();
    OnPaint();
    move(TwipsToPixels(LookOf(state_).MainFormLeft), TwipsToPixels(LookOf(state_).MainFormTop));
}

void FormMain::OnResized() {
    const Look& look = LookOf(state_);
    // Example: with a menu bar hint of 700 pixels and a main client width of 650, extra is 50,
    // which widens the tool bar, the text area and the client; with a hint of 600 or less, extra
    // is 0.
    const long barHeight = ButtonHeight + 170;
    // The menu bar keeps all eight entries in sight: where this desktop's font needs more room than
    // the main size gives, the window, the bar and the text area grow by the difference.
    const int mainClientWidth = TwipsToPixels(look.MainFormWidth - 90);
    const int extra = std::max(0, menuBar()->sizeHint().width() - mainClientWidth);
    PlaceTwips(toolBar, 0, 0, look.MainFormWidth - 90, barHeight);
    toolBar->resize(mainClientWidth + extra, toolBar->height());
    // Button i stands at left 120 + (i - 1) * ButtonSpacing twips, so the spacing comes from the
    // Look.
    for (int i = 1; i <= ButtonCount; ++i)
        PlaceTwips(toolButtons[i], ButtonLeft + (i - 1) * static_cast<long>(look.ButtonSpacing), ButtonTop,
                   ButtonWidth, ButtonHeight);
    const long textTop = barHeight + 150;
    const long textHeight = look.MainFormHeight - textTop - 850;
    PlaceTwips(textPanel, 100, textTop, look.MainFormWidth - 320, textHeight);
    textPanel->resize(textPanel->width() + extra, textPanel->height());
    // The window keeps one size: its client area holds the bar and the text area with the margin
    // below it that the caption and menu leave in a window of the main size.
    Client->setFixedSize(mainClientWidth + extra, TwipsToPixels(textTop + textHeight + 150));
    // adjustSize fits the window to the fixed client and menu bar, then setFixedSize locks the
    // window at that size.
    adjustSize();
    setFixedSize(size());
}

void FormMain::OnPaint() {
    PaintWindow(Client, LookOf(state_).BackgroundColor);
    PaintWindow(toolBar, LookOf(state_).ButtonFaceColor);
    for (int i = 1; i <= ButtonCount; ++i) PaintButtonColor(toolButtons[i], LookOf(state_).ButtonFaceColor);
    PaintControlBack(textPanel, LookOf(state_).ControlBackColor);
}

// On each activation the memory indicator and the icon are brought up to date before Activated is
// emitted.
void FormMain::OnActivated() {
    UpdateMemoryIndicator(state_, ui_, memory_);
    SetIconMemory();
    emit Activated();
}

// Outside tray mode this calls EndProgram with code 0; hide runs after that call in either mode.
void FormMain::OnCloseRequested() {
    if (!LookOf(state_).TrayModeActive) EndProgram(ui_, 0);
    hide();
}

void FormMain::ClearHoverBorders() {
    if (Hover) Hover->ResetAll();
}

// A negative picture index becomes 0, the first picture; Clear is enabled only while memory is in
// use.
void FormMain::SetIconMemory() {
    memoryPicture_ = std::max(0, MemoryPictureIndex(MemoryIndicatorKey(MemoryOf(state_))));
    ToolButton(MainToolButton::Memory)->setPixmap(memoryPictures[memoryPicture_]);
    ToolButton(MainToolButton::Memory)->repaint();
    MemoryClear->setEnabled(MemoryOf(state_).MemoryInUse);
}

void FormMain::OnToolButtonClicked(MainToolButton button) {
    switch (button) {
        case MainToolButton::Quit: {
            // The window stays hidden during the question; only Yes goes on to the close path.
            hide();
            if (ShowMessage(state_, ui_, QuitQuestion, MessageKind::YesActs) == Answer::Yes)
                OnCloseRequested();
            ShowAgain(this);
            break;
        }
        case MainToolButton::Memo:
            OnOpenMemoClicked();
            break;
        case MainToolButton::FileEncryption:
            OnFileEncryptionClicked();
            break;
        case MainToolButton::PrivateFolder:
            OnPrivateFolderClicked();
            break;
        case MainToolButton::Memory:
            OnClearMemoryClicked();
            break;
        case MainToolButton::Help:
            OnHelpClicked();
            break;
    }
}

// Tray menus are disabled and this window hidden before the encryption window opens; ReturnToMain
// is set and the browse folder starts at the Private Folder drive.
void FormMain::OnFileEncryptionClicked() {
    // Not while the Private Folder window is up; its own closing clears the flag.
    if (ProcessOf(state_).FoldersFormActive) return;
    wiring_.SetTrayMenusEnabled(false);
    hide();
    ProcessOf(state_).ReturnToMain = true;
    DialogOf(state_).BrowseFolder = SettingsOf(state_).PrivateFolderDrive;
    ProcessOf(state_).EncryptionFormActive = true;
    wiring_.OpenEncryption();
}

void FormMain::OnPrivateFolderClicked() {
    // Not while the file encryption window is up; its own closing clears the flag.
    if (ProcessOf(state_).EncryptionFormActive) return;
    // Tray menus are disabled and the window hidden before the folder window opens with the folder
    // password kind.
    wiring_.SetTrayMenusEnabled(false);
    hide();
    DialogOf(state_).PasswordKind = PasswordKindFolder;
    ProcessOf(state_).FoldersFormActive = true;
    wiring_.OpenFolders();
}

void FormMain::OnOpenMemoClicked() {
    DialogOf(state_).MemoMenuSource = MemoMenu::MainWindow;
    wiring_.OpenPasswordMemo();
}

void FormMain::OnClearMemoryClicked() {
    ClearMemory(state_, ui_, memory_);
}

void FormMain::OnExitClicked() {
    OnCloseRequested();
}

// The About box is given a callback that minimises this window after a link is followed.
void FormMain::OnAboutClicked() {
    hide();
    ShowAboutBox(state_, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
    ShowAgain(this);
}

void FormMain::OnHelpClicked() {
    hide();
    ShowMainHelp(state_, ui_);
    ShowAgain(this);
}

// Saved in twips as LastWindowLeft and LastWindowTop, not in the MainFormLeft and MainFormTop that
// LoadWindow places the window from.
void FormMain::SavePosition() {
    LookOf(state_).LastWindowLeft = static_cast<int>(PixelsToTwips(x()));
    LookOf(state_).LastWindowTop = static_cast<int>(PixelsToTwips(y()));
}

void FormMain::OnPositionTimer() {
    SavePosition();
    if (!IsCursorOverForm(this)) ClearHoverBorders();
}

// Gaining activation refreshes the indicator; losing it saves the position.
void FormMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        OnActivated();
    else
        SavePosition();
}

// Unless the process is ending, the close box is ignored and handled the same way as Exit.
void FormMain::closeEvent(QCloseEvent* event) {
    if (QtUi::IsProcessEnding()) {
        event->accept();
        return;
    }
    event->ignore();
    OnCloseRequested();
}

// Entering accepts the drag only if it carries at least one local file name; later moves check
// only that URLs are present.
void FormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalFileNames(event->mimeData()).empty())
        event->ignore();
    else
        AcceptAsCopy(event);
}

void FormMain::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        AcceptAsCopy(event);
    else
        event->ignore();
}

// The queued handler runs only if TakeDroppedFiles took at least one name; a zero-delay single
// shot runs it after this handler has returned.
void FormMain::dropEvent(QDropEvent* event) {
    const std::vector<std::string> names = LocalFileNames(event->mimeData());
    if (names.empty() || !AcceptAsCopy(event)) return;
    // The handler runs after the drop has returned: the program the files came from is not kept
    // waiting on the questions.
    if (TakeDroppedFiles(ListsOf(state_), LookOf(state_), names) > 0)
        QTimer::singleShot(0, this, [this] { wiring_.HandleDroppedFiles(DropOrigin::MainWindow); });
}

}  // namespace dorvane

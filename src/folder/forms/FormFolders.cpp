/*
 * Runs the Private Folder main window: a menu bar, a toolbar of eight picture buttons, five book
 * pictures shown one at a time, a status caption, a progress bar and a four-label time-left box.
 * Every menu and toolbar command goes through Run. Run lets only one command work at a time,
 * defers a close asked for during that command, and afterwards refreshes what is enabled through
 * ApplyRules. StepAside and ComeBack nest, so the window is hidden once and shown again only when
 * the last caller comes back. Closing goes through OnCloseRequested and then hooks_.Closed, and
 * dragged files are always refused, with a message once they are let go on the window.
 */
#include "folder/forms/FormFolders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include "core/Files.h"
#include "core/MemoryDisplay.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/PBarControl.h"
#include "core/forms/PictureButton.h"
#include "core/forms/PointerButtons.h"
#include "core/forms/QtUi.h"
#include "core/forms/ShowAgain.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/FolderState.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderWindowRules.h"
#include "folder/forms/FolderPictures.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

// Placement sizes in twips, turned into pixels by TwipsToPixels and PlaceTwips.
constexpr long ButtonTop = 130;
constexpr long ButtonHeight = 395;
constexpr long ButtonWidth = 410;
constexpr long BookWidth = 1200;
constexpr long BookHeight = 900;
constexpr long BookTop = 750;
constexpr long LabelHeight = 260;
constexpr long BarGap = 40;
constexpr long TimeLeftBoxWidth = 3800;
constexpr long TimeLeftBoxHeight = 900;

// Rounds a twip position computed in floating point to a whole twip with RoundHalfEven.
long NearestWhole(double value) {
    return static_cast<long>(RoundHalfEven(value));
}

}  // namespace

FormFolders::FormFolders(State& state, Ui& ui, const Wiring& wiring, Hooks hooks, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(ui), wiring_(wiring), hooks_(std::move(hooks)) {
    setObjectName("FormFolders");
    setWindowTitle("Private Folder");
    setAttribute(Qt::WA_DeleteOnClose);
    PaintWindow(this, LookOf(state_).BackgroundColor);
    // Every 250 ms the title is rebuilt from the current state until the window is unloaded;
    // ShowCaption also runs from ApplyRules.
    captionFollows_.setInterval(250);
    connect(&captionFollows_, &QTimer::timeout, this, [this] {
        if (!unloaded_) ShowCaption();
    });
    captionFollows_.start();
    BuildMenus();
    client_ = new QWidget(this);
    setCentralWidget(client_);
    // Order matters: BuildToolbar creates Hover, which BuildBookAndStatus then uses for the status
    // label.
    BuildToolbar();
    BuildBookAndStatus();
    BuildTimeLeftBox();
    setAcceptDrops(true);
}

void FormFolders::BuildMenus() {
    QMenuBar* bar = menuBar();
    topMenus[1] = bar->addMenu("&File");
    // Slot 0 is empty, so item i is FolderFileCommand(i) and fileMenuItems is indexed from 1 to 8
    // as well.
    const char* fileItems[] = {nullptr,        "&New folder",    "Change &password",
                               "Delete &all",  "&Delete folder", "File &list",
                               "&Open folder", "&Close folder",  "E&xit"};
    for (int i = 1; i <= 8; ++i) {
        QAction* item = topMenus[1]->addAction(fileItems[i]);
        const auto command = static_cast<FolderFileCommand>(i);
        connect(item, &QAction::triggered, this, [this, command] { OnFileMenuItemClicked(command); });
        fileMenuItems[static_cast<std::size_t>(i)] = item;
    }
    topMenus[2] = bar->addMenu("&Password manager");
    OpenManager = topMenus[2]->addAction("&Open");
    OpenManager->setShortcut(QKeySequence(Qt::Key_F2));
    connect(OpenManager, &QAction::triggered, this, [this] { Run(wiring_.OpenPasswordManager); });
    RemoveSettings = topMenus[2]->addAction("&Erase");
    connect(RemoveSettings, &QAction::triggered, this, [this] { Run(wiring_.ErasePasswordManager); });
    // Must run before the loop below, which also hooks topMenus[3], created here.
    BuildUtilitiesMenu();
    helpItem = bar->addAction("&?");
    connect(helpItem, &QAction::triggered, this, &FormFolders::OnHelpClicked);
    // Opening any of the three menus first clears the toolbar's hover borders.
    for (int i = 1; i <= 3; ++i)
        connect(topMenus[static_cast<std::size_t>(i)], &QMenu::aboutToShow, this,
                [this] { ClearHoverBorders(); });
}

void FormFolders::BuildUtilitiesMenu() {
    topMenus[3] = menuBar()->addMenu("&Utilities");
    QMenu* backup = topMenus[3]->addMenu("&Backup");
    QMenu* log = topMenus[3]->addMenu("&Log file");
    // Backup and Log file are submenus, so their menu actions stand in utilityItems and ApplyRules
    // can enable or disable them.
    utilityItems[static_cast<std::size_t>(FolderUtility::Backup)] = backup->menuAction();
    utilityItems[static_cast<std::size_t>(FolderUtility::LogFile)] = log->menuAction();
    utilityItems[static_cast<std::size_t>(FolderUtility::OldSessionRecovery)] =
        topMenus[3]->addAction("&Old session recovery");
    // Index 0 is empty so item i maps to command i, as in the File menu.
    const char* backupItems[] = {nullptr, "&Make backup", "&Restore backup"};
    const char* logItems[] = {nullptr, "&Delete", "&Show"};
    for (int i = 1; i <= 2; ++i) {
        const auto backupCommand = static_cast<FolderBackupCommand>(i);
        BackupAction[static_cast<std::size_t>(i)] = backup->addAction(backupItems[i]);
        connect(BackupItem(backupCommand), &QAction::triggered, this, [this, backupCommand] {
            // Each submenu command runs through Run, so it is dropped while another command works.
            Run([this, backupCommand] { wiring_.FolderBackup(backupCommand); });
        });
        const auto logCommand = static_cast<FolderLogFileCommand>(i);
        LogFileManagement[static_cast<std::size_t>(i)] = log->addAction(logItems[i]);
        connect(LogFileItem(logCommand), &QAction::triggered, this,
                [this, logCommand] { Run([this, logCommand] { wiring_.FolderLogFile(logCommand); }); });
    }
    // Opening a submenu already checks the location: a missing one is said before any choice.
    for (const FolderUtility utility : {FolderUtility::Backup, FolderUtility::LogFile}) {
        QMenu* submenu = utility == FolderUtility::Backup ? backup : log;
        connect(submenu, &QMenu::aboutToShow, this, [this, utility] {
            if (LocationSurelyExists(SettingsOf(state_).PrivateFolderLocation)) return;
            // Deferred until aboutToShow has returned; every open popup, the submenu and its
            // parents, is closed first, then the utility itself runs and reports the missing
            // location.
            QTimer::singleShot(0, this, [this, utility] {
                while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                OnUtilityItemClicked(utility);
            });
        });
    }
    connect(UtilityItem(FolderUtility::OldSessionRecovery), &QAction::triggered, this,
            [this] { OnUtilityItemClicked(FolderUtility::OldSessionRecovery); });
}

void FormFolders::BuildToolbar() {
    const Look& look = LookOf(state_);
    toolbar = new QFrame(client_);
    toolbar->setObjectName("toolbar");
    PaintControlBack(toolbar, look.ButtonFaceColor);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor, HoverGroup::CursorTest::Form);
    Hover->AddResetArea(client_);
    Hover->AddResetArea(toolbar);
    // Pictures are 6 pixels smaller than the button each way, leaving room for the button's
    // border.
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    for (int i = 1; i <= 8; ++i) {
        auto* button = new PictureButton(toolbar);
        button->setObjectName(QString("toolbarButton%1").arg(i));
        const auto picture = static_cast<FolderPicture>(i);
        button->setPixmap(DrawFolderPicture(picture, pictureSize));
        PaintButtonColor(button, look.ButtonFaceColor);
        button->setMouseTracking(true);
        connect(button, &PictureButton::clicked, this, [this, picture] { OnToolbarButtonClicked(picture); });
        Hover->AddButton(button);
        toolbarButtons[static_cast<std::size_t>(i)] = button;
    }
    // Drawn once here; ApplyRules swaps them in whenever the caption asks for read-only pictures,
    // and redraws the normal ones otherwise.
    readOnlyNewFolderPicture = DrawReadOnlyFolderPicture(FolderPicture::NewFolder, pictureSize);
    readOnlyCloseFolderPicture = DrawReadOnlyFolderPicture(FolderPicture::CloseFolder, pictureSize);
}

void FormFolders::BuildBookAndStatus() {
    // Five frames, 0 to 4, all hidden; ShowBookFrame shows at most one of them.
    for (int k = 0; k <= 4; ++k) {
        auto* image = new QLabel(client_);
        image->setObjectName(QString("bookFrame%1").arg(k));
        image->setPixmap(DrawBookFrame(k, QSize(TwipsToPixels(BookWidth), TwipsToPixels(BookHeight))));
        image->hide();
        bookFrames[static_cast<std::size_t>(k)] = image;
    }
    statusLabel = new QLabel(client_);
    statusLabel->setObjectName("statusLabel");
    statusLabel->setAlignment(Qt::AlignCenter);
    PaintText(statusLabel, LookOf(state_).BackgroundTextColor);
    Hover->AddResetArea(statusLabel);
    progressBar = new PBarControl(LookOf(state_), client_);
    progressBar->setObjectName("progressBar");
    progressBar->hide();
}

void FormFolders::BuildTimeLeftBox() {
    timeLeftBorder = new QFrame(client_);
    timeLeftBorder->setObjectName("timeLeftBorder");
    timeLeftBorder->setFrameStyle(QFrame::Box | QFrame::Plain);
    timeLeftBox = new QFrame(client_);
    timeLeftBox->setObjectName("timeLeftBox");
    PaintControlBack(timeLeftBox, LookOf(state_).ControlBackColor);
    // Four labels that LayOut places as a two-by-two grid inside the box.
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(timeLeftBox);
        label->setObjectName(QString("timeLeftLabel%1").arg(k));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        timeLeftLabels[static_cast<std::size_t>(k)] = label;
    }
    timeLeftBorder->hide();
    timeLeftBox->hide();
}

void FormFolders::LayOut() {
    Process& process = ProcessOf(state_);
    // A folder base set aside when the window last closed becomes the open folder again before the
    // rules and caption are worked out.
    if (!process.LeftOpenFolderBase.empty()) {
        process.OpenFolderFileBase = process.LeftOpenFolderBase;
        process.LeftOpenFolderBase.clear();
    }
    ApplyRules();
    ui_.LetEventsRun();
    // While minimised only the rules are applied; placement is done by the LayOut call that
    // changeEvent makes on restore.
    if (isMinimized()) return;

    const Look& look = LookOf(state_);
    for (int i = 1; i <= 8; ++i) {
        PictureButton* button = toolbarButtons[static_cast<std::size_t>(i)];
        button->setToolTip(FolderButtonTips[static_cast<std::size_t>(i)]);
        // Buttons sit ButtonSpacing apart from 120; with a spacing of 500, button 3 starts at 120
        // + 2 × 500 = 1120 twips.
        PlaceTwips(button, 120 + static_cast<long>(i - 1) * look.ButtonSpacing, ButtonTop, ButtonWidth,
                   ButtonHeight);
    }
    // The window keeps one size, whatever the user did to it.
    setFixedSize(TwipsToPixels(look.MainFormWidth), TwipsToPixels(look.MainFormHeight));
    PlaceTwips(toolbar, 0, 0, look.MainFormWidth - 100, ButtonHeight + 170);
    // Centres the book: for a 7000-twip window, 3500 − 600 = 2900.
    const long bookLeft = NearestWhole(look.MainFormWidth / 2.0 - BookWidth / 2.0);
    for (QLabel* image : bookFrames) PlaceTwips(image, bookLeft, BookTop, BookWidth, BookHeight);
    // The two tops the status caption moves between; for a 5000-twip window they are 3680 and
    // 3940.
    FolderLabelTopUpper = NearestWhole(look.MainFormHeight - 1320.0);
    FolderLabelTopLower = NearestWhole(look.MainFormHeight - 1060.0);
    PlaceTwips(statusLabel, 0, FolderLabelTopLower, look.MainFormWidth, LabelHeight);
    // The box is centred across and raised 250 twips above centre: top = H/2 − 700, left = W/2 −
    // 1900.
    const long frameTop = look.MainFormHeight / 2 - (TimeLeftBoxHeight / 2 + 250);
    const long frameLeft = look.MainFormWidth / 2 - TimeLeftBoxWidth / 2;
    PlaceTwips(timeLeftBox, frameLeft, frameTop, TimeLeftBoxWidth, TimeLeftBoxHeight);
    // The border sticks out 20 twips on the left, right and top and 30 twips below the box.
    PlaceTwips(timeLeftBorder, frameLeft - 20, frameTop - 20, TimeLeftBoxWidth + 20 + 20,
               TimeLeftBoxHeight + 30 + 20);
    // k % 2 picks the column (0 or 1900) and k < 2 the row (top 100 or 500); each label is 1900 by
    // 400 twips.
    for (int k = 0; k < 4; ++k)
        PlaceTwips(timeLeftLabels[static_cast<std::size_t>(k)], (k % 2) * (TimeLeftBoxWidth / 2),
                   k < 2 ? 100 : TimeLeftBoxHeight / 2 + 50, TimeLeftBoxWidth / 2,
                   TimeLeftBoxHeight / 2 - 50);
    // Placed but kept hidden until ShowTimeLeftBox.
    timeLeftBox->hide();
    timeLeftBorder->hide();
    move(TwipsToPixels(look.MainFormLeft), TwipsToPixels(look.MainFormTop));
}

// The caption depends on whether the window is minimised, so a minimise or restore changes it (see
// changeEvent); the result also tells ApplyRules which pictures to use.
FolderCaption FormFolders::ShowCaption() {
    const FolderCaption caption = FolderWindowCaptionFor(isMinimized(), SettingsOf(state_).ReadOnlyFolder,
                                                         ProcessOf(state_).OpenFolderFileBase);
    setWindowTitle(WindowTitleText(caption.caption));
    return caption;
}

void FormFolders::ApplyRules() {
    const Settings& settings = SettingsOf(state_);
    const std::string& open = ProcessOf(state_).OpenFolderFileBase;
    const FolderCaption caption = ShowCaption();
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    ToolbarButton(FolderPicture::NewFolder)
        ->setPixmap(caption.readOnlyPictures ? readOnlyNewFolderPicture
                                             : DrawFolderPicture(FolderPicture::NewFolder, pictureSize));
    ToolbarButton(FolderPicture::CloseFolder)
        ->setPixmap(caption.readOnlyPictures ? readOnlyCloseFolderPicture
                                             : DrawFolderPicture(FolderPicture::CloseFolder, pictureSize));

    // Menu items and the matching toolbar buttons take the same flags, so New folder and Close
    // folder are enabled alike in both places.
    const FolderWindowEnabling e = FolderWindowEnablingFor(settings.ReadOnlyFolder, settings.LogFileOn, open);
    FileMenuItem(FolderFileCommand::NewFolder)->setEnabled(e.newFolder);
    FileMenuItem(FolderFileCommand::ChangePassword)->setEnabled(e.changePassword);
    FileMenuItem(FolderFileCommand::DeleteAll)->setEnabled(e.deleteAll);
    FileMenuItem(FolderFileCommand::CloseFolder)->setEnabled(e.closeFolder);
    UtilityItem(FolderUtility::Backup)->setEnabled(e.backup);
    UtilityItem(FolderUtility::LogFile)->setEnabled(e.logFile);
    UtilityItem(FolderUtility::OldSessionRecovery)->setEnabled(e.oldSessionRecovery);
    ToolbarButton(FolderPicture::NewFolder)->setEnabled(e.newFolder);
    ToolbarButton(FolderPicture::CloseFolder)->setEnabled(e.closeFolder);
}

// The toolbar buttons are hidden as well as disabled; Change password follows whether a folder is
// open.
void FormFolders::DisableFormFolder() {
    setEnabled(false);
    for (int i = 1; i <= 8; ++i) toolbarButtons[static_cast<std::size_t>(i)]->hide();
    FileMenuItem(FolderFileCommand::ChangePassword)
        ->setEnabled(!ProcessOf(state_).OpenFolderFileBase.empty());
}

void FormFolders::EnableFormFolder() {
    setEnabled(true);
    for (int i = 1; i <= 8; ++i) toolbarButtons[static_cast<std::size_t>(i)]->show();
    FileMenuItem(FolderFileCommand::ChangePassword)
        ->setEnabled(!ProcessOf(state_).OpenFolderFileBase.empty());
}

void FormFolders::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormFolders::Run(const std::function<void()>& command) {
    // A second command while one works, or any command after unloading, is dropped without
    // running.
    if (working_ || unloaded_) return;
    working_ = true;
    // An error the command lets out ends the program: the program's one handler takes it.
    command();
    working_ = false;
    // A close asked for during the command was only flagged; it is carried out now that working_
    // is false.
    if (unloadRequested_) {
        RequestUnload();
        return;
    }
    // Menus and buttons are re-enabled from the state the command left.
    if (!unloaded_) ApplyRules();
}

void FormFolders::OnToolbarButtonClicked(FolderPicture button) {
    // Checked before the hover reset and event pump, not only in Run.
    if (working_) return;
    ClearHoverBorders();
    ui_.LetEventsRun();
    // Buttons with a File command run it; of the rest only the password manager and help buttons
    // do anything.
    if (const auto command = FolderFileCommandForButton(static_cast<int>(button))) {
        OnFileMenuItemClicked(*command);
    } else if (button == FolderPicture::PasswordManager) {
        Run(wiring_.OpenPasswordManager);
    } else if (button == FolderPicture::Help) {
        OnHelpClicked();
    }
}

void FormFolders::OnFileMenuItemClicked(FolderFileCommand command) {
    Run([this, command] { hooks_.FileCommand(command); });
}

void FormFolders::OnUtilityItemClicked(FolderUtility utility) {
    Run([this, utility] { hooks_.Utilities(utility); });
}

void FormFolders::OnHelpClicked() {
    ClearHoverBorders();
    ui_.LetEventsRun();
    Run([this] {
        FillFolderHelp(state_);
        ui_.LetEventsRun();
        // The window is hidden while help is up and shown again afterwards.
        StepAside();
        wiring_.ShowHelp(state_, ui_);
        ComeBack();
    });
}

void FormFolders::ShowProgressBar(bool shown) {
    if (!shown) {
        progressBar->hide();
        ui_.SetProgressBar(nullptr);
        return;
    }
    Look& look = LookOf(state_);
    // The bar takes the client width in twips; its height is two 170-twip segments, 340 twips,
    // from 40 twips under the lower caption top.
    look.BarWidth = static_cast<int>(PixelsToTwips(client_->width()));
    look.BarSegmentHeight = 170;
    PlaceTwips(progressBar, 0, FolderLabelTopLower + BarGap, look.BarWidth, 2L * look.BarSegmentHeight);
    progressBar->Initialize();
    progressBar->show();
    // Ui draws through this painter until ShowProgressBar(false) clears it with nullptr.
    ui_.SetProgressBar(progressBar->Painter());
    ui_.LetEventsRun();
}

void FormFolders::SetStatusCaption(const std::string& text) {
    statusLabel->setText(ShownTextToQString(text));
    statusLabel->repaint();
}

void FormFolders::PlaceStatusCaption(bool upper) {
    // Only the height changes; the caption keeps its x.
    statusLabel->move(statusLabel->x(), TwipsToPixels(upper ? FolderLabelTopUpper : FolderLabelTopLower));
}

void FormFolders::ShowTimeLeftBox(const std::string& text) {
    const std::array<std::string, 4> labels = TimeLeftBoxLabels(text);
    for (std::size_t k = 0; k < 4; ++k) timeLeftLabels[k]->setText(BytesToQString(labels[k]));
    timeLeftBorder->show();
    timeLeftBox->show();
    // Raised so the box stands above the book pictures and the caption.
    timeLeftBorder->raise();
    timeLeftBox->raise();
}

void FormFolders::HideTimeLeftBox() {
    timeLeftBox->hide();
    timeLeftBorder->hide();
}

void FormFolders::ShowBookFrame(int frame) {
    // A frame outside 0 to 4, such as -1, hides all five.
    for (int k = 0; k <= 4; ++k) bookFrames[static_cast<std::size_t>(k)]->setVisible(k == frame);
    if (frame >= 0 && frame <= 4) bookFrames[static_cast<std::size_t>(frame)]->repaint();
}

void FormFolders::StepAside() {
    // Only the first of nested calls hides the window and records whether it was minimised.
    if (aside_++ > 0) return;
    backMinimised_ = isMinimized();
    hide();
}

void FormFolders::ComeBack() {
    // Does nothing with no StepAside pending, while an outer caller is still aside, or after
    // unloading.
    if (aside_ == 0 || --aside_ > 0 || unloaded_) return;
    // In the state it stepped aside in, or minimised as asked meanwhile.
    if (backMinimised_)
        showMinimized();
    else
        ShowAgain(this);
}

void FormFolders::Minimise() {
    // While the window is aside, a minimise is only remembered and applied by ComeBack.
    if (aside_ > 0)
        backMinimised_ = true;
    else
        showMinimized();
}

void FormFolders::RequestUnload() {
    // Set before the working_ check so that Run can call this again once the current command ends.
    unloadRequested_ = true;
    if (working_ || unloaded_) return;
    OnCloseRequested();
    unloaded_ = true;
    // With unloaded_ already true, closeEvent accepts at once and calls hooks_.Closed.
    close();
}

void FormFolders::OnCloseRequested() {
    Hover->LeaveCheckTimer().stop();
    Process& process = ProcessOf(state_);
    const bool ending = QtUi::IsProcessEnding();
    if (FolderOf(state_).FolderClosePause) {
        FolderOf(state_).FolderClosePause = false;
        // The pause is skipped when the whole process is ending.
        if (!ending) ui_.Sleep(1800);
    }
    if (!process.OpenFolderFileBase.empty()) {
        // Kept in LeftOpenFolderBase so LayOut can restore it as the open folder the next time the
        // window is laid out.
        process.LeftOpenFolderBase = process.OpenFolderFileBase;
        process.OpenFolderFileBase.clear();
        if (!ending) {
            hide();
            ShowMessage(state_, ui_, FolderLeftOpenWarning);
        }
    }
    // Released only now: while the warning is up no other window may be started from the tray or
    // the main window.
    ui_.SetProgressBar(nullptr);
    wiring_.SetTrayMenusEnabled(true);
    process.FoldersFormActive = false;
    KeysOf(state_).FolderFileBase.clear();
    process.OpenFolderFileBase.clear();
    process.ManagerUnlocked = false;
    // The main window comes back only outside tray mode and when the process is not ending.
    if (!LookOf(state_).TrayModeActive && !ending) wiring_.ShowMainWindow();
}

void FormFolders::closeEvent(QCloseEvent* event) {
    // A close already prepared by RequestUnload is taken without a second OnCloseRequested.
    if (unloaded_) {
        event->accept();
        hooks_.Closed();
        return;
    }
    // Not while a command runs or the window is locked for long work; the program's own end
    // takes the window whatever it does.
    if (!QtUi::IsProcessEnding() && (working_ || !isEnabled())) {
        event->ignore();
        return;
    }
    // unloaded_ is set after the clean-up, so any later close or command sees the window as gone.
    OnCloseRequested();
    unloaded_ = true;
    event->accept();
    hooks_.Closed();
}

void FormFolders::OnActivated() {
    ClearHoverBorders();
    // Coming back to this window counts as use of the program: the memory countdown starts here
    // as it does on the main window.
    UpdateMemoryIndicator(state_, ui_, wiring_.Memory);
}

void FormFolders::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // Only gaining activation counts; losing it does nothing.
        if (isActiveWindow()) OnActivated();
        return;
    }
    if (event->type() != QEvent::WindowStateChange || unloaded_) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized()) {
        // Minimising refreshes the rules and so the caption; restoring from minimised does the
        // full LayOut skipped while minimised.
        ApplyRules();
    } else if (change->oldState().testFlag(Qt::WindowMinimized)) {
        LayOut();
    }
}

// A drag of files is never taken, from its first event on: the program the files come from is
// told at every step that nothing would be done with them, and so it does nothing to them.
void FormFolders::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}

void FormFolders::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
}

void FormFolders::dropEvent(QDropEvent* event) {
    event->ignore();
}

// Not taken, the drag brings no drop, and the window's widgets hear nothing more of it after its
// first event; the window itself still hears it end with a leave, which comes with the pointer on
// the window and the button up when the files were let go there. That is when the refusal is told;
// a drag called off with Escape leaves there too, with the button still held.
void FormFolders::WatchDrags() {
    // The native window may not exist before the first show, and the filter is installed only once
    // for each handle.
    QWindow* handle = windowHandle();
    if (!handle || handle == watchedWindow_) return;
    watchedWindow_ = handle;
    handle->installEventFilter(this);
}

bool FormFolders::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        if (event->type() == QEvent::DragEnter) {
            // Only drags that carry URLs count as file drags.
            draggingFiles_ = static_cast<QDragEnterEvent*>(event)->mimeData()->hasUrls();
        } else if (event->type() == QEvent::DragLeave) {
            const bool letGoHere =
                draggingFiles_ && frameGeometry().contains(QCursor::pos()) && !PointerButtonHeld();
            draggingFiles_ = false;
            // Told once the drag is over, so the program the files came from is not kept waiting.
            if (letGoHere) QTimer::singleShot(0, this, [this] { Run([this] { RefuseDrop(); }); });
        }
    }
    // The event is always passed on; the filter only watches.
    return QMainWindow::eventFilter(watched, event);
}

void FormFolders::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    WatchDrags();
}

void FormFolders::RefuseDrop() {
    // The window is out of sight while the refusal message is shown and comes back after it,
    // nested like any other StepAside.
    StepAside();
    ui_.LetEventsRun();
    ShowMessage(state_, ui_, FolderDropRefusal);
    ComeBack();
}

}  // namespace dorvane

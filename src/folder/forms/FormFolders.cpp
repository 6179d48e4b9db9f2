#include "folder/forms/FormFolders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/MemoryDisplay.h"
#include "core/Messages.h"
#include "core/forms/DroppedNames.h"
#include "core/forms/PBarControl.h"
#include "core/forms/PictureButton.h"
#include "core/forms/QtUi.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "folder/FolderWindowRules.h"
#include "folder/forms/FolderPictures.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr long ButtonTop = 130;
constexpr long ButtonHeight = 395;
constexpr long ButtonWidth = 410;
constexpr long BookWidth = 1200;
constexpr long BookHeight = 900;
constexpr long BookTop = 750;
constexpr long LabelHeight = 260;
constexpr long BarGap = 40;
constexpr long Frame2Width = 3800;
constexpr long Frame2Height = 900;

long NearestWhole(double value) {
    return static_cast<long>(RoundHalfEven(value));
}

}  // namespace

FormFolders::FormFolders(State& state, Ui& ui, const Wiring& wiring, Hooks hooks, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(ui), wiring_(wiring), hooks_(std::move(hooks)) {
    setObjectName("FormFolders");
    setWindowTitle("Private Folder");
    setAttribute(Qt::WA_DeleteOnClose);
    const Look& look = state_.Look;
    PaintWindow(this, look.BackgroundColor);

    QMenuBar* bar = menuBar();
    MnuFolders[1] = bar->addMenu("&File");
    const char* fileItems[] = {nullptr,        "&New folder",    "Change &password",
                               "Delete &all",  "&Delete folder", "File &list",
                               "&Open folder", "&Close folder",  "E&xit"};
    for (int i = 1; i <= 8; ++i) {
        QAction* item = MnuFolders[1]->addAction(fileItems[i]);
        connect(item, &QAction::triggered, this, [this, i] { MnuFileFolders_Click(i); });
        MnuFileFolders[static_cast<std::size_t>(i)] = item;
    }
    MnuFolders[2] = bar->addMenu("&Password manager");
    OpenManager = MnuFolders[2]->addAction("&Open");
    OpenManager->setShortcut(QKeySequence(Qt::Key_F2));
    connect(OpenManager, &QAction::triggered, this, [this] {
        if (hooks_.OpenManager) Run(hooks_.OpenManager);
    });
    RemoveSettings = MnuFolders[2]->addAction("&Erase");
    connect(RemoveSettings, &QAction::triggered, this, [this] {
        if (hooks_.RemoveSettings) Run(hooks_.RemoveSettings);
    });
    MnuFolders[3] = bar->addMenu("&Utilities");
    QMenu* backup = MnuFolders[3]->addMenu("&Backup");
    QMenu* log = MnuFolders[3]->addMenu("&Log file");
    MnuUtilities[1] = backup->menuAction();
    MnuUtilities[2] = log->menuAction();
    MnuUtilities[3] = MnuFolders[3]->addAction("&Old session recovery");
    const char* backupItems[] = {nullptr, "&Make backup", "&Restore backup"};
    const char* logItems[] = {nullptr, "&Delete", "&Show"};
    for (int i = 1; i <= 2; ++i) {
        BackupAction[static_cast<std::size_t>(i)] = backup->addAction(backupItems[i]);
        connect(BackupAction[static_cast<std::size_t>(i)], &QAction::triggered, this, [this, i] {
            if (hooks_.BackupAction) Run([this, i] { hooks_.BackupAction(i); });
        });
        LogFileManagement[static_cast<std::size_t>(i)] = log->addAction(logItems[i]);
        connect(LogFileManagement[static_cast<std::size_t>(i)], &QAction::triggered, this, [this, i] {
            if (hooks_.LogFileManagement) Run([this, i] { hooks_.LogFileManagement(i); });
        });
    }
    // Opening a submenu already checks the location: a missing one is said before any choice.
    for (const int index : {1, 2}) {
        QMenu* submenu = index == 1 ? backup : log;
        connect(submenu, &QMenu::aboutToShow, this, [this, index] {
            if (LocationExists(state_.Settings.PrivateFolderLocation)) return;
            QTimer::singleShot(0, this, [this, index] {
                while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                MnuUtilities_Click(index);
            });
        });
    }
    connect(MnuUtilities[3], &QAction::triggered, this, [this] { MnuUtilities_Click(3); });
    MnuHelp = bar->addAction("&?");
    connect(MnuHelp, &QAction::triggered, this, [this] { MnuFolders_Click(4); });
    for (int i = 1; i <= 3; ++i)
        connect(MnuFolders[static_cast<std::size_t>(i)], &QMenu::aboutToShow, this,
                [this] { ResetBordersFormFolders(); });

    client_ = new QWidget(this);
    setCentralWidget(client_);
    Frame1 = new QFrame(client_);
    Frame1->setObjectName("Frame1");
    PaintControlBack(Frame1, look.ButtonFaceColor);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor, HoverGroup::CursorTest::Form);
    Hover->AddResetArea(client_);
    Hover->AddResetArea(Frame1);
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    for (int i = 1; i <= 8; ++i) {
        auto* button = new PictureButton(Frame1);
        button->setObjectName(QString("Picture1_%1").arg(i));
        button->setPixmap(DrawFolderPicture(static_cast<FolderPicture>(i), pictureSize));
        PaintButtonColor(button, look.ButtonFaceColor);
        button->setMouseTracking(true);
        connect(button, &PictureButton::clicked, this, [this, i] { Picture1_Click(i); });
        Hover->AddButton(button);
        Picture1[static_cast<std::size_t>(i)] = button;
    }
    Picture2 = DrawReadOnlyFolderPicture(FolderPicture::NewFolder, pictureSize);
    Picture3 = DrawReadOnlyFolderPicture(FolderPicture::CloseFolder, pictureSize);

    for (int k = 0; k <= 4; ++k) {
        auto* image = new QLabel(client_);
        image->setObjectName(QString("Image2_%1").arg(k));
        image->setPixmap(DrawBookFrame(k, QSize(TwipsToPixels(BookWidth), TwipsToPixels(BookHeight))));
        image->hide();
        Image2[static_cast<std::size_t>(k)] = image;
    }
    Label1 = new QLabel(client_);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    PaintText(Label1, look.BackgroundTextColor);
    Hover->AddResetArea(Label1);
    PBarControl1 = new PBarControl(state_.Look, client_);
    PBarControl1->setObjectName("PBarControl1");
    PBarControl1->hide();

    Shape1 = new QFrame(client_);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Frame2 = new QFrame(client_);
    Frame2->setObjectName("Frame2");
    PaintControlBack(Frame2, look.ControlBackColor);
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(Frame2);
        label->setObjectName(QString("Label2_%1").arg(k));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label2[static_cast<std::size_t>(k)] = label;
    }
    Shape1->hide();
    Frame2->hide();

    setAcceptDrops(true);
}

void FormFolders::LayOut() {
    Process& process = state_.Process;
    if (!process.LeftOpenFolderBase.empty()) {
        process.OpenFolderFileBase = process.LeftOpenFolderBase;
        process.LeftOpenFolderBase.clear();
    }
    ApplyRules();
    ui_.LetEventsRun();
    if (isMinimized()) return;

    const Look& look = state_.Look;
    for (int i = 1; i <= 8; ++i) {
        PictureButton* button = Picture1[static_cast<std::size_t>(i)];
        button->setToolTip(FolderButtonTips[static_cast<std::size_t>(i)]);
        PlaceTwips(button, 120 + static_cast<long>(i - 1) * look.ButtonSpacing, ButtonTop, ButtonWidth,
                   ButtonHeight);
    }
    // The window keeps one size, whatever the user did to it.
    setFixedSize(TwipsToPixels(look.MainFormWidth), TwipsToPixels(look.MainFormHeight));
    PlaceTwips(Frame1, 0, 0, look.MainFormWidth - 100, ButtonHeight + 170);
    const long bookLeft = NearestWhole(look.MainFormWidth / 2.0 - BookWidth / 2.0);
    for (QLabel* image : Image2) PlaceTwips(image, bookLeft, BookTop, BookWidth, BookHeight);
    FolderLabelTopUpper = NearestWhole(look.MainFormHeight - 1320.0);
    FolderLabelTopLower = NearestWhole(look.MainFormHeight - 1060.0);
    PlaceTwips(Label1, 0, FolderLabelTopLower, look.MainFormWidth, LabelHeight);
    const long frameTop = look.MainFormHeight / 2 - (Frame2Height / 2 + 250);
    const long frameLeft = look.MainFormWidth / 2 - Frame2Width / 2;
    PlaceTwips(Frame2, frameLeft, frameTop, Frame2Width, Frame2Height);
    PlaceTwips(Shape1, frameLeft - 20, frameTop - 20, Frame2Width + 20 + 20, Frame2Height + 30 + 20);
    for (int k = 0; k < 4; ++k)
        PlaceTwips(Label2[static_cast<std::size_t>(k)], (k % 2) * (Frame2Width / 2),
                   k < 2 ? 100 : Frame2Height / 2 + 50, Frame2Width / 2, Frame2Height / 2 - 50);
    Frame2->hide();
    Shape1->hide();
    move(TwipsToPixels(look.MainFormLeft), TwipsToPixels(look.MainFormTop));
}

void FormFolders::ApplyRules() {
    const Settings& settings = state_.Settings;
    const std::string& open = state_.Process.OpenFolderFileBase;
    const FolderCaption caption = FolderWindowCaptionFor(isMinimized(), settings.ReadOnlyFolder, open);
    setWindowTitle(BytesToQString(caption.caption));
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    Picture1[2]->setPixmap(
        caption.readOnlyPictures ? Picture2 : DrawFolderPicture(FolderPicture::NewFolder, pictureSize));
    Picture1[6]->setPixmap(
        caption.readOnlyPictures ? Picture3 : DrawFolderPicture(FolderPicture::CloseFolder, pictureSize));

    const FolderWindowEnabling e = FolderWindowEnablingFor(settings.ReadOnlyFolder, settings.LogFileOn, open);
    MnuFileFolders[1]->setEnabled(e.newFolder);
    MnuFileFolders[2]->setEnabled(e.changePassword);
    MnuFileFolders[3]->setEnabled(e.deleteAll);
    MnuFileFolders[7]->setEnabled(e.closeFolder);
    MnuUtilities[1]->setEnabled(e.backup);
    MnuUtilities[2]->setEnabled(e.logFile);
    MnuUtilities[3]->setEnabled(e.oldSessionRecovery);
    Picture1[2]->setEnabled(e.newFolder);
    Picture1[6]->setEnabled(e.closeFolder);
    // Items whose windows come with other parts of the program stay off until they are wired.
    OpenManager->setEnabled(static_cast<bool>(hooks_.OpenManager));
    Picture1[7]->setEnabled(static_cast<bool>(hooks_.OpenManager));
    RemoveSettings->setEnabled(static_cast<bool>(hooks_.RemoveSettings));
    for (int i = 1; i <= 2; ++i) {
        BackupAction[static_cast<std::size_t>(i)]->setEnabled(static_cast<bool>(hooks_.BackupAction));
        LogFileManagement[static_cast<std::size_t>(i)]->setEnabled(
            static_cast<bool>(hooks_.LogFileManagement));
    }
}

void FormFolders::DisableFormFolder() {
    setEnabled(false);
    for (int i = 1; i <= 8; ++i) Picture1[static_cast<std::size_t>(i)]->hide();
    MnuFileFolders[2]->setEnabled(!state_.Process.OpenFolderFileBase.empty());
}

void FormFolders::EnableFormFolder() {
    setEnabled(true);
    for (int i = 1; i <= 8; ++i) Picture1[static_cast<std::size_t>(i)]->show();
    MnuFileFolders[2]->setEnabled(!state_.Process.OpenFolderFileBase.empty());
}

void FormFolders::ResetBordersFormFolders() {
    Hover->ResetAll();
}

void FormFolders::Run(const std::function<void()>& command) {
    if (working_ || unloaded_) return;
    working_ = true;
    try {
        command();
    } catch (const RuntimeError& error) {
        FatalError(state_, ui_, error.Number());
    } catch (const std::exception&) {
        FatalError(state_, ui_, ErrInvalidCall);
    }
    working_ = false;
    if (unloadRequested_) {
        RequestUnload();
        return;
    }
    if (!unloaded_) ApplyRules();
}

void FormFolders::Picture1_Click(int index) {
    if (working_) return;
    ResetBordersFormFolders();
    ui_.LetEventsRun();
    if (const int item = FolderFileItemForButton(index); item != 0) {
        MnuFileFolders_Click(item);
    } else if (index == 7) {
        if (hooks_.OpenManager) Run(hooks_.OpenManager);
    } else if (index == 8) {
        MnuFolders_Click(4);
    }
}

void FormFolders::MnuFileFolders_Click(int index) {
    if (!hooks_.FileCommand) return;
    Run([this, index] { hooks_.FileCommand(index); });
}

void FormFolders::MnuUtilities_Click(int index) {
    if (!hooks_.Utilities) return;
    Run([this, index] { hooks_.Utilities(index); });
}

void FormFolders::MnuFolders_Click(int index) {
    ResetBordersFormFolders();
    ui_.LetEventsRun();
    if (index != 4 || !wiring_.ShowHelp) return;
    Run([this] {
        FillFolderHelp(state_);
        ui_.LetEventsRun();
        hide();
        wiring_.ShowHelp(state_, ui_);
        show();
    });
}

void FormFolders::ShowProgressBar(bool shown) {
    auto* qt = dynamic_cast<QtUi*>(&ui_);
    if (!shown) {
        PBarControl1->hide();
        if (qt) qt->SetProgressBar(nullptr);
        return;
    }
    Look& look = state_.Look;
    look.BarWidth = static_cast<int>(PixelsToTwips(client_->width()));
    look.BarSegmentHeight = 170;
    PlaceTwips(PBarControl1, 0, FolderLabelTopLower + BarGap, look.BarWidth, 2L * look.BarSegmentHeight);
    PBarControl1->Initialize();
    PBarControl1->show();
    if (qt) qt->SetProgressBar(PBarControl1);
    ui_.LetEventsRun();
}

void FormFolders::SetStatusCaption(const std::string& text) {
    Label1->setText(BytesToQString(text));
    Label1->repaint();
}

void FormFolders::PlaceStatusCaption(bool upper) {
    Label1->move(Label1->x(), TwipsToPixels(upper ? FolderLabelTopUpper : FolderLabelTopLower));
}

void FormFolders::ShowTimeLeftBox(const std::string& text) {
    const std::array<std::string, 4> labels = TimeLeftBoxLabels(text);
    for (std::size_t k = 0; k < 4; ++k) Label2[k]->setText(BytesToQString(labels[k]));
    Shape1->show();
    Frame2->show();
    Shape1->raise();
    Frame2->raise();
}

void FormFolders::HideTimeLeftBox() {
    Frame2->hide();
    Shape1->hide();
}

void FormFolders::ShowBookFrame(int frame) {
    for (int k = 0; k <= 4; ++k) Image2[static_cast<std::size_t>(k)]->setVisible(k == frame);
    if (frame >= 0 && frame <= 4) Image2[static_cast<std::size_t>(frame)]->repaint();
}

void FormFolders::RequestUnload() {
    unloadRequested_ = true;
    if (working_ || unloaded_) return;
    Form_QueryUnload();
    unloaded_ = true;
    close();
}

void FormFolders::Form_QueryUnload() {
    Hover->Timer1().stop();
    Process& process = state_.Process;
    const bool ending = QtUi::IsProcessEnding();
    if (state_.Folder.FolderClosePause == -1) {
        state_.Folder.FolderClosePause = 0;
        if (!ending) ui_.Sleep(1800);
    }
    if (!process.OpenFolderFileBase.empty()) {
        process.LeftOpenFolderBase = process.OpenFolderFileBase;
        process.OpenFolderFileBase.clear();
        if (!ending) {
            hide();
            ShowMessage(state_, ui_, FolderLeftOpenWarning);
        }
    }
    // Released only now: while the warning is up no other window may be started from the tray or
    // the main window.
    if (auto* qt = dynamic_cast<QtUi*>(&ui_)) qt->SetProgressBar(nullptr);
    if (wiring_.SetTrayMenusEnabled) wiring_.SetTrayMenusEnabled(true);
    process.FoldersFormActive = 0;
    state_.Keys.FolderFileBase.clear();
    process.OpenFolderFileBase.clear();
    process.ManagerUnlocked = 0;
    if (state_.Look.TrayModeActive == 0 && !ending && wiring_.ShowMainWindow) wiring_.ShowMainWindow();
}

void FormFolders::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        if (hooks_.Closed) hooks_.Closed();
        return;
    }
    // Not while a command runs or the window is locked for long work; the program's own end
    // takes the window whatever it does.
    if (!QtUi::IsProcessEnding() && (working_ || !isEnabled())) {
        event->ignore();
        return;
    }
    Form_QueryUnload();
    unloaded_ = true;
    event->accept();
    if (hooks_.Closed) hooks_.Closed();
}

void FormFolders::Form_Activate() {
    ResetBordersFormFolders();
    // Coming back to this window counts as use of the program: the memory countdown starts here
    // as it does on the main window.
    UpdateMemoryIndicator(state_, ui_, wiring_.Memory);
}

void FormFolders::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) Form_Activate();
        return;
    }
    if (event->type() != QEvent::WindowStateChange || unloaded_) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized()) {
        ApplyRules();
    } else if (change->oldState().testFlag(Qt::WindowMinimized)) {
        LayOut();
    }
}

void FormFolders::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        AcceptAsCopy(event);
    else
        event->ignore();
}

void FormFolders::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        AcceptAsCopy(event);
    else
        event->ignore();
}

void FormFolders::dropEvent(QDropEvent* event) {
    // The drag was taken only so that the refusal can be shown; the drop itself is not, so the
    // program the files came from does nothing to them.
    event->ignore();
    if (!event->mimeData()->hasUrls() || !event->possibleActions().testFlag(Qt::CopyAction)) return;
    // Told after the drop has returned, so the program the files came from is not kept waiting.
    QTimer::singleShot(0, this, [this] { Run([this] { RefuseDrop(); }); });
}

void FormFolders::RefuseDrop() {
    hide();
    ui_.LetEventsRun();
    ShowMessage(state_, ui_, FolderDropRefusal);
    show();
}

}  // namespace dorvane

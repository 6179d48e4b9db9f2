/*
 * Runs the file encryption window. The File menu items and the six picture buttons all lead to
 * OnFileMenuItemClicked, except Help. It runs the recycle-bin wipe in place and the window stays
 * open; every other command goes to hooks_.MakeEncryption, after which the window closes. A
 * half-second timer saves the position, clears hover colours once the cursor has left, and
 * refreshes the bin's state. recyclePicture_ caches the bin picture on show, with BinFullHover
 * held while the mouse is over it. working_ blocks new requests and closing while one runs.
 */
#include "fileenc/forms/FormEncryption.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>

#include "core/DropList.h"
#include "core/Files.h"
#include "core/StateParts.h"
#include "core/forms/DroppedNames.h"
#include "core/forms/PictureButton.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/RecycleButton.h"
#include "fileenc/TrashWipe.h"
#include "fileenc/forms/EncryptionPictures.h"

namespace dorvane {

namespace {

// Sizes in twips, turned into pixels through TwipsToPixels.
constexpr long ButtonWidth = 400;
constexpr long ButtonHeight = 380;
// The File menu's items are 1 to 5 in EncryptionCommand's order.
EncryptionCommand MenuItemCommand(int item) {
    // Item 1 ("&Encode") gives command value 0 and item 5 ("E&xit") gives 4; FileMenuItem applies
    // the inverse, command + 1.
    return static_cast<EncryptionCommand>(item - 1);
}

}  // namespace

FormEncryption::FormEncryption(State& state, Ui& ui, const Wiring& wiring, Hooks hooks, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(ui), wiring_(wiring), hooks_(std::move(hooks)) {
    setObjectName("FormEncryption");
    setWindowTitle("File Encryption and Wiping");
    setAttribute(Qt::WA_DeleteOnClose);
    PaintWindow(this, LookOf(state_).BackgroundColor);

    fileMenu = menuBar()->addMenu("&File");
    // Index 0 is unused so the array indexes match the menu item numbers.
    const char* items[] = {nullptr, "&Encode", "&Decode", "E&rase", "&Wipe Recycled Bin", "E&xit"};
    for (int i = 1; i <= 5; ++i) {
        fileMenuItems[static_cast<std::size_t>(i)] = fileMenu->addAction(items[i]);
        connect(fileMenuItems[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { OnFileMenuItemClicked(MenuItemCommand(i)); });
    }
    connect(fileMenu, &QMenu::aboutToShow, this, &FormEncryption::ClearHoverBorders);
    // Runs as the menu opens, so the wipe item's enabled state is current when it is seen.
    connect(fileMenu, &QMenu::aboutToShow, this, &FormEncryption::VerifyRecycledBin);
    helpItem = menuBar()->addAction("&?");
    connect(helpItem, &QAction::triggered, this, &FormEncryption::OnHelpClicked);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    toolBar = new QFrame(client);
    toolBar->setAutoFillBackground(true);
    PaintControlBack(toolBar, LookOf(state_).ButtonFaceColor);
    // Each picture is 6 pixels smaller than its button in both directions.
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    for (int i = 1; i <= 6; ++i) {
        auto* button = new PictureButton(toolBar);
        button->setObjectName(QString("toolButton_%1").arg(i));
        PaintButtonColor(button, LookOf(state_).ButtonFaceColor);
        // The filter paints the hover colour; see eventFilter.
        button->installEventFilter(this);
        button->setMouseTracking(true);
        const auto which = static_cast<EncryptionToolButton>(i);
        connect(button, &PictureButton::clicked, this, [this, which] { OnToolButtonClicked(which); });
        toolButtons[static_cast<std::size_t>(i)] = button;
    }
    ToolButton(EncryptionToolButton::Back)
        ->setPixmap(DrawEncryptionPicture(EncryptionPicture::Back, pictureSize));
    ToolButton(EncryptionToolButton::Encode)
        ->setPixmap(DrawEncryptionPicture(EncryptionPicture::Encode, pictureSize));
    ToolButton(EncryptionToolButton::Decode)
        ->setPixmap(DrawEncryptionPicture(EncryptionPicture::Decode, pictureSize));
    ToolButton(EncryptionToolButton::Erase)
        ->setPixmap(DrawEncryptionPicture(EncryptionPicture::Erase, pictureSize));
    ToolButton(EncryptionToolButton::Help)
        ->setPixmap(DrawEncryptionPicture(EncryptionPicture::Help, pictureSize));
    // Four bin pictures, indexed by the Picture number that RecycleButtonFor returns.
    for (int k = 0; k < 4; ++k) binPictures[static_cast<std::size_t>(k)] = DrawBinPicture(k, pictureSize);

    textPanel = new QPlainTextEdit(client);
    textPanel->setReadOnly(true);
    textPanel->setFocusPolicy(Qt::NoFocus);
    textPanel->setAcceptDrops(false);
    // The text panel and its viewport refuse drops, so files dropped on the text reach this
    // window's dropEvent.
    textPanel->viewport()->setAcceptDrops(false);
    setAcceptDrops(true);

    positionTimer.setInterval(500);
    connect(&positionTimer, &QTimer::timeout, this, &FormEncryption::OnPositionTimer);
    LayOut();
    positionTimer.start();
}

void FormEncryption::LayOut() {
    const Look& look = LookOf(state_);
    // Button 5 has no fixed tip; VerifyRecycledBin sets it from RecycleButtonLook.
    const char* tips[] = {nullptr, " Back ", " Encode ", " Decode ", " Erase ", "", " Help "};
    for (int k = 1; k <= 6; ++k) {
        PictureButton* button = toolButtons[static_cast<std::size_t>(k)];
        button->setToolTip(tips[k]);
        // Buttons sit at x = 120 + (k - 1) * ButtonSpacing twips. With a spacing of 450, button 3
        // is at 1020.
        PlaceTwips(button, 120 + (k - 1) * look.ButtonSpacing, 130, ButtonWidth, ButtonHeight);
    }
    resize(TwipsToPixels(look.MainFormWidth), TwipsToPixels(look.MainFormHeight));
    PlaceTwips(toolBar, 0, 0, look.MainFormWidth - 90, ButtonHeight + 170);
    move(TwipsToPixels(look.MainFormLeft), TwipsToPixels(look.MainFormTop));
    // The text starts at 380 + 170 + 150 = 700 twips, just under the toolbar.
    const long textTop = ButtonHeight + 170 + 150;
    PlaceTwips(textPanel, 100, textTop, look.MainFormWidth - 320, look.MainFormHeight - textTop - 850);
    VerifyRecycledBin();
}

void FormEncryption::ShowRecyclePicture(int picture) {
    // setPixmap runs only on a change. Setting recyclePicture_ to -1 forces the next call to set
    // the picture again.
    if (recyclePicture_ == picture) return;
    recyclePicture_ = picture;
    ToolButton(EncryptionToolButton::WipeRecycleBin)
        ->setPixmap(binPictures[static_cast<std::size_t>(picture)]);
}

void FormEncryption::VerifyRecycledBin() {
    // DetectRecycleBin updates ProcessOf(state_).RecycleWipeOn, which decides whether the bin is
    // queried at all.
    DetectRecycleBin(state_);
    const bool available = ProcessOf(state_).RecycleWipeOn;
    // Under the mouse the button keeps its picture until the mouse leaves.
    if (available && recyclePicture_ == BinFullHover) return;
    const RecycleButtonLook look =
        RecycleButtonFor(ProcessOf(state_).RecycleWipeOn, available ? QueryRecycleBin() : 0, false);
    FileMenuItem(EncryptionCommand::WipeRecycleBin)->setEnabled(look.MenuEnabled);
    ToolButton(EncryptionToolButton::WipeRecycleBin)->setEnabled(look.ButtonEnabled);
    ToolButton(EncryptionToolButton::WipeRecycleBin)->setToolTip(BytesToQString(look.ToolTip));
    ShowRecyclePicture(look.Picture);
}

void FormEncryption::ClearHoverBorders() {
    for (int k = 1; k <= 6; ++k)
        PaintButtonColor(toolButtons[static_cast<std::size_t>(k)], LookOf(state_).ButtonFaceColor);
    // Leaving the hover picture requires a reset to -1 first, because VerifyRecycledBin returns
    // early while BinFullHover is shown.
    if (recyclePicture_ == BinFullHover) {
        recyclePicture_ = -1;
        VerifyRecycledBin();
    }
}

bool FormEncryption::eventFilter(QObject* watched, QEvent* event) {
    // On Enter or MouseMove over any button, that button gets the hover colour and the other five
    // get the face colour.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        for (int k = 1; k <= 6; ++k) {
            PictureButton* button = toolButtons[static_cast<std::size_t>(k)];
            if (button != watched) {
                PaintButtonColor(button, LookOf(state_).ButtonFaceColor);
                continue;
            }
            PaintButtonColor(button, LookOf(state_).HoverColor);
            if (button == ToolButton(EncryptionToolButton::WipeRecycleBin) &&
                ProcessOf(state_).RecycleWipeOn && recyclePicture_ == BinFull) {
                ShowRecyclePicture(BinFullHover);
            }
        }
        // Moving onto another button restores the bin picture; the reset to -1 is what lets
        // VerifyRecycledBin run past its early return.
        if (watched != ToolButton(EncryptionToolButton::WipeRecycleBin) && recyclePicture_ == BinFullHover) {
            recyclePicture_ = -1;
            VerifyRecycledBin();
        }
    }
    // The base filter still runs, so the event also reaches the button.
    return QMainWindow::eventFilter(watched, event);
}

void FormEncryption::OnToolButtonClicked(EncryptionToolButton button) {
    ClearHoverBorders();
    ui_.LetEventsRun();
    switch (button) {
        case EncryptionToolButton::Back:
            // Back is the Exit command; Help is not a File menu command and is handled separately.
            return OnFileMenuItemClicked(EncryptionCommand::Exit);
        case EncryptionToolButton::Encode:
            return OnFileMenuItemClicked(EncryptionCommand::Encode);
        case EncryptionToolButton::Decode:
            return OnFileMenuItemClicked(EncryptionCommand::Decode);
        case EncryptionToolButton::Erase:
            return OnFileMenuItemClicked(EncryptionCommand::Erase);
        case EncryptionToolButton::WipeRecycleBin:
            return OnFileMenuItemClicked(EncryptionCommand::WipeRecycleBin);
        case EncryptionToolButton::Help:
            return OnHelpClicked();
    }
}

void FormEncryption::OnFileMenuItemClicked(EncryptionCommand command) {
    // Ignores any click while a request of this window is still running.
    if (working_) return;
    if (command == EncryptionCommand::WipeRecycleBin) {
        if (!ProcessOf(state_).RecycleWipeOn) return;
        working_ = true;
        // The timer is stopped so it does not refresh the bin or save the position in the middle
        // of the wipe.
        positionTimer.stop();
        WipeRecycleBin(state_, ui_, [this] {
            // The callback moves the window back to its start position, hides the text and returns
            // the frame's centre in twips as a WaitCentre.
            move(TwipsToPixels(LookOf(state_).MainFormLeft), TwipsToPixels(LookOf(state_).MainFormTop));
            textPanel->hide();
            ui_.LetEventsRun();
            const QRect frame = frameGeometry();
            return WaitCentre{static_cast<int>(PixelsToTwips(frame.center().x())),
                              static_cast<int>(PixelsToTwips(frame.center().y()))};
        });
        ui_.UnloadWaitForm();
        textPanel->show();
        // Resetting to -1 makes VerifyRecycledBin redraw the bin after the wipe has changed its
        // contents.
        recyclePicture_ = -1;
        VerifyRecycledBin();
        positionTimer.start();
        working_ = false;
        ui_.LetEventsRun();
        return;
    }
    working_ = true;
    textPanel->hide();
    // Every other command starts with BrowseFolder at the private folder drive and ReturnToMain
    // cleared.
    DialogOf(state_).BrowseFolder = SettingsOf(state_).PrivateFolderDrive;
    ProcessOf(state_).ReturnToMain = false;
    hooks_.MakeEncryption(command);
    textPanel->show();
    // working_ has to be false before close(), or closeEvent would ignore the close.
    working_ = false;
    // Closing runs hooks_.Closed through closeEvent, where the controller decides whether the
    // request goes on in a list.
    close();
}

void FormEncryption::OnHelpClicked() {
    ClearHoverBorders();
    ui_.LetEventsRun();
    hide();
    // The window stays hidden for as long as the help is up, and is shown again afterwards.
    wiring_.ShowEncryptionHelp(state_, ui_);
    show();
}

void FormEncryption::SavePosition() {
    // The position is stored in twips.
    LookOf(state_).LastWindowLeft = static_cast<int>(PixelsToTwips(x()));
    LookOf(state_).LastWindowTop = static_cast<int>(PixelsToTwips(y()));
}

void FormEncryption::OnPositionTimer() {
    SavePosition();
    // The hover colours are cleared once the cursor is off the window, since no event reaches the
    // filter after the mouse leaves.
    if (!IsCursorOverForm(this)) ClearHoverBorders();
    VerifyRecycledBin();
}

void FormEncryption::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Regaining activation clears stale hover colours; losing it saves the position.
    if (isActiveWindow())
        ClearHoverBorders();
    else
        SavePosition();
}

void FormEncryption::closeEvent(QCloseEvent* event) {
    // Not while a request of its own runs in it.
    if (working_) {
        event->ignore();
        return;
    }
    positionTimer.stop();
    event->accept();
    // Closed runs only after the close has been accepted.
    hooks_.Closed();
}

void FormEncryption::dragEnterEvent(QDragEnterEvent* event) {
    // Entry is accepted only when the data holds local file names; dragMoveEvent then only checks
    // that URLs are present.
    if (LocalFileNames(event->mimeData()).empty())
        event->ignore();
    else
        AcceptAsCopy(event);
}

void FormEncryption::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        AcceptAsCopy(event);
    else
        event->ignore();
}

void FormEncryption::dropEvent(QDropEvent* event) {
    const std::vector<std::string> names = LocalFileNames(event->mimeData());
    if (names.empty() || !AcceptAsCopy(event)) return;
    // The handler runs after the drop has returned: the program the files came from is not kept
    // waiting on the questions.
    if (TakeDroppedFiles(ListsOf(state_), LookOf(state_), names) > 0)
        QTimer::singleShot(0, this, [this] { wiring_.HandleDroppedFiles(DropOrigin::EncryptionWindow); });
}

}  // namespace dorvane

/*
 * Builds a modal window that asks what to do with the dropped files. The File menu and the four
 * picture buttons both lead to OnToolButtonClicked, which stores the DropAction in the dialog
 * exchange and accepts. The constructor first sets DropActionChoice to Closed and makes the form
 * topmost, and done turns topmost off again, so a window closed without a choice reports Closed.
 * The list shows SelectedFiles 1 to SelectedFileCount for reading only, and a double-click on it
 * gives a hint instead of acting.
 */
#include "fileenc/forms/DroppedFilesChoice.h"

#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "core/StateParts.h"
#include "core/forms/PictureButton.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "fileenc/DroppedFiles.h"
#include "fileenc/forms/EncryptionPictures.h"

namespace dorvane {

namespace {

// Form id passed to SetFormTopmost, both when the form is made and again in done.
constexpr int FormCode = 20;
// Button size in twips; the pictures drawn into the buttons are 6 pixels smaller each way.
constexpr long ButtonWidth = 400;
constexpr long ButtonHeight = 380;

}  // namespace

DroppedFilesChoice::DroppedFilesChoice(State& state, QWidget* parent) : GuardedDialog(parent), state_(state) {
    setObjectName("DroppedFilesChoice");
    setModal(true);
    const Look& look = LookOf(state_);
    PaintWindow(this, look.BackgroundColor);

    MenuBar = new QMenuBar(this);
    fileMenu = MenuBar->addMenu("&File");
    // Slot 0 is null so that indices 1 to 5 line up with fileMenuItems and actions; the loop never
    // reads slot 0.
    const char* items[] = {nullptr, "Encode", "Decode", "Erase", "Wipe Recycled Bin", "Exit"};
    // The menu items act as the buttons, Exit as Back; the recycle bin item has no action here.
    const DropAction actions[] = {DropAction::Closed, DropAction::Encode, DropAction::Decode,
                                  DropAction::Erase,  DropAction::Closed, DropAction::Back};
    for (int i = 1; i <= 5; ++i) {
        QAction* item = fileMenu->addAction(items[i]);
        fileMenuItems[static_cast<std::size_t>(i)] = item;
        if (actions[i] != DropAction::Closed)
            connect(item, &QAction::triggered, this, [this, a = actions[i]] { OnToolButtonClicked(a); });
    }
    MenuBar->addMenu("&?");
    // The menu bar's height pushes the toolbar and the list down below it.
    const int menuHeight = MenuBar->sizeHint().height();

    toolBar = new QFrame(this);
    toolBar->setAutoFillBackground(true);
    PaintControlBack(toolBar, look.ButtonFaceColor);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddResetArea(toolBar);
    const QSize pictureSize(TwipsToPixels(ButtonWidth) - 6, TwipsToPixels(ButtonHeight) - 6);
    const char* tips[] = {nullptr, " Back - Cancel ", " Encode ", " Decode ", " Erase "};
    // The cast relies on EncryptionPicture numbering Back=1, Encode=2, Decode=3, Erase=4, so
    // button i draws picture i.
    for (int i = 1; i <= 4; ++i) {
        auto* button = new PictureButton(toolBar);
        button->setObjectName(QString("toolButton_%1").arg(i));
        button->setToolTip(tips[i]);
        button->setPixmap(DrawEncryptionPicture(static_cast<EncryptionPicture>(i), pictureSize));
        PaintButtonColor(button, look.ButtonFaceColor);
        // Buttons are laid out left to right at 120 + (i-1)·ButtonSpacing twips, so the third
        // button sits at 120 + 2·ButtonSpacing, all at top 130.
        PlaceTwips(button, 120 + (i - 1) * look.ButtonSpacing, 130, ButtonWidth, ButtonHeight);
        // The buttons stand in the order of the actions, Back first.
        connect(button, &PictureButton::clicked, this,
                [this, i] { OnToolButtonClicked(static_cast<DropAction>(i)); });
        Hover->AddButton(button);
        toolButtons[static_cast<std::size_t>(i)] = button;
    }

    fileList = new QListWidget(this);
    fileList->setObjectName("fileList");
    fileList->setSelectionMode(QAbstractItemView::NoSelection);
    PaintControlBack(fileList, look.ControlBackColor);
    // Mouse events reach the list's viewport, not the list widget, so the filter goes on the
    // viewport.
    fileList->viewport()->installEventFilter(this);
    Hover->AddResetArea(fileList);
    QStringList rows;
    const Lists& lists = ListsOf(state_);
    // SelectedFiles is 1-based with slot 0 unused; the loop stops at SelectedFileCount or at the
    // vector's end, whichever comes first.
    for (int i = 1; i <= lists.SelectedFileCount && static_cast<std::size_t>(i) < lists.SelectedFiles.size();
         ++i)
        rows.push_back(ShownFileNameToQString(lists.SelectedFiles[static_cast<std::size_t>(i)]));
    fileList->addItems(rows);
    setWindowTitle(WindowTitleText(ChooseCaption(lists.SelectedFileCount)));

    // frameHeight = 380 + 170 = 550 twips and listTop = 700, so the list's height is
    // MainFormHeight minus 1400 twips.
    const long frameHeight = ButtonHeight + 170;
    const long listTop = frameHeight + 150;
    resize(TwipsToPixels(look.MainFormWidth), TwipsToPixels(look.MainFormHeight) + menuHeight);
    toolBar->move(0, menuHeight);
    toolBar->resize(TwipsToPixels(look.MainFormWidth - 90), TwipsToPixels(frameHeight));
    fileList->setGeometry(TwipsToPixels(100), menuHeight + TwipsToPixels(listTop),
                          TwipsToPixels(look.MainFormWidth - 320),
                          TwipsToPixels(look.MainFormHeight - listTop - 700));
    // A zero LastWindowLeft means no position was stored, so the window opens at the main form's
    // position instead.
    if (LookOf(state_).LastWindowLeft != 0)
        move(TwipsToPixels(look.LastWindowLeft), TwipsToPixels(look.LastWindowTop));
    else
        move(TwipsToPixels(look.MainFormLeft), TwipsToPixels(look.MainFormTop));
    DialogOf(state_).DropActionChoice = DropAction::Closed;
    SetFormTopmost(FormCode, Topmost::On);
}

void DroppedFilesChoice::ClearHoverBorders() {
    Hover->ResetAll();
}

void DroppedFilesChoice::OnToolButtonClicked(DropAction action) {
    DialogOf(state_).DropActionChoice = action;
    accept();
}

bool DroppedFilesChoice::eventFilter(QObject* watched, QEvent* event) {
    // Only a double-click on the list is swallowed (return true); every other event goes on to the
    // base filter.
    if (watched == fileList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ShowOkBox(QMessageBox::Information, "File Encryption", "Press upper buttons, please !");
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Both accept and reject finish through done, so topmost is always lifted before the dialog
// closes.
void DroppedFilesChoice::done(int result) {
    SetFormTopmost(FormCode, Topmost::Off);
    GuardedDialog::done(result);
}

void ShowDropChoiceDialog(State& state) {
    // Closed by the window manager or Escape: no choice, never an earlier one.
    DialogOf(state).DropActionChoice = DropAction::Closed;
    // exec blocks until done; the form lives on the stack and is destroyed when this function
    // returns.
    DroppedFilesChoice form(state);
    form.exec();
}

}  // namespace dorvane

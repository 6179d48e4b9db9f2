/*
 * Shows the log rows it is given in a fixed-size modal list, captioned from the folder file base.
 * Copy puts the clipboard text built from the base and the rows on the clipboard, beeps, and shows
 * a confirmation while the dialog is locked and its buttons are hidden. Close accepts. The window
 * is made topmost when built and loses that in done, which every way of closing passes through.
 */
#include "folder/forms/FormShowLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/CommonPictures.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "folder/tools/LogManagement.h"

namespace dorvane {

namespace {

constexpr int ShowLogFormCode = 2;
constexpr const char* CopiedMessage = "\n\nCOPY TO CLIPBOARD:  OK !";
constexpr long FormWidth = 8535;
constexpr long FormHeight = 6495;
constexpr long CommandWidth = 975;
constexpr long CommandHeight = 495;

QPushButton* PictureCommand(QWidget* parent, const QPixmap& picture) {
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(picture));
    // The icon size is divided by the pixmap's device pixel ratio, so a high-resolution picture
    // shows at its logical size.
    button->setIconSize(picture.size() / picture.devicePixelRatio());
    return button;
}

QSize PictureSize() {
    // The picture is 10 pixels narrower and 8 lower than its button, so it sits inside the
    // button's frame.
    return QSize(TwipsToPixels(CommandWidth) - 10, TwipsToPixels(CommandHeight) - 8);
}

}  // namespace

FormShowLog::FormShowLog(State& state, Ui& ui, std::vector<std::string> rows, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), rows_(std::move(rows)), base_(KeysOf(state).FolderFileBase) {
    setObjectName("FormShowLog");
    setModal(true);
    setWindowTitle(WindowTitleText(LogViewerCaption(base_)));
    StandAboveProgramWindows(this);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = LookOf(state_);

    logList = new QListWidget(this);
    logList->setUniformItemSizes(true);
    PlaceTwips(logList, 240, 240, 8055, 5310);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows_.size()));
    for (const std::string& row : rows_) texts << ShownNameToQString(row);
    logList->addItems(texts);

    copyButton = PictureCommand(this, DrawCopyPicture(PictureSize()));
    copyButton->setToolTip(" Copy to clipboard ");
    PlaceTwips(copyButton, 6120, 5760, CommandWidth, CommandHeight);
    closeButton = PictureCommand(this, DrawBackPicture(PictureSize()));
    PlaceTwips(closeButton, 7320, 5760, CommandWidth, CommandHeight);

    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(copyButton, look.ButtonFaceColor);
    PaintButtonColor(closeButton, look.ButtonFaceColor);
    setMouseTracking(true);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddButton(copyButton);
    Hover->AddButton(closeButton);

    connect(copyButton, &QPushButton::clicked, this, &FormShowLog::OnCopyClicked);
    connect(closeButton, &QPushButton::clicked, this, &FormShowLog::OnCloseClicked);
    SetFormTopmost(ShowLogFormCode, Topmost::On);
}

void FormShowLog::OnCopyClicked() {
    // An empty log copies nothing and gives no beep.
    if (rows_.empty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ShownTextToQString(LogClipboardText(base_, rows_)));
    ui_.Beep();

    // With the window locked and both buttons hidden, nothing can be clicked again until the
    // message ends; everything is restored afterwards.
    setEnabled(false);
    logList->setEnabled(false);
    copyButton->hide();
    closeButton->hide();
    ShowMessage(state_, ui_, CopiedMessage);
    setEnabled(true);
    logList->setEnabled(true);
    copyButton->show();
    closeButton->show();
}

void FormShowLog::OnCloseClicked() {
    accept();
}

// The close button, the close box and Escape all end here, so topmost is always switched off
// before the dialog closes.
void FormShowLog::done(int result) {
    SetFormTopmost(ShowLogFormCode, Topmost::Off);
    QDialog::done(result);
}

void ShowLogForm(State& state, Ui& ui, const std::vector<std::string>& rows) {
    FormShowLog form(state, ui, rows);
    form.exec();
}

}  // namespace dorvane

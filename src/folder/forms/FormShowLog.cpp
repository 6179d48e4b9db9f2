#include "folder/forms/FormShowLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

#include "core/Messages.h"
#include "core/forms/CommonPictures.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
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
    button->setIconSize(picture.size() / picture.devicePixelRatio());
    return button;
}

QSize PictureSize() {
    return QSize(TwipsToPixels(CommandWidth) - 10, TwipsToPixels(CommandHeight) - 8);
}

}  // namespace

FormShowLog::FormShowLog(State& state, Ui& ui, std::vector<std::string> rows, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), rows_(std::move(rows)), base_(state.Keys.FolderFileBase) {
    setObjectName("FormShowLog");
    setModal(true);
    setWindowTitle(BytesToQString(LogViewerCaption(base_)));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = state_.Look;

    List1 = new QListWidget(this);
    List1->setUniformItemSizes(true);
    PlaceTwips(List1, 240, 240, 8055, 5310);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows_.size()));
    for (const std::string& row : rows_) texts << BytesToQString(row);
    List1->addItems(texts);

    Command1 = PictureCommand(this, DrawCopyPicture(PictureSize()));
    Command1->setToolTip(" Copy to clipboard ");
    PlaceTwips(Command1, 6120, 5760, CommandWidth, CommandHeight);
    Command2 = PictureCommand(this, DrawBackPicture(PictureSize()));
    PlaceTwips(Command2, 7320, 5760, CommandWidth, CommandHeight);

    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(Command1, look.ButtonFaceColor);
    PaintButtonColor(Command2, look.ButtonFaceColor);
    setMouseTracking(true);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddButton(Command1);
    Hover->AddButton(Command2);

    connect(Command1, &QPushButton::clicked, this, &FormShowLog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormShowLog::Command2_Click);
    SetFormTopmost(ShowLogFormCode, -1);
}

void FormShowLog::Command1_Click() {
    if (rows_.empty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(BytesToQString(LogClipboardText(base_, rows_)));
    ui_.Beep();

    setEnabled(false);
    List1->setEnabled(false);
    Command1->hide();
    Command2->hide();
    ShowMessage(state_, ui_, CopiedMessage);
    setEnabled(true);
    List1->setEnabled(true);
    Command1->show();
    Command2->show();
}

void FormShowLog::Command2_Click() {
    accept();
}

void FormShowLog::done(int result) {
    SetFormTopmost(ShowLogFormCode, 0);
    QDialog::done(result);
}

void ShowLogForm(State& state, Ui& ui, const std::vector<std::string>& rows) {
    FormShowLog form(state, ui, rows);
    form.exec();
}

}  // namespace dorvane

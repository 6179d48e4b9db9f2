#include "core/forms/FormEnter.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "core/DialogRules.h"
#include "core/FolderNameRule.h"
#include "core/Text.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"

namespace dorvane {

namespace {

constexpr int EnterFormCode = 12;
constexpr long FormWidth = 4935;
constexpr long FormHeight = 1875;
constexpr long PromptWidth = 4455;
constexpr long PromptHeight = 255;

}  // namespace

FormEnter::FormEnter(const State& state, DialogExchange& cells, InfoBox infoBox, QWidget* parent)
    : QDialog(parent), state_(state), cells_(cells), infoBox_(std::move(infoBox)) {
    setObjectName("FormEnter");
    setModal(true);
    setWindowTitle("Dorvane");
    // Closing without the buttons is Cancel, whatever an earlier entry left here.
    cells_.EnterText.clear();

    const Look& look = state_.Look;
    Label1 = new QLabel(ShownTextToQString(cells_.EnterPrompt), this);
    Label1->setTextFormat(Qt::PlainText);
    // A long prompt wraps and the window grows to hold it: a cut prompt hid the valid range.
    Label1->setWordWrap(true);
    Text1 = new QLineEdit(this);
    // A folder name is a file name: any character but the few the name check refuses, kept as the
    // file system spells it.
    if (cells_.EnterMode == 2) {
        Text1->setText(QFile::decodeName(QByteArray::fromStdString(cells_.EnterInitialText)));
    } else {
        Text1->setValidator(new Windows1252Validator(Text1));
        Text1->setText(BytesToQString(cells_.EnterInitialText));
    }
    Text1->setStyleSheet("lineedit-password-character: 42");  // "*"
    Label2 = new QLabel(this);
    Command1 = new QPushButton("Cancel", this);
    Command2 = new QPushButton("OK", this);
    Command3 = new QPushButton(this);
    Command2->setDefault(true);

    const long promptHeight =
        std::max(PromptHeight, PixelsToTwips(Label1->heightForWidth(TwipsToPixels(PromptWidth))));
    const long below = promptHeight - PromptHeight;  // everything under the prompt moves down by this
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight + below));
    PlaceTwips(Label1, 240, 150, PromptWidth, promptHeight);
    PlaceTwips(Text1, 240, 450 + below, 4455, 330);
    PlaceTwips(Label2, 240, 870 + below, 2400, 255);
    PlaceTwips(Command3, 3600, 855 + below, 1095, 300);
    PlaceTwips(Command2, 1080, 1320 + below, 1215, 390);
    PlaceTwips(Command1, 2640, 1320 + below, 1215, 390);

    PaintWindow(this, look.BackgroundColor);
    PaintControlBack(Text1, look.ControlBackColor);
    for (QPushButton* button : {Command1, Command2, Command3}) PaintButtonColor(button, look.ButtonFaceColor);
    PaintText(Label1, look.BackgroundTextColor);
    PaintText(Label2, look.BackgroundTextColor);

    if (cells_.EnterMode != 0) {
        Command3->hide();
        Label2->hide();
    } else {
        Command3->show();
        Label2->hide();
        Label2->setFrameShape(QFrame::NoFrame);
        // A password is typed or pasted, never dropped: a dropped file would become its text.
        Text1->setAcceptDrops(false);
        PasswordMasked = state_.Settings.MaskPasswords != 0 ? 1 : 0;
        ShowMask();
    }

    connect(Command1, &QPushButton::clicked, this, &FormEnter::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormEnter::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormEnter::Command3_Click);
    connect(Text1, &QLineEdit::textChanged, this, &FormEnter::Text1_Change);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {Command1, Command2, Command3}) Hover->AddButton(button);
    Hover->AddResetArea(Label1);
    Hover->AddResetArea(Label2);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    SetFormTopmost(EnterFormCode, -1);
}

void FormEnter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The old value is selected, so typing replaces it instead of appending to it.
    Text1->setFocus();
    Text1->selectAll();
}

void FormEnter::ShowMask() {
    if (PasswordMasked == 1) {
        Command3->setText("Unmask");
        Command3->setToolTip(" Unmask password ");
        Text1->setEchoMode(QLineEdit::Password);
    } else {
        Command3->setText("Mask");
        Command3->setToolTip(" Mask password ");
        Text1->setEchoMode(QLineEdit::Normal);
    }
}

void FormEnter::CommandsOff() {
    Hover->ResetAll();
}

void FormEnter::Text1_Change() {
    if (cells_.EnterMode != 0) return;
    const std::string count = EnterCountText(Text1->text().size());
    if (count.empty()) {
        Label2->hide();
    } else {
        Label2->setText(QString::fromLatin1(count));
        Label2->show();
    }
    QCoreApplication::processEvents();
}

void FormEnter::Command3_Click() {
    PasswordMasked = PasswordMasked == 1 ? 0 : 1;
    ShowMask();
    Text1->setFocus();
}

void FormEnter::Command2_Click() {
    SecretBytes typed;
    QStringToBytes(Text1->text(), typed);  // the validator lets in only characters that have a byte
    if (cells_.EnterMode == 0 || cells_.EnterMode == 1) {
        cells_.EnterText = TrimView(typed);
    } else if (cells_.EnterMode == 2) {
        cells_.EnterText = CheckFolderName(Trim(QFile::encodeName(Text1->text()).toStdString()));
    }
    accept();
}

void FormEnter::Command1_Click() {
    cells_.EnterText.clear();
    reject();
}

std::string FormEnter::CheckFolderName(const std::string& name) {
    if (name.empty()) return {};
    const std::string refusal = FolderNameRefusal(name);
    if (refusal.empty()) return name;
    FormBeep();
    if (infoBox_) infoBox_(state_.Paths.PrivateFolderTitle, refusal);
    return {};
}

void FormEnter::done(int result) {
    SetFormTopmost(EnterFormCode, 0);
    QDialog::done(result);
}

}  // namespace dorvane

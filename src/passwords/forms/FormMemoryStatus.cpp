#include "passwords/forms/FormMemoryStatus.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "core/Messages.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "passwords/MemoryRules.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

constexpr int StatusFormCode = 17;
constexpr long LabelLeft = 240;
constexpr long LabelWidth = 2880;
constexpr long BoxLeft = 3240;
constexpr long RowTop = 720;
constexpr long RowStep = 480;
constexpr long BoxHeight = 330;
constexpr long TimerTop = RowTop + 4 * RowStep + 60;
constexpr long ButtonTop = TimerTop + 540;
constexpr long ButtonWidth = 1095;
constexpr long ButtonHeight = 390;
constexpr long FormHeight = ButtonTop + ButtonHeight + 360;
constexpr Color TimeBarColor = Rgb(0, 0, 130);
constexpr const char* RangeMessage = "\nWARNING: PASSWORD ERROR\n\n(PASSWORD RANGE:  1-32 CHARACTERS) !";

}  // namespace

FormMemoryStatus::FormMemoryStatus(State& state, Ui& ui, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui) {
    setObjectName("FormMemoryStatus");
    setModal(true);
    setWindowTitle("");
    const Look& look = state_.Look;
    copies_ = TakeMemoryCopies(state_);

    PaintWindow(this, look.BackgroundColor);
    static constexpr const char* captions[] = {"Password Memo password:", "File Encryption password:",
                                               "Private Folder password:", "Password Manager password:"};
    Label3 = new QLabel("Dorvane memory status", this);
    Label3->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel("Timer:", this);
    Label4 = new QLabel(this);
    Label5 = new QLabel(this);
    for (int i = 0; i < MemorySlotCount; ++i) {
        auto* label = new QLabel(captions[i], this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("Text1_%1").arg(i));
        box->setValidator(new Windows1252Validator(box));
        box->setStyleSheet("lineedit-password-character: 42");  // "*"
        // A password is typed or pasted, never dropped: a dropped file would become its text.
        box->setAcceptDrops(false);
        connect(box, &QLineEdit::inputRejected, this, [] { FormBeep(); });
        connect(box, &QLineEdit::textEdited, this, [this, i] { Text1_Change(i); });
        PlaceTwips(label, LabelLeft, RowTop + i * RowStep + 30, LabelWidth, 255);
        PaintText(label, look.BackgroundTextColor);
        PaintControlBack(box, look.ControlBackColor);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, Qt::black);
        box->setPalette(palette);
        box->setFrame(true);
        Label1[static_cast<std::size_t>(i)] = label;
        Text1[static_cast<std::size_t>(i)] = box;
    }
    for (QLabel* label : {Label2, Label3}) PaintText(label, look.BackgroundTextColor);
    PlaceTwips(Label2, LabelLeft, TimerTop, LabelWidth, 255);

    Command1 = new QPushButton("Cancel", this);
    Command2 = new QPushButton(this);
    Command3 = new QPushButton(this);
    Command4 = new QPushButton("OK", this);
    Command5 = new QPushButton("R", this);
    Command5->setToolTip(" Reset timer ");
    PlaceTwips(Command2, -1000, -1000, 255, 255);
    for (QPushButton* button : {Command1, Command2, Command3, Command4, Command5})
        button->setAutoDefault(false);
    PaintButtonColor(Command1, look.ButtonFaceColor);
    for (QPushButton* button : {Command3, Command4, Command5}) PaintButtonColor(button, look.ButtonFaceColor);
    connect(Command1, &QPushButton::clicked, this, &FormMemoryStatus::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &FormMemoryStatus::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FormMemoryStatus::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FormMemoryStatus::Command5_Click);

    ShowTimeBar();
    if (state_.Memory.MemoryTimerRunning == 0) {
        for (QWidget* widget : std::initializer_list<QWidget*>{Label2, Label4, Label5, Command5})
            widget->hide();
    }

    MaskState = state_.Settings.MaskPasswords != 0 ? 1 : 0;
    ShowMaskButton();
    Command3->setVisible(SetMask());

    const long width = WidestBox + BoxLeft + 800;
    setFixedSize(TwipsToPixels(width), TwipsToPixels(FormHeight));
    PlaceTwips(Label3, 0, 180, width, 300);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {Command1, Command3, Command4, Command5}) Hover->AddButton(button);
    for (QWidget* area : std::initializer_list<QWidget*>{Label2, Label3, Label4, Label5})
        Hover->AddResetArea(area);
    for (QLabel* label : Label1) Hover->AddResetArea(label);
    for (QLineEdit* box : Text1) Hover->AddResetArea(box);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(StatusFormCode, -1);
    Command2->setFocus();
}

void FormMemoryStatus::ShowTimeBar() {
    const long top = TimerTop + 40;
    PlaceTwips(Label4, BoxLeft, top, TimeBarFullWidth, 180);
    PaintControlBack(Label4, Rgb(255, 255, 255));
    const long left =
        TimeBarWidth(state_.Settings.MemoryClearMinutes, copies_.ElapsedReset ? 0 : copies_.ElapsedCopy);
    PlaceTwips(Label5, BoxLeft, top, left, 180);
    PaintControlBack(Label5, TimeBarColor);
    Label5->setVisible(left > 0 && state_.Memory.MemoryTimerRunning != 0);
    PlaceTwips(Command5, BoxLeft + TimeBarFullWidth + 120, TimerTop - 45, 375, 300);
    if (copies_.ElapsedCopy == 0 || copies_.ElapsedReset) Command5->hide();
}

void FormMemoryStatus::ShowMaskButton() {
    Command3->setText(MaskState == 1 ? "Unmask" : "Mask");
    Command3->setToolTip(MaskState == 1 ? " Unmask password " : " Mask password ");
}

bool FormMemoryStatus::SetMask() {
    bool anyPassword = false;
    double widest = 0;
    settingBoxes_ = true;
    for (int i = 0; i < MemorySlotCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        QLineEdit* box = Text1[at];
        const SlotBoxLook look = SlotBox(i, copies_.Copies[at], MaskState);
        if (i > 0 && !copies_.Copies[at].empty()) anyPassword = true;
        box->setText(BytesToQString(look.Text));
        box->setEchoMode(look.Masked ? QLineEdit::Password : QLineEdit::Normal);
        box->setEnabled(look.Enabled);
        box->setReadOnly(!look.Enabled);
        box->setAlignment(look.Centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        QFont font = box->font();
        font.setBold(look.Bold);
        box->setFont(font);
        const double textWidth =
            PixelsToTwips(QFontMetrics(font).horizontalAdvance(BytesToQString(look.Text)));
        const double boxWidth = SlotBoxWidth(textWidth, look.Text.size());
        widest = std::max(widest, boxWidth);
        PlaceTwips(box, BoxLeft, RowTop + i * RowStep, static_cast<long>(std::lround(boxWidth)), BoxHeight);
    }
    settingBoxes_ = false;
    WidestBox = static_cast<long>(RoundHalfEven(widest));

    // Buttons right-aligned on the boxes' right edge.
    const long right = BoxLeft + WidestBox;
    PlaceTwips(Command1, right - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight);
    PlaceTwips(Command4, right - 2 * ButtonWidth - 200, ButtonTop, ButtonWidth, ButtonHeight);
    PlaceTwips(Command3, right - 3 * ButtonWidth - 400, ButtonTop, ButtonWidth, ButtonHeight);
    return anyPassword;
}

void FormMemoryStatus::CommandsOff() {
    Hover->ResetAll();
}

void FormMemoryStatus::Text1_Change(int slot) {
    if (settingBoxes_) return;
    const auto at = static_cast<std::size_t>(slot);
    QLineEdit* box = Text1[at];
    SecretBytes typed;
    QStringToBytes(box->text(), typed);  // the validator lets in only characters that have a byte
    if (SlotEditAccepted(typed.size())) {
        copies_.Copies[at] = std::move(typed);
        return;
    }
    const std::size_t refusedLength = typed.size();
    ShowMessage(state_, ui_, RangeMessage);
    copies_.Copies[at] = RefusedEditText(copies_, slot, refusedLength);
    settingBoxes_ = true;
    box->setText(BytesToQString(copies_.Copies[at]));
    settingBoxes_ = false;
}

void FormMemoryStatus::Command4_Click() {
    WriteBackMemoryCopies(state_, copies_);
    ui_.LetEventsRun();
    accept();
}

void FormMemoryStatus::Command1_Click() {
    reject();
}

void FormMemoryStatus::Command5_Click() {
    copies_.ElapsedReset = true;
    copies_.ElapsedCopy = 0;
    ShowTimeBar();
    Command2->setFocus();
}

void FormMemoryStatus::Command3_Click() {
    MaskState = MaskState == 1 ? 0 : 1;
    ShowMaskButton();
    SetMask();
    ui_.LetEventsRun();
    Command2->setFocus();
}

void FormMemoryStatus::done(int result) {
    // The window outlives its closing: its copies of the passwords go now.
    for (SecretBytes& copy : copies_.Copies) copy.clear();
    for (SecretBytes& copy : copies_.Taken) copy.clear();
    SetFormTopmost(StatusFormCode, 0);
    ui_.LetEventsRun();
    QDialog::done(result);
}

void ShowMemoryStatus(State& state, Ui& ui) {
    FormMemoryStatus form(state, ui);
    form.exec();
}

}  // namespace dorvane

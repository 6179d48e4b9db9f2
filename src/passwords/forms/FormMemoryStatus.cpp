/*
 * Builds a modal window with one box per memory slot, a time bar for the memory-clear timer and
 * its reset button, and Mask, OK and Cancel buttons. The boxes are filled from copies taken of the
 * program memory, and edits and the timer reset change only those copies; OK hands them to
 * WriteBackMemoryCopies, while Cancel drops them. SetMask fills and sizes every box and sets
 * WidestBox, which the constructor then uses to fix the window width, so it must run before
 * setFixedSize. settingBoxes_ marks text changes made by code so OnSlotEdited ignores them, and
 * done wipes the copies however the window closes.
 */
#include "passwords/forms/FormMemoryStatus.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/RefusedCharacter.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"
#include "passwords/MemoryRules.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

constexpr int StatusFormCode = 17;
// Positions and sizes are in twips, turned into pixels by PlaceTwips and TwipsToPixels. Rows are
// RowStep apart from RowTop, so slot i's box top is 720 + 480*i; the fourth slot (i = 3) sits at
// 2160.
constexpr long LabelLeft = 240;
constexpr long LabelWidth = 2880;
constexpr long BoxLeft = 3240;
constexpr long RowTop = 720;
constexpr long RowStep = 480;
constexpr long BoxHeight = 330;
// The timer row sits below the four slot rows at 720 + 4*480 + 60 = 2700, the buttons at 2700 +
// 540 = 3240, and the window is 3240 + 390 + 360 = 3990 twips high.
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
    setWindowTitle("Dorvane");
    StandAboveProgramWindows(this);
    const Look& look = LookOf(state_);
    // copies_ is the window's working set: the boxes show it and edits change it, and the memory
    // itself is touched only by OK.
    copies_ = TakeMemoryCopies(MemoryOf(state_));

    PaintWindow(this, look.BackgroundColor);
    static constexpr const char* captions[] = {"Password Memo password:", "File Encryption password:",
                                               "Private Folder password:", "Password Manager password:"};
    titleLabel = new QLabel("Dorvane memory status", this);
    titleLabel->setAlignment(Qt::AlignCenter);
    timerLabel = new QLabel("Timer:", this);
    timeBarBackground = new QLabel(this);
    timeBarFill = new QLabel(this);
    // captions and both control arrays hold four entries, so this loop relies on MemorySlotCount
    // being no more than four.
    for (int i = 0; i < MemorySlotCount; ++i) {
        auto* label = new QLabel(captions[i], this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("slotBox%1").arg(i));
        box->setValidator(new Windows1252Validator(box));
        box->setStyleSheet("lineedit-password-character: 42");  // "*"
        // A password is typed or pasted, never dropped: a dropped file would become its text.
        box->setAcceptDrops(false);
        TellWhenACharacterIsRefused(box);
        // textEdited fires only for user edits, not for setText, and the captured index lets one
        // handler serve all four boxes.
        connect(box, &QLineEdit::textEdited, this, [this, i] { OnSlotEdited(i); });
        // The caption sits 30 twips below its box's top so that it lines up with the box's text.
        PlaceTwips(label, LabelLeft, RowTop + i * RowStep + 30, LabelWidth, 255);
        PaintText(label, look.BackgroundTextColor);
        PaintControlBack(box, look.ControlBackColor);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, Qt::black);
        box->setPalette(palette);
        box->setFrame(true);
        slotLabels[static_cast<std::size_t>(i)] = label;
        slotBoxes[static_cast<std::size_t>(i)] = box;
    }
    for (QLabel* label : {timerLabel, titleLabel}) PaintText(label, look.BackgroundTextColor);
    PlaceTwips(timerLabel, LabelLeft, TimerTop, LabelWidth, 255);

    cancelButton = new QPushButton("Cancel", this);
    focusHolder = new QPushButton(this);
    maskButton = new QPushButton(this);
    okButton = new QPushButton("OK", this);
    resetTimerButton = new QPushButton("R", this);
    resetTimerButton->setToolTip(" Reset timer ");
    // Parked outside the visible area so the focus can rest on it without putting the caret in a
    // slot box.
    PlaceTwips(focusHolder, -1000, -1000, 255, 255);
    for (QPushButton* button : {cancelButton, focusHolder, maskButton, okButton, resetTimerButton})
        button->setAutoDefault(false);
    // Enter is OK wherever the focus is: it writes back only what the user changed.
    okButton->setDefault(true);
    PaintButtonColor(cancelButton, look.ButtonFaceColor);
    for (QPushButton* button : {maskButton, okButton, resetTimerButton})
        PaintButtonColor(button, look.ButtonFaceColor);
    connect(cancelButton, &QPushButton::clicked, this, &FormMemoryStatus::OnCancelClicked);
    connect(maskButton, &QPushButton::clicked, this, &FormMemoryStatus::OnMaskClicked);
    connect(okButton, &QPushButton::clicked, this, &FormMemoryStatus::OnOkClicked);
    connect(resetTimerButton, &QPushButton::clicked, this, &FormMemoryStatus::OnResetTimerClicked);

    // ShowTimeBar places the whole timer row, and the row is then hidden as a whole when the
    // memory timer is not running.
    ShowTimeBar();
    if (!MemoryOf(state_).MemoryTimerRunning) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{timerLabel, timeBarBackground, timeBarFill, resetTimerButton})
            widget->hide();
    }

    // Masking starts from the setting. The Mask button is shown only when SetMask finds a password
    // in some slot after the first.
    MaskState = SettingsOf(state_).MaskPasswords;
    ShowMaskButton();
    maskButton->setVisible(SetMask());

    // The width is the widest box plus its left offset and an 800-twip margin; a widest box of
    // 2000 gives 2000 + 3240 + 800 = 6040 twips, and the title spans all of it.
    const long width = WidestBox + BoxLeft + 800;
    setFixedSize(TwipsToPixels(width), TwipsToPixels(FormHeight));
    PlaceTwips(titleLabel, 0, 180, width, 300);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {cancelButton, maskButton, okButton, resetTimerButton})
        Hover->AddButton(button);
    for (QWidget* area :
         std::initializer_list<QWidget*>{timerLabel, titleLabel, timeBarBackground, timeBarFill})
        Hover->AddResetArea(area);
    for (QLabel* label : slotLabels) Hover->AddResetArea(label);
    for (QLineEdit* box : slotBoxes) Hover->AddResetArea(box);

    // Centred on the primary screen's free area; without a primary screen the window stays where
    // Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetFormTopmost(StatusFormCode, Topmost::On);
    focusHolder->setFocus();
}

// The fill's width comes from TimeBarWidth with the clear-minutes setting and the elapsed time,
// which counts as zero once Reset has been pressed.
void FormMemoryStatus::ShowTimeBar() {
    const long top = TimerTop + 40;
    PlaceTwips(timeBarBackground, BoxLeft, top, TimeBarFullWidth, 180);
    PaintControlBack(timeBarBackground, Rgb(255, 255, 255));
    const long left =
        TimeBarWidth(SettingsOf(state_).MemoryClearMinutes, copies_.ElapsedReset ? 0 : copies_.ElapsedCopy);
    PlaceTwips(timeBarFill, BoxLeft, top, left, 180);
    PaintControlBack(timeBarFill, TimeBarColor);
    // An empty bar or a stopped timer leaves only the white background showing.
    timeBarFill->setVisible(left > 0 && MemoryOf(state_).MemoryTimerRunning);
    PlaceTwips(resetTimerButton, BoxLeft + TimeBarFullWidth + 120, TimerTop - 45, 375, 300);
    // With nothing elapsed, or after a reset, there is nothing left to reset, so the R button
    // goes.
    if (copies_.ElapsedCopy == 0 || copies_.ElapsedReset) resetTimerButton->hide();
}

void FormMemoryStatus::ShowMaskButton() {
    maskButton->setText(MaskState ? "Unmask" : "Mask");
    maskButton->setToolTip(MaskState ? " Unmask password " : " Mask password ");
}

bool FormMemoryStatus::SetMask() {
    bool anyPassword = false;
    double widest = 0;
    // Each setText in the loop is made by code; the flag keeps OnSlotEdited from taking it as an
    // edit.
    settingBoxes_ = true;
    for (int i = 0; i < MemorySlotCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        QLineEdit* box = slotBoxes[at];
        // SlotBox decides each box's text, masking, enabled state, alignment and boldness from the
        // slot index, its copy and MaskState.
        const SlotBoxLook look = SlotBox(i, copies_.Copies[at], MaskState);
        if (i > 0 && !copies_.Copies[at].empty()) anyPassword = true;
        box->setText(BytesToQString(look.Text));
        box->setEchoMode(look.Masked ? QLineEdit::Password : QLineEdit::Normal);
        box->setEnabled(look.Enabled);
        // A disabled box is also made read-only, so its text cannot change.
        box->setReadOnly(!look.Enabled);
        box->setAlignment(look.Centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        QFont font = box->font();
        font.setBold(look.Bold);
        box->setFont(font);
        // The text is measured in pixels with the box's bold-adjusted font, turned into twips, and
        // SlotBoxWidth takes that width with the byte count.
        const double textWidth =
            PixelsToTwips(QFontMetrics(font).horizontalAdvance(BytesToQString(look.Text)));
        const double boxWidth = SlotBoxWidth(textWidth, look.Text.size());
        widest = std::max(widest, boxWidth);
        PlaceTwips(box, BoxLeft, RowTop + i * RowStep, static_cast<long>(std::lround(boxWidth)), BoxHeight);
    }
    settingBoxes_ = false;
    // Each box is rounded with lround but WidestBox with RoundHalfEven, so a widest width of
    // 2500.5 gives a 2501-twip box and a WidestBox of 2500.
    WidestBox = static_cast<long>(RoundHalfEven(widest));

    // Buttons right-aligned on the boxes' right edge.
    const long right = BoxLeft + WidestBox;
    // Cancel ends on the right edge, with OK and Mask each 200 twips further left; for right =
    // 5240, Cancel starts at 4145, OK at 2850 and Mask at 1555.
    PlaceTwips(cancelButton, right - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight);
    PlaceTwips(okButton, right - 2 * ButtonWidth - 200, ButtonTop, ButtonWidth, ButtonHeight);
    PlaceTwips(maskButton, right - 3 * ButtonWidth - 400, ButtonTop, ButtonWidth, ButtonHeight);
    return anyPassword;
}

void FormMemoryStatus::ClearHoverBorders() {
    Hover->ResetAll();
}

// An accepted length replaces the slot's copy. Otherwise the range message is shown, the copy
// becomes what RefusedEditText gives for that slot and the refused length, and the box is
// rewritten under settingBoxes_.
void FormMemoryStatus::OnSlotEdited(int slot) {
    if (settingBoxes_) return;
    const auto at = static_cast<std::size_t>(slot);
    QLineEdit* box = slotBoxes[at];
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

void FormMemoryStatus::OnOkClicked() {
    // Only here do the copies, and a pressed reset, reach the program memory.
    WriteBackMemoryCopies(MemoryOf(state_), copies_);
    ui_.LetEventsRun();
    accept();
}

void FormMemoryStatus::OnCancelClicked() {
    reject();
}

void FormMemoryStatus::OnResetTimerClicked() {
    // Only the copies are marked; the real timer is reset when OK writes them back.
    copies_.ElapsedReset = true;
    copies_.ElapsedCopy = 0;
    ShowTimeBar();
    focusHolder->setFocus();
}

void FormMemoryStatus::OnMaskClicked() {
    MaskState = !MaskState;
    ShowMaskButton();
    // The boxes are refilled and laid out again because masking changes their text and width; the
    // return value is ignored, so the Mask button stays visible.
    SetMask();
    ui_.LetEventsRun();
    focusHolder->setFocus();
}

// Accept, reject and the close box all pass through here, so both the edited and the taken copies
// are cleared on every path before the window stops standing on top.
void FormMemoryStatus::done(int result) {
    // The window outlives its closing: its copies of the passwords go now.
    for (SecretBytes& copy : copies_.Copies) copy.clear();
    for (SecretBytes& copy : copies_.Taken) copy.clear();
    SetFormTopmost(StatusFormCode, Topmost::Off);
    ui_.LetEventsRun();
    QDialog::done(result);
}

void ShowMemoryStatus(State& state, Ui& ui) {
    // The form lives on the stack and exec blocks until done has run.
    FormMemoryStatus form(state, ui);
    form.exec();
}

}  // namespace dorvane

/*
 * Builds a modal dialog with a password box and, for a new password, a confirm box, laid out in
 * twips, widened for its button captions and with a long prompt wrapped upwards. Every show and
 * every later activation runs Activate, which repaints the colours, sets prompt and title, decides
 * whether the Memory and Memo buttons appear and reads the mask state from the settings. Typing
 * refreshes the counters and may change the title. OK disables the form while PasswordOk checks
 * both boxes, then accepts, draws a hidden message or stays open. Any close but an accepted one
 * clears the key material in done, which also drops the topmost flag the constructor set.
 */
#include "passwords/forms/FormPassword.h"

#include <string.h>

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "core/DialogRules.h"
#include "core/Files.h"
#include "core/StateParts.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"
#include "passwords/forms/CapsUnlock.h"

namespace dorvane {

namespace {

constexpr int PasswordFormCode = 8;
constexpr long FormWidth = 5900;
constexpr long FormHeight = 3400;
constexpr long BoxLeft = 360;
constexpr long BoxWidth = 5055;
constexpr long BoxHeight = 330;
constexpr long LabelHeight = 255;
constexpr long CounterWidth = 1815;
constexpr long CounterGap = 35;
constexpr long ButtonTop = 2400;
constexpr long ButtonHeight = 390;

// A box's text as code points, overwritten (its short buffer too) when it is let go.
class BoxText {
  public:
    // Box text is read through this class so that each temporary copy is zeroed when it goes out
    // of scope, at the end of the statement that made it.
    explicit BoxText(const QLineEdit* box) : text_(box->text().toStdU32String()) {}
    BoxText(const BoxText&) = delete;
    BoxText& operator=(const BoxText&) = delete;
    ~BoxText() {
        // Growing the string to its capacity puts the unused tail of the allocation (or of the
        // short-string buffer) inside size(), so the wipe below covers every code point ever
        // stored there, not only the current length.
        text_.resize(text_.capacity());
        explicit_bzero(text_.data(), text_.size() * sizeof(char32_t));
    }
    operator std::u32string_view() const { return text_; }  // NOLINT: read where a view is taken
    std::size_t size() const { return text_.size(); }

  private:
    std::u32string text_;
};

// Counters sit right-aligned just above their box.
void PlaceCounter(QLabel* counter, long boxTop) {
    // The counter's right edge meets the box's: left is 360 + 5055 - 1815 = 3600, and top is the
    // box top less 290, so 190 above a box at 480 and 1030 above the confirm box at 1320.
    PlaceTwips(counter, BoxLeft + BoxWidth - CounterWidth, boxTop - LabelHeight - CounterGap, CounterWidth,
               LabelHeight);
}

}  // namespace

FormPassword::FormPassword(State& state, Ui& ui, const Wiring& wiring, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), wiring_(wiring) {
    setObjectName("FormPassword");
    setModal(true);
    const DialogExchange& cells = DialogOf(state_);
    const Look& look = LookOf(state_);

    prompt_ = ShownTextToQString(cells.PasswordPrompt);
    promptLabel = new QLabel(this);
    passwordBox = new QLineEdit(this);
    confirmLabel = new QLabel(this);
    confirmBox = new QLineEdit(this);
    passwordCountLabel = new QLabel(this);
    confirmCountLabel = new QLabel(this);
    okButton = new QPushButton("OK", this);
    cancelButton = new QPushButton("Cancel", this);
    memoryButton = new QPushButton("Memory", this);
    memoButton = new QPushButton("Memo", this);
    maskButton = new QPushButton(this);
    // Being the default button, OK is what Enter presses.
    okButton->setDefault(true);
    memoryButton->setToolTip(" Enter Dorvane memory password ");
    memoButton->setToolTip(" Open Memo ");
    for (QLabel* label : {promptLabel, confirmLabel, passwordCountLabel, confirmCountLabel}) {
        // Plain text makes a prompt or count that contains markup characters show literally.
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::NoFrame);
    }
    passwordCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    confirmCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit* box : {passwordBox, confirmBox})
        box->setStyleSheet("lineedit-password-character: 42");  // "*"
    // A password is typed or pasted, never dropped: a dropped file would become its text.
    for (QLineEdit* box : {passwordBox, confirmBox}) box->setAcceptDrops(false);

    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    // Without the confirm row the prompt and box sit 360 twips lower (prompt at 600, box at 840
    // instead of 240 and 480). The prompt is 5055 - 1815 = 3240 wide, which leaves the counter its
    // place at the right.
    const bool newPassword = cells.PasswordAsked == PasswordAsk::New;
    const long passwordTop = newPassword ? 480 : 840;
    const long confirmTop = 1320;
    PlaceTwips(promptLabel, BoxLeft, newPassword ? 240 : 600, BoxWidth - CounterWidth, LabelHeight);
    PlaceTwips(passwordBox, BoxLeft, passwordTop, BoxWidth, BoxHeight);
    PlaceTwips(confirmLabel, BoxLeft, 1080, BoxWidth - CounterWidth, LabelHeight);
    PlaceTwips(confirmBox, BoxLeft, confirmTop, BoxWidth, BoxHeight);
    PlaceCounter(passwordCountLabel, passwordTop);
    PlaceCounter(confirmCountLabel, confirmTop);
    PlaceTwips(okButton, BoxLeft, ButtonTop, 1215, ButtonHeight);
    PlaceTwips(cancelButton, 1695, ButtonTop, 1215, ButtonHeight);
    PlaceTwips(maskButton, 3030, ButtonTop, 1095, ButtonHeight);
    PlaceTwips(memoryButton, 4245, ButtonTop, 555, ButtonHeight);
    PlaceTwips(memoButton, 4860, ButtonTop, 555, ButtonHeight);
    // The buttons are fitted before the prompt, and both need the geometry placed above.
    FitRightButtons();
    FitPrompt();
    confirmLabel->setVisible(newPassword);
    confirmBox->setVisible(newPassword);
    // Counters stay hidden until typing gives them text. Memory and Memo are hidden until Activate
    // decides on them.
    passwordCountLabel->hide();
    confirmCountLabel->hide();
    memoryButton->hide();
    memoButton->hide();

    connect(okButton, &QPushButton::clicked, this, &FormPassword::OnOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FormPassword::OnCancelClicked);
    connect(memoryButton, &QPushButton::clicked, this, &FormPassword::OnMemoryClicked);
    connect(memoButton, &QPushButton::clicked, this, &FormPassword::OnMemoClicked);
    connect(maskButton, &QPushButton::clicked, this, &FormPassword::OnMaskClicked);
    connect(passwordBox, &QLineEdit::textChanged, this, &FormPassword::OnPasswordChanged);
    connect(confirmBox, &QLineEdit::textChanged, this, &FormPassword::OnConfirmChanged);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {okButton, cancelButton, memoryButton, memoButton, maskButton})
        Hover->AddButton(button);
    // Labels are reset areas of the hover group, so pointing at them ends a button's hover colour.
    for (QLabel* label : {promptLabel, confirmLabel, passwordCountLabel, confirmCountLabel})
        Hover->AddResetArea(label);

    CapsUnlock();
    SetFormTopmost(PasswordFormCode, Topmost::On);
    StandAboveProgramWindows(this);
}

void FormPassword::FitRightButtons() {
    // Mask, Memory and Memo grow to their captions, keeping their gaps; the window widens by what
    // they then pass the boxes' right edge.
    int left = maskButton->x();
    // QRect::right() is x + width - 1, hence the extra 1: the result is the free pixels between
    // the buttons. In twips these gaps are 120 (mask ends at 4125, Memory starts at 4245) and 60
    // (Memory ends at 4800, Memo starts at 4860).
    const int gapAfterMask = memoryButton->x() - maskButton->geometry().right() - 1;
    const int gapAfterMemory = memoButton->x() - memoryButton->geometry().right() - 1;
    const auto fit = [&left](QPushButton* button, std::initializer_list<const char*> captions, int gap) {
        int width = button->width();
        // A button never shrinks, and the mask button takes the wider of its two captions so that
        // switching does not resize it.
        for (const char* caption : captions) width = std::max(width, CaptionWidth(button, caption));
        button->setGeometry(left, button->y(), width, button->height());
        left += width + gap;
    };
    fit(maskButton, {"Mask", "Unmask"}, gapAfterMask);
    fit(memoryButton, {"Memory"}, gapAfterMemory);
    fit(memoButton, {"Memo"}, 0);
    // In twips both Memo and the box end at 5415, so overrun is about what the fitting added. The
    // window widens only by that amount.
    const int overrun = memoButton->geometry().right() - passwordBox->geometry().right();
    if (overrun > 0) setFixedSize(width() + overrun, height());
}

void FormPassword::FitPrompt() {
    // A prompt wider than its place wraps, growing upwards into the free space above it.
    const QRect place = promptLabel->geometry();
    const QFontMetrics metrics(promptLabel->font());
    // A prompt that fits on one line keeps its single-line geometry with no wrapping.
    if (metrics.horizontalAdvance(prompt_) <= place.width()) return;
    promptLabel->setWordWrap(true);
    const int wrapped =
        metrics.boundingRect(QRect(0, 0, place.width(), 10000), Qt::TextWordWrap, prompt_).height();
    // The bottom edge stays where it was and the top moves up by the extra height, clamped at 0.
    // For example a 17-pixel place at y 20 wrapping to 51 pixels moves to y 0 with height 51.
    const int grown = std::max(place.height(), wrapped);
    promptLabel->setGeometry(place.x(), std::max(0, place.y() + place.height() - grown), place.width(),
                             grown);
}

void FormPassword::Activate() {
    const DialogExchange& cells = DialogOf(state_);
    const Look& look = LookOf(state_);
    // A zero coordinate counts as unset: the window moves to the main form's saved position only
    // when both values are non-zero.
    if (look.MainFormTop != 0 && look.MainFormLeft != 0)
        move(TwipsToPixels(look.MainFormLeft), TwipsToPixels(look.MainFormTop));
    setWindowTitle(WindowTitleText(cells.DialogCaption));

    PaintWindow(this, look.BackgroundColor);
    PaintControlBack(passwordBox, look.ControlBackColor);
    PaintControlBack(confirmBox, look.ControlBackColor);
    PaintButtonColor(okButton, look.ButtonFaceColor);
    PaintButtonColor(cancelButton, look.ButtonFaceColor);
    for (QLabel* label : {promptLabel, confirmLabel, passwordCountLabel, confirmCountLabel})
        PaintText(label, look.BackgroundTextColor);
    promptLabel->setText(prompt_);
    confirmLabel->setText("Confirm");

    // Memory is hidden first so a show from an earlier activation does not last when the slot has
    // been emptied since.
    memoryButton->hide();
    // Memo appears only when the caller allows it and the memo file is not known to be missing.
    const bool memoOffered = cells.MemoPickAllowed && !FileSurelyAbsent(PathsOf(state_).PasswordMemoFile);
    memoButton->setVisible(memoOffered);
    const SecretBytes* slot = RememberedSlot(MemoryOf(state_), cells.PasswordKind);
    // Memory is offered only for an existing password, and only when a non-empty one is remembered
    // for this password kind.
    if (!cells.PasswordIsNew && slot && !slot->empty()) memoryButton->show();

    // This runs on every activation, so the mask follows the saved setting again each time the
    // window is activated.
    PasswordMasked = SettingsOf(state_).MaskPasswords;
    ShowMask();
    passwordBox->setFocus();
}

void FormPassword::ShowMask() {
    const bool masked = PasswordMasked;
    maskButton->setText(masked ? "Unmask" : "Mask");
    maskButton->setToolTip(masked ? " Unmask password " : " Mask password ");
    for (QLineEdit* box : {passwordBox, confirmBox})
        box->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void FormPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void FormPassword::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Every activation, also the return from one of the dialog's own messages.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

void FormPassword::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // With no hidden text nothing is drawn beyond the dialog itself.
    if (HiddenText.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(ToQColor(LookOf(state_).BackgroundTextColor));
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, HiddenText);
}

void FormPassword::CountAndWarn(QLabel* counter, const QLineEdit* changed, const QLineEdit* other) {
    // The length counts code points rather than UTF-16 units, so a character outside the basic
    // plane counts once.
    const std::size_t length = BoxText(changed).size();
    const std::string count = EnterCountText(static_cast<long>(length));
    counter->setText(QString::fromLatin1(count));
    // EnterCountText may return an empty string, and the counter is then hidden.
    counter->setVisible(!count.empty());
    // Both lengths go to CaptionAfterTyping. The title changes only when it returns a caption, and
    // otherwise keeps its current text.
    const std::optional<std::string> caption =
        CaptionAfterTyping(DialogOf(state_).DialogCaption, length, BoxText(other).size());
    if (caption) setWindowTitle(WindowTitleText(*caption));
    ui_.LetEventsRun();
}

void FormPassword::OnPasswordChanged() {
    CountAndWarn(passwordCountLabel, passwordBox, confirmBox);
}

void FormPassword::OnConfirmChanged() {
    // In the single-box layout the hidden confirm box gets no counter.
    if (DialogOf(state_).PasswordAsked == PasswordAsk::New)
        CountAndWarn(confirmCountLabel, confirmBox, passwordBox);
}

void FormPassword::OnOkClicked() {
    // The form stays disabled while PasswordOk runs with the UI so no click or keystroke reaches
    // it in the middle. The two BoxText temporaries are wiped once the call returns.
    DisableFormPassword();
    const PasswordOkResult result = PasswordOk(state_, ui_, BoxText(passwordBox), BoxText(confirmBox));
    EnableFormPassword();
    switch (result.Verdict) {
        case PasswordOkVerdict::Accepted:
            accept();
            return;
        case PasswordOkVerdict::HiddenMessage:
            // The dialog stays open, and update() schedules paintEvent to draw the text.
            HiddenText = BytesToQString(result.HiddenText);
            update();
            return;
        case PasswordOkVerdict::Refused:
            // A refusal keeps the typed text unless the result asks for the boxes to be cleared.
            if (result.ClearBoxes) {
                passwordBox->clear();
                confirmBox->clear();
            }
            return;
    }
}

void FormPassword::OnCancelClicked() {
    reject();
}

void FormPassword::OnMemoryClicked() {
    // With no remembered slot the boxes are left as they are, and focus still goes back to the
    // password box.
    if (const SecretBytes* slot = RememberedSlot(MemoryOf(state_), DialogOf(state_).PasswordKind))
        SetBothBoxes(*slot);
    passwordBox->setFocus();
}

void FormPassword::OnMemoClicked() {
    passwordBox->setFocus();
    // Focus moves and pending events run before the picker, which may fill both boxes through
    // SetBothBoxes.
    ui_.LetEventsRun();
    wiring_.PickFromMemo(*this, state_, ui_);
}

void FormPassword::OnMaskClicked() {
    // The toggle changes only this dialog. The saved setting is not written.
    PasswordMasked = !PasswordMasked;
    ShowMask();
    ui_.LetEventsRun();
    passwordBox->setFocus();
}

void FormPassword::SetBothBoxes(std::string_view password) {
    // Each setText fires textChanged, so the counters and title follow the filled text.
    passwordBox->setText(BytesToQString(password));
    confirmBox->setText(BytesToQString(password));
}

void FormPassword::EnableFormPassword() {
    setEnabled(true);
}

void FormPassword::DisableFormPassword() {
    setEnabled(false);
}

void FormPassword::CapsUnlock() {
    ::dorvane::CapsUnlock();
}

void FormPassword::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormPassword::done(int result) {
    // Cancel, Escape and the close box all end here: the answer is Cancel, never the key set an
    // earlier use of the dialog left behind.
    if (result != QDialog::Accepted) ClearKeyMaterial(KeysOf(state_));
    // This pairs with the Topmost::On set in the constructor, whichever way the dialog ends.
    SetFormTopmost(PasswordFormCode, Topmost::Off);
    QDialog::done(result);
}

bool ShowPasswordDialog(State& state, Ui& ui, const Wiring& wiring) {
    FormPassword form(state, ui, wiring);
    // The form lives on the stack for the length of exec(), which returns only after done() has
    // run.
    return form.exec() == QDialog::Accepted;
}

}  // namespace dorvane

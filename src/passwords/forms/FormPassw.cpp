/*
 * Builds the modal password dialog from state_.Dialog: one password box, or a box and a Confirm
 * box when EncryptionAction is 1, with OK, Cancel, Mask, Memory and Memo buttons. The layout is
 * fixed once in the constructor; the caption, colours, the Memory and Memo buttons and masking are
 * set again by Activate on every show and every activation. Each edit updates a length counter and
 * possibly the caption through CountAndWarn, and OK passes both boxes' texts to PasswordOk and
 * acts on its verdict. Box texts are read through BoxText, which wipes its copy when it goes, and
 * done clears the key material whenever the dialog ends without being accepted.
 */
#include "passwords/forms/FormPassw.h"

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
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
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
// Labels are narrowed by the counter's width so a prompt and its counter never overlap: 5055 -
// 1815 = 3240 twips.
constexpr long CounterWidth = 1815;
constexpr long CounterGap = 35;
constexpr long ButtonTop = 2400;
constexpr long ButtonHeight = 390;

// A box's text as code points, overwritten (its short buffer too) when it is let go.
class BoxText {
  public:
    // The text is copied out as UTF-32, so size() counts code points rather than bytes or UTF-16
    // units.
    explicit BoxText(const QLineEdit* box) : text_(box->text().toStdU32String()) {}
    BoxText(const BoxText&) = delete;
    BoxText& operator=(const BoxText&) = delete;
    ~BoxText() {
        // Resizing to the capacity lets the wipe cover the whole buffer, including the unused tail
        // and the string's inline short buffer; explicit_bzero is not removed as a dead store.
        text_.resize(text_.capacity());
        explicit_bzero(text_.data(), text_.size() * sizeof(char32_t));
    }
    // The conversion lets a BoxText be passed where a view is wanted, and the view stays valid
    // only while the BoxText lives.
    operator std::u32string_view() const { return text_; }  // NOLINT: read where a view is taken
    std::size_t size() const { return text_.size(); }

  private:
    std::u32string text_;
};

// Counters sit right-aligned just above their box.
void PlaceCounter(QLabel* counter, long boxTop) {
    // For a box at 1320, the counter sits at x = 360 + 5055 - 1815 = 3600 and y = 1320 - 255 - 35
    // = 1030.
    PlaceTwips(counter, BoxLeft + BoxWidth - CounterWidth, boxTop - LabelHeight - CounterGap, CounterWidth,
               LabelHeight);
}

}  // namespace

FormPassw::FormPassw(State& state, Ui& ui, const Wiring& wiring, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), wiring_(wiring) {
    setObjectName("FormPassw");
    setModal(true);
    const DialogExchange& cells = state_.Dialog;
    const Look& look = state_.Look;

    prompt_ = BytesToQString(cells.PasswordPrompt);
    Label1 = new QLabel(this);
    Text1 = new QLineEdit(this);
    Label2 = new QLabel(this);
    Text2 = new QLineEdit(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    Command1 = new QPushButton("OK", this);
    Command2 = new QPushButton("Cancel", this);
    Command3 = new QPushButton("Memory", this);
    Command4 = new QPushButton("Memo", this);
    Command5 = new QPushButton(this);
    // Enter clicks OK.
    Command1->setDefault(true);
    Command3->setToolTip(" Enter Dorvane memory password ");
    Command4->setToolTip(" Open Memo ");
    for (QLabel* label : {Label1, Label2, Label3, Label4}) {
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::NoFrame);
    }
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit* box : {Text1, Text2}) box->setStyleSheet("lineedit-password-character: 42");  // "*"
    // A password is typed or pasted, never dropped: a dropped file would become its text.
    for (QLineEdit* box : {Text1, Text2}) box->setAcceptDrops(false);

    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    // With a confirm box the first box moves up from 840 to 480 to leave room; its label stays 240
    // twips above it.
    const bool newPassword = cells.EncryptionAction == 1;
    const long text1Top = newPassword ? 480 : 840;
    const long text2Top = 1320;
    PlaceTwips(Label1, BoxLeft, newPassword ? 240 : 600, BoxWidth - CounterWidth, LabelHeight);
    PlaceTwips(Text1, BoxLeft, text1Top, BoxWidth, BoxHeight);
    PlaceTwips(Label2, BoxLeft, 1080, BoxWidth - CounterWidth, LabelHeight);
    PlaceTwips(Text2, BoxLeft, text2Top, BoxWidth, BoxHeight);
    PlaceCounter(Label3, text1Top);
    PlaceCounter(Label4, text2Top);
    PlaceTwips(Command1, BoxLeft, ButtonTop, 1215, ButtonHeight);
    PlaceTwips(Command2, 1695, ButtonTop, 1215, ButtonHeight);
    PlaceTwips(Command5, 3030, ButtonTop, 1095, ButtonHeight);
    PlaceTwips(Command3, 4245, ButtonTop, 555, ButtonHeight);
    PlaceTwips(Command4, 4860, ButtonTop, 555, ButtonHeight);
    FitRightButtons();
    FitPrompt();
    Label2->setVisible(newPassword);
    Text2->setVisible(newPassword);
    // The counters and the Memory and Memo buttons start hidden; CountAndWarn and Activate decide
    // when they show.
    Label3->hide();
    Label4->hide();
    Command3->hide();
    Command4->hide();

    connect(Command1, &QPushButton::clicked, this, &FormPassw::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormPassw::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormPassw::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FormPassw::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FormPassw::Command5_Click);
    // textChanged also fires for setText and clear, so SetBothBoxes and a refused OK update the
    // counters too.
    connect(Text1, &QLineEdit::textChanged, this, &FormPassw::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &FormPassw::Text2_Change);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {Command1, Command2, Command3, Command4, Command5}) Hover->AddButton(button);
    for (QLabel* label : {Label1, Label2, Label3, Label4}) Hover->AddResetArea(label);

    CapsUnlock();
    SetFormTopmost(PasswordFormCode, -1);
}

// The gaps are measured before any button is resized; geometry().right() is x + width - 1, which
// is why 1 is taken off.
void FormPassw::FitRightButtons() {
    // Mask, Memory and Memo grow to their captions, keeping their gaps; the window widens by what
    // they then pass the boxes' right edge.
    int left = Command5->x();
    const int gapAfterMask = Command3->x() - Command5->geometry().right() - 1;
    const int gapAfterMemory = Command4->x() - Command3->geometry().right() - 1;
    const auto fit = [&left](QPushButton* button, std::initializer_list<const char*> captions, int gap) {
        int width = button->width();
        // The widest caption wins, so Mask and Unmask both fit and toggling never resizes the
        // button.
        for (const char* caption : captions) width = std::max(width, CaptionWidth(button, caption));
        button->setGeometry(left, button->y(), width, button->height());
        left += width + gap;
    };
    fit(Command5, {"Mask", "Unmask"}, gapAfterMask);
    fit(Command3, {"Memory"}, gapAfterMemory);
    fit(Command4, {"Memo"}, 0);
    // The window widens only by the amount Memo's right edge passes the password box's right edge.
    const int overrun = Command4->geometry().right() - Text1->geometry().right();
    if (overrun > 0) setFixedSize(width() + overrun, height());
}

void FormPassw::FitPrompt() {
    // A prompt wider than its place wraps, growing upwards into the free space above it.
    const QRect place = Label1->geometry();
    const QFontMetrics metrics(Label1->font());
    if (metrics.horizontalAdvance(prompt_) <= place.width()) return;
    Label1->setWordWrap(true);
    // The text is wrapped in a rect 10000 pixels high so its height is not cut off. The label then
    // keeps its bottom edge: at y 600 and height 255, a 510-high wrap moves its top to 345, never
    // above 0.
    const int wrapped =
        metrics.boundingRect(QRect(0, 0, place.width(), 10000), Qt::TextWordWrap, prompt_).height();
    const int grown = std::max(place.height(), wrapped);
    Label1->setGeometry(place.x(), std::max(0, place.y() + place.height() - grown), place.width(), grown);
}

void FormPassw::Activate() {
    const DialogExchange& cells = state_.Dialog;
    const Look& look = state_.Look;
    // The main window's stored position is used only when both its top and its left are nonzero.
    if (look.MainFormTop != 0 && look.MainFormLeft != 0)
        move(TwipsToPixels(look.MainFormLeft), TwipsToPixels(look.MainFormTop));
    setWindowTitle(BytesToQString(cells.DialogCaption));

    PaintWindow(this, look.BackgroundColor);
    PaintControlBack(Text1, look.ControlBackColor);
    PaintControlBack(Text2, look.ControlBackColor);
    PaintButtonColor(Command1, look.ButtonFaceColor);
    PaintButtonColor(Command2, look.ButtonFaceColor);
    for (QLabel* label : {Label1, Label2, Label3, Label4}) PaintText(label, look.BackgroundTextColor);
    Label1->setText(prompt_);
    Label2->setText("Confirm");

    Command3->hide();
    // Memo is offered only when a picker is wired in, the dialog allows picking, and the memo file
    // exists.
    const bool memoOffered =
        wiring_.PickFromMemo && cells.MemoPickAllowed != 0 && FileExists(state_.Paths.PasswordMemoFile) != 0;
    Command4->setVisible(memoOffered);
    const SecretBytes* slot = RememberedSlot(state_.Memory, cells.PasswordKind);
    // Memory appears only when the password is not new and a nonempty password is remembered for
    // this kind.
    if (cells.PasswordIsNew == 0 && slot && !slot->empty()) Command3->show();

    // Masking is taken again from the setting, so a Mask toggle lasts only until the next
    // activation.
    PasswordMasked = state_.Settings.MaskPasswords != 0 ? 1 : 0;
    ShowMask();
    Text1->setFocus();
}

void FormPassw::ShowMask() {
    const bool masked = PasswordMasked == 1;
    Command5->setText(masked ? "Unmask" : "Mask");
    Command5->setToolTip(masked ? " Unmask password " : " Mask password ");
    for (QLineEdit* box : {Text1, Text2}) box->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void FormPassw::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void FormPassw::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Every activation, also the return from one of the dialog's own messages.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

void FormPassw::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // HiddenText is set only by a HiddenMessage verdict, and it is drawn at the window's top left
    // in the background text colour.
    if (HiddenText.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(ToQColor(state_.Look.BackgroundTextColor));
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, HiddenText);
}

void FormPassw::CountAndWarn(QLabel* counter, const QLineEdit* changed, const QLineEdit* other) {
    const std::size_t length = BoxText(changed).size();
    const std::string count = EnterCountText(static_cast<long>(length));
    counter->setText(QString::fromLatin1(count));
    counter->setVisible(!count.empty());
    // Lengths are in code points, so an emoji counts as one; with no new caption the title stays
    // as it is.
    const std::optional<std::string> caption =
        CaptionAfterTyping(state_.Dialog.DialogCaption, length, BoxText(other).size());
    if (caption) setWindowTitle(BytesToQString(*caption));
    ui_.LetEventsRun();
}

void FormPassw::Text1_Change() {
    CountAndWarn(Label3, Text1, Text2);
}

void FormPassw::Text2_Change() {
    // Without a confirm box its counter would have nothing to count.
    if (state_.Dialog.EncryptionAction == 1) CountAndWarn(Label4, Text2, Text1);
}

void FormPassw::Command1_Click() {
    // The window is disabled while PasswordOk runs, so no second click or edit gets in. The
    // BoxText temporaries live until the end of the statement, and their wiped buffers outlast the
    // views PasswordOk receives.
    DeEnableFormPassw();
    const PasswordOkResult result = PasswordOk(state_, ui_, BoxText(Text1), BoxText(Text2));
    EnableFormPassw();
    switch (result.Verdict) {
        case PasswordOkVerdict::Accepted:
            accept();
            return;
        case PasswordOkVerdict::HiddenMessage:
            HiddenText = BytesToQString(result.HiddenText);
            update();
            return;
        case PasswordOkVerdict::Refused:
            // A refusal leaves the boxes as typed unless PasswordOk asks for them to be cleared.
            if (result.ClearBoxes) {
                Text1->clear();
                Text2->clear();
            }
            return;
    }
}

void FormPassw::Command2_Click() {
    reject();
}

void FormPassw::Command3_Click() {
    // The remembered password fills both boxes, so it also passes the confirm check; without a
    // remembered slot the boxes stay as they are.
    if (const SecretBytes* slot = RememberedSlot(state_.Memory, state_.Dialog.PasswordKind))
        SetBothBoxes(*slot);
    Text1->setFocus();
}

void FormPassw::Command4_Click() {
    Text1->setFocus();
    ui_.LetEventsRun();
    // The picker runs against this dialog and may fill its boxes through SetBothBoxes.
    if (wiring_.PickFromMemo) wiring_.PickFromMemo(*this, state_, ui_);
}

void FormPassw::Command5_Click() {
    // PasswordMasked is kept as 1 or 0 rather than a bool.
    PasswordMasked = PasswordMasked == 1 ? 0 : 1;
    ShowMask();
    ui_.LetEventsRun();
    Text1->setFocus();
}

void FormPassw::SetBothBoxes(std::string_view password) {
    Text1->setText(BytesToQString(password));
    Text2->setText(BytesToQString(password));
}

void FormPassw::EnableFormPassw() {
    setEnabled(true);
}

void FormPassw::DeEnableFormPassw() {
    setEnabled(false);
}

void FormPassw::CapsUnlock() {
    ::dorvane::CapsUnlock();
}

void FormPassw::CommandsOff() {
    Hover->ResetAll();
}

void FormPassw::done(int result) {
    // Cancel, Escape and the close box all end here: the answer is Cancel, never the key set an
    // earlier use of the dialog left behind.
    if (result != QDialog::Accepted) ClearKeyMaterial(state_.Keys);
    // The dialog stops standing on top whatever the result.
    SetFormTopmost(PasswordFormCode, 0);
    QDialog::done(result);
}

bool ShowPasswordDialog(State& state, Ui& ui, const Wiring& wiring) {
    FormPassw form(state, ui, wiring);
    // Only OK's Accepted verdict gives true; Cancel, Escape and the close box give false.
    return form.exec() == QDialog::Accepted;
}

}  // namespace dorvane

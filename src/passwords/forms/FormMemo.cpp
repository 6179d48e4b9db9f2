#include "passwords/forms/FormMemo.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "core/DialogRules.h"
#include "core/Messages.h"
#include "core/Text.h"
#include "core/forms/SecretText.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoWindowRules.h"
#include "passwords/MemoryRules.h"
#include "passwords/MemoryTransfer.h"
#include "passwords/forms/FormChoose5.h"

namespace dorvane {

namespace {

constexpr int MemoFormCode = 23;
constexpr long ClientWidth = 6600;
constexpr long ClientHeight = 4200;
constexpr long BoxHeight = 330;
constexpr long SmallButton = 375;
constexpr long ButtonHeight = 360;
constexpr const char* CopiedMessage = "\n\nCOPY TO CLIPBOARD:  OK !";
constexpr const char* PastedMessage = "\n\nPASTE FROM CLIPBOARD:  OK !";
constexpr const char* NoTextMessage = "\n\nWARNING: THE CLIPBOARD DOESN'T CONTAIN TEXT !";
constexpr const char* RandomPrompt =
    "Enter number of characters of random password to create  (range: 1-256)";

enum Field { PasswordField = 0, AccountField = 1, DescriptionField = 2 };

// The pictures of the copy and paste buttons: two sheets, and a clipboard with a sheet on it.
QPixmap ButtonPicture(bool paste) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(40, 40, 40));
    if (paste) {
        p.setBrush(QColor(190, 150, 90));
        p.drawRect(2, 2, 11, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 5, 7, 8);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(5, 1, 5, 2);
    } else {
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 8, 10);
        p.drawRect(6, 5, 8, 10);
    }
    return picture;
}

SecretBytes BoxBytes(const QLineEdit* box) {
    SecretBytes bytes;
    QStringToBytes(box->text(), bytes);  // the validator lets in only characters that have a byte
    return bytes;
}

}  // namespace

FormMemo::FormMemo(State& state, Ui& ui, const Wiring& wiring, MemoHost& host, MemoWindowSession session,
                   QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), wiring_(wiring), host_(host), session_(std::move(session)) {
    setObjectName("FormMemo");
    setWindowTitle("Password Memo");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(session_.MemoCaller == 2);
    BuildControls();

    // Set up once: the window keeps its record and its edits when it is minimised and restored.
    const bool picker = session_.MemoCaller == 2;
    const Look& look = state_.Look;
    PaintWindow(this, look.BackgroundColor);
    PaintWindow(Frame1, look.BackgroundColor);
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6})
        PaintText(label, look.BackgroundTextColor);
    for (QPushButton* button : {Command1, Command2, Command4, Command7})
        PaintButtonColor(button, look.ButtonFaceColor);
    for (QPushButton* button : Command3) PaintButtonColor(button, look.ButtonFaceColor);
    for (QPushButton* button : Command5) PaintButtonColor(button, look.ButtonFaceColor);
    PlaceTwips(Command6, -1000, -1000, 255, 255);

    for (QLineEdit* box : {Text1, Text2, Text3}) box->setEnabled(!picker);
    if (picker) {
        PlaceTwips(Command2, 4920, 705, 1095, ButtonHeight);
        PlaceTwips(Command3[0], 3720, 705, 975, ButtonHeight);
        Command4->hide();
        Command7->hide();
        Command3[1]->hide();
        Command3[2]->hide();
        for (QPushButton* button : Command5) button->hide();
        MemoCopyAll->setEnabled(false);
    }

    PasswordMasked = state_.Settings.MaskPasswords != 0 ? 1 : 0;
    ShowMask();
    Label6->hide();
    CurrentRecord = 0;
    Label4->setText("1.");

    // Only the menu's window locks the program's other ways in; the picker runs over a dialog.
    if (!picker) {
        if (state_.Dialog.MemoMenuSource == 1) host_.HideMainWindow();
        host_.DisableTrayMenus();
    }
    RecordDisplay();
    MemoHelp->setEnabled(static_cast<bool>(wiring_.ShowHelp));

    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, &FormMemo::Timer2_Timer);
    Timer2.start();
    SetFormTopmost(MemoFormCode, -1);
}

FormMemo::~FormMemo() {
    ClearBoxes();
}

void FormMemo::ClearBoxes() {
    for (QLineEdit* box : {Text1, Text2, Text3, Text4}) heldTexts_.ClearBox(box);
}

void FormMemo::SetBoxText(QLineEdit* box, std::string_view bytes) {
    heldTexts_.Hold(box);
    box->setText(BytesToQString(bytes));
    heldTexts_.Sweep();
}

void FormMemo::AdoptHost(std::unique_ptr<MemoHost> host) {
    ownedHost_ = std::move(host);
}

void FormMemo::BuildControls() {
    MenuBar = new QMenuBar(this);
    QMenu* file = MenuBar->addMenu("&File");
    MemoCopyAll = file->addAction("&Copy all to clipboard");
    MemoExit = file->addAction("E&xit");
    MemoHelp = MenuBar->addAction("&Help");
    const int menuHeight = MenuBar->sizeHint().height();

    Client = new QWidget(this);
    setFixedSize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight) + menuHeight);
    MenuBar->setGeometry(0, 0, width(), menuHeight);
    Client->setGeometry(0, menuHeight, width(), height() - menuHeight);

    Frame1 = new QFrame(Client);
    Frame1->setFrameShape(QFrame::Box);
    PlaceTwips(Frame1, 120, 120, 6360, 2820);

    auto label = [](QWidget* parent, const char* text) {
        auto* l = new QLabel(text, parent);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    Label4 = label(Frame1, "1.");
    Label1 = label(Frame1, "Password");
    Label6 = label(Frame1, "");
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = label(Frame1, "Account / ID / UserName (optional)");
    Label3 = label(Frame1, "Description (optional)");
    Label5 = label(Client, "Search");
    PlaceTwips(Label4, 240, 150, 600, 255);
    PlaceTwips(Label1, 240, 450, 1500, 255);
    PlaceTwips(Label6, 1800, 450, 1800, 255);
    PlaceTwips(Label2, 240, 1170, 4500, 255);
    PlaceTwips(Label3, 240, 1890, 4500, 255);
    PlaceTwips(Label5, 240, 3150, 800, 255);

    Text1 = new QLineEdit(Frame1);
    Text2 = new QLineEdit(Frame1);
    Text3 = new QLineEdit(Frame1);
    Text4 = new QLineEdit(Client);
    Text1->setStyleSheet("lineedit-password-character: 42");  // "*"
    // A password is typed or pasted, never dropped: a dropped file would become its text.
    Text1->setAcceptDrops(false);
    PlaceTwips(Text1, 240, 720, 3360, BoxHeight);
    PlaceTwips(Text2, 240, 1440, 4575, BoxHeight);
    PlaceTwips(Text3, 240, 2160, 4575, BoxHeight);
    PlaceTwips(Text4, 1080, 3120, 2400, BoxHeight);
    for (QLineEdit* box : {Text1, Text2, Text3, Text4}) {
        box->setValidator(new Windows1252Validator(box));
        // A character without a byte in the program's code page is refused, never replaced.
        connect(box, &QLineEdit::inputRejected, this, [] { FormBeep(); });
        PaintControlBack(box, state_.Look.ControlBackColor);
    }
    Text4->installEventFilter(this);
    for (QLineEdit* box : {Text1, Text2, Text3}) {
        box->installEventFilter(this);
        // The file keeps no more of a field: the user sees the limit while typing.
        box->setMaxLength(static_cast<int>(MemoFieldLimit));
    }

    VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
    VScroll1->setRange(0, MemoRecords::Count - 1);
    VScroll1->setPageStep(8);
    PlaceTwips(VScroll1, 5940, 240, 300, 2400);

    Command1 = new QPushButton("Cancel", Client);
    Command2 = new QPushButton(Frame1);
    Command4 = new QPushButton("OK", Client);
    Command4->setToolTip(" Update Memo and Exit ");
    Command6 = new QPushButton(Client);
    Command7 = new QPushButton("Randomize", Client);
    Command7->setToolTip(" Randomize password ");
    PlaceTwips(Command2, 3720, 705, 1095, ButtonHeight);
    PlaceTwips(Command7, 240, 3660, 1335, 390);
    PlaceTwips(Command4, 3720, 3660, 1215, 390);
    PlaceTwips(Command1, 5040, 3660, 1215, 390);

    static constexpr const char* copyTips[] = {" Copy password ", " Copy account to clipboard ",
                                               " Copy description to clipboard "};
    static constexpr const char* pasteTips[] = {" Paste password ", " Paste account from clipboard ",
                                                " Paste description from clipboard "};
    const QIcon copyPicture(ButtonPicture(false));
    const QIcon pastePicture(ButtonPicture(true));
    static constexpr long rowTops[] = {705, 1425, 2145};
    for (int i = 0; i < 3; ++i) {
        auto* copy = new QPushButton(Frame1);
        auto* paste = new QPushButton(Frame1);
        copy->setIcon(copyPicture);
        paste->setIcon(pastePicture);
        copy->setToolTip(copyTips[i]);
        paste->setToolTip(pasteTips[i]);
        copy->setObjectName(QString("Command3_%1").arg(i));
        paste->setObjectName(QString("Command5_%1").arg(i));
        PlaceTwips(copy, 4920, rowTops[i], SmallButton, ButtonHeight);
        PlaceTwips(paste, 5340, rowTops[i], SmallButton, ButtonHeight);
        Command3[static_cast<std::size_t>(i)] = copy;
        Command5[static_cast<std::size_t>(i)] = paste;
        connect(copy, &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(paste, &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    }
    for (QPushButton* button : {Command1, Command2, Command4, Command6, Command7})
        button->setAutoDefault(false);
    for (QPushButton* button : Command3) button->setAutoDefault(false);
    for (QPushButton* button : Command5) button->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, &FormMemo::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormMemo::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &FormMemo::Command4_Click);
    connect(Command7, &QPushButton::clicked, this, &FormMemo::Command7_Click);
    connect(MemoCopyAll, &QAction::triggered, this, &FormMemo::MemoCopyAll_Click);
    connect(MemoExit, &QAction::triggered, this, &FormMemo::MemoExit_Click);
    connect(MemoHelp, &QAction::triggered, this, &FormMemo::MemoHelp_Click);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text_Change(PasswordField); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text_Change(AccountField); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text_Change(DescriptionField); });
    connect(Text4, &QLineEdit::textChanged, this, &FormMemo::Text4_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FormMemo::VScroll1_Change);

    const Look& look = state_.Look;
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {Command1, Command2, Command4, Command7}) Hover->AddButton(button);
    for (QPushButton* button : Command3) Hover->AddButton(button);
    for (QPushButton* button : Command5) Hover->AddButton(button);
    for (QWidget* area : std::initializer_list<QWidget*>{Client, Frame1, Label1, Label2, Label3, Label4,
                                                         Label5, Label6, Text1, Text2, Text3, Text4})
        Hover->AddResetArea(area);
}

SecretBytes* FormMemo::FieldOfBox(int field) {
    const auto at = static_cast<std::size_t>(CurrentRecord);
    switch (field) {
        case PasswordField:
            return &state_.Memo.MemoPasswords[at];
        case AccountField:
            return &state_.Memo.MemoAccounts[at];
        default:
            return &state_.Memo.MemoDescriptions[at];
    }
}

void FormMemo::RecordDisplay() {
    QLineEdit* const boxes[] = {Text1, Text2, Text3};
    for (int field = 0; field < 3; ++field) {
        // Compared as bytes: this runs every second, and a text made for the comparison would be
        // one more copy of the record in freed memory each time.
        const std::string_view shown = LTrim(*FieldOfBox(field));
        if (BoxBytes(boxes[field]) != shown) SetBoxText(boxes[field], shown);
    }
    const int copyButtons = session_.MemoCaller == 2 ? 1 : 3;
    for (int i = 0; i < copyButtons; ++i) {
        const bool on = !TrimView(*FieldOfBox(i)).empty();
        if (CopyButtonOn[static_cast<std::size_t>(i)] != (on ? 1 : 0)) SwitchIconsCommand3(i);
    }
    const bool clipboardText = clipboard_.HasText();
    const Memory& m = state_.Memory;
    const bool anySlot = !m.RememberedFilePassword.empty() || !m.RememberedFolderPassword.empty() ||
                         !m.RememberedManagerPassword.empty();
    const bool pasteOn[] = {clipboardText || anySlot, clipboardText, clipboardText};
    for (int i = 0; i < 3; ++i)
        if (PasteButtonOn[static_cast<std::size_t>(i)] != (pasteOn[i] ? 1 : 0)) SwitchIconsCommand5(i);
}

void FormMemo::SwitchIconsCommand3(int index) {
    const auto at = static_cast<std::size_t>(index);
    CopyButtonOn[at] = CopyButtonOn[at] == 1 ? 0 : 1;
    Command3[at]->setEnabled(CopyButtonOn[at] == 1);
    ui_.LetEventsRun();
}

void FormMemo::SwitchIconsCommand5(int index) {
    const auto at = static_cast<std::size_t>(index);
    PasteButtonOn[at] = PasteButtonOn[at] == 1 ? 0 : 1;
    Command5[at]->setEnabled(PasteButtonOn[at] == 1);
    ui_.LetEventsRun();
}

void FormMemo::CommandsOff() {
    Hover->ResetAll();
}

void FormMemo::ShowMask() {
    const bool masked = PasswordMasked == 1;
    heldTexts_.Hold(Text1);  // unmasked, the box showed its own copy of the password
    Text1->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    heldTexts_.Sweep();
    Command2->setText(masked ? "Unmask" : "Mask");
    Command2->setToolTip(masked ? " Unmask password " : " Mask password ");
}

void FormMemo::FocusHome() {
    if (session_.MemoCaller == 1)
        Text1->setFocus();
    else
        Command6->setFocus();
}

void FormMemo::HideForMessage() {
    hide();
}

void FormMemo::ShowAgain() {
    show();
    raise();
    activateWindow();
}

void FormMemo::Text_Change(int field) {
    heldTexts_.Sweep();
    SecretBytes* target = FieldOfBox(field);
    *target = BoxBytes(field == PasswordField ? Text1 : field == AccountField ? Text2 : Text3);
    RecordDisplay();
    if (field == PasswordField) {
        const std::string count = EnterCountText(Text1->text().size());
        Label6->setText(QString::fromLatin1(count));
        Label6->setVisible(!count.empty());
    }
}

void FormMemo::VScroll1_Change(int value) {
    CurrentRecord = value;
    Label4->setText(QString::number(value + 1) + ".");
    RecordDisplay();
}

void FormMemo::Text4_Change() {
    heldTexts_.Sweep();
    if (const std::optional<int> found = FindRecord(state_.Memo, BoxBytes(Text4))) VScroll1->setValue(*found);
}

void FormMemo::Timer2_Timer() {
    RecordDisplay();
    ui_.LetEventsRun();
}

void FormMemo::Command2_Click() {
    PasswordMasked = PasswordMasked == 1 ? 0 : 1;
    ShowMask();
    ui_.LetEventsRun();
    FocusHome();
}

void FormMemo::Command3_Click(int index) {
    const SecretBytes field(TrimView(*FieldOfBox(index)));
    if (field.empty()) return;
    DialogExchange& cells = state_.Dialog;
    if (index == PasswordField && session_.MemoCaller == 2) {
        // The hand-off: the password dialog takes it from here.
        cells.MemoryTransferText = field;
        accept();
        return;
    }
    if (index == PasswordField) {
        HideForMessage();
        cells.MemoryTransferText = field;
        cells.MemoryTransferMode = TransferCopy;
        ShowMemoryTransfer(state_, ui_, clipboard_, host_.Display());
        ShowAgain();
        const SecretBytes answer = std::move(cells.MemoryTransferText);
        cells.MemoryTransferText.clear();
        if (answer.empty()) {
            close();  // the password went into memory, or CANCEL
        } else if (answer == MemoClipboardDone) {
            showMinimized();
        }
        return;
    }
    ui_.Beep();
    clipboard_.SetSecretText(field);
    HideForMessage();
    ShowMessage(state_, ui_, CopiedMessage);
    if (session_.MemoCaller == 1) {
        showMinimized();
        ui_.LetEventsRun();
    } else {
        accept();
    }
}

void FormMemo::Command5_Click(int index) {
    DialogExchange& cells = state_.Dialog;
    if (index == PasswordField) {
        if (PasteButtonOn[0] != 1) return;
        cells.MemoryTransferText.clear();
        HideForMessage();
        cells.MemoryTransferMode = TransferPaste;
        ShowMemoryTransfer(state_, ui_, clipboard_, host_.Display());
        ShowAgain();
        if (!cells.MemoryTransferText.empty()) {
            session_.MemoModified = -1;
            SetBoxText(Text1, cells.MemoryTransferText);
        }
        cells.MemoryTransferText.clear();
        return;
    }
    if (!clipboard_.HasText()) return;
    const std::optional<SecretBytes> pasted = clipboard_.Text();
    if (!pasted) {
        ui_.Beep();
        return;
    }
    const SecretBytes text = ClipboardPasteText(*pasted);
    HideForMessage();
    if (!text.empty()) {
        session_.MemoModified = -1;
        SetBoxText(index == AccountField ? Text2 : Text3, text);
        ShowMessage(state_, ui_, PastedMessage);
    } else {
        ShowMessage(state_, ui_, NoTextMessage);
    }
    ShowAgain();
}

void FormMemo::Command7_Click() {
    DialogExchange& cells = state_.Dialog;
    cells.EnterInitialText.clear();
    cells.EnterPrompt = RandomPrompt;
    cells.EnterMode = 1;
    ui_.LetEventsRun();
    HideForMessage();
    ui_.ShowEnterForm(cells);
    ShowAgain();
    if (cells.EnterText.empty()) return;
    const std::optional<int> length = RandomPasswordLength(cells.EnterText);
    if (!length) {
        ui_.Beep();
        return;
    }
    SetBoxText(Text1, RandomMemoPassword(*length));
    session_.MemoModified = -1;
    ui_.LetEventsRun();
}

void FormMemo::MemoCopyAll_Click() {
    const SecretBytes text = CopyAllText(state_.Memo);
    if (text.empty()) return;
    clipboard_.SetSecretText(text);
    ui_.Beep();
    HideForMessage();
    ShowMessage(state_, ui_, CopiedMessage);
    if (session_.MemoCaller == 1)
        ShowAgain();
    else
        accept();
    ui_.LetEventsRun();
}

void FormMemo::MemoHelp_Click() {
    if (!wiring_.ShowHelp) return;
    const bool fromMenu = session_.MemoCaller == 1;
    if (fromMenu) HideForMessage();
    FillMemoHelp(state_.Help, session_.MemoCaller);
    wiring_.ShowHelp(state_, ui_);
    if (fromMenu) ShowAgain();
}

void FormMemo::Command1_Click() {
    MemoCancel(state_, ui_, session_);
    close();
}

void FormMemo::Command4_Click() {
    close();
}

void FormMemo::MemoExit_Click() {
    close();
}

void FormMemo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Home once only: a window the user comes back to gives the focus back to the box that had it
    // (Qt does that on activation), so typing never lands unseen in the masked password.
    if (focusedHome_) return;
    focusedHome_ = true;
    FocusHome();
}

bool FormMemo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool recordBox = watched == Text1 || watched == Text2 || watched == Text3;
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && recordBox)
        session_.MemoModified = -1;
    // What the user does to a box may replace its texts: they are held until it has.
    if ((recordBox || watched == Text4) && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                                            type == QEvent::InputMethod || type == QEvent::Drop))
        heldTexts_.Hold(static_cast<QLineEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

void FormMemo::done(int result) {
    if (closing_) return;
    closing_ = true;
    if (MemoCloseRules(state_, ui_, host_, session_, [this] { HideForMessage(); }) ==
        MemoCloseResult::KeepOpen) {
        closing_ = false;
        ShowAgain();
        return;
    }
    Timer2.stop();
    SetFormTopmost(MemoFormCode, 0);
    ClearBoxes();
    QDialog::done(result);
}

}  // namespace dorvane

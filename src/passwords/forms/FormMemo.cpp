/*
 * A window over the memo records, each holding a password, an account and a description, that
 * edits the shared MemoRecords state in place. Every box change writes its bytes into the current
 * record. Each change and a one-second timer redraw the boxes and switch the copy and paste
 * buttons to match the record, the clipboard and the remembered slots. Opened from the menu it is
 * modeless and editable, and hides the main window and the tray menus. Opened by the picker it is
 * modal and read-only, and hands a password back through MemoryTransferText. Closing always passes
 * through done, where MemoCloseRules may keep the window open.
 */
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
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/forms/RefusedCharacter.h"
#include "core/forms/SecretText.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Help.h"
#include "core/state/Look.h"
#include "core/state/MemoRecords.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoWindowRules.h"
#include "passwords/MemoryRules.h"
#include "passwords/MemoryTransfer.h"
#include "passwords/forms/TransferChoice.h"

namespace dorvane {

namespace {

// Given to SetFormTopmost when the window opens and when it closes.
constexpr int MemoFormCode = 23;
// The client area below the menu bar, in twips; the menu bar's height is added to it when the
// window is sized.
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

// These numbers index copyButtons, pasteButtons, CopyButtonOn, PasteButtonOn and FieldOfBox, so
// their order must match the order of the three record boxes.
enum Field { PasswordField = 0, AccountField = 1, DescriptionField = 2 };

// The pictures of the copy and paste buttons: two sheets, and a clipboard with a sheet on it.
QPixmap ButtonPicture(bool paste) {
    // A 16x16 picture on a transparent background, so only the drawn shapes show on the button
    // face.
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

// Returns the box's text as single bytes; a box holding no text gives empty bytes.
SecretBytes BoxBytes(const QLineEdit* box) {
    SecretBytes bytes;
    QStringToBytes(box->text(), bytes);  // the validator lets in only characters that have a byte
    return bytes;
}

}  // namespace

// The controls are built first, then painted, placed and switched for the opener. The records are
// shown only after the main window and tray menus are dealt with, and the refresh timer starts
// last.
FormMemo::FormMemo(State& state, Ui& ui, const Wiring& wiring, MemoHost& host, MemoWindowSession session,
                   QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), wiring_(wiring), host_(host), session_(std::move(session)) {
    setObjectName("FormMemo");
    setWindowTitle("Password Memo");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Only the picker's window is modal; the menu's window runs beside the rest of the program.
    setModal(session_.Opener == MemoOpener::Picker);
    BuildControls();

    // Set up once: the window keeps its record and its edits when it is minimised and restored.
    const bool picker = session_.Opener == MemoOpener::Picker;
    const Look& look = LookOf(state_);
    PaintWindow(this, look.BackgroundColor);
    PaintWindow(recordFrame, look.BackgroundColor);
    for (QLabel* label :
         {passwordLabel, accountLabel, descriptionLabel, recordNumberLabel, searchLabel, passwordCountLabel})
        PaintText(label, look.BackgroundTextColor);
    for (QPushButton* button : {cancelButton, maskButton, okButton, randomizeButton})
        PaintButtonColor(button, look.ButtonFaceColor);
    for (QPushButton* button : copyButtons) PaintButtonColor(button, look.ButtonFaceColor);
    for (QPushButton* button : pasteButtons) PaintButtonColor(button, look.ButtonFaceColor);
    // Placed off the client area at -1000 twips: the button can take the focus without being seen.
    PlaceTwips(focusHolder, -1000, -1000, 255, 255);

    // The picker only reads records, so none of its record boxes can be typed into.
    for (QLineEdit* box : {passwordBox, accountBox, descriptionBox}) box->setEnabled(!picker);
    if (picker) {
        // The picker keeps a single copy button: it moves into the mask button's place, and the
        // mask button moves right into the column the hidden copy and paste buttons leave free.
        PlaceTwips(maskButton, 4920, 705, 1095, ButtonHeight);
        PlaceTwips(copyButtons[0], 3720, 705, 975, ButtonHeight);
        okButton->hide();
        randomizeButton->hide();
        copyButtons[1]->hide();
        copyButtons[2]->hide();
        for (QPushButton* button : pasteButtons) button->hide();
        copyAllItem->setEnabled(false);
    }

    // Starts from the saved mask setting; the mask button only toggles it for this window.
    PasswordMasked = SettingsOf(state_).MaskPasswords;
    ShowMask();
    passwordCountLabel->hide();
    // The scroll bar also starts at 0, so record, label and scroll position agree from the start.
    CurrentRecord = 0;
    recordNumberLabel->setText("1.");

    // Only the menu's window locks the program's other ways in; the picker runs over a dialog.
    if (!picker) {
        if (DialogOf(state_).MemoMenuSource == MemoMenu::MainWindow) host_.HideMainWindow();
        host_.DisableTrayMenus();
    }
    // Filling the boxes fires textChanged, which writes each box back into its record through
    // OnFieldChanged. The nested RecordDisplay then finds box and record equal and changes nothing
    // more.
    RecordDisplay();

    // Once a second, so the paste buttons follow clipboard changes made in other programs.
    refreshTimer.setInterval(1000);
    connect(&refreshTimer, &QTimer::timeout, this, &FormMemo::OnRefreshTimer);
    refreshTimer.start();
    SetFormTopmost(MemoFormCode, Topmost::On);
}

// Clears the boxes even when the window is destroyed without passing through done.
FormMemo::~FormMemo() {
    ClearBoxes();
}

void FormMemo::ClearBoxes() {
    for (QLineEdit* box : {passwordBox, accountBox, descriptionBox, searchBox}) heldTexts_.ClearBox(box);
}

// The replacement is wrapped between Hold and Sweep on heldTexts_, the same pairing used around
// echo-mode changes and user input.
void FormMemo::SetBoxText(QLineEdit* box, std::string_view bytes) {
    heldTexts_.Hold(box);
    box->setText(BytesToQString(bytes));
    heldTexts_.Sweep();
}

// Only keeps the given host alive as long as the window; host_ still refers to the host passed to
// the constructor.
void FormMemo::AdoptHost(std::unique_ptr<MemoHost> host) {
    ownedHost_ = std::move(host);
}

// ConnectControls needs every box, button and menu item to exist, and BuildHover registers them
// all, so both come last.
void FormMemo::BuildControls() {
    BuildMenuAndClient();
    BuildRecordLabels();
    BuildBoxes();
    BuildButtons();
    ConnectControls();
    BuildHover();
}

void FormMemo::BuildMenuAndClient() {
    MenuBar = new QMenuBar(this);
    QMenu* file = MenuBar->addMenu("&File");
    copyAllItem = file->addAction("&Copy all to clipboard");
    exitItem = file->addAction("E&xit");
    helpItem = MenuBar->addAction("&Help");
    // Measured before the window is sized, so the client keeps its full twips height below the
    // bar.
    const int menuHeight = MenuBar->sizeHint().height();

    Client = new QWidget(this);
    setFixedSize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight) + menuHeight);
    MenuBar->setGeometry(0, 0, width(), menuHeight);
    Client->setGeometry(0, menuHeight, width(), height() - menuHeight);
}

void FormMemo::BuildRecordLabels() {
    recordFrame = new QFrame(Client);
    recordFrame->setFrameShape(QFrame::Box);
    PlaceTwips(recordFrame, 120, 120, 6360, 2820);

    // Plain text only, so a label's text is never read as markup.
    auto label = [](QWidget* parent, const char* text) {
        auto* l = new QLabel(text, parent);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    recordNumberLabel = label(recordFrame, "1.");
    passwordLabel = label(recordFrame, "Password");
    passwordCountLabel = label(recordFrame, "");
    passwordCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    accountLabel = label(recordFrame, "Account / ID / UserName (optional)");
    descriptionLabel = label(recordFrame, "Description (optional)");
    searchLabel = label(Client, "Search");
    PlaceTwips(recordNumberLabel, 240, 150, 600, 255);
    PlaceTwips(passwordLabel, 240, 450, 1500, 255);
    PlaceTwips(passwordCountLabel, 1800, 450, 1800, 255);
    PlaceTwips(accountLabel, 240, 1170, 4500, 255);
    PlaceTwips(descriptionLabel, 240, 1890, 4500, 255);
    PlaceTwips(searchLabel, 240, 3150, 800, 255);
}

void FormMemo::BuildBoxes() {
    passwordBox = new QLineEdit(recordFrame);
    accountBox = new QLineEdit(recordFrame);
    descriptionBox = new QLineEdit(recordFrame);
    searchBox = new QLineEdit(Client);
    passwordBox->setStyleSheet("lineedit-password-character: 42");  // "*"
    // A password is typed or pasted, never dropped: a dropped file would become its text.
    passwordBox->setAcceptDrops(false);
    PlaceTwips(passwordBox, 240, 720, 3360, BoxHeight);
    PlaceTwips(accountBox, 240, 1440, 4575, BoxHeight);
    PlaceTwips(descriptionBox, 240, 2160, 4575, BoxHeight);
    PlaceTwips(searchBox, 1080, 3120, 2400, BoxHeight);
    for (QLineEdit* box : {passwordBox, accountBox, descriptionBox, searchBox}) {
        // Each box owns its validator through the parent it is given.
        box->setValidator(new Windows1252Validator(box));
        // A character without a byte in the program's code page is refused, never replaced.
        TellWhenACharacterIsRefused(box);
        PaintControlBack(box, LookOf(state_).ControlBackColor);
    }
    // The search box is filtered only so its texts are held; the record boxes also mark the memo
    // as modified.
    searchBox->installEventFilter(this);
    for (QLineEdit* box : {passwordBox, accountBox, descriptionBox}) {
        box->installEventFilter(this);
        // The file keeps no more of a field: the user sees the limit while typing.
        box->setMaxLength(static_cast<int>(MemoFieldLimit));
    }
}

void FormMemo::BuildButtons() {
    recordScroll = new QScrollBar(Qt::Vertical, recordFrame);
    // One value per record, 0 to Count - 1; CurrentRecord follows the value, so FieldOfBox never
    // indexes past the records. A page step moves 8 records.
    recordScroll->setRange(0, MemoRecords::Count - 1);
    recordScroll->setPageStep(8);
    PlaceTwips(recordScroll, 5940, 240, 300, 2400);

    cancelButton = new QPushButton("Cancel", Client);
    maskButton = new QPushButton(recordFrame);
    okButton = new QPushButton("OK", Client);
    okButton->setToolTip(" Update Memo and Exit ");
    focusHolder = new QPushButton(Client);
    randomizeButton = new QPushButton("Randomize", Client);
    randomizeButton->setToolTip(" Randomize password ");
    PlaceTwips(maskButton, 3720, 705, 1095, ButtonHeight);
    PlaceTwips(randomizeButton, 240, 3660, 1335, 390);
    PlaceTwips(okButton, 3720, 3660, 1215, 390);
    PlaceTwips(cancelButton, 5040, 3660, 1215, 390);

    // Indexed by field number, in the order of the record boxes.
    static constexpr const char* copyTips[] = {" Copy password ", " Copy account to clipboard ",
                                               " Copy description to clipboard "};
    static constexpr const char* pasteTips[] = {" Paste password ", " Paste account from clipboard ",
                                                " Paste description from clipboard "};
    const QIcon copyPicture(ButtonPicture(false));
    const QIcon pastePicture(ButtonPicture(true));
    // Each row sits 15 twips above its box (boxes at 720, 1440 and 2160), so the small buttons
    // line up with the box heights.
    static constexpr long rowTops[] = {705, 1425, 2145};
    for (int i = 0; i < 3; ++i) {
        auto* copy = new QPushButton(recordFrame);
        auto* paste = new QPushButton(recordFrame);
        copy->setIcon(copyPicture);
        paste->setIcon(pastePicture);
        copy->setToolTip(copyTips[i]);
        paste->setToolTip(pasteTips[i]);
        copy->setObjectName(QString("copyButton%1").arg(i));
        paste->setObjectName(QString("pasteButton%1").arg(i));
        PlaceTwips(copy, 4920, rowTops[i], SmallButton, ButtonHeight);
        PlaceTwips(paste, 5340, rowTops[i], SmallButton, ButtonHeight);
        copyButtons[static_cast<std::size_t>(i)] = copy;
        pasteButtons[static_cast<std::size_t>(i)] = paste;
        connect(copy, &QPushButton::clicked, this, [this, i] { OnCopyClicked(i); });
        connect(paste, &QPushButton::clicked, this, [this, i] { OnPasteClicked(i); });
    }
    // None is auto-default, so Enter in a box does not press a button of the dialog.
    for (QPushButton* button : {cancelButton, maskButton, okButton, focusHolder, randomizeButton})
        button->setAutoDefault(false);
    for (QPushButton* button : copyButtons) button->setAutoDefault(false);
    for (QPushButton* button : pasteButtons) button->setAutoDefault(false);
}

void FormMemo::ConnectControls() {
    connect(cancelButton, &QPushButton::clicked, this, &FormMemo::OnCancelClicked);
    connect(maskButton, &QPushButton::clicked, this, &FormMemo::OnMaskClicked);
    connect(okButton, &QPushButton::clicked, this, &FormMemo::OnOkClicked);
    connect(randomizeButton, &QPushButton::clicked, this, &FormMemo::OnRandomizeClicked);
    connect(copyAllItem, &QAction::triggered, this, &FormMemo::OnCopyAllClicked);
    connect(exitItem, &QAction::triggered, this, &FormMemo::OnExitClicked);
    connect(helpItem, &QAction::triggered, this, &FormMemo::OnHelpClicked);
    // textChanged also fires for text set by the program, so SetBoxText and the randomizer both
    // end up writing into the record.
    connect(passwordBox, &QLineEdit::textChanged, this, [this] { OnFieldChanged(PasswordField); });
    connect(accountBox, &QLineEdit::textChanged, this, [this] { OnFieldChanged(AccountField); });
    connect(descriptionBox, &QLineEdit::textChanged, this, [this] { OnFieldChanged(DescriptionField); });
    connect(searchBox, &QLineEdit::textChanged, this, &FormMemo::OnSearchChanged);
    connect(recordScroll, &QScrollBar::valueChanged, this, &FormMemo::OnRecordScrolled);
}

void FormMemo::BuildHover() {
    const Look& look = LookOf(state_);
    // Moving over any of the reset areas clears the hover borders of the buttons.
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {cancelButton, maskButton, okButton, randomizeButton})
        Hover->AddButton(button);
    for (QPushButton* button : copyButtons) Hover->AddButton(button);
    for (QPushButton* button : pasteButtons) Hover->AddButton(button);
    for (QWidget* area : std::initializer_list<QWidget*>{
             Client, recordFrame, passwordLabel, accountLabel, descriptionLabel, recordNumberLabel,
             searchLabel, passwordCountLabel, passwordBox, accountBox, descriptionBox, searchBox})
        Hover->AddResetArea(area);
}

// Field 0 is the password and 1 the account; any other number gives the description of the current
// record.
SecretBytes* FormMemo::FieldOfBox(int field) {
    const auto at = static_cast<std::size_t>(CurrentRecord);
    switch (field) {
        case PasswordField:
            return &MemoOf(state_).MemoPasswords[at];
        case AccountField:
            return &MemoOf(state_).MemoAccounts[at];
        default:
            return &MemoOf(state_).MemoDescriptions[at];
    }
}

void FormMemo::RecordDisplay() {
    QLineEdit* const boxes[] = {passwordBox, accountBox, descriptionBox};
    for (int field = 0; field < 3; ++field) {
        // Compared as bytes: this runs every second, and a text made for the comparison would be
        // one more copy of the record in freed memory each time.
        const std::string_view shown = LTrim(*FieldOfBox(field));
        // Leading blanks are not shown: a record holding "  abc" shows "abc", and the box is
        // replaced only when its bytes differ.
        if (BoxBytes(boxes[field]) != shown) SetBoxText(boxes[field], shown);
    }
    // The picker shows only the password's copy button, so only that one is switched.
    const int copyButtonCount = session_.Opener == MemoOpener::Picker ? 1 : 3;
    for (int i = 0; i < copyButtonCount; ++i) {
        // A copy button is on when its field holds something other than spaces. CopyButtonOn
        // caches 0 or 1, so a switch happens only on a change.
        const bool on = !TrimView(*FieldOfBox(i)).empty();
        if (CopyButtonOn[static_cast<std::size_t>(i)] != (on ? 1 : 0)) SwitchCopyButton(i);
    }
    const bool clipboardText = clipboard_.HasText();
    const Memory& m = MemoryOf(state_);
    // The password's paste button is also on when any remembered slot holds a password, since the
    // transfer dialog can paste from memory. The other two need clipboard text.
    const bool anySlot = !m.RememberedFilePassword.empty() || !m.RememberedFolderPassword.empty() ||
                         !m.RememberedManagerPassword.empty();
    const bool pasteOn[] = {clipboardText || anySlot, clipboardText, clipboardText};
    for (int i = 0; i < 3; ++i)
        if (PasteButtonOn[static_cast<std::size_t>(i)] != (pasteOn[i] ? 1 : 0)) SwitchPasteButton(i);
}

// Toggles rather than sets, so it must be called only when the cached state differs from the
// wanted one, as RecordDisplay does.
void FormMemo::SwitchCopyButton(int index) {
    const auto at = static_cast<std::size_t>(index);
    CopyButtonOn[at] = CopyButtonOn[at] == 1 ? 0 : 1;
    copyButtons[at]->setEnabled(CopyButtonOn[at] == 1);
    ui_.LetEventsRun();
}

// Same toggle rule as SwitchCopyButton, for the paste buttons.
void FormMemo::SwitchPasteButton(int index) {
    const auto at = static_cast<std::size_t>(index);
    PasteButtonOn[at] = PasteButtonOn[at] == 1 ? 0 : 1;
    pasteButtons[at]->setEnabled(PasteButtonOn[at] == 1);
    ui_.LetEventsRun();
}

void FormMemo::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormMemo::ShowMask() {
    // Applies PasswordMasked to the box's echo mode and to the mask button's caption and tip.
    const bool masked = PasswordMasked;
    heldTexts_.Hold(passwordBox);  // unmasked, the box showed its own copy of the password
    passwordBox->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    heldTexts_.Sweep();
    maskButton->setText(masked ? "Unmask" : "Mask");
    maskButton->setToolTip(masked ? " Unmask password " : " Mask password ");
}

// The menu's window homes on the password box. The picker's boxes are disabled, so its focus goes
// to the unseen holder, where typing does nothing.
void FormMemo::FocusHome() {
    if (session_.Opener == MemoOpener::Menu)
        passwordBox->setFocus();
    else
        focusHolder->setFocus();
}

void FormMemo::HideForMessage() {
    hide();
}

void FormMemo::ShowAgain() {
    show();
    raise();
    activateWindow();
}

// Sweeps first, then copies the box into the record. The count label shows EnterCountText for the
// box's length in QString characters and hides when that text is empty.
void FormMemo::OnFieldChanged(int field) {
    heldTexts_.Sweep();
    SecretBytes* target = FieldOfBox(field);
    *target = BoxBytes(field == PasswordField  ? passwordBox
                       : field == AccountField ? accountBox
                                               : descriptionBox);
    RecordDisplay();
    if (field == PasswordField) {
        const std::string count = EnterCountText(passwordBox->text().size());
        passwordCountLabel->setText(QString::fromLatin1(count));
        passwordCountLabel->setVisible(!count.empty());
    }
}

// Shown numbers start at 1: scroll value 0 reads "1.".
void FormMemo::OnRecordScrolled(int value) {
    CurrentRecord = value;
    recordNumberLabel->setText(QString::number(value + 1) + ".");
    RecordDisplay();
}

// setValue moves the scroll bar, which calls OnRecordScrolled. When no record is found the current
// record stays.
void FormMemo::OnSearchChanged() {
    heldTexts_.Sweep();
    if (const std::optional<int> found = FindRecord(MemoOf(state_), BoxBytes(searchBox)))
        recordScroll->setValue(*found);
}

void FormMemo::OnRefreshTimer() {
    RecordDisplay();
    ui_.LetEventsRun();
}

void FormMemo::OnMaskClicked() {
    PasswordMasked = !PasswordMasked;
    ShowMask();
    ui_.LetEventsRun();
    FocusHome();
}

// Copies the trimmed field and does nothing when it is blank. The picker's password is handed back
// and the window closes. The menu's password goes through the transfer dialog in Copy mode. An
// account or description goes straight to the clipboard.
void FormMemo::OnCopyClicked(int index) {
    const SecretBytes field(TrimView(*FieldOfBox(index)));
    if (field.empty()) return;
    DialogExchange& cells = DialogOf(state_);
    if (index == PasswordField && session_.Opener == MemoOpener::Picker) {
        // The hand-off: the password dialog takes it from here.
        cells.MemoryTransferText = field;
        accept();
        return;
    }
    if (index == PasswordField) {
        HideForMessage();
        cells.MemoryTransferText = field;
        cells.MemoryTransferMode = TransferMode::Copy;
        ShowMemoryTransfer(state_, ui_, clipboard_, host_.Display());
        ShowAgain();
        // Moved out and then cleared, so the exchange cell holds no copy of the answer afterwards.
        const SecretBytes answer = std::move(cells.MemoryTransferText);
        cells.MemoryTransferText.clear();
        // Empty closes the window and MemoClipboardDone minimises it; any other answer leaves it
        // open.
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
    // The menu's window is minimised after a copy; the picker's window closes with accept.
    if (session_.Opener == MemoOpener::Menu) {
        showMinimized();
        ui_.LetEventsRun();
    } else {
        accept();
    }
}

// The password is pasted through the transfer dialog in Paste mode; the exchange cell is emptied
// before the dialog runs and after the box is filled. An account or description is taken from the
// clipboard directly.
void FormMemo::OnPasteClicked(int index) {
    DialogExchange& cells = DialogOf(state_);
    if (index == PasswordField) {
        // Uses the cached button state, so a click that arrives after the button was switched off
        // does nothing.
        if (PasteButtonOn[0] != 1) return;
        cells.MemoryTransferText.clear();
        HideForMessage();
        cells.MemoryTransferMode = TransferMode::Paste;
        ShowMemoryTransfer(state_, ui_, clipboard_, host_.Display());
        ShowAgain();
        if (!cells.MemoryTransferText.empty()) {
            session_.MemoModified = true;
            SetBoxText(passwordBox, cells.MemoryTransferText);
        }
        cells.MemoryTransferText.clear();
        return;
    }
    if (!clipboard_.HasText()) return;
    const std::optional<SecretBytes> pasted = clipboard_.Text();
    // The clipboard said it had text but gave none back: a beep, and nothing changes.
    if (!pasted) {
        ui_.Beep();
        return;
    }
    const SecretBytes text = ClipboardPasteText(*pasted);
    HideForMessage();
    // An empty result of ClipboardPasteText is reported as a clipboard without text, and the box
    // keeps what it had.
    if (!text.empty()) {
        session_.MemoModified = true;
        SetBoxText(index == AccountField ? accountBox : descriptionBox, text);
        ShowMessage(state_, ui_, PastedMessage);
    } else {
        ShowMessage(state_, ui_, NoTextMessage);
    }
    ShowAgain();
}

// Asks for a length through the enter form. An empty answer does nothing, and an answer
// RandomPasswordLength rejects beeps.
void FormMemo::OnRandomizeClicked() {
    DialogExchange& cells = DialogOf(state_);
    cells.EnterInitialText.clear();
    cells.EnterPrompt = RandomPrompt;
    cells.EnterMode = EntryMode::Plain;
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
    // Setting the box fires textChanged, which stores the new password in the current record.
    SetBoxText(passwordBox, RandomMemoPassword(*length));
    session_.MemoModified = true;
    ui_.LetEventsRun();
}

// Copies every record at once and does nothing when CopyAllText is empty. The menu's window comes
// back afterwards, while the picker's window closes.
void FormMemo::OnCopyAllClicked() {
    const SecretBytes text = CopyAllText(MemoOf(state_));
    if (text.empty()) return;
    clipboard_.SetSecretText(text);
    ui_.Beep();
    HideForMessage();
    ShowMessage(state_, ui_, CopiedMessage);
    if (session_.Opener == MemoOpener::Menu)
        ShowAgain();
    else
        accept();
    ui_.LetEventsRun();
}

// Only the menu's window hides while help shows; the picker's window stays where it is.
void FormMemo::OnHelpClicked() {
    const bool fromMenu = session_.Opener == MemoOpener::Menu;
    if (fromMenu) HideForMessage();
    FillMemoHelp(HelpOf(state_), session_.Opener);
    wiring_.ShowHelp(state_, ui_);
    if (fromMenu) ShowAgain();
}

// MemoCancel runs with the session before close, so done's close rules see whatever it changed.
void FormMemo::OnCancelClicked() {
    MemoCancel(state_, ui_, session_);
    close();
}

// OK adds nothing of its own: what is kept or asked on closing is decided in done.
void FormMemo::OnOkClicked() {
    close();
}

void FormMemo::OnExitClicked() {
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

// A key or mouse press in a record box marks the memo modified even when no text changes. The
// event is always passed on.
bool FormMemo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool recordBox = watched == passwordBox || watched == accountBox || watched == descriptionBox;
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && recordBox)
        session_.MemoModified = true;
    // What the user does to a box may replace its texts: they are held until it has.
    if ((recordBox || watched == searchBox) &&
        (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::InputMethod ||
         type == QEvent::Drop))
        heldTexts_.Hold(static_cast<QLineEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

// closing_ stops a second close from entering while MemoCloseRules runs, since it can hide the
// window and show messages. KeepOpen lifts the guard and shows the window again.
void FormMemo::done(int result) {
    if (closing_) return;
    closing_ = true;
    if (MemoCloseRules(state_, ui_, host_, session_, [this] { HideForMessage(); }) ==
        MemoCloseResult::KeepOpen) {
        closing_ = false;
        ShowAgain();
        return;
    }
    // Past this point the window really closes: the timer stops, topmost is turned off and the
    // boxes are cleared before the base class ends the dialog.
    refreshTimer.stop();
    SetFormTopmost(MemoFormCode, Topmost::Off);
    ClearBoxes();
    QDialog::done(result);
}

}  // namespace dorvane

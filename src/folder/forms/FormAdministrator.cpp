/*
 * A modal Password Manager dialog. Each row shows a password and its matching folder name, with
 * Add and Remove buttons and five buttons for actions on that row. BuildControls lays the controls
 * out in fixed units, and LoadWindow applies colours and fills the rows from session_, which comes
 * from ManagerSessionFor. Every click is handed to a manager function along with session_. Leave
 * ends the session exactly once and closes the dialog. If the dialog is destroyed without leaving,
 * the destructor wipes the session's passwords. ShowFormAdministrator runs the dialog modally on
 * the stack.
 */
#include "folder/forms/FormAdministrator.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "core/StateParts.h"
#include "core/forms/PictureButton.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "folder/forms/FolderPictures.h"

namespace dorvane {

namespace {

constexpr int RowHeight = 40;
constexpr int WindowWidth = 780;
// Place multiplies each layout number by this before passing it to PlaceTwips. For example, a left
// of 10 becomes 150.
constexpr int Twips = 15;

void Place(QWidget* widget, int left, int top, int width, int height) {
    PlaceTwips(widget, left * Twips, top * Twips, width * Twips, height * Twips);
}

// One asterisk per byte of the password, so an 8-byte password shows as "********".
QString Masked(std::size_t length) {
    return QString(static_cast<qsizetype>(length), QChar('*'));
}

}  // namespace

FormAdministrator::FormAdministrator(State& state, Ui& ui, const Wiring& wiring, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), wiring_(wiring), session_(ManagerSessionFor(state)) {
    // No caption of its own, and above the other windows while it is shown.
    setWindowTitle("Dorvane");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    StandAboveProgramWindows(this);
    BuildControls();
    LoadWindow();
}

FormAdministrator::~FormAdministrator() {
    // A window deleted without being left gives nothing back and keeps no secret.
    if (!left_) {
        session_.Password.clear();
        for (SecretBytes& p : session_.Slots.ManagerPasswords) p.clear();
    }
}

void FormAdministrator::BuildControls() {
    const Look& look = LookOf(state_);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddResetArea(this);
    for (int i = 0; i < Rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        auto* frame = new QFrame(this);
        rowFrames[at] = frame;
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Rows are 40 high with a 6 gap, so row 0 starts at 10 and row 1 at 56.
        Place(frame, 10, 10 + i * (RowHeight + 6), WindowWidth - 20, RowHeight);
        Hover->AddResetArea(frame);

        rowNumberLabels[at] = new QLabel(QString::number(i + 1) + ".", frame);
        Place(rowNumberLabels[at], 6, 12, 22, 16);
        passwordCaptions[at] = new QLabel("Password", frame);
        Place(passwordCaptions[at], 30, 2, 150, 14);
        passwordLabels[at] = new QLabel(frame);
        Place(passwordLabels[at], 30, 18, 150, 18);
        folderCaptions[at] = new QLabel("Matching folder", frame);
        Place(folderCaptions[at], 190, 2, 170, 14);
        folderNameLabels[at] = new QLabel(frame);
        Place(folderNameLabels[at], 190, 18, 170, 18);
        // Auto-filled backgrounds let the PaintControlBack colour set in LoadWindow show behind
        // the values.
        for (QLabel* label : {passwordLabels[at], folderNameLabels[at]}) {
            label->setAutoFillBackground(true);
            QFont font = label->font();
            font.setBold(false);
            label->setFont(font);
        }
        Hover->AddResetArea(passwordCaptions[at]);
        Hover->AddResetArea(folderCaptions[at]);

        addButtons[at] = new QPushButton("Add", frame);
        addButtons[at]->setToolTip("Add item to Password Manager list");
        Place(addButtons[at], 370, 6, 60, 28);
        removeButtons[at] = new QPushButton("Remove", frame);
        removeButtons[at]->setToolTip("Remove item from Password Manager list");
        Place(removeButtons[at], 434, 6, 64, 28);
        // i is captured by value, so each button reports its own row.
        connect(addButtons[at], &QPushButton::clicked, this, [this, i] { OnAddClicked(i); });
        connect(removeButtons[at], &QPushButton::clicked, this, [this, i] { OnRemoveClicked(i); });
        Hover->AddButton(addButtons[at]);
        Hover->AddButton(removeButtons[at]);

        struct RowButton {
            std::array<PictureButton*, Rows>* list;
            const char* tip;
            // The Private Folder window's toolbar picture of the same command; the copy button,
            // which has none there, shows its word.
            std::optional<FolderPicture> picture;
            ManagerFolderAction action;
        };
        // The order of this table sets the left-to-right order of the five buttons.
        const RowButton buttons[] = {
            {&CommandCopy, " Copy password to Dorvane memory ", std::nullopt, ManagerFolderAction::None},
            {&CommandDel, " Delete folder ", FolderPicture::DeleteFolder, ManagerFolderAction::DeleteFolder},
            {&CommandList, " File list ", FolderPicture::FileList, ManagerFolderAction::ListFiles},
            {&CommandOpen, " Open folder ", FolderPicture::OpenFolder, ManagerFolderAction::OpenFolder},
            {&CommandClose, " Close folder ", FolderPicture::CloseFolder, ManagerFolderAction::CloseFolder},
        };
        // The buttons start at 504 and step by 50: Copy at 504, then 554, 604, 654, and Close at
        // 704. Each is 48 wide, so Close ends at 752, inside the frame's width of 760.
        int left = 504;
        for (const RowButton& b : buttons) {
            auto* button = new PictureButton(frame);
            if (b.picture)
                button->setPixmap(DrawFolderPicture(*b.picture, QSize(24, 24)));
            else
                button->setText("Copy");
            button->setToolTip(b.tip);
            Place(button, left, 6, 48, 28);
            left += 50;
            (*b.list)[at] = button;
            const ManagerFolderAction action = b.action;
            connect(button, &PictureButton::clicked, this,
                    [this, i, action] { OnRowActionClicked(i, action); });
            Hover->AddButton(button);
        }
    }
    // Below the last row, plus 4 units of space.
    const int bottom = 10 + Rows * (RowHeight + 6) + 4;
    backButton = new PictureButton(this);
    backButton->setPixmap(DrawFolderPicture(FolderPicture::Back, QSize(28, 28)));
    backButton->setToolTip(" Back ");
    Place(backButton, 10, bottom, 60, 30);
    connect(backButton, &PictureButton::clicked, this, &FormAdministrator::OnBackClicked);
    Hover->AddButton(backButton);
    maskButton = new QPushButton(this);
    Place(maskButton, 80, bottom, 80, 30);
    connect(maskButton, &QPushButton::clicked, this, &FormAdministrator::OnMaskClicked);
    Hover->AddButton(maskButton);
    savingLabel = new QLabel("Saving Password Manager file. Wait...", this);
    Place(savingLabel, 180, bottom + 6, 300, 18);
    savingLabel->setVisible(false);
    // The button is parked off-screen so keyboard focus can rest somewhere that draws no focus
    // mark on a visible control.
    focusHolder = new QPushButton(this);
    focusHolder->setGeometry(-1000, -1000, 10, 10);
    setFixedSize(WindowWidth, bottom + 40);
}

void FormAdministrator::SetMaskCaption() {
    maskButton->setText(MaskOn ? "Unmask" : "Mask");
    maskButton->setToolTip(MaskOn ? " Unmask password " : " Mask password ");
}

void FormAdministrator::ShowRow(int index, bool masked) {
    const auto at = static_cast<std::size_t>(index);
    const ManagerSlots& rows = session_.Slots;
    // An empty file base marks an unused row, whose labels are cleared.
    if (rows.ManagerFileBases[at].empty()) {
        passwordLabels[at]->clear();
        folderNameLabels[at]->clear();
        return;
    }
    const SecretBytes& password = rows.ManagerPasswords[at];
    passwordLabels[at]->setText(masked ? Masked(password.size()) : BytesToQString(password.view()));
    folderNameLabels[at]->setText(ShownNameToQString(rows.ManagerFolderNames[at]));
}

void FormAdministrator::LoadWindow() {
    const Look& look = LookOf(state_);
    // The mask toggle starts from the saved setting on every load.
    MaskOn = SettingsOf(state_).MaskPasswords;
    SetMaskCaption();
    PaintWindow(this, look.BackgroundColor);
    PaintButtonColor(backButton, look.ButtonFaceColor);
    PaintButtonColor(maskButton, look.ButtonFaceColor);
    for (int i = 0; i < Rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        PaintWindow(rowFrames[at], look.BackgroundColor);
        for (QWidget* b : std::initializer_list<QWidget*>{addButtons[at], removeButtons[at], CommandCopy[at],
                                                          CommandDel[at], CommandList[at], CommandOpen[at],
                                                          CommandClose[at]})
            PaintButtonColor(b, look.ButtonFaceColor);
        for (QLabel* label : {passwordCaptions[at], folderCaptions[at], rowNumberLabels[at]})
            PaintText(label, look.BackgroundTextColor);
        PaintControlBack(passwordLabels[at], look.ControlBackColor);
        PaintControlBack(folderNameLabels[at], look.ControlBackColor);
        // Every row's buttons flip once to off; a used row's flip back on below.
        SwitchIconsFormAdministrator(i);
    }
    for (int i = 0; i < Rows; ++i) {
        ShowRow(i, MaskOn);
        if (IsRowUsed(session_.Slots, i)) SwitchIconsFormAdministrator(i);
    }
    // In read-only mode SwitchIconsFormAdministrator never touches Close, so the Close buttons
    // would keep their enabled state from creation without this loop.
    if (SettingsOf(state_).ReadOnlyFolder)
        for (PictureButton* close : CommandClose) close->setEnabled(false);
}

void FormAdministrator::showEvent(QShowEvent* event) {
    // Topmost is switched on here and off in Leave.
    SetFormTopmost(FormAdministratorCode, Topmost::On);
    QDialog::showEvent(event);
    // Focus moves only after the base showEvent, once the dialog is on screen.
    focusHolder->setFocus();
}

// This is a toggle, not a setter: two calls restore the first state. Each caller must call it
// exactly once for each change of a row between used and unused.
void FormAdministrator::SwitchIconsFormAdministrator(int index) {
    const auto at = static_cast<std::size_t>(index);
    for (PictureButton* b : {CommandCopy[at], CommandDel[at], CommandList[at], CommandOpen[at]})
        b->setEnabled(!b->isEnabled());
    // In read-only mode the Close buttons stay off.
    if (!SettingsOf(state_).ReadOnlyFolder) CommandClose[at]->setEnabled(!CommandClose[at]->isEnabled());
}

void FormAdministrator::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormAdministrator::OnMaskClicked() {
    MaskOn = !MaskOn;
    SetMaskCaption();
    // The toggle rewrites every row's password label, following the new mask state.
    for (int i = 0; i < Rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const SecretBytes& password = session_.Slots.ManagerPasswords[at];
        passwordLabels[at]->setText(MaskOn ? Masked(password.size()) : BytesToQString(password.view()));
    }
    focusHolder->setFocus();
}

void FormAdministrator::OnAddClicked(int index) {
    focusHolder->setFocus();
    // When the add fails, the row and its buttons stay as they were.
    if (!AddManagerRow(state_, ui_, *this, session_, index)) return;
    // A new row follows the setting, whatever the toggle shows.
    ShowRow(index, SettingsOf(state_).MaskPasswords);
    SwitchIconsFormAdministrator(index);
}

void FormAdministrator::OnRemoveClicked(int index) {
    if (RemoveManagerRow(state_, ui_, *this, session_, index)) {
        // The row is shown unmasked after a successful remove, and its buttons flip back.
        ShowRow(index, false);
        SwitchIconsFormAdministrator(index);
    }
    focusHolder->setFocus();
}

void FormAdministrator::OnRowActionClicked(int index, ManagerFolderAction action) {
    focusHolder->setFocus();
    // An action that reports success closes the dialog. Otherwise the dialog stays open.
    if (ManagerRowAction(state_, ui_, *this, session_, index, action)) Leave();
}

void FormAdministrator::OnBackClicked() {
    // Once the dialog has left, Back does nothing, so ManagerBack cannot run twice.
    if (left_) return;
    ManagerBack(state_, ui_, *this, session_);
    Leave();
}

void FormAdministrator::reject() {
    // Escape and the window's close box are Back: a close never runs an action of another showing.
    OnBackClicked();
}

void FormAdministrator::Leave() {
    // The guard makes sure EndManagerSession and the topmost reset happen only once.
    if (left_) return;
    left_ = true;
    EndManagerSession(state_, session_);
    SetFormTopmost(FormAdministratorCode, Topmost::Off);
    // done ends the exec loop started in ShowFormAdministrator.
    QDialog::done(QDialog::Accepted);
}

bool FormAdministrator::ShowPasswordDialog() {
    return wiring_.ShowPasswordDialog(state_, ui_);
}

// Hides the buttons and disables the frames and the window. processEvents lets this state paint
// before the caller continues.
void FormAdministrator::NoPaint() {
    backButton->setVisible(false);
    maskButton->setVisible(false);
    for (int i = 0; i < Rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        rowFrames[at]->setEnabled(false);
        for (QWidget* b : std::initializer_list<QWidget*>{addButtons[at], removeButtons[at], CommandCopy[at],
                                                          CommandDel[at], CommandList[at], CommandOpen[at],
                                                          CommandClose[at]})
            b->setVisible(false);
    }
    setEnabled(false);
    QCoreApplication::processEvents();
}

// Only the frames and the window are re-enabled. Each button's own enabled flag, set by the icon
// switch, therefore survives the round trip.
void FormAdministrator::RePaint() {
    setEnabled(true);
    backButton->setVisible(true);
    maskButton->setVisible(true);
    for (int i = 0; i < Rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        rowFrames[at]->setEnabled(true);
        for (QWidget* b : std::initializer_list<QWidget*>{addButtons[at], removeButtons[at], CommandCopy[at],
                                                          CommandDel[at], CommandList[at], CommandOpen[at],
                                                          CommandClose[at]})
            b->setVisible(true);
    }
    QCoreApplication::processEvents();
}

void FormAdministrator::HideWindow() {
    setVisible(false);
}

void FormAdministrator::ShowWindow() {
    // A dialog that has left is never shown again.
    if (!left_) setVisible(true);
}

void FormAdministrator::DisableWindow() {
    setEnabled(false);
}

void FormAdministrator::ShowSaving(bool shown) {
    savingLabel->setVisible(shown);
}

MemoryDisplay& FormAdministrator::Display() {
    return wiring_.Memory;
}

// The form lives on the stack, so when exec returns its destructor runs, and that wipes the
// passwords if the dialog never left.
void ShowFormAdministrator(State& state, Ui& ui, const Wiring& wiring, QWidget* parent) {
    FormAdministrator form(state, ui, wiring, parent);
    form.exec();
}

}  // namespace dorvane

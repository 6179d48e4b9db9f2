/*
 * Builds the modal one-line entry dialog from the exchange cells and writes its answer back into
 * EnterText. The constructor empties EnterText first. It lays the controls out in twips below a
 * word-wrapped prompt that may push them down, and sets text handling by EnterMode: file-system
 * encoding for FolderName, bytes with a validator otherwise. OK converts and trims the text and
 * passes folder names through CheckFolderName, which may refuse them with a beep and the info box;
 * Cancel empties EnterText. done clears the topmost state the constructor set.
 */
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
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"

namespace dorvane {

namespace {

// Identifies this window to SetFormTopmost; the constructor turns it on and done turns it off with
// the same code.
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
    StandAboveProgramWindows(this);
    // Closing without the buttons is Cancel, whatever an earlier entry left here.
    cells_.EnterText.clear();

    const Look& look = LookOf(state_);
    promptLabel = new QLabel(ShownTextToQString(cells_.EnterPrompt), this);
    promptLabel->setTextFormat(Qt::PlainText);
    // A long prompt wraps and the window grows to hold it: a cut prompt hid the valid range.
    promptLabel->setWordWrap(true);
    entryBox = new QLineEdit(this);
    // A folder name is a file name: any character but the few the name check refuses, kept as the
    // file system spells it.
    if (cells_.EnterMode == EntryMode::FolderName) {
        // The initial name is read in the file system's encoding, the same encoding OnOkClicked
        // turns the typed name back into.
        entryBox->setText(QFile::decodeName(QByteArray::fromStdString(cells_.EnterInitialText)));
    } else {
        entryBox->setValidator(new Windows1252Validator(entryBox));
        entryBox->setText(BytesToQString(cells_.EnterInitialText));
    }
    entryBox->setStyleSheet("lineedit-password-character: 42");  // "*"
    countLabel = new QLabel(this);
    cancelButton = new QPushButton("Cancel", this);
    okButton = new QPushButton("OK", this);
    maskButton = new QPushButton(this);
    okButton->setDefault(true);

    // The prompt takes at least PromptHeight. Example: if it needs 510 twips at PromptWidth,
    // promptHeight is 510 and below is 255, so the window is 2130 twips high and the entry box
    // sits at 705; a prompt that fits keeps below at 0.
    const long promptHeight =
        std::max(PromptHeight, PixelsToTwips(promptLabel->heightForWidth(TwipsToPixels(PromptWidth))));
    const long below = promptHeight - PromptHeight;  // everything under the prompt moves down by this
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight + below));
    PlaceTwips(promptLabel, 240, 150, PromptWidth, promptHeight);
    PlaceTwips(entryBox, 240, 450 + below, 4455, 330);
    PlaceTwips(countLabel, 240, 870 + below, 2400, 255);
    PlaceTwips(maskButton, 3600, 855 + below, 1095, 300);
    PlaceTwips(okButton, 1080, 1320 + below, 1215, 390);
    PlaceTwips(cancelButton, 2640, 1320 + below, 1215, 390);

    PaintWindow(this, look.BackgroundColor);
    PaintControlBack(entryBox, look.ControlBackColor);
    for (QPushButton* button : {cancelButton, okButton, maskButton})
        PaintButtonColor(button, look.ButtonFaceColor);
    PaintText(promptLabel, look.BackgroundTextColor);
    PaintText(countLabel, look.BackgroundTextColor);

    // Only Masked shows the mask button. The count label starts hidden in every mode and is first
    // shown by OnEntryChanged, which runs on edits only, because the initial text is set before
    // textChanged is connected.
    if (cells_.EnterMode != EntryMode::Masked) {
        maskButton->hide();
        countLabel->hide();
    } else {
        maskButton->show();
        countLabel->hide();
        countLabel->setFrameShape(QFrame::NoFrame);
        // A password is typed or pasted, never dropped: a dropped file would become its text.
        entryBox->setAcceptDrops(false);
        // The starting mask state comes from the user's setting; OnMaskClicked flips only this
        // window's copy.
        PasswordMasked = SettingsOf(state_).MaskPasswords;
        ShowMask();
    }

    connect(cancelButton, &QPushButton::clicked, this, &FormEnter::OnCancelClicked);
    connect(okButton, &QPushButton::clicked, this, &FormEnter::OnOkClicked);
    connect(maskButton, &QPushButton::clicked, this, &FormEnter::OnMaskClicked);
    connect(entryBox, &QLineEdit::textChanged, this, &FormEnter::OnEntryChanged);

    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    for (QPushButton* button : {cancelButton, okButton, maskButton}) Hover->AddButton(button);
    Hover->AddResetArea(promptLabel);
    Hover->AddResetArea(countLabel);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    SetFormTopmost(EnterFormCode, Topmost::On);
}

void FormEnter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The old value is selected, so typing replaces it instead of appending to it.
    entryBox->setFocus();
    entryBox->selectAll();
}

void FormEnter::ShowMask() {
    if (PasswordMasked) {
        maskButton->setText("Unmask");
        maskButton->setToolTip(" Unmask password ");
        entryBox->setEchoMode(QLineEdit::Password);
    } else {
        maskButton->setText("Mask");
        maskButton->setToolTip(" Mask password ");
        entryBox->setEchoMode(QLineEdit::Normal);
    }
}

void FormEnter::ClearHoverBorders() {
    Hover->ResetAll();
}

void FormEnter::OnEntryChanged() {
    if (cells_.EnterMode != EntryMode::Masked) return;
    // EnterCountText gets the number of characters typed; an empty answer hides the label rather
    // than showing a blank one.
    const std::string count = EnterCountText(entryBox->text().size());
    if (count.empty()) {
        countLabel->hide();
    } else {
        countLabel->setText(QString::fromLatin1(count));
        countLabel->show();
    }
    QCoreApplication::processEvents();
}

void FormEnter::OnMaskClicked() {
    PasswordMasked = !PasswordMasked;
    ShowMask();
    // Clicking the button took the focus; handing it back lets typing go on.
    entryBox->setFocus();
}

void FormEnter::OnOkClicked() {
    SecretBytes typed;
    QStringToBytes(entryBox->text(), typed);  // the validator lets in only characters that have a byte
    // Masked and Plain trim the bytes. FolderName trims the name in the file-system encoding and
    // checks it. Any other mode leaves EnterText as the constructor's empty text, which reads as
    // Cancel.
    if (cells_.EnterMode == EntryMode::Masked || cells_.EnterMode == EntryMode::Plain) {
        cells_.EnterText = TrimView(typed);
    } else if (cells_.EnterMode == EntryMode::FolderName) {
        cells_.EnterText = CheckFolderName(Trim(QFile::encodeName(entryBox->text()).toStdString()));
    }
    accept();
}

void FormEnter::OnCancelClicked() {
    cells_.EnterText.clear();
    reject();
}

std::string FormEnter::CheckFolderName(const std::string& name) {
    // An empty name, including one trimmed down to nothing, returns empty at once, with no beep
    // and no box.
    if (name.empty()) return {};
    const std::string refusal = FolderNameRefusal(name);
    if (refusal.empty()) return name;
    FormBeep();
    // The box is shown only when the constructor was given one; the refused name comes back empty
    // either way.
    if (infoBox_) infoBox_(PathsOf(state_).PrivateFolderTitle, refusal);
    return {};
}

void FormEnter::done(int result) {
    // OK, Cancel and closing all pass through done, so the topmost state set in the constructor
    // ends with the dialog.
    SetFormTopmost(EnterFormCode, Topmost::Off);
    QDialog::done(result);
}

}  // namespace dorvane

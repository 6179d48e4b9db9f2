/*
 * Lets the user pick one of a list of drive paths and hands the pick to DriveChooserOk. The combo
 * box is filled in the order of choices_, so a combo index is also an index into choices_;
 * OnOkClicked relies on that. DriveChooserStart chooses the starting row, and done turns the
 * topmost setting off on every way out.
 */
#include "folder/forms/FormDrive.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "core/StateParts.h"
#include "core/forms/StandAbove.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"
#include "folder/tools/DriveChoices.h"

namespace dorvane {

namespace {

constexpr int DriveFormCode = 13;
constexpr long FormWidth = 5295;
constexpr long FormHeight = 1845;

// Turns a path held as bytes into a QString with Qt's local file-name decoding, for display only;
// choices_ keeps the original strings.
QString NativePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

FormDrive::FormDrive(State& state, Ui& ui, std::vector<std::string> choices, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), choices_(std::move(choices)) {
    setObjectName("FormDrive");
    setModal(true);
    setWindowTitle("Dorvane");
    // Called before sizing and building the controls.
    StandAboveProgramWindows(this);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = LookOf(state_);

    promptLabel = new QLabel("Select Private Folder default disk drive", this);
    promptLabel->setTextFormat(Qt::PlainText);
    PlaceTwips(promptLabel, 240, 240, 3975, 255);
    driveBox = new QComboBox(this);
    // Added in choices_ order, which keeps each row's index equal to its position in choices_.
    for (const std::string& drive : choices_) driveBox->addItem(NativePath(drive));
    PlaceTwips(driveBox, 240, 600, 4815, 315);
    okButton = new QPushButton("OK", this);
    PlaceTwips(okButton, 2640, 1200, 1095, 375);
    cancelButton = new QPushButton("Cancel", this);
    PlaceTwips(cancelButton, 3960, 1200, 1095, 375);
    okButton->setDefault(true);

    PaintWindow(this, look.BackgroundColor);
    PaintText(promptLabel, look.BackgroundTextColor);
    PaintControlBack(driveBox, look.ControlBackColor);
    PaintButtonColor(okButton, look.ButtonFaceColor);
    PaintButtonColor(cancelButton, look.ButtonFaceColor);
    setMouseTracking(true);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddButton(okButton);
    Hover->AddButton(cancelButton);
    Hover->AddResetArea(promptLabel);

    connect(okButton, &QPushButton::clicked, this, &FormDrive::OnOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FormDrive::OnCancelClicked);

    // DriveChooserStart returns a position in choices_, which is the same row in driveBox.
    driveBox->setCurrentIndex(static_cast<int>(DriveChooserStart(state_, ui_, choices_)));
    SetFormTopmost(DriveFormCode, Topmost::On);
}

void FormDrive::OnOkClicked() {
    const int index = driveBox->currentIndex();
    // Hidden before DriveChooserOk runs, so the chooser is off screen during that call.
    hide();
    // currentIndex is -1 when the list is empty; then nothing is passed on, but the dialog is
    // still accepted.
    if (index >= 0 && static_cast<std::size_t>(index) < choices_.size())
        DriveChooserOk(state_, ui_, choices_[static_cast<std::size_t>(index)]);
    accept();
}

void FormDrive::OnCancelClicked() {
    reject();
}

// Reached from accept, reject, Cancel and Escape alike, so Topmost::Off always follows the
// Topmost::On set in the constructor.
void FormDrive::done(int result) {
    SetFormTopmost(DriveFormCode, Topmost::Off);
    QDialog::done(result);
}

void ShowDriveChooser(State& state, Ui& ui) {
    FormDrive form(state, ui, CurrentDriveChoices());
    form.exec();
}

}  // namespace dorvane

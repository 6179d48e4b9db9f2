#include "folder/forms/FormDrive.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "core/forms/WindowFramework.h"
#include "folder/tools/DriveChoices.h"

namespace dorvane {

namespace {

constexpr int DriveFormCode = 13;
constexpr long FormWidth = 5295;
constexpr long FormHeight = 1845;

QString NativePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

FormDrive::FormDrive(State& state, Ui& ui, std::vector<std::string> choices, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), choices_(std::move(choices)) {
    setObjectName("FormDrive");
    setModal(true);
    setWindowTitle("Dorvane");
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    const Look& look = state_.Look;

    Label1 = new QLabel("Select Private Folder default disk drive", this);
    Label1->setTextFormat(Qt::PlainText);
    PlaceTwips(Label1, 240, 240, 3975, 255);
    Drive1 = new QComboBox(this);
    for (const std::string& drive : choices_) Drive1->addItem(NativePath(drive));
    PlaceTwips(Drive1, 240, 600, 4815, 315);
    Command1 = new QPushButton("OK", this);
    PlaceTwips(Command1, 2640, 1200, 1095, 375);
    Command2 = new QPushButton("Cancel", this);
    PlaceTwips(Command2, 3960, 1200, 1095, 375);
    Command1->setDefault(true);

    PaintWindow(this, look.BackgroundColor);
    PaintText(Label1, look.BackgroundTextColor);
    PaintControlBack(Drive1, look.ControlBackColor);
    PaintButtonColor(Command1, look.ButtonFaceColor);
    PaintButtonColor(Command2, look.ButtonFaceColor);
    setMouseTracking(true);
    Hover = new HoverGroup(this, look.ButtonFaceColor, look.HoverColor);
    Hover->AddButton(Command1);
    Hover->AddButton(Command2);
    Hover->AddResetArea(Label1);

    connect(Command1, &QPushButton::clicked, this, &FormDrive::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormDrive::Command2_Click);

    Drive1->setCurrentIndex(static_cast<int>(DriveChooserStart(state_, ui_, choices_)));
    SetFormTopmost(DriveFormCode, -1);
}

void FormDrive::Command1_Click() {
    const int index = Drive1->currentIndex();
    hide();
    if (index >= 0 && static_cast<std::size_t>(index) < choices_.size())
        DriveChooserOk(state_, ui_, choices_[static_cast<std::size_t>(index)]);
    accept();
}

void FormDrive::Command2_Click() {
    reject();
}

void FormDrive::done(int result) {
    SetFormTopmost(DriveFormCode, 0);
    QDialog::done(result);
}

void ShowDriveChooser(State& state, Ui& ui) {
    FormDrive form(state, ui, CurrentDriveChoices());
    form.exec();
}

}  // namespace dorvane

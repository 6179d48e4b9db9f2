#include "shell/forms/SetupMenu.h"

#include <QAction>
#include <QMenu>
#include <initializer_list>

#include "core/State.h"
#include "core/forms/FolderBrowser.h"
#include "folder/tools/EncryptedFilesLocation.h"
#include "shell/SettingsFile.h"
#include "shell/forms/FormBackground.h"
#include "shell/forms/FormHelp.h"

namespace dorvane {

namespace {

constexpr SetupChoice AllChoices[] = {SetupChoice::AutoShutdown,    SetupChoice::EncryptionStandard,
                                      SetupChoice::ErasingStandard, SetupChoice::LogFile,
                                      SetupChoice::OldFiles,        SetupChoice::ReadOnlyFolder};

// The main window's caption, or the tray's: the same words without the accelerator marks.
QString Caption(const char* text, SetupMenu::Captions captions) {
    QString caption = QString::fromLatin1(text);
    if (captions == SetupMenu::Captions::Tray) caption.remove('&');
    return caption;
}

}  // namespace

SetupMenu::SetupMenu(State& state, Ui& ui, const Wiring& wiring, QMenu* menu, Captions captions,
                     QObject* parent)
    : QObject(parent), Picker(std::make_unique<QtFolderPicker>()), state_(state), ui_(ui), wiring_(wiring) {
    auto sub = [captions](QMenu* owner, const char* text) { return owner->addMenu(Caption(text, captions)); };
    auto item = [captions](QMenu* owner, const char* text) {
        return owner->addAction(Caption(text, captions));
    };
    auto group = [this, &item](QMenu* owner, SetupChoice choice, std::initializer_list<const char*> texts,
                               QAction** items) {
        int index = ChoiceRange(choice).First;
        for (const char* text : texts) {
            QAction* action = item(owner, text);
            action->setCheckable(true);
            items[index] = action;
            connect(action, &QAction::triggered, this, [this, choice, index] { Choose(choice, index); });
            ++index;
        }
    };

    AdvancedSetup = sub(menu, "&Advanced");
    ProgrClose = sub(AdvancedSetup, "&Automatic shutdown");
    group(ProgrClose, SetupChoice::AutoShutdown, {"&Off", "O&n"}, ProgrToggleClose.data());
    ProgrType = sub(AdvancedSetup, "&Encryption standard");
    group(ProgrType, SetupChoice::EncryptionStandard, {"&Normal  (v4.x)", "&Strong  (default)"},
          EncrType.data());
    ProgrWipe = sub(AdvancedSetup, "E&rasing standard");
    group(ProgrWipe, SetupChoice::ErasingStandard,
          {"&Off", "&Regular (3 cycles)", "&Strong  (6 cycles)", "&Extra    (9 cycles)"}, WipeType.data());
    ProgrTimerMemoryClearing = item(AdvancedSetup, "&Memory clearing timer");
    ProgrLogFile = sub(AdvancedSetup, "Private Folder &log file");
    group(ProgrLogFile, SetupChoice::LogFile, {"&Off", "O&n"}, ProgrToggleLogFile.data());
    ProgrOldFiles = sub(AdvancedSetup, "Private Folder &old files");
    group(ProgrOldFiles, SetupChoice::OldFiles,
          {"&One copy", "&Five copies (default)", "&Ten copies (safest)"}, ProgrNumberOldFiles.data());
    ProgrReadOnly = sub(AdvancedSetup, "Read-only Private &Folder");
    group(ProgrReadOnly, SetupChoice::ReadOnlyFolder, {"&Off", "O&n"}, ProgrToggleReadOnly.data());
    PregrResetDefaults = item(AdvancedSetup, "Re&set");

    ProgrBackground = item(menu, "&Background");
    ProgrMask = item(menu, "&Mask password");
    ProgrMask->setCheckable(true);
    PFLocations = sub(menu, "&Private Folder location");
    ProgrHardDisk = item(PFLocations, "Private Folder &default disk drive");
    ProgrLocation = item(PFLocations, "Private Folder encrypted files &location");
    ProgrTray = item(menu, "Stay on &tray");
    ProgrTray->setCheckable(true);
    ProgrHelp = item(menu, "&Help");

    connect(ProgrTimerMemoryClearing, &QAction::triggered, this, &SetupMenu::ProgrTimerMemoryClearing_Click);
    connect(PregrResetDefaults, &QAction::triggered, this, &SetupMenu::PregrResetDefaults_Click);
    connect(ProgrBackground, &QAction::triggered, this, &SetupMenu::ProgrBackground_Click);
    connect(ProgrMask, &QAction::triggered, this, &SetupMenu::ProgrMask_Click);
    connect(ProgrHardDisk, &QAction::triggered, this, &SetupMenu::ProgrHardDisk_Click);
    connect(ProgrLocation, &QAction::triggered, this, &SetupMenu::ProgrLocation_Click);
    connect(ProgrTray, &QAction::triggered, this, &SetupMenu::ProgrTray_Click);
    connect(ProgrHelp, &QAction::triggered, this, &SetupMenu::ProgrHelp_Click);
    // Settings also change behind this menu (the other window's copy of it, a start in the tray):
    // the marks are set again each time the menu or one of its submenus opens.
    for (QMenu* opened :
         {menu, AdvancedSetup, ProgrClose, ProgrType, ProgrWipe, ProgrLogFile, ProgrOldFiles, ProgrReadOnly})
        connect(opened, &QMenu::aboutToShow, this, &SetupMenu::RefreshChecks);
    connect(PFLocations, &QMenu::aboutToShow, this, &SetupMenu::RefreshChecks);
    RefreshChecks();
}

SetupMenu::~SetupMenu() = default;

QAction* SetupMenu::Item(SetupChoice choice, int index) const {
    const SetupChoiceRange range = ChoiceRange(choice);
    if (index < range.First || index > range.Last) return nullptr;
    switch (choice) {
        case SetupChoice::AutoShutdown:
            return ProgrToggleClose[static_cast<std::size_t>(index)];
        case SetupChoice::EncryptionStandard:
            return EncrType[static_cast<std::size_t>(index)];
        case SetupChoice::ErasingStandard:
            return WipeType[static_cast<std::size_t>(index)];
        case SetupChoice::LogFile:
            return ProgrToggleLogFile[static_cast<std::size_t>(index)];
        case SetupChoice::OldFiles:
            return ProgrNumberOldFiles[static_cast<std::size_t>(index)];
        case SetupChoice::ReadOnlyFolder:
            break;
    }
    return ProgrToggleReadOnly[static_cast<std::size_t>(index)];
}

void SetupMenu::RefreshChecks() {
    for (const SetupChoice choice : AllChoices) {
        const SetupChoiceRange range = ChoiceRange(choice);
        const int value = SettingOf(state_.Settings, choice);
        // A value outside the group leaves its marks as they are.
        if (value < range.First || value > range.Last) continue;
        for (int index = range.First; index <= range.Last; ++index)
            Item(choice, index)->setChecked(index == value);
    }
    ProgrMask->setChecked(state_.Settings.MaskPasswords != 0);
    ProgrTray->setChecked(state_.Settings.StayOnTray != 0);
}

void SetupMenu::Hide() {
    if (HideOwner) HideOwner();
}

void SetupMenu::Show() {
    if (ShowOwner) ShowOwner();
}

void SetupMenu::Choose(SetupChoice choice, int index) {
    ChooseSetting(state_, ui_, choice, index);
    RefreshChecks();
}

void SetupMenu::ProgrTimerMemoryClearing_Click() {
    Hide();
    ChangeMemoryClearTimer(state_, ui_);
    Show();
}

void SetupMenu::PregrResetDefaults_Click() {
    Hide();
    ResetAdvancedSetup(state_, ui_);
    Show();
    RefreshChecks();
}

void SetupMenu::ProgrBackground_Click() {
    Hide();
    {
        FormBackground chooser(state_);
        chooser.exec();
    }
    SaveSettings(state_, ui_);
    if (AfterBackground) AfterBackground();
    Show();
}

void SetupMenu::ProgrMask_Click() {
    ToggleMaskPasswords(state_, ui_);
    RefreshChecks();
}

void SetupMenu::ProgrHardDisk_Click() {
    Hide();
    wiring_.ShowDriveChooser(state_, ui_);
    // Also after Cancel: the chooser may have replaced a drive that is gone.
    SaveSettings(state_, ui_);
    Show();
}

void SetupMenu::ProgrLocation_Click() {
    Hide();
    ChangePrivateFolderLocation(state_, ui_, *Picker, [this] { SaveSettings(state_, ui_); });
    Show();
}

void SetupMenu::ProgrTray_Click() {
    if (ToggleTray) ToggleTray();
    RefreshChecks();
}

void SetupMenu::ProgrHelp_Click() {
    Hide();
    ShowSetupHelp(state_, ui_);
    Show();
}

}  // namespace dorvane

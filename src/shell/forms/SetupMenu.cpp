/*
 * Builds the setup menu tree into a given QMenu and keeps its check marks in step with the stored
 * settings. The constructor creates submenus and actions in order. It puts each choice group's
 * actions into a fixed array at their range index and connects them to Choose, which applies the
 * setting. Handlers that open dialogs hide the owner through HideOwner before and show it through
 * ShowOwner after. Each handler that can change a mark ends in RefreshChecks, which reads the
 * state again rather than trusting what Qt has toggled.
 */
#include "shell/forms/SetupMenu.h"

#include <QAction>
#include <QMenu>
#include <initializer_list>

#include "core/StateParts.h"
#include "core/forms/FolderBrowser.h"
#include "core/state/Settings.h"
#include "folder/tools/EncryptedFilesLocation.h"
#include "shell/SettingsFile.h"
#include "shell/forms/FormBackground.h"
#include "shell/forms/FormHelp.h"

namespace dorvane {

namespace {

// RefreshChecks walks only these groups, so a group left out here would never have its marks
// updated.
constexpr SetupChoice AllChoices[] = {SetupChoice::AutoShutdown,    SetupChoice::EncryptionStandard,
                                      SetupChoice::ErasingStandard, SetupChoice::LogFile,
                                      SetupChoice::OldFiles,        SetupChoice::ReadOnlyFolder};

// The main window's caption, or the tray's: the same words without the accelerator marks.
QString Caption(const char* text, SetupMenu::Captions captions) {
    QString caption = QString::fromLatin1(text);
    // Tray captions lose every '&': "O&n" becomes "On". Main-window captions keep the accelerator
    // marks.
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
    // Indices start at the group's range First, so the array must hold First plus the number of
    // texts. When First is 1, slot 0 stays null.
    auto group = [this, &item](QMenu* owner, SetupChoice choice, std::initializer_list<const char*> texts,
                               QAction** items) {
        int index = ChoiceRange(choice).First;
        for (const char* text : texts) {
            QAction* action = item(owner, text);
            action->setCheckable(true);
            items[index] = action;
            // choice and index are captured by value, so each action reports its own position.
            connect(action, &QAction::triggered, this, [this, choice, index] { Choose(choice, index); });
            ++index;
        }
    };

    AdvancedSetup = sub(menu, "&Advanced");
    autoShutdownMenu = sub(AdvancedSetup, "&Automatic shutdown");
    group(autoShutdownMenu, SetupChoice::AutoShutdown, {"&Off", "O&n"}, autoShutdownItems.data());
    encryptionStandardMenu = sub(AdvancedSetup, "&Encryption standard");
    group(encryptionStandardMenu, SetupChoice::EncryptionStandard, {"&Normal  (v4.x)", "&Strong  (default)"},
          encryptionStandardItems.data());
    erasingStandardMenu = sub(AdvancedSetup, "E&rasing standard");
    group(erasingStandardMenu, SetupChoice::ErasingStandard,
          {"&Off", "&Regular (3 cycles)", "&Strong  (6 cycles)", "&Extra    (9 cycles)"},
          erasingStandardItems.data());
    // A plain item: it opens the timer dialog and carries no mark.
    memoryTimerItem = item(AdvancedSetup, "&Memory clearing timer");
    logFileMenu = sub(AdvancedSetup, "Private Folder &log file");
    group(logFileMenu, SetupChoice::LogFile, {"&Off", "O&n"}, logFileItems.data());
    oldFilesMenu = sub(AdvancedSetup, "Private Folder &old files");
    group(oldFilesMenu, SetupChoice::OldFiles,
          {"&One copy", "&Five copies (default)", "&Ten copies (safest)"}, oldFilesItems.data());
    readOnlyFolderMenu = sub(AdvancedSetup, "Read-only Private &Folder");
    group(readOnlyFolderMenu, SetupChoice::ReadOnlyFolder, {"&Off", "O&n"}, readOnlyFolderItems.data());
    resetItem = item(AdvancedSetup, "Re&set");

    backgroundItem = item(menu, "&Background");
    maskPasswordItem = item(menu, "&Mask password");
    maskPasswordItem->setCheckable(true);
    folderLocationMenu = sub(menu, "&Private Folder location");
    defaultDriveItem = item(folderLocationMenu, "Private Folder &default disk drive");
    encryptedFilesLocationItem = item(folderLocationMenu, "Private Folder encrypted files &location");
    stayOnTrayItem = item(menu, "Stay on &tray");
    stayOnTrayItem->setCheckable(true);
    helpItem = item(menu, "&Help");

    connect(memoryTimerItem, &QAction::triggered, this, &SetupMenu::OnMemoryTimerClicked);
    connect(resetItem, &QAction::triggered, this, &SetupMenu::OnResetClicked);
    connect(backgroundItem, &QAction::triggered, this, &SetupMenu::OnBackgroundClicked);
    connect(maskPasswordItem, &QAction::triggered, this, &SetupMenu::OnMaskPasswordClicked);
    connect(defaultDriveItem, &QAction::triggered, this, &SetupMenu::OnDefaultDriveClicked);
    connect(encryptedFilesLocationItem, &QAction::triggered, this,
            &SetupMenu::OnEncryptedFilesLocationClicked);
    connect(stayOnTrayItem, &QAction::triggered, this, &SetupMenu::OnStayOnTrayClicked);
    connect(helpItem, &QAction::triggered, this, &SetupMenu::OnHelpClicked);
    // Settings also change behind this menu (the other window's copy of it, a start in the tray):
    // the marks are set again each time the menu or one of its submenus opens.
    for (QMenu* opened : {menu, AdvancedSetup, autoShutdownMenu, encryptionStandardMenu, erasingStandardMenu,
                          logFileMenu, oldFilesMenu, readOnlyFolderMenu})
        connect(opened, &QMenu::aboutToShow, this, &SetupMenu::RefreshChecks);
    connect(folderLocationMenu, &QMenu::aboutToShow, this, &SetupMenu::RefreshChecks);
    // Sets the first marks from the settings as they are at construction.
    RefreshChecks();
}

SetupMenu::~SetupMenu() = default;

QAction* SetupMenu::Item(SetupChoice choice, int index) const {
    const SetupChoiceRange range = ChoiceRange(choice);
    // Returns null for an index outside the group's range.
    if (index < range.First || index > range.Last) return nullptr;
    switch (choice) {
        case SetupChoice::AutoShutdown:
            return autoShutdownItems[static_cast<std::size_t>(index)];
        case SetupChoice::EncryptionStandard:
            return encryptionStandardItems[static_cast<std::size_t>(index)];
        case SetupChoice::ErasingStandard:
            return erasingStandardItems[static_cast<std::size_t>(index)];
        case SetupChoice::LogFile:
            return logFileItems[static_cast<std::size_t>(index)];
        case SetupChoice::OldFiles:
            return oldFilesItems[static_cast<std::size_t>(index)];
        case SetupChoice::ReadOnlyFolder:
            // ReadOnlyFolder breaks out to the return after the switch, so every path returns an
            // item.
            break;
    }
    return readOnlyFolderItems[static_cast<std::size_t>(index)];
}

void SetupMenu::RefreshChecks() {
    for (const SetupChoice choice : AllChoices) {
        const SetupChoiceRange range = ChoiceRange(choice);
        // Only an in-range value is marked: an ErasingStandard value of 2 checks index 2 and
        // clears the others. This relies on group having made an action for every index in the
        // range.
        const int value = SettingOf(SettingsOf(state_), choice);
        // A value outside the group leaves its marks as they are.
        if (value < range.First || value > range.Last) continue;
        for (int index = range.First; index <= range.Last; ++index)
            Item(choice, index)->setChecked(index == value);
    }
    maskPasswordItem->setChecked(SettingsOf(state_).MaskPasswords);
    stayOnTrayItem->setChecked(SettingsOf(state_).StayOnTray);
}

void SetupMenu::Hide() {
    if (HideOwner) HideOwner();
}

void SetupMenu::Show() {
    if (ShowOwner) ShowOwner();
}

void SetupMenu::Choose(SetupChoice choice, int index) {
    // After the setting is applied, the marks are refreshed. Qt has already flipped the clicked
    // checkable action, and clicking a checked item would leave the group with no mark until the
    // refresh.
    ChooseSetting(state_, ui_, choice, index);
    RefreshChecks();
}

void SetupMenu::OnMemoryTimerClicked() {
    Hide();
    ChangeMemoryClearTimer(state_, ui_);
    Show();
}

void SetupMenu::OnResetClicked() {
    Hide();
    ResetAdvancedSetup(state_, ui_);
    Show();
    // A reset changes several groups at once, so every mark is read again.
    RefreshChecks();
}

void SetupMenu::OnBackgroundClicked() {
    Hide();
    {
        // The dialog is scoped so that it is destroyed before the settings are saved and the owner
        // repaints. Its exec result is not checked; saving happens either way.
        FormBackground chooser(state_);
        chooser.exec();
    }
    SaveSettings(state_, ui_);
    if (AfterBackground) AfterBackground();
    Show();
}

void SetupMenu::OnMaskPasswordClicked() {
    // Qt has already flipped the checkable action, so the refresh sets it to the stored value.
    ToggleMaskPasswords(state_, ui_);
    RefreshChecks();
}

void SetupMenu::OnDefaultDriveClicked() {
    Hide();
    wiring_.ShowDriveChooser(state_, ui_);
    // Also after Cancel: the chooser may have replaced a drive that is gone.
    SaveSettings(state_, ui_);
    Show();
}

void SetupMenu::OnEncryptedFilesLocationClicked() {
    Hide();
    // The change is saved through the callback it is given, using this menu's folder picker.
    ChangePrivateFolderLocation(state_, ui_, *Picker, [this] { return SaveSettings(state_, ui_); });
    Show();
}

void SetupMenu::OnStayOnTrayClicked() {
    // Without a ToggleTray handler nothing changes, and the refresh undoes the flip Qt made on the
    // item.
    if (ToggleTray) ToggleTray();
    RefreshChecks();
}

void SetupMenu::OnHelpClicked() {
    Hide();
    ShowSetupHelp(state_, ui_);
    Show();
}

}  // namespace dorvane

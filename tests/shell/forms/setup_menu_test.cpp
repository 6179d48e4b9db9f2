/*
 * Drives the setup menu of the main window, and the copy the tray holds once the program moves
 * there, by triggering its actions and checking what the fixture exposes: the live settings in
 * state, the settings file as home->Saved() reads it back, and the prompts, answers and messages
 * recorded by ui. Each test gets fresh windows from MakeWindows in init and gives them up in
 * cleanup. Modal forms such as help, background and drive choosers are answered by a callback
 * handed to testing::WhenModal before the trigger that opens them.
 */
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <functional>
#include <memory>

#include "SetupFixture.h"
#include "ShellWindows.h"
#include "core/StateParts.h"
#include "core/state/Help.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"
#include "folder/forms/FormDrive.h"
#include "platform/DataDirs.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "shell/forms/FormBackground.h"
#include "shell/forms/FormHelp.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/SetupMenu.h"
#include "shell/forms/TrayController.h"

using namespace dorvane;

namespace {

// The items of a group that carry a mark.
QList<int> Marked(const SetupMenu& menu, SetupChoice choice) {
    // Walks the group's range from First to Last inclusive and keeps each index whose item is
    // checked, so a one-element result such as {0} means exactly one mark in the group.
    QList<int> marked;
    const SetupChoiceRange range = ChoiceRange(choice);
    for (int index = range.First; index <= range.Last; ++index)
        if (menu.Item(choice, index)->isChecked()) marked << index;
    return marked;
}

}  // namespace

// Tests use form, state, ui, home, wiring, tray and trayRecord from the ShellWindowsTest fixture.
class SetupMenuTest : public testing::ShellWindowsTest {
    Q_OBJECT

    SetupMenu& Setup() { return *form->Setup; }

  private slots:
    // Every test starts from newly made windows, so settings changed by one test do not reach the
    // next.
    void init() { MakeWindows(); }
    void cleanup() { DropWindows(); }

    // Each level of nesting adds ". " to a caption, and & marks the accelerator letter; the list
    // is compared whole, so order and the padding spaces inside captions count too.
    void menuTreeHasTheMainWindowsCaptions() {
        QCOMPARE(testing::MenuTree(form->setupMenu),
                 (QStringList{"&Advanced",
                              ". &Automatic shutdown",
                              ". . &Off",
                              ". . O&n",
                              ". &Encryption standard",
                              ". . &Normal  (v4.x)",
                              ". . &Strong  (default)",
                              ". E&rasing standard",
                              ". . &Off",
                              ". . &Regular (3 cycles)",
                              ". . &Strong  (6 cycles)",
                              ". . &Extra    (9 cycles)",
                              ". &Memory clearing timer",
                              ". Private Folder &log file",
                              ". . &Off",
                              ". . O&n",
                              ". Private Folder &old files",
                              ". . &One copy",
                              ". . &Five copies (default)",
                              ". . &Ten copies (safest)",
                              ". Read-only Private &Folder",
                              ". . &Off",
                              ". . O&n",
                              ". Re&set",
                              "&Background",
                              "&Mask password",
                              "&Private Folder location",
                              ". Private Folder &default disk drive",
                              ". Private Folder encrypted files &location",
                              "Stay on &tray",
                              "&Help"}));
        // The menu and the items that open choosers are enabled at start, with no drive or
        // location chosen first.
        QVERIFY(form->setupMenu->menuAction()->isEnabled());
        QVERIFY(Setup().defaultDriveItem->isEnabled());
        QVERIFY(Setup().encryptedFilesLocationItem->isEnabled());
        QVERIFY(Setup().backgroundItem->isEnabled());
    }

    // Each case triggers one item and then reads its setting twice, from the live settings and
    // from the file, so a change that is not saved at once fails here.
    void eachItemChangesItsSettingAndTheFileAtOnce() {
        struct Case {
            QAction* item;
            std::function<int(const Settings&)> value;
            int expected;
        };
        SetupMenu& m = Setup();
        // Order matters: the two maskPasswordItem rows rely on the mask starting marked, so the
        // first trigger gives 0 and the second gives 1; erasing goes to 3 and back to 0 to show a
        // group can be changed twice.
        const std::vector<Case> cases{
            {m.autoShutdownItems[0], [](const Settings& s) { return s.AutoShutdown; }, 0},
            {m.encryptionStandardItems[1], [](const Settings& s) { return s.EncryptionStandard; }, 1},
            {m.erasingStandardItems[3], [](const Settings& s) { return s.ErasingStandard; }, 3},
            {m.erasingStandardItems[0], [](const Settings& s) { return s.ErasingStandard; }, 0},
            {m.logFileItems[1], [](const Settings& s) { return s.LogFileOn; }, 1},
            {m.oldFilesItems[3], [](const Settings& s) { return s.OldFilesCount; }, 3},
            {m.readOnlyFolderItems[1], [](const Settings& s) { return s.ReadOnlyFolder; }, 1},
            {m.maskPasswordItem, [](const Settings& s) { return s.MaskPasswords; }, 0},
            {m.maskPasswordItem, [](const Settings& s) { return s.MaskPasswords; }, 1},
        };
        for (const Case& c : cases) {
            c.item->trigger();
            QCOMPARE(c.value(SettingsOf(state)), c.expected);
            QCOMPARE(c.value(home->Saved()), c.expected);
        }
        // None of these items may show a message box.
        QVERIFY(ui->messages.empty());
        // Choosing the marked item again keeps its mark.
        m.erasingStandardItems[0]->trigger();
        // A checkable action would unmark itself when triggered again; the group keeps item 0 as
        // its only mark.
        QCOMPARE(Marked(m, SetupChoice::ErasingStandard), QList<int>{0});
    }

    // Settings are changed directly, not through the menu, and OnActivated alone must bring the
    // marks in line.
    void checkMarksFollowTheSettingsOnEveryActivation() {
        Settings& s = SettingsOf(state);
        s.AutoShutdown = false;
        s.EncryptionStandard = 1;
        s.ErasingStandard = 2;
        s.LogFileOn = true;
        s.OldFilesCount = 1;
        s.ReadOnlyFolder = true;
        s.MaskPasswords = false;
        s.StayOnTray = true;
        form->OnActivated();
        SetupMenu& m = Setup();
        // The marked index is the stored value itself: EncryptionStandard 1 marks item 1 and
        // OldFilesCount 1 marks item 1, while each bool marks 0 for false and 1 for true.
        QCOMPARE(Marked(m, SetupChoice::AutoShutdown), QList<int>{0});
        QCOMPARE(Marked(m, SetupChoice::EncryptionStandard), QList<int>{1});
        QCOMPARE(Marked(m, SetupChoice::ErasingStandard), QList<int>{2});
        QCOMPARE(Marked(m, SetupChoice::LogFile), QList<int>{1});
        QCOMPARE(Marked(m, SetupChoice::OldFiles), QList<int>{1});
        QCOMPARE(Marked(m, SetupChoice::ReadOnlyFolder), QList<int>{1});
        QVERIFY(!m.maskPasswordItem->isChecked());
        QVERIFY(m.stayOnTrayItem->isChecked());

        // A value-initialised Settings shows the defaults as marks: shutdown on, encryption 2,
        // erasing 1, log off, five old copies (2), read-only off, mask on, tray off.
        s = Settings();
        form->OnActivated();
        QCOMPARE(Marked(m, SetupChoice::AutoShutdown), QList<int>{1});
        QCOMPARE(Marked(m, SetupChoice::EncryptionStandard), QList<int>{2});
        QCOMPARE(Marked(m, SetupChoice::ErasingStandard), QList<int>{1});
        QCOMPARE(Marked(m, SetupChoice::LogFile), QList<int>{0});
        QCOMPARE(Marked(m, SetupChoice::OldFiles), QList<int>{2});
        QCOMPARE(Marked(m, SetupChoice::ReadOnlyFolder), QList<int>{0});
        QVERIFY(m.maskPasswordItem->isChecked());
        QVERIFY(!m.stayOnTrayItem->isChecked());
    }

    // A setting changed behind a menu's back (by the other window's copy of it, say) shows as soon
    // as the menu or a submenu opens, in the main window before any activation and in the tray's.
    void checkMarksFollowTheSettingsWhenAMenuOpens() {
        QMenu trayMenu;
        // A second SetupMenu over the same state, built with the tray's captions into a bare
        // QMenu.
        SetupMenu trayCopy(state, *ui, *wiring, &trayMenu, SetupMenu::Captions::Tray);
        const struct {
            SetupMenu* menu;
            QMenu* opened;
        } cases[] = {{&Setup(), form->setupMenu},
                     {&Setup(), Setup().AdvancedSetup},
                     {&Setup(), Setup().readOnlyFolderMenu},
                     {&trayCopy, &trayMenu},
                     {&trayCopy, trayCopy.erasingStandardMenu}};
        // flip goes 1, 0, 1, 0, 1, so every case sees the opposite values of the case before it
        // and a menu that kept old marks would fail.
        int flip = 0;
        for (const auto& c : cases) {
            flip = 1 - flip;
            Settings& s = SettingsOf(state);
            s.ReadOnlyFolder = flip == 1;
            s.ErasingStandard = flip == 1 ? 3 : 0;
            s.MaskPasswords = flip == 1;
            s.StayOnTray = flip == 1;
            // No OnActivated call here: the marks must be brought up to date when the menu or
            // submenu is shown.
            c.opened->popup(QPoint(0, 0));
            QCOMPARE(Marked(*c.menu, SetupChoice::ReadOnlyFolder), QList<int>{flip});
            QCOMPARE(Marked(*c.menu, SetupChoice::ErasingStandard), QList<int>{flip == 1 ? 3 : 0});
            QCOMPARE(c.menu->maskPasswordItem->isChecked(), flip == 1);
            QCOMPARE(c.menu->stayOnTrayItem->isChecked(), flip == 1);
            // Hidden again so the next popup opens a closed menu.
            c.opened->hide();
        }
    }

    // Each expected value is the last answer accepted: after 1 is taken, 0, 0.3, 10081, ten and an
    // empty answer all leave 1, 10080 is the largest taken, and 45 min yields 45 from its leading
    // digits.
    void timerEntryTakesOneToTenThousandEightyOnly() {
        form->show();
        const std::vector<std::pair<std::string, int>> answers{
            {"1", 1},   {"0", 1}, {"0.3", 1},       {"10081", 1},
            {"ten", 1}, {"", 1},  {"10080", 10080}, {"45 min", 45},
        };
        for (const auto& [answer, minutes] : answers) {
            ui->enterAnswers = {answer};
            Setup().memoryTimerItem->trigger();
            QCOMPARE(SettingsOf(state).MemoryClearMinutes, minutes);
            QCOMPARE(home->Saved().MemoryClearMinutes, minutes);
            QVERIFY(form->isVisible());
        }
        // One prompt per answer, so refused answers were asked once each and not retried.
        QCOMPARE(ui->enterPrompts.size(), answers.size());
        QCOMPARE(ui->enterPrompts.front(), std::string("Automatic memory clearing timer (minutes)"));
        QVERIFY(ui->messages.empty());

        // While a password is remembered the change is refused.
        MemoryOf(state).RememberedMemoPassword = "m";
        // A remembered memo password is set in state, then the window is activated before the item
        // is used.
        form->OnActivated();
        ui->enterAnswers = {"5"};
        Setup().memoryTimerItem->trigger();
        // Still 45, the last value taken above; the entered 5 is refused with the message below.
        QCOMPARE(SettingsOf(state).MemoryClearMinutes, 45);
        QCOMPARE(ui->messages, std::vector<std::string>{"\n\nYOU MUST CLEAR MEMORY BEFORE!"});
    }

    void resetSetsTheSevenValuesAndTheirMarks() {
        Settings& s = SettingsOf(state);
        s.ReadOnlyFolder = true;
        s.ErasingStandard = 3;
        s.EncryptionStandard = 1;
        s.MaskPasswords = false;
        s.BackgroundRed = 20;
        // Saved first, so the file holds the changed values and the reset must write over them.
        SaveSettings(state, *ui);
        form->OnActivated();
        // Yes answers the confirmation that reset asks before it changes anything.
        ui->messageAnswers = {Answer::Yes};
        Setup().resetItem->trigger();
        const Settings saved = home->Saved();
        QVERIFY(!saved.ReadOnlyFolder);
        QCOMPARE(saved.ErasingStandard, 1);
        QCOMPARE(saved.EncryptionStandard, 2);
        // Mask and background stay as they were: MaskPasswords remains false, although a fresh
        // Settings marks it on, and BackgroundRed remains 20.
        QVERIFY(!saved.MaskPasswords);
        QCOMPARE(saved.BackgroundRed, 20);
        QCOMPARE(Marked(Setup(), SetupChoice::ReadOnlyFolder), QList<int>{0});
        QCOMPARE(Marked(Setup(), SetupChoice::ErasingStandard), QList<int>{1});
        QVERIFY(!Setup().maskPasswordItem->isChecked());
    }

    // Going to the tray hides the main window, shows the tray icon and writes an autostart entry
    // whose Exec line quotes the program's path.
    void stayOnTrayMovesTheProgramAndItsAutostartEntry() {
        form->show();
        const std::string entry = AutostartFilePath();
        Setup().stayOnTrayItem->trigger();
        QVERIFY(tray->Tray());
        QVERIFY(LookOf(state).TrayModeActive);
        QVERIFY(home->Saved().StayOnTray);
        QVERIFY(!form->isVisible());
        QVERIFY(trayRecord->shown);
        const std::string desktop = testing::TempHome::ReadFile(entry);
        QVERIFY2(desktop.find("Exec=\"" + ProgramFilePath() + "\"") != std::string::npos, desktop.c_str());

        // Back from the tray's own menu.
        tray->Tray()->Setup->stayOnTrayItem->trigger();
        QVERIFY(!LookOf(state).TrayModeActive);
        QVERIFY(!home->Saved().StayOnTray);
        QVERIFY(!PathExists(entry));
        QVERIFY(form->isVisible());
        QVERIFY(!trayRecord->shown);
        QVERIFY(!tray->Tray());
        // Activation refreshes the main window's mark after the change was made through the tray's
        // copy.
        form->OnActivated();
        QVERIFY(!Setup().stayOnTrayItem->isChecked());
    }

    void helpShowsTheSetupSetAndTheWindowComesBack() {
        form->show();
        QString heading;
        int topics = 0;
        // The callback runs while help is modal: it checks that the main window is hidden, counts
        // the visible topic titles, then answers with command 0.
        testing::WhenModal([&](QWidget* modal) {
            auto* help = qobject_cast<FormHelp*>(modal);
            QVERIFY(help);
            QVERIFY(!form->isVisible());
            heading = QString::fromStdString(HelpOf(state).HelpHeading);
            for (QLabel* title : help->topicTitles) topics += title->isVisibleTo(help) ? 1 : 0;
            help->OnCommandClicked(0);
        });
        Setup().helpItem->trigger();
        QCOMPARE(heading, QString("*** Dorvane Setup HELP ***"));
        // Thirteen visible topic titles make up the setup set of help.
        QCOMPARE(topics, 13);
        QVERIFY(form->isVisible());
    }

    void backgroundChosenIsSavedAndPaintsTheMainWindow() {
        form->show();
        testing::WhenModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<FormBackground*>(modal);
            QVERIFY(chooser);
            chooser->OnCommandClicked(5);  // Blue 3
            chooser->OnCommandClicked(1);  // OK
        });
        Setup().backgroundItem->trigger();
        // The chosen colour 20, 60, 145 must land in three places: the live look, the saved file
        // and the main window's client palette.
        QCOMPARE(LookOf(state).BackgroundColor, Rgb(20, 60, 145));
        const Settings saved = home->Saved();
        QCOMPARE(Rgb(saved.BackgroundRed, saved.BackgroundGreen, saved.BackgroundBlue), Rgb(20, 60, 145));
        QCOMPARE(form->Client->palette().color(QPalette::Window), QColor(20, 60, 145));
        QVERIFY(form->isVisible());
    }

    // Uses the main window's setup menu, then the tray's once the program has moved to the tray.
    void FromMainThenTray(const std::function<void(SetupMenu&, bool fromMain)>& use) {
        // The main window's menu is used while it is visible; staying on the tray then moves use
        // to the tray's own copy.
        form->show();
        use(Setup(), true);
        Setup().stayOnTrayItem->trigger();
        QVERIFY(tray->Tray());
        use(*tray->Tray()->Setup, false);
    }

    // The chooser answered by Cancel: a saved drive that is gone is told once, the home folder takes
    // its place, and the settings file is written even so; the main window steps aside meanwhile.
    void driveChooserWorksFromTheMainWindowAndTheTray() {
        // The drive chooser is wired in, so triggering the item opens a FormDrive modal.
        wiring->ShowDriveChooser = &ShowDriveChooser;
        const std::string homeFolder = HomeDir();
        FromMainThenTray([&](SetupMenu& setup, bool fromMain) {
            bool mainHidden = false;
            QStringList offered;
            testing::WhenModal([&](QWidget* modal) {
                auto* chooser = qobject_cast<FormDrive*>(modal);
                QVERIFY(chooser);
                mainHidden = !form->isVisible();
                for (int i = 0; i < chooser->driveBox->count(); ++i)
                    offered << chooser->driveBox->itemText(i);
                chooser->OnCancelClicked();
            });
            // A saved drive that does not exist, which must be told as unavailable and replaced.
            SettingsOf(state).PrivateFolderDrive = "/media/gone-stick/";
            // Cleared so only the message of this run is compared.
            ui->infoBoxes.clear();
            // Written anew after Cancel: its absence before proves it.
            UnlinkFile(SettingsFilePath(state));
            // Marks and enabled states are refreshed before the item is checked, since the
            // settings changed behind the menu.
            setup.RefreshChecks();
            QVERIFY(setup.defaultDriveItem->isEnabled());
            setup.defaultDriveItem->trigger();
            // The home folder comes first among the drives the chooser offers.
            QCOMPARE(offered.value(0), QString::fromStdString(homeFolder));
            QCOMPARE(ui->infoBoxes, std::vector<std::string>{"|Device unavailable"});
            QCOMPARE(SettingsOf(state).PrivateFolderDrive, homeFolder);
            QVERIFY(PathExists(SettingsFilePath(state)));
            QCOMPARE(home->Saved().PrivateFolderDrive, homeFolder);
            if (fromMain) {
                // The main window hid while the chooser was up and came back after Cancel.
                QVERIFY(mainHidden);
                QVERIFY(form->isVisible());
            }
        });
    }

    void locationItemWorksFromTheMainWindowAndTheTray() {
        // A picker that returns a fixed folder instead of asking, so no dialog opens.
        struct Picker : FolderPicker {
            std::string pick;
            std::string PickFolder(const std::string&, const std::string&) override { return pick; }
        };
        // A file in the current location, which the move must carry to the new folder.
        testing::TempHome::WriteFile(SettingsOf(state).PrivateFolderLocation + "/(abcdefgh).dat", "data");
        int step = 0;
        FromMainThenTray([&](SetupMenu& setup, bool fromMain) {
            const std::string from = SettingsOf(state).PrivateFolderLocation;
            // Each run gets its own new folder, location1 then location2, since the tray's run
            // moves the files again from where the main window's run put them.
            const std::string to = home->home.Path("location" + std::to_string(++step));
            QVERIFY(::mkdir(to.c_str(), 0700) == 0);
            auto picker = std::make_unique<Picker>();
            picker->pick = to;
            setup.Picker = std::move(picker);
            ui->messageAnswers = {Answer::Yes};  // move the files too
            bool mainHidden = false;
            const auto owner = setup.HideOwner;
            // The original HideOwner is kept and still called, and whether the main window is
            // hidden is read at that moment.
            setup.HideOwner = [&, owner] {
                if (owner) owner();
                mainHidden = !form->isVisible();
            };
            setup.encryptedFilesLocationItem->trigger();
            QCOMPARE(SettingsOf(state).PrivateFolderLocation, to);
            QCOMPARE(home->Saved().PrivateFolderLocation, to);
            QCOMPARE(testing::TempHome::ReadFile(to + "/(abcdefgh).dat"), std::string("data"));
            // The file is moved, not copied: it is gone from the old folder.
            QVERIFY(!PathExists(from + "/(abcdefgh).dat"));
            if (fromMain) {
                QVERIFY(mainHidden);
                QVERIFY(form->isVisible());
            }
        });
    }
};

QTEST_MAIN(SetupMenuTest)
#include "setup_menu_test.moc"

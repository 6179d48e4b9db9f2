/*
 * Drives the Private Folder window through FolderWindows and the two dialogs it uses, the
 * password-use choice and the session recovery form. Each test gets a new temporary home, a
 * started state, a RecordingUi and a counting memory display. The Wiring hooks for the tray and
 * the main window write into events. A FolderWindows is then built over all of these. Tests open
 * the window the way the main window's opener does, swap in FileCommand or Wiring hooks to see
 * when and how often commands run, and check captions, enabling, visibility, messages, sleeps and
 * file contents. The modal dialogs are answered by handlers that WhenModalNamed registers before
 * each call.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/MemoryDisplay.h"
#include "core/State.h"
#include "core/forms/PBarControl.h"
#include "core/forms/PictureButton.h"
#include "core/forms/Wiring.h"
#include "folder/FolderWindowRules.h"
#include "folder/SessionRecovery.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormFolders.h"
#include "folder/forms/FormRecover.h"
#include "folder/forms/PasswordUseChoice.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "support/ModalWindows.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/StartedState.h"
#include "support/SyntheticDrag.h"
#include "support/TempHome.h"

using namespace dorvane;
using testing::WhenModalNamed;

namespace {

// Base name of the folder files. Tests store it as the open, left-open or key base, and At()
// builds the .dat, .old and .ol1 paths from it.
constexpr const char* Base = "(Abcd1234)";
// The File items that write, off in a read-only folder; and every Utilities item.
constexpr FolderFileCommand Writing[] = {FolderFileCommand::NewFolder, FolderFileCommand::DeleteAll,
                                         FolderFileCommand::CloseFolder};
constexpr FolderUtility Utilities[] = {FolderUtility::Backup, FolderUtility::LogFile,
                                       FolderUtility::OldSessionRecovery};

// Memory display that only counts StartMemoryTimer calls; the icon and stop calls do nothing. init
// makes a new one for each test, so the count always starts at zero.
class CountingDisplay : public MemoryDisplay {
  public:
    int started = 0;
    void SetIconMemory() override {}
    void StartMemoryTimer() override { ++started; }
    void StopMemoryTimer() override {}
};

// Records each message with what the state said while it was up.
class RecordingUi : public testing::ScriptedUi {
  public:
    // A message is recorded only when both state and events are set; with either left null the
    // form goes straight to ScriptedUi.
    State* state = nullptr;
    std::vector<std::string>* events = nullptr;
    std::function<void()> whileUp;  // runs while a message or an entry is up
    // The entry is pushed before whileUp and before ScriptedUi answers, so it records
    // FoldersFormActive as it was when the message came up.
    void ShowMessageForm(DialogExchange& cells) override {
        if (events && state)
            events->push_back(std::string("message, window active ") +
                              (state->Process.FoldersFormActive ? "yes" : "no"));
        if (whileUp) whileUp();
        ScriptedUi::ShowMessageForm(cells);
    }
    // Entry forms add nothing to events; only whileUp runs before ScriptedUi answers.
    void ShowEnterForm(DialogExchange& cells) override {
        if (whileUp) whileUp();
        ScriptedUi::ShowEnterForm(cells);
    }
};

}  // namespace

class FolderWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    RecordingUi ui;
    std::unique_ptr<CountingDisplay> memory;
    std::unique_ptr<Wiring> wiring;
    std::unique_ptr<FolderWindows> windows;
    std::vector<std::string> events;
    std::string location;

    // Null once FolderWindows has dropped its window; tests wait on that to see an unload.
    FormFolders* Window() { return windows->Window(); }
    // Scans every top-level widget by object name, so it also finds a FormFolders that
    // FolderWindows no longer points to.
    static bool AnyFolderWindowVisible() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "FormFolders" && window->isVisible()) return true;
        return false;
    }
    // As the main window's opener does it.
    void Enter(bool autoOpen = false) {
        state.Process.FoldersFormActive = true;
        state.Dialog.PasswordKind = PasswordKindFolder;
        // With autoOpen set, Open runs the Open folder command once after the window is shown;
        // trayOpenRunsOnceAfterTheWindowIsShown checks that the flag is cleared afterwards.
        state.Process.AutoOpenRequest = autoOpen;
        windows->Open();
    }
    // For example At(".ol1") gives "<location>/(Abcd1234).ol1".
    std::string At(const std::string& ext) const { return location + "/" + Base + ext; }

  private slots:
    // Order matters: the temporary home must exist before location is taken from it, and the
    // wiring must exist before FolderWindows is built over it.
    void init() {
        home = std::make_unique<testing::TempHome>();
        state = testing::StartedState();
        // Resetting ui also clears its state and events pointers, so they are set again on the
        // next two lines.
        ui = {};
        events.clear();
        ui.state = &state;
        ui.events = &events;
        location = home->Path("location");
        ::mkdir(location.c_str(), 0700);
        state.Settings.PrivateFolderLocation = location;
        state.Settings.LogFileOn = true;
        memory = std::make_unique<CountingDisplay>();
        wiring = std::make_unique<Wiring>(*memory);
        // The tray and main-window hooks are set after this call, so those two record into events.
        testing::QuietRemainingEntries(*wiring);
        wiring->SetTrayMenusEnabled = [this](bool enabled) {
            events.push_back(std::string("tray ") + (enabled ? "on" : "off"));
        };
        wiring->ShowMainWindow = [this] { events.push_back("main shown"); };
        windows = std::make_unique<FolderWindows>(state, ui, *wiring);
    }
    // The window holder is destroyed first. processEvents then runs what that left queued before
    // the next init builds new objects.
    void cleanup() {
        windows.reset();
        QApplication::processEvents();
    }

    // Read-only with the log off: only Change password, Delete, File list, Open and Back stay
    // usable in the File menu.
    void captionsAndEnablingFollowReadOnlyOpenAndMinimised() {
        state.Settings.ReadOnlyFolder = true;
        state.Settings.LogFileOn = false;
        state.Process.LeftOpenFolderBase = Base;  // left open at the last leaving
        Enter();
        FormFolders* w = Window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Read-only Private Folder: Open"));
        // Enter moves LeftOpenFolderBase into OpenFolderFileBase and clears it. That gives the ":
        // Open" caption and enables Change password.
        QCOMPARE(state.Process.OpenFolderFileBase, std::string(Base));
        QVERIFY(state.Process.LeftOpenFolderBase.empty());
        for (FolderFileCommand c : Writing) QVERIFY(!w->FileMenuItem(c)->isEnabled());
        QVERIFY(w->FileMenuItem(FolderFileCommand::ChangePassword)->isEnabled());
        for (FolderFileCommand c : {FolderFileCommand::DeleteFolder, FolderFileCommand::FileList,
                                    FolderFileCommand::OpenFolder, FolderFileCommand::Back})
            QVERIFY(w->FileMenuItem(c)->isEnabled());
        // With read-only on and the log off, every Utilities item is off.
        for (FolderUtility u : Utilities) QVERIFY(!w->UtilityItem(u)->isEnabled());
        QVERIFY(!w->ToolbarButton(FolderPicture::NewFolder)->isEnabled());
        QVERIFY(!w->ToolbarButton(FolderPicture::CloseFolder)->isEnabled());
        // In read-only mode the New folder and Close folder buttons show their read-only pictures,
        // not only a disabled state.
        QCOMPARE(w->ToolbarButton(FolderPicture::NewFolder)->pixmap().toImage(),
                 w->readOnlyNewFolderPicture.toImage());
        QCOMPARE(w->ToolbarButton(FolderPicture::CloseFolder)->pixmap().toImage(),
                 w->readOnlyCloseFolderPicture.toImage());
        QStringList tips;
        // Buttons 1 to 8 are checked in order; button 0 is not part of this list.
        for (int i = 1; i <= 8; ++i) tips << w->toolbarButtons[i]->toolTip();
        QCOMPARE(tips, (QStringList{" Back ", " New folder ", " Delete folder ", " File list ",
                                    " Open folder ", " Close folder ", " Open password manager ", " Help "}));
        // The password manager and the backup and log items follow no rule of their own: the
        // command behind each refuses what it cannot do.
        QVERIFY(w->OpenManager->isEnabled());
        QVERIFY(w->ToolbarButton(FolderPicture::PasswordManager)->isEnabled());
        QVERIFY(w->BackupItem(FolderBackupCommand::Make)->isEnabled());

        // A minimised window drops the "Read-only " prefix, and restoring it brings the prefix
        // back.
        w->showMinimized();
        QApplication::processEvents();
        QCOMPARE(w->windowTitle(), QString("Private Folder: Open"));
        w->showNormal();
        QApplication::processEvents();
        QCOMPARE(w->windowTitle(), QString("Read-only Private Folder: Open"));

        state.Settings.ReadOnlyFolder = false;
        state.Settings.LogFileOn = true;
        state.Process.OpenFolderFileBase.clear();
        // ApplyRules re-reads the settings without reopening. With nothing open the caption is
        // plain "Private Folder" and Change password goes off.
        w->ApplyRules();
        QCOMPARE(w->windowTitle(), QString("Private Folder"));
        QVERIFY(!w->FileMenuItem(FolderFileCommand::ChangePassword)->isEnabled());
        for (FolderFileCommand c : Writing) QVERIFY(w->FileMenuItem(c)->isEnabled());
        for (FolderUtility u : Utilities) QVERIFY(w->UtilityItem(u)->isEnabled());
        QVERIFY(w->ToolbarButton(FolderPicture::NewFolder)->pixmap().toImage() !=
                w->readOnlyNewFolderPicture.toImage());
        // A resize by the user is undone by the fixed size.
        const QSize fixed = w->size();
        w->resize(fixed.width() + 50, fixed.height() + 50);
        QCOMPARE(w->size(), fixed);
    }

    // The automatic open is queued, not run inside Open: right after Enter no command has run.
    // QTRY lets the event loop run it once, with the window already visible.
    void trayOpenRunsOnceAfterTheWindowIsShown() {
        std::vector<std::pair<FolderFileCommand, bool>> commands;
        windows->FileCommand = [&](State&, Ui&, FolderUi&, FolderFileCommand command) {
            commands.emplace_back(command, Window() && Window()->isVisible());
        };
        Enter(true);
        QCOMPARE(commands.size(), std::size_t{0});
        QTRY_COMPARE(commands.size(), std::size_t{1});
        QVERIFY(commands[0] == std::make_pair(FolderFileCommand::OpenFolder, true));
        QVERIFY(!state.Process.AutoOpenRequest);
        // A later layout does not run it again.
        Window()->showMinimized();
        Window()->showNormal();
        QTest::qWait(50);
        QCOMPARE(commands.size(), std::size_t{1});
    }

    // The command asks to unload the window between StepAside and ComeBack. The window stays until
    // the command returns and then goes, without being shown again.
    void anOpenThatUnloadsTheWindowShowsNothingMore() {
        windows->FileCommand = [&](State&, Ui&, FolderUi& fui, FolderFileCommand) {
            fui.StepAside();
            fui.UnloadFolderWindow();
            // Still running: the window goes once the command returns.
            QVERIFY(Window());
            fui.ComeBack();
        };
        Enter(true);
        // QTRY because the window is removed from the event loop after the command returns.
        QTRY_VERIFY(!Window());
        QTest::qWait(50);
        QVERIFY(!AnyFolderWindowVisible());
        // The unload also clears FoldersFormActive, as a normal leaving would.
        QVERIFY(!state.Process.FoldersFormActive);
    }

    // While a command runs, every further menu, toolbar, action or utility click is dropped
    // instead of nesting, and a locked window refuses its close box.
    void nestedCommandsAndTheCloseBoxWhileBusyAreIgnored() {
        std::vector<FolderFileCommand> commands;
        Enter();
        FormFolders* w = Window();
        windows->FileCommand = [&](State&, Ui&, FolderUi& fui, FolderFileCommand command) {
            commands.push_back(command);
            if (command != FolderFileCommand::OpenFolder) return;
            // Four re-entrant clicks of different kinds; the check after the run shows none
            // reached FileCommand.
            w->OnFileMenuItemClicked(FolderFileCommand::NewFolder);
            w->OnToolbarButtonClicked(FolderPicture::OpenFolder);
            w->FileMenuItem(FolderFileCommand::CloseFolder)->trigger();
            w->OnUtilityItemClicked(FolderUtility::OldSessionRecovery);
            // Closing while the command runs and the window is locked.
            fui.DisableFolderWindow();
            // A locked window hides Back; the check after the command shows it returns with
            // EnableFolderWindow.
            QVERIFY(!w->ToolbarButton(FolderPicture::Back)->isVisible());
            QVERIFY(!w->close());
            QVERIFY(w->isVisible());
            fui.EnableFolderWindow();
        };
        w->OnToolbarButtonClicked(FolderPicture::OpenFolder);
        QVERIFY(commands == std::vector<FolderFileCommand>{FolderFileCommand::OpenFolder});
        QVERIFY(w->ToolbarButton(FolderPicture::Back)->isVisible());

        // Locked by long work with no command of its own running: the close box is refused too.
        w->DisableFormFolder();
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        w->EnableFormFolder();
        QVERIFY(state.Process.FoldersFormActive);
        // Once unlocked and idle, Back reaches FileCommand as usual, giving the list OpenFolder,
        // Back.
        w->OnToolbarButtonClicked(FolderPicture::Back);
        QVERIFY((commands ==
                 std::vector<FolderFileCommand>{FolderFileCommand::OpenFolder, FolderFileCommand::Back}));
    }

    // Leaving with a folder open shows FolderLeftOpenWarning while the window still counts as
    // active. Only then are the tray menus enabled and the main window shown.
    void leavingWithAFolderOpenWarnsBeforeTheTrayIsReleased() {
        Enter();
        state.Process.OpenFolderFileBase = Base;
        state.Keys.FolderFileBase = Base;
        state.Process.ManagerUnlocked = true;
        QVERIFY(Window()->close());
        QCOMPARE(ui.messages, std::vector<std::string>{FolderLeftOpenWarning});
        QCOMPARE(events, (std::vector<std::string>{"message, window active yes", "tray on", "main shown"}));
        QVERIFY(!state.Process.FoldersFormActive);
        // The open base is kept as LeftOpenFolderBase for the next entry. The folder key base and
        // the manager unlock are cleared.
        QCOMPARE(state.Process.LeftOpenFolderBase, std::string(Base));
        QVERIFY(state.Process.OpenFolderFileBase.empty());
        QVERIFY(state.Keys.FolderFileBase.empty());
        QVERIFY(!state.Process.ManagerUnlocked);
        // The window object is dropped later, from the event loop.
        QTRY_VERIFY(!Window());

        // Entering again: the folder is open again, and Change password is enabled.
        Enter();
        QCOMPARE(Window()->windowTitle(), QString("Private Folder: Open"));
        QVERIFY(Window()->FileMenuItem(FolderFileCommand::ChangePassword)->isEnabled());

        // In tray mode the main window stays hidden; after a close the leaving waits out the pause.
        events.clear();
        state.Look.TrayModeActive = true;
        state.Process.OpenFolderFileBase.clear();
        state.Folder.FolderClosePause = true;
        QVERIFY(Window()->close());
        QCOMPARE(events, std::vector<std::string>{"tray on"});
        // One sleep of 1800 is recorded for the close pause, and the pause flag is cleared. No
        // "main shown" entry appears, because tray mode keeps the main window hidden.
        QCOMPARE(ui.sleeps, std::vector<int>{1800});
        QVERIFY(!state.Folder.FolderClosePause);
    }

    // With a folder password remembered, activating the window starts the memory timer once. QTRY
    // because activation arrives through the event loop.
    void activationCountsAsUseOfTheMemory() {
        state.Memory.RememberedFolderPassword = "secret";
        Enter();
        Window()->activateWindow();
        QTRY_COMPARE(memory->started, 1);
        QVERIFY(state.Memory.MemoryTimerRunning);
    }

    // A drag of files is never taken, from its first event on, whatever the source offers, so the
    // source keeps its files; files let go over the window (the drag leaves with the pointer still
    // on it) are refused with the message, files carried on elsewhere are not, nor a drag called
    // off with Escape over the window (it leaves with the button still held).
    void dropsAreNeverTakenAndRefusedWhereLetGo_data() {
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("overTheWindow");
        QTest::addColumn<bool>("letGo");
        QTest::newRow("copy or move, let go on the window")
            << int(Qt::CopyAction | Qt::MoveAction) << true << true;
        QTest::newRow("move only, let go on the window") << int(Qt::MoveAction) << true << true;
        QTest::newRow("copy or move, carried on elsewhere")
            << int(Qt::CopyAction | Qt::MoveAction) << false << true;
        QTest::newRow("copy or move, called off with Escape on the window")
            << int(Qt::CopyAction | Qt::MoveAction) << true << false;
    }
    void dropsAreNeverTakenAndRefusedWhereLetGo() {
        QFETCH(int, offered);
        QFETCH(bool, overTheWindow);
        QFETCH(bool, letGo);
        // Only a drop released over the window is refused with FolderDropRefusal; the other rows
        // expect no message at all.
        const bool letGoOnTheWindow = overTheWindow && letGo;
        Enter();
        const QRect frame = Window()->frameGeometry();
        // The cursor position decides where the drag leaves: the window's centre, or a point 50
        // pixels past its bottom-right corner.
        QCursor::setPos(overTheWindow ? frame.center() : frame.bottomRight() + QPoint(50, 50));
        const QPoint held = Window()->mapFromGlobal(frame.center());
        // For the Escape row the button is pressed before the drag and released after it, so the
        // drag leaves with the button still held.
        if (!letGo) QTest::mousePress(Window()->windowHandle(), Qt::LeftButton, {}, held);
        const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(home->Path("x")))};
        // DragFilesOnto reports whether the window accepted each of the enter, move and drop
        // events; all three must be refused whatever actions are offered.
        const testing::DragAnswer answer =
            testing::DragFilesOnto(Window(), urls, static_cast<Qt::DropActions>(offered));
        QCoreApplication::processEvents();
        if (!letGo) QTest::mouseRelease(Window()->windowHandle(), Qt::LeftButton, {}, held);
        for (const testing::DragStep& step : {answer.enter, answer.move, answer.drop})
            QVERIFY(!step.accepted);
        if (letGoOnTheWindow) {
            // QTRY because the refusal message comes after the drag, from the event loop.
            QTRY_COMPARE(ui.messages, std::vector<std::string>{FolderDropRefusal});
        } else {
            // Lets any late message arrive before checking that none was shown.
            QCoreApplication::processEvents();
            QVERIFY(ui.messages.empty());
        }
        QVERIFY(Window()->isVisible());
    }

    // The caption follows the folder's state while a command still runs: a close or a password
    // change that has finished with a message or a wipe still to come says so at once.
    void theCaptionFollowsACloseBeforeTheCommandReturns() {
        Enter();
        // Any non-empty base counts as an open folder, and the minimised caption shows ": Open";
        // QTRY waits for the caption to follow.
        state.Process.OpenFolderFileBase = "abcdefgh";
        Window()->showMinimized();
        QTRY_COMPARE(Window()->windowTitle(), QString("Private Folder: Open"));
        QString whileRunning;
        // A command that closes the folder, then holds a message up.
        wiring->ShowHelp = [&](State& st, Ui&) {
            st.Process.OpenFolderFileBase.clear();
            QTest::qWait(1000);
            whileRunning = Window()->windowTitle();
        };
        Window()->OnToolbarButtonClicked(FolderPicture::Help);
        // The caption is already plain "Private Folder" while the command is still inside the
        // hook.
        QCOMPARE(whileRunning, QString("Private Folder"));
    }

    void helpShowsTheFolderHelpSet() {
        int shown = 0;
        wiring->ShowHelp = [&](State& st, Ui&) {
            ++shown;
            // The folder help heading is set before the help hook runs. The window is hidden while
            // help is up and visible again once the hook returns.
            QCOMPARE(st.Help.HelpHeading, std::string("*** PRIVATE FOLDER HELP ***"));
            QVERIFY(!Window()->isVisible());
        };
        Enter();
        Window()->OnToolbarButtonClicked(FolderPicture::Help);
        QCOMPARE(shown, 1);
        QVERIFY(Window()->isVisible());
    }

    // Each dialog puts the window out of sight while it is up and brings it back once answered; a
    // dialog within a step aside of the engine's leaves it away until the step aside ends.
    void dialogsPutTheWindowAsideUntilTheLastEnds() {
        Enter();
        // The same object seen through FolderUi, the interface the folder engine calls.
        FolderUi& fui = *windows;
        std::vector<bool> visibleWhileUp;
        const auto note = [&] { visibleWhileUp.push_back(Window()->isVisible()); };
        // Returning false makes fui.ShowPasswordDialog return false.
        wiring->ShowPasswordDialog = [&](State&, Ui&) {
            note();
            return false;
        };
        // whileUp records visibility for message and entry forms, as the hook and the modal
        // handler do for the other two dialogs.
        ui.whileUp = note;
        std::vector<bool> visibleAfter;
        QVERIFY(!fui.ShowPasswordDialog());
        visibleAfter.push_back(Window()->isVisible());
        fui.ShowMessageForm(state.Dialog);
        visibleAfter.push_back(Window()->isVisible());
        fui.ShowEnterForm(state.Dialog);
        visibleAfter.push_back(Window()->isVisible());
        WhenModalNamed("PasswordUseChoice", [&](QWidget* dialog) {
            note();
            dialog->close();
        });
        fui.ShowMismatchChoice();
        visibleAfter.push_back(Window()->isVisible());
        // Four dialogs: password, message, entry and mismatch choice. Each saw the window hidden,
        // and each left it visible.
        QCOMPARE(visibleWhileUp, std::vector<bool>(4, false));
        QCOMPARE(visibleAfter, std::vector<bool>(4, true));

        visibleWhileUp.clear();
        // Step-asides nest. A message inside one, and an inner StepAside/ComeBack pair, leave the
        // window hidden until the outer ComeBack.
        fui.StepAside();
        QVERIFY(!Window()->isVisible());
        fui.ShowMessageForm(state.Dialog);
        fui.StepAside();
        fui.ComeBack();
        QVERIFY(!Window()->isVisible());
        fui.ComeBack();
        QVERIFY(Window()->isVisible());
        // Only the message noted visibility here; the step-asides go through no dialog.
        QCOMPARE(visibleWhileUp, std::vector<bool>{false});
        // Both messages reached the shared Ui.
        QCOMPARE(ui.messages.size(), std::size_t{2});
    }

    void timeLeftBoxAndStatusLine() {
        Enter();
        FolderUi& fui = *windows;
        // Label 1 gets the rate part of the first line and label 3 the time part of the second,
        // each after its colon with one leading space, as the two checks below show.
        fui.ShowTimeLeftBox("Overall decoding rate :  2,000  bytes/sec.\nTime left :  00:05");
        QVERIFY(Window()->timeLeftBox->isVisible());
        QCOMPARE(Window()->timeLeftLabels[1]->text(), QString(" 2,000  bytes/sec."));
        QCOMPARE(Window()->timeLeftLabels[3]->text(), QString(" 00:05"));
        fui.HideTimeLeftBox();
        QVERIFY(!Window()->timeLeftBox->isVisible());
        fui.SetStatusCaption("Closing Secret. Wait...");
        QCOMPARE(Window()->statusLabel->text(), QString("Closing Secret. Wait..."));
        fui.ShowStatusCaption(false);
        QVERIFY(!Window()->statusLabel->isVisible());
        fui.ShowStatusCaption(true);
        QVERIFY(Window()->statusLabel->isVisible());
        fui.SetFolderWindowCaption("Private Folder");
        QCOMPARE(Window()->windowTitle(), QString("Private Folder"));
        // Shows only frame 3 of the book frames; a negative index hides them all.
        fui.ShowBookFrame(3);
        QVERIFY(Window()->bookFrames[3]->isVisible());
        QVERIFY(!Window()->bookFrames[0]->isVisible());
        fui.ShowBookFrame(-1);
        for (QLabel* image : Window()->bookFrames) QVERIFY(!image->isVisible());
        fui.ShowProgressBar(true);
        QVERIFY(Window()->progressBar->isVisible());
        fui.ShowProgressBar(false);
        QVERIFY(!Window()->progressBar->isVisible());
    }

    void mismatchDialogAnswersByButtonAndZeroWhenClosed() {
        // An earlier use answered 2: closing the window now must not repeat it.
        state.Folder.FolderPasswordChoice = FolderPasswordUse::ClosingExistingFolder;
        WhenModalNamed("PasswordUseChoice", [](QWidget* dialog) { dialog->close(); });
        // Closing the dialog answers Cancel and overwrites the earlier choice.
        ShowPasswordUseChoice(state, ui);
        QCOMPARE(state.Folder.FolderPasswordChoice, FolderPasswordUse::Cancel);

        // Escape answers Cancel too.
        WhenModalNamed("PasswordUseChoice", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        state.Folder.FolderPasswordChoice = FolderPasswordUse::ChangingPassword;
        ShowPasswordUseChoice(state, ui);
        QCOMPARE(state.Folder.FolderPasswordChoice, FolderPasswordUse::Cancel);

        // Buttons 1 and 2 answer the choice with that number.
        for (int index : {1, 2}) {
            WhenModalNamed("PasswordUseChoice", [index](QWidget* dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QString("answerButton%1").arg(index)),
                                  Qt::LeftButton);
            });
            ShowPasswordUseChoice(state, ui);
            QCOMPARE(state.Folder.FolderPasswordChoice, static_cast<FolderPasswordUse>(index));
        }
        QVERIFY(ui.messages.empty());
        // Button 0 answers Cancel, then shows CaseSensitiveTip with one beep.
        const int beeps = ui.beeps;
        WhenModalNamed("PasswordUseChoice", [](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("answerButton0"), Qt::LeftButton);
        });
        ShowPasswordUseChoice(state, ui);
        QCOMPARE(state.Folder.FolderPasswordChoice, FolderPasswordUse::Cancel);
        QCOMPARE(ui.messages, std::vector<std::string>{CaseSensitiveTip});
        QCOMPARE(ui.beeps, beeps + 1);
    }

    void recoverDialogSwapsDeletesAndAnswersZeroWhenClosed() {
        testing::TempHome::WriteFile(At(".dat"), "current");
        // "ab" is a separate literal so the hex escape cannot take those letters as more hex
        // digits. The length is 2+2+4 = 8 here and 2+2+13 = 17 for .ol1, so each string holds
        // exactly these bytes.
        testing::TempHome::WriteFile(At(".old"), std::string("\x01\x02"
                                                             "ab"
                                                             "body",
                                                             8));
        testing::TempHome::WriteFile(At(".ol1"), std::string("\x01\x02"
                                                             "ab"
                                                             "older session",
                                                             17));
        state.Keys.FolderFileBase = Base;
        // Refills the list before each run. Slot 0 stays empty, and entries 1 and 2 are the two
        // sessions.
        auto list = [this] {
            state.Lists.SessionFiles = {"", std::string(Base) + ".old", std::string(Base) + ".ol1"};
            state.Lists.SessionFileCount = 2;
        };

        list();
        state.Folder.SessionRecovered = true;
        // Closing the form resets SessionRecovered to false.
        WhenModalNamed("FormRecover", [](QWidget* dialog) { dialog->close(); });
        ShowRecoverDialog(state, ui);
        QVERIFY(!state.Folder.SessionRecovered);

        // OK with no row chosen beeps and stays; then a row, Yes: the names are swapped.
        list();
        ui.messageAnswers = {Answer::Yes};
        const int beeps = ui.beeps;
        // The list may show sessions in another order, so each row r is matched to SessionFiles[r
        // + 1] by name before it is chosen.
        WhenModalNamed("FormRecover", [this, beeps](QWidget* dialog) {
            auto* recover = static_cast<FormRecover*>(dialog);
            QCOMPARE(recover->sessionList->count(), 2);
            // OK with no row chosen beeps once and leaves the form up.
            recover->OnOkClicked();
            QCOMPARE(ui.beeps, beeps + 1);
            QVERIFY(recover->isVisible());
            for (int row = 0; row < 2; ++row) {
                if (state.Lists.SessionFiles[static_cast<std::size_t>(row + 1)] != std::string(Base) + ".ol1")
                    continue;
                recover->sessionList->setCurrentRow(row);
                recover->OnSessionClicked();
                QCOMPARE(recover->chosenSessionLabel->text(), QString("-->  (Abcd1234).ol1"));
            }
            recover->OnOkClicked();
        });
        ShowRecoverDialog(state, ui);
        QVERIFY(state.Folder.SessionRecovered);
        QCOMPARE(ui.messages.back(), std::string(RecoverQuestionWithData));
        // After Yes to RecoverQuestionWithData the files are swapped: .dat holds the .ol1
        // session's bytes and .ol1 holds the old current data.
        QCOMPARE(testing::TempHome::ReadFile(At(".dat")), std::string("\x01\x02"
                                                                      "ab"
                                                                      "older session",
                                                                      17));
        QCOMPARE(testing::TempHome::ReadFile(At(".ol1")), std::string("current"));

        // Delete, answered Yes: the session goes, the answer is 0.
        list();
        ui.messageAnswers = {Answer::Yes};
        WhenModalNamed("FormRecover", [this](QWidget* dialog) {
            auto* recover = static_cast<FormRecover*>(dialog);
            for (int row = 0; row < 2; ++row)
                if (state.Lists.SessionFiles[static_cast<std::size_t>(row + 1)] == std::string(Base) + ".old")
                    recover->sessionList->setCurrentRow(row);
            // Delete with .old chosen asks DeleteSessionQuestion, naming that file. Yes removes
            // only that file, and SessionRecovered ends false.
            recover->OnDeleteClicked();
        });
        state.Folder.SessionRecovered = true;
        ShowRecoverDialog(state, ui);
        QVERIFY(!state.Folder.SessionRecovered);
        QCOMPARE(ui.messages.back(), DeleteSessionQuestion(std::string(Base) + ".old"));
        QVERIFY(!PathExists(At(".old")));
        QVERIFY(PathExists(At(".dat")) && PathExists(At(".ol1")));
    }

    // The warning over an empty session: closed without an answer or answered No, nothing is swapped
    // and the dialog stays for another choice; only Yes swaps it in.
    void recoverDialogTakesAnEmptySessionInOnlyOnYes() {
        // A 4-byte session file, written with the same split-literal form as above.
        const std::string empty(
            "\x01\x03"
            "ab",
            4);
        // The first answer accepts the recover question; the second answers the empty-session
        // warning, where None stands for a closed warning.
        const struct {
            const char* what;
            std::vector<Answer> answers;
            bool swapped;
        } cases[] = {
            {"warning closed", {Answer::Yes, Answer::None}, false},
            {"warning answered No", {Answer::Yes, Answer::No}, false},
            {"warning answered Yes", {Answer::Yes, Answer::Yes}, true},
        };
        state.Keys.FolderFileBase = Base;
        for (const auto& c : cases) {
            testing::TempHome::WriteFile(At(".dat"), "current");
            testing::TempHome::WriteFile(At(".old"), empty);
            state.Lists.SessionFiles = {"", std::string(Base) + ".old"};
            state.Lists.SessionFileCount = 1;
            state.Folder.SessionRecovered = false;
            ui.messages.clear();
            ui.messageAnswers = {c.answers.begin(), c.answers.end()};
            bool stayed = false;
            WhenModalNamed("FormRecover", [&stayed](QWidget* dialog) {
                auto* recover = static_cast<FormRecover*>(dialog);
                recover->sessionList->setCurrentRow(0);
                recover->OnSessionClicked();
                recover->OnOkClicked();
                // Records whether the form is still up after OK, and closes it if so, so that
                // ShowRecoverDialog returns.
                stayed = recover->isVisible();
                if (stayed) recover->close();
            });
            ShowRecoverDialog(state, ui);
            QVERIFY2(!ui.messages.empty() && ui.messages.back() == RecoverEmptySessionQuestion, c.what);
            QVERIFY2(stayed == !c.swapped, c.what);
            QVERIFY2(state.Folder.SessionRecovered == c.swapped, c.what);
            // Without a swap, .dat and .old keep their bytes; after Yes they trade contents.
            QVERIFY2(testing::TempHome::ReadFile(At(".dat")) == (c.swapped ? empty : std::string("current")),
                     c.what);
            QVERIFY2(testing::TempHome::ReadFile(At(".old")) == (c.swapped ? std::string("current") : empty),
                     c.what);
        }
    }
};

QTEST_MAIN(FolderWindowsTest)
#include "folder_windows_test.moc"

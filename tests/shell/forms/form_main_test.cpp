/*
 * Exercises the main window: its menus, the six tool buttons, the memory-status picture, quitting,
 * tray-mode hiding, saving its position and file drops. Each slot builds a State, a ScriptedUi, a
 * MemoryClock on the state, a Wiring on the clock and a FormMain given all four, then calls
 * LoadWindow. The slots plug counters into the wiring callbacks to see which windows the form asks
 * for. They set those callbacks back to nullptr before returning, because the lambdas capture
 * locals of the slot. Ending the program surfaces as a testing::ProcessEnded exception, which Ends
 * turns into a bool.
 */
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "core/WindowRules.h"
#include "core/forms/PictureButton.h"
#include "core/forms/WindowFramework.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "passwords/forms/FormPassword.h"
#include "passwords/forms/MemoCommands.h"
#include "shell/MemoryPictures.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/MemoryClock.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/SyntheticDrag.h"

using namespace dorvane;

namespace {

// The exact text the memory-clear button shows when it clears something.
constexpr const char* Cleared = "\n\nDorvane MEMORY HAS BEEN CLEARED !";

// Collects the texts of a menu's actions in order, with their & accelerator markers left in.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions()) captions << action->text();
    return captions;
}

}  // namespace

class FormMainTest : public QObject {
    Q_OBJECT

    State state;
    std::unique_ptr<testing::ScriptedUi> ui;
    std::unique_ptr<MemoryClock> memory;
    std::unique_ptr<Wiring> wiring;
    std::unique_ptr<FormMain> form;

    // Runs action and says whether it ended the program.
    template <typename Action>
    bool Ends(Action action) {
        try {
            action();
            return false;
        } catch (const testing::ProcessEnded&) {
            return true;
        }
    }

  private slots:
    void init() {
        state = State();
        state.Look.ButtonFaceColor = Rgb(212, 208, 200);
        state.Look.BackgroundColor = Rgb(20, 90, 160);
        ui = std::make_unique<testing::ScriptedUi>();
        memory = std::make_unique<MemoryClock>(state);
        wiring = std::make_unique<Wiring>(*memory);
        testing::QuietRemainingEntries(*wiring);
        // The form keeps working on the state, ui, clock and wiring it is given here.
        form = std::make_unique<FormMain>(state, *ui, *memory, *wiring);
        form->LoadWindow();
    }
    // Tears down in reverse order of construction: the form before the wiring and the clock it was
    // given, and the wiring before the clock it was built on.
    void cleanup() {
        form.reset();
        wiring.reset();
        memory.reset();
    }

    void menusHaveTheirCaptionsAndAccelerators() {
        QStringList top;
        // Menu bar entries are checked from index 1 to 8.
        for (int i = 1; i <= 8; ++i) top << form->menuBarItems[i]->text();
        QCOMPARE(top, (QStringList{"&File", "Password &Memo", "File &Encryption and Wiping",
                                   "&Private Folder", "&Dorvane memory", "&Setup", "&About", "&?"}));
        QCOMPARE(Captions(form->fileMenu), QStringList{"E&xit"});
        QCOMPARE(Captions(form->memoMenu),
                 (QStringList{"&Open memo", "Change &password of memo", "&Erase memo"}));
        QCOMPARE(Captions(form->memoryMenu), (QStringList{"&Clear", "&Status"}));
        QCOMPARE(form->windowTitle(), QString("Dorvane"));

        for (QAction* ready : {form->exitItem, form->OpenMemo, form->ChangePasswordMemo, form->EraseMemo,
                               form->MemoryStatus, form->setupMenu->menuAction(), form->aboutItem,
                               form->helpItem, form->fileEncryptionItem, form->privateFolderItem})
            QVERIFY2(ready->isEnabled(), qPrintable(ready->text()));
        // The six tool buttons are numbered from 1.
        for (int i = 1; i <= 6; ++i) QVERIFY(form->toolButtons[i]->isEnabled());
    }

    // While the folders window is up, the encryption entry does nothing. Otherwise it hides the
    // main window, disables the tray menus once and points the browse folder at the Private Folder
    // drive.
    void encryptionEntriesOpenTheWindowUnlessTheFolderWindowIsUp() {
        int opened = 0;
        std::vector<bool> trayMenus;
        wiring->OpenEncryption = [&] { ++opened; };
        wiring->SetTrayMenusEnabled = [&](bool enabled) { trayMenus.push_back(enabled); };
        state.Settings.PrivateFolderDrive = "/media/disk/";
        state.Process.FoldersFormActive = true;
        form->show();
        // FoldersFormActive is set, so nothing opens and the main window stays shown.
        form->fileEncryptionItem->trigger();
        QCOMPARE(opened, 0);
        QVERIFY(form->isVisible());

        state.Process.FoldersFormActive = false;
        form->OnToolButtonClicked(MainToolButton::FileEncryption);
        QCOMPARE(opened, 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(trayMenus, std::vector<bool>{false});
        QVERIFY(state.Process.EncryptionFormActive);
        QVERIFY(state.Process.ReturnToMain);
        QCOMPARE(state.Dialog.BrowseFolder, std::string("/media/disk/"));
        // The menu entry opens the window again even though EncryptionFormActive is already set.
        form->fileEncryptionItem->trigger();
        QCOMPARE(opened, 2);
        // The callbacks capture locals of this slot, so they are cleared before those locals go
        // out of scope.
        wiring->OpenEncryption = nullptr;
        wiring->SetTrayMenusEnabled = nullptr;
        state.Process.EncryptionFormActive = false;
    }

    // The same guard in the other direction. Opening folders from the main window sets
    // PasswordKind to 2 and leaves AutoOpenRequest off.
    void folderEntriesOpenTheWindowUnlessTheEncryptionWindowIsUp() {
        int opened = 0;
        std::vector<bool> trayMenus;
        wiring->OpenFolders = [&] { ++opened; };
        wiring->SetTrayMenusEnabled = [&](bool enabled) { trayMenus.push_back(enabled); };
        state.Process.EncryptionFormActive = true;
        form->show();
        form->privateFolderItem->trigger();
        QCOMPARE(opened, 0);
        QVERIFY(form->isVisible());
        QVERIFY(!state.Process.FoldersFormActive);

        state.Process.EncryptionFormActive = false;
        form->OnToolButtonClicked(MainToolButton::PrivateFolder);
        QCOMPARE(opened, 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(trayMenus, std::vector<bool>{false});
        QVERIFY(state.Process.FoldersFormActive);
        QCOMPARE(state.Dialog.PasswordKind, 2);
        QVERIFY(!state.Process.AutoOpenRequest);
        wiring->OpenFolders = nullptr;
        wiring->SetTrayMenusEnabled = nullptr;
        state.Process.FoldersFormActive = false;
    }

    void memoAndMemoryEntriesShowTheirWindows() {
        // Wired as the program wires them.
        MemoWindows memo(state, *ui, *wiring);
        wiring->ShowMemoryStatus = &ShowMemoryStatus;
        wiring->ShowPasswordDialog = [this](State& st, Ui& u) { return ShowPasswordDialog(st, u, *wiring); };
        wiring->OpenPasswordMemo = [&memo] { memo.OpenPasswordMemo(); };
        wiring->HideMainWindow = [this] { form->hide(); };
        wiring->ShowMainWindow = [this] { form->show(); };
        form->show();
        QString seen;
        // Names the modal window that comes up, says whether the main window is still shown, and closes it.
        const auto look = [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            seen =
                dialog->objectName() + "|" + dialog->windowTitle() + "|" + (form->isVisible() ? "main" : "");
            dialog->close();
        };
        QTimer::singleShot(0, look);
        form->MemoryStatus->trigger();
        QCOMPARE(seen, QString("FormMemoryStatus|Dorvane|"));
        QVERIFY(form->isVisible());

        QTimer::singleShot(0, look);
        form->OnToolButtonClicked(MainToolButton::Memo);
        // The Memo button asks for the memo password with the main window hidden. Because the
        // dialog was closed without a password, no memo is opened and the main window comes back.
        QCOMPARE(seen, QString("FormPassword|Open Memo|"));
        QVERIFY(form->isVisible());
        QCOMPARE(state.Dialog.MemoMenuSource, MemoMenu::MainWindow);
        QVERIFY(!state.Memo.MemoOpen);
    }

    void layoutAndColoursFollowTheState() {
        for (int i = 1; i <= 6; ++i) {
            // Buttons are 700 twips apart from a left edge of 120. Button 6, for example, starts
            // at 120 + 5 * 700 = 3620 twips.
            QCOMPARE(form->toolButtons[i]->geometry(),
                     QRect(TwipsToPixels(120 + (i - 1) * 700), TwipsToPixels(130), TwipsToPixels(400),
                           TwipsToPixels(380)));
            QCOMPARE(ButtonColor(form->toolButtons[i]), Rgb(212, 208, 200));
        }
        QCOMPARE(form->toolBar->geometry().topLeft(), QPoint(0, 0));
        // The tool bar is the 380-twip button height plus 170 twips of margin, so 550 twips in
        // all.
        QCOMPARE(form->toolBar->height(), TwipsToPixels(380 + 170));
        QCOMPARE(form->toolBar->width(), form->Client->width());
        QCOMPARE(form->textPanel->geometry().topLeft(), QPoint(TwipsToPixels(100), TwipsToPixels(550 + 150)));
        // The text panel starts at 700 twips and is 5000 - 700 - 850 = 3450 twips high.
        QCOMPARE(form->textPanel->height(), TwipsToPixels(5000 - 700 - 850));
        QCOMPARE(form->Client->palette().color(QPalette::Window), ToQColor(Rgb(20, 90, 160)));
        QCOMPARE(form->toolBar->palette().color(QPalette::Window), ToQColor(Rgb(212, 208, 200)));
        // Every menu entry stays in sight, and the window keeps one size.
        QVERIFY(form->menuBar()->sizeHint().width() <= form->width());
        // The window cannot be resized, because its minimum and maximum sizes are the same.
        QCOMPARE(form->minimumSize(), form->maximumSize());
    }

    void memoryPictureForEachCombination() {
        // Memo, file, folder and manager as bits 1, 2, 4, 8.
        const auto& pictureOf = testing::MemoryPictureOfSlots;
        // Tries all sixteen combinations. An empty string counts as a password not remembered.
        for (int held = 0; held < 16; ++held) {
            state.Memory = Memory();
            state.Memory.RememberedMemoPassword = held & 1 ? "m" : "";
            state.Memory.RememberedFilePassword = held & 2 ? "f" : "";
            state.Memory.RememberedFolderPassword = held & 4 ? "p" : "";
            state.Memory.RememberedManagerPassword = held & 8 ? "g" : "";
            // OnActivated recomputes the picture and the clear item from what is remembered.
            form->OnActivated();
            QCOMPARE(form->MemoryPicture(), pictureOf[held]);
            // The Memory button shows the very pixmap held in memoryPictures, so their cache keys
            // match.
            QCOMPARE(form->ToolButton(MainToolButton::Memory)->pixmap().cacheKey(),
                     form->memoryPictures[pictureOf[held]].cacheKey());
            // Clear is enabled exactly when at least one password is held.
            QCOMPARE(form->MemoryClear->isEnabled(), held != 0);
        }
        // Sixteen pictures that can be told apart.
        for (int a = 0; a < 16; ++a)
            for (int b = a + 1; b < 16; ++b)
                QVERIFY(form->memoryPictures[a].toImage() != form->memoryPictures[b].toImage());
    }

    void theTimerClearsTheFourPasswordsAtTheLimit() {
        // A limit of 2 minutes, counted by a timer that ticks once a minute.
        state.Settings.MemoryClearMinutes = 2;
        state.Memory.RememberedMemoPassword = "m";
        state.Memory.RememberedFilePassword = "f";
        state.Memory.RememberedFolderPassword = "p";
        state.Memory.RememberedManagerPassword = "g";
        form->OnActivated();
        QVERIFY(memory->Timer().isActive());
        QCOMPARE(memory->Timer().interval(), 60000);
        QCOMPARE(form->MemoryPicture(), 15);

        // The same timer, a minute shortened to a few milliseconds.
        memory->Timer().setInterval(5);
        memory->Timer().start();
        QTRY_VERIFY(state.Memory.RememberedManagerPassword.empty());
        QVERIFY(state.Memory.RememberedMemoPassword.empty());
        QVERIFY(state.Memory.RememberedFilePassword.empty());
        QVERIFY(state.Memory.RememberedFolderPassword.empty());
        // The clear also resets the minute count and stops the timer, and it shows no message.
        QCOMPARE(state.Memory.MemoryElapsed, 0);
        QVERIFY(!memory->Timer().isActive());
        QCOMPARE(form->MemoryPicture(), 0);
        QVERIFY(!form->MemoryClear->isEnabled());
        QVERIFY(ui->messages.empty());
    }

    void clearButtonSpeaksOnlyWhenSomethingIsRemembered() {
        // With nothing remembered, the clear button stays silent.
        form->OnToolButtonClicked(MainToolButton::Memory);
        QVERIFY(ui->messages.empty());

        state.Memory.RememberedFolderPassword = "p";
        form->OnActivated();
        // A folder password alone maps to picture 3.
        QCOMPARE(form->MemoryPicture(), 3);
        form->OnToolButtonClicked(MainToolButton::Memory);
        QCOMPARE(ui->messages, std::vector<std::string>{Cleared});
        QVERIFY(state.Memory.RememberedFolderPassword.empty());
        QCOMPARE(form->MemoryPicture(), 0);
        QVERIFY(!memory->Timer().isActive());
    }

    void quittingAsksAndOnlyYesEnds() {
        form->show();
        // The answer list is used one answer per question. Once it is empty, the question counts
        // as closed without an answer.
        ui->messageAnswers = {Answer::No};
        QVERIFY(!Ends([&] { form->OnToolButtonClicked(MainToolButton::Quit); }));
        QVERIFY(form->isVisible());
        // An empty answer list, like No, leaves the program running. Both questions are recorded,
        // which is why two messages are expected.
        QVERIFY(!Ends([&] { form->OnToolButtonClicked(MainToolButton::Quit); }));  // closed without an answer
        QVERIFY(form->isVisible());
        QCOMPARE(ui->messages.size(), std::size_t{2});
        QCOMPARE(ui->messages.front(), std::string("\n\nARE YOU SURE YOU WANT TO QUIT ?"));
        QCOMPARE(ui->messageButtons.front(), MessageButtonSet::YesNo);

        ui->messageAnswers = {Answer::Yes};
        // A Yes answer ends the program from the Quit button, and Exit ends it too.
        QVERIFY(Ends([&] { form->OnToolButtonClicked(MainToolButton::Quit); }));
        QVERIFY(Ends([&] { form->OnExitClicked(); }));
    }

    void inTrayModeClosingOnlyHidesTheWindow() {
        state.Look.TrayModeActive = true;
        form->show();
        // In tray mode Exit only hides the main window and leaves the program running.
        QVERIFY(!Ends([&] { form->OnExitClicked(); }));
        QVERIFY(!form->isVisible());
    }

    void hoverAndPosition() {
        form->show();
        // Sent straight to the Quit button so the hover colour applies without a real pointer.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(form->ToolButton(MainToolButton::Quit), &enter);
        QCOMPARE(ButtonColor(form->ToolButton(MainToolButton::Quit)), state.Look.HoverColor);
        form->ClearHoverBorders();
        QCOMPARE(ButtonColor(form->ToolButton(MainToolButton::Quit)), Rgb(212, 208, 200));

        form->move(40, 30);
        // The position timer saves the window's position in twips, converted from its pixel
        // coordinates.
        form->OnPositionTimer();
        QCOMPARE(state.Look.LastWindowLeft, static_cast<int>(PixelsToTwips(form->x())));
        QCOMPARE(state.Look.LastWindowTop, static_cast<int>(PixelsToTwips(form->y())));
    }

    void droppedFilesAreHandedOnOnce() {
        int handed = 0;
        DropOrigin source = DropOrigin::None;
        wiring->HandleDroppedFiles = [&](DropOrigin from) {
            ++handed;
            source = from;
        };
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b c.txt"),
                      QUrl::fromLocalFile("/tmp/d")});
        QDropEvent drop(QPointF(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window: a drop only travels through the application during a real drag.
        static_cast<QObject*>(form.get())->event(&drop);
        QCOMPARE(state.Lists.DroppedFileCount, 3);
        QCOMPARE(handed, 0);  // not inside the drop event
        QCoreApplication::processEvents();
        QCOMPARE(handed, 1);
        QCOMPARE(source, DropOrigin::MainWindow);
        // Dropped file names are stored from index 1, with spaces kept as they are.
        QCOMPARE(state.Lists.DroppedFiles[1], std::string("/tmp/a.txt"));
        QCOMPARE(state.Lists.DroppedFiles[2], std::string("/tmp/b c.txt"));
        QCOMPARE(state.Lists.DroppedFiles[3], std::string("/tmp/d"));
    }

    // A source told that its files were moved deletes them: a drag is taken as a copy or not at all.
    void dropsAreTakenOnlyAsCopies() {
        int handed = 0;
        wiring->HandleDroppedFiles = [&](DropOrigin) { ++handed; };
        form->show();
        const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a.txt")};
        // A source that offers only a move is refused both when it enters and when it drops.
        const testing::DragAnswer moveOnly = testing::DragFilesOnto(form.get(), urls, Qt::MoveAction);
        QVERIFY(!moveOnly.enter.accepted);
        QVERIFY(!moveOnly.drop.accepted);
        QCoreApplication::processEvents();
        QCOMPARE(handed, 0);

        const testing::DragAnswer either =
            testing::DragFilesOnto(form.get(), urls, Qt::CopyAction | Qt::MoveAction);
        // A source that offers copy or move proposes move, and the window answers every step with
        // copy instead.
        QCOMPARE(either.proposed, Qt::MoveAction);
        for (const testing::DragStep& step : {either.enter, either.move, either.drop}) {
            QVERIFY(step.accepted);
            QCOMPARE(step.action, Qt::CopyAction);
        }
        QCoreApplication::processEvents();
        QCOMPARE(handed, 1);
    }
};

QTEST_MAIN(FormMainTest)
#include "form_main_test.moc"

// The program's boxes and dialogs on a real desktop: an X server of the test's own with a window
// manager (openbox) that stacks and focuses windows as a user's desktop does. Without a window
// manager every window is simply mapped where Qt puts it, which is how the faults below stayed
// hidden: a box that the window manager keeps under a stay-on-top window, or leaves without the
// focus, cannot be seen or answered, and a window that comes back minimised looks gone.

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgramWindowsFixture.h"
#include "X11Desktop.h"
#include "core/BrowseForFolder.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/FormEnter.h"
#include "core/forms/FormMessage.h"
#include "core/forms/QtUi.h"
#include "core/forms/QuestionBox.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Process.h"
#include "fileenc/forms/DroppedFileList.h"
#include "fileenc/forms/DroppedFilesChoice.h"
#include "fileenc/forms/FileSelectionList.h"
#include "fileenc/forms/FormWipe.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormAdministrator.h"
#include "folder/forms/FormFolders.h"
#include "folder/forms/FormList.h"
#include "folder/forms/FormRecover.h"
#include "folder/store/FolderUi.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "passwords/forms/FormPassword.h"
#include "shell/forms/FormMain.h"
#include "support/SyntheticDrag.h"

using namespace dorvane;

namespace {

testing::X11Desktop* desktop = nullptr;

// The window manager acts on its own time, and the whole suite runs in parallel on a loaded
// machine: every wait is for a condition, with room to spare.
constexpr int WindowManagerMs = 20000;

// The X windows of the program that are on screen.
std::set<unsigned long> ProgramWindowIds() {
    std::set<unsigned long> ids;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) ids.insert(static_cast<unsigned long>(window->winId()));
    return ids;
}

// The program's windows on screen as the window manager stacks them, the top last.
std::vector<unsigned long> ProgramStacking() {
    const std::set<unsigned long> ours = ProgramWindowIds();
    std::vector<unsigned long> stacking;
    for (unsigned long window : desktop->Stacking())
        if (ours.count(window) != 0) stacking.push_back(window);
    return stacking;
}

unsigned long TopProgramWindow() {
    const std::vector<unsigned long> stacking = ProgramStacking();
    return stacking.empty() ? 0 : stacking.back();
}

unsigned long IdOf(QWidget* window) {
    return static_cast<unsigned long>(window->winId());
}

// What the window manager shows of a window: on screen or not, and minimised or not.
struct SeenState {
    bool viewable = false;
    long wmState = 0;  // 1 normal, 3 minimised
    bool operator==(const SeenState& other) const {
        return viewable == other.viewable && wmState == other.wmState;
    }
};

SeenState Seen(QWidget* window) {
    return {desktop->Viewable(IdOf(window)), desktop->WmState(IdOf(window))};
}

// What QCOMPARE prints of a state (found by its name).
char* toString(const SeenState& state) {
    return qstrdup(QByteArray(state.viewable ? "viewable" : "not viewable") + ", WM_STATE " +
                   QByteArray::number(static_cast<qlonglong>(state.wmState)));
}

// Closes a box when it goes out of scope, whatever a check found: a failed check returns at once,
// and no box may be left up for no one to answer.
class ClosesBox {
  public:
    explicit ClosesBox(QWidget* box) : box_(box) {}
    ~ClosesBox() {
        if (box_ && box_->isVisible()) box_->close();
    }
    ClosesBox(const ClosesBox&) = delete;
    ClosesBox& operator=(const ClosesBox&) = delete;

  private:
    QPointer<QWidget> box_;
};

// Runs check once a modal box other than host is up, from within the box's own event loop, then
// closes the box. Looks every few milliseconds: waiting here would hold up the box's loop.
void WhenBoxUp(QWidget* host, std::function<void(QWidget* box)> check) {
    auto* look = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    look->setInterval(20);
    QObject::connect(look, &QTimer::timeout, [host, check, look, waited] {
        QWidget* box = QApplication::activeModalWidget();
        const bool up = box && box != host && box->isVisible();
        if (!up && waited->elapsed() < WindowManagerMs) return;
        look->stop();
        look->deleteLater();
        delete waited;
        if (!up) return;  // the caller sees that the check never ran
        const ClosesBox closes(box);
        check(box);
    });
    look->start();
}

// The widget a box gives the keyboard to: its default button, or the text box it is there for.
QWidget* ExpectedFocus(QWidget* box) {
    if (auto* message = qobject_cast<FormMessage*>(box)) return message->DefaultButton;
    if (auto* platformBox = qobject_cast<QMessageBox*>(box)) return platformBox->defaultButton();
    if (auto* entry = qobject_cast<FormEnter*>(box)) return entry->entryBox;
    if (auto* password = qobject_cast<FormPassword*>(box)) return password->passwordBox;
    return nullptr;
}

// What the window manager shows in the box's title bar: the caller's title, or the program's name
// where the box has none (the info box here is one of those), never the program file's name.
QString ExpectedTitle(const QString& box) {
    if (box == "Yes/No/Cancel box") return "Confirm File Overwrite";
    if (box == "password dialog") return "File Encryption";
    return "Dorvane";
}

// The box is the program's window on top, with the focus and the keyboard on its default.
void CheckOnTopWithTheKeyboard(QWidget* box) {
    const unsigned long id = IdOf(box);
    QTRY_COMPARE_WITH_TIMEOUT(TopProgramWindow(), id, WindowManagerMs);
    QTRY_COMPARE_WITH_TIMEOUT(desktop->ActiveWindow(), id, WindowManagerMs);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == ExpectedFocus(box), WindowManagerMs);
}

}  // namespace

class DesktopBoxesTest : public testing::ProgramWindowsTest<QtUi> {
    Q_OBJECT

    // One of the program's stay-on-top windows, shown as the program shows it.
    std::unique_ptr<QWidget> MakeHost(const QString& name) {
        std::unique_ptr<QWidget> host;
        if (name == "file selection list") {
            host = std::make_unique<FileSelectionList>(state, *ui, windows->encryption,
                                                       [](FileSelectionAction) {});
        } else if (name == "dropped file list") {
            ListsOf(state).EncryptionMode = FileEncryptionMode::Decode;
            host = std::make_unique<DroppedFileList>(
                state, *ui, [] {}, [] {});
        } else if (name == "dropped-files choice") {
            host = std::make_unique<DroppedFilesChoice>(state);
        } else if (name == "new-folder name entry") {
            DialogOf(state).EnterMode = EntryMode::FolderName;
            DialogOf(state).EnterPrompt = "Folder name";
            host = std::make_unique<FormEnter>(state, DialogOf(state), nullptr);
        } else if (name == "password manager") {
            host = std::make_unique<FormAdministrator>(state, *ui, windows->wiring);
        } else if (name == "file list") {
            host = std::make_unique<FormList>(state, *ui, picker_);
        } else if (name == "wipe list") {
            host = std::make_unique<FormWipe>(state, *ui);
        }
        return host;
    }

    // Opens one kind of box the way the program does; returns once it is answered.
    void OpenBox(const QString& kind) {
        if (kind == "message form") {
            ShowMessage(state, *ui, "\n\nDO YOU WANT TO DELETE INPUT FILES ?", MessageKind::YesDestroys);
        } else if (kind == "Yes/No/Cancel box") {
            AskYesNoCancelBox("Confirm File Overwrite", "Replace file:\nnotes.txt");
        } else if (kind == "info box") {
            ui->ShowInfoBox("", "Sorry: ZIP file inoculation is not allowed !", true);
        } else if (kind == "entry dialog") {
            DialogOf(state).EnterMode = EntryMode::Plain;
            DialogOf(state).EnterPrompt = "Number of copies";
            ui->ShowEnterForm(DialogOf(state));
        } else if (kind == "password dialog") {
            DialogOf(state).PasswordKind = PasswordKindFile;
            DialogOf(state).DialogCaption = "File Encryption";
            DialogOf(state).PasswordPrompt = "Password";
            windows->wiring.ShowPasswordDialog(state, *ui);
        }
    }

    FormFolders* OpenFolderWindow() {
        ProcessOf(state).FoldersFormActive = true;
        windows->folders.Open();
        FormFolders* form = windows->folders.Window();
        if (form) ShowAndWaitActive(form);
        return form;
    }

    // One of the dialogs the Private Folder window puts itself aside for.
    void OpenFolderDialog(FormFolders* form, const QString& dialog) {
        FolderWindows& folders = windows->folders;
        if (dialog == "message form") {
            DialogOf(state).MessageText = "\n\nPERHAPS PRIVATE FOLDER FILE IS CORRUPT...";
            DialogOf(state).MessageButtons = MessageButtonSet::Ok;
            folders.ShowMessageForm(DialogOf(state));
        } else if (dialog == "entry dialog") {
            DialogOf(state).EnterMode = EntryMode::FolderName;
            DialogOf(state).EnterPrompt = "Folder name";
            folders.ShowEnterForm(DialogOf(state));
        } else if (dialog == "password dialog") {
            DialogOf(state).PasswordKind = PasswordKindFolder;
            DialogOf(state).DialogCaption = "Change password";
            DialogOf(state).PasswordPrompt = "Password";
            folders.ShowPasswordDialog();
        } else if (dialog == "drop refusal") {
            QCursor::setPos(form->mapToGlobal(form->rect().center()));
            const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(home->home.Path("x")))};
            // The refusal comes once the drag has returned.
            testing::DragFilesOnto(form, urls, Qt::CopyAction | Qt::MoveAction);
        } else if (dialog == "help") {
            windows->wiring.ShowHelp = [](State&, Ui&) {
                QWidget help;
                help.setWindowTitle("Help");
                help.setWindowModality(Qt::ApplicationModal);
                help.show();
                QTRY_VERIFY_WITH_TIMEOUT(!help.isVisible(), WindowManagerMs);
            };
            form->OnToolbarButtonClicked(FolderPicture::Help);
        }
    }

    void ShowAndWaitActive(QWidget* window) {
        window->show();
        window->raise();
        window->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(desktop->ActiveWindow(), IdOf(window), WindowManagerMs);
        // The window manager can make the window active before Qt has heard that it is mapped; a
        // minimise asked for until then only changes the hint read at the next map, and is lost.
        QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle() && window->windowHandle()->isExposed(),
                                 WindowManagerMs);
    }

    class NoPicker : public FolderPicker {
      public:
        std::string PickFolder(const std::string&, const std::string&) override { return {}; }
    } picker_;

  private slots:
    void init() { MakeWindows(); }
    void cleanup() { DropWindows(); }

    // Every kind of box, opened over each of the windows that stay on top of the others, is the
    // top of the program's windows and the active window, with the keyboard on its default.
    void boxesStandAboveTheStayOnTopWindows_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("box");
        for (const char* host : {"file selection list", "dropped file list", "dropped-files choice",
                                 "new-folder name entry", "password manager", "file list", "wipe list"})
            for (const char* box :
                 {"message form", "Yes/No/Cancel box", "info box", "entry dialog", "password dialog"})
                QTest::newRow((std::string(box) + " over the " + host).c_str()) << host << box;
    }
    void boxesStandAboveTheStayOnTopWindows() {
        QFETCH(QString, host);
        QFETCH(QString, box);
        std::unique_ptr<QWidget> window = MakeHost(host);
        QVERIFY(window);
        ShowAndWaitActive(window.get());
        bool checked = false;
        WhenBoxUp(window.get(), [&](QWidget* shown) {
            CheckOnTopWithTheKeyboard(shown);
            QCOMPARE(QString::fromStdString(desktop->Title(IdOf(shown))), ExpectedTitle(box));
            checked = true;
        });
        OpenBox(box);
        QVERIFY(checked);
        window->hide();
    }

    // The Private Folder window steps aside for its dialogs and comes back in the state it had:
    // on screen, or minimised (where New and Open leave it), also once the user has brought it back
    // from there.
    void theFolderWindowComesBackAsItWas_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("dialog");
        for (const char* before : {"on screen", "minimised", "restored by the user"})
            for (const char* dialog :
                 {"message form", "entry dialog", "password dialog", "drop refusal", "help"}) {
                // Files are let go only over a window on screen.
                if (std::string(dialog) == "drop refusal" && std::string(before) == "minimised") continue;
                QTest::newRow((std::string(dialog) + ", " + before).c_str()) << before << dialog;
            }
    }
    void theFolderWindowComesBackAsItWas() {
        QFETCH(QString, before);
        QFETCH(QString, dialog);
        FormFolders* form = OpenFolderWindow();
        QVERIFY(form);
        if (before != "on screen") {
            windows->folders.MinimiseFolderWindow();
            QTRY_COMPARE_WITH_TIMEOUT(desktop->WmState(IdOf(form)), 3L, WindowManagerMs);
            // Minimised, the window has lost the focus (Qt lets that settle for a moment).
            QTRY_VERIFY_WITH_TIMEOUT(!form->isActiveWindow(), WindowManagerMs);
        }
        if (before == "restored by the user") {
            desktop->ActivateAsUser(IdOf(form));
            QTRY_COMPARE_WITH_TIMEOUT(Seen(form), (SeenState{true, 1}), WindowManagerMs);
            // Back on screen, the window has the focus: the user works in it again.
            QTRY_VERIFY_WITH_TIMEOUT(form->isActiveWindow(), WindowManagerMs);
        }
        const SeenState was = Seen(form);
        bool shown = false;
        WhenBoxUp(form, [&](QWidget* box) {
            // With the window out of sight no window of the program has the focus: the box takes
            // it (the stand-in help window here is no box of the program's).
            if (dialog != "help") CheckOnTopWithTheKeyboard(box);
            shown = true;
        });
        OpenFolderDialog(form, dialog);
        QTRY_VERIFY_WITH_TIMEOUT(shown, WindowManagerMs);
        QTRY_COMPARE_WITH_TIMEOUT(Seen(form), was, WindowManagerMs);
    }

    // The road on which a question once stood on top without the focus: the password manager
    // opens a folder (its window goes, the Private Folder window is left minimised), the user
    // brings that window back, and the next command asks. However the window manager's map and
    // the program's request for the focus fall, the question has the keyboard every time.
    void aQuestionOverTheRestoredFolderWindowHasTheKeyboardEveryTime() {
        for (int attempt = 1; attempt <= 12; ++attempt) {
            FormAdministrator manager(state, *ui, windows->wiring);
            ShowAndWaitActive(&manager);
            manager.hide();
            FormFolders* form = OpenFolderWindow();
            QVERIFY(form);
            windows->folders.MinimiseFolderWindow();
            QTRY_COMPARE_WITH_TIMEOUT(desktop->WmState(IdOf(form)), 3L, WindowManagerMs);
            desktop->ActivateAsUser(IdOf(form));
            QTRY_COMPARE_WITH_TIMEOUT(Seen(form), (SeenState{true, 1}), WindowManagerMs);
            bool checked = false;
            WhenBoxUp(form, [&](QWidget* box) {
                CheckOnTopWithTheKeyboard(box);
                checked = true;
            });
            DialogOf(state).MessageText = "\n\nWARNING:  A FOLDER IS OPEN ALREADY !";
            DialogOf(state).MessageButtons = MessageButtonSet::Ok;
            windows->folders.ShowMessageForm(DialogOf(state));
            QVERIFY2(checked, qPrintable(QString("attempt %1").arg(attempt)));
            windows->folders.Unload();
        }
    }

    // The main window steps aside for its dialogs too, and comes back on screen, also once the
    // user has brought it back from minimised.
    void theMainWindowComesBackAsItWas_data() {
        QTest::addColumn<bool>("restoredByTheUser");
        QTest::newRow("on screen") << false;
        QTest::newRow("restored by the user") << true;
    }
    void theMainWindowComesBackAsItWas() {
        QFETCH(bool, restoredByTheUser);
        FormMain& main = windows->main;
        main.LoadWindow();
        ShowAndWaitActive(&main);
        if (restoredByTheUser) {
            main.showMinimized();
            QTRY_COMPARE_WITH_TIMEOUT(desktop->WmState(IdOf(&main)), 3L, WindowManagerMs);
            QTRY_VERIFY_WITH_TIMEOUT(!main.isActiveWindow(), WindowManagerMs);
            desktop->ActivateAsUser(IdOf(&main));
            QTRY_COMPARE_WITH_TIMEOUT(Seen(&main), (SeenState{true, 1}), WindowManagerMs);
            QTRY_VERIFY_WITH_TIMEOUT(main.isActiveWindow(), WindowManagerMs);
        }
        bool shown = false;
        WhenBoxUp(&main, [&](QWidget*) { shown = true; });
        main.MemoryStatus->trigger();
        QVERIFY(shown);
        QTRY_COMPARE_WITH_TIMEOUT(Seen(&main), (SeenState{true, 1}), WindowManagerMs);
    }

    // Windows without a title of their own show the program's name, never the program file's
    // name that the window system would make up, nor a blank.
    void untitledWindowsShowTheProgramsName_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("password manager") << "password manager";
        QTest::newRow("memory status") << "memory status";
        QTest::newRow("empty decode list") << "empty decode list";
        QTest::newRow("session picker") << "session picker";
    }
    void untitledWindowsShowTheProgramsName() {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> shown;
        if (window == "password manager") {
            shown = std::make_unique<FormAdministrator>(state, *ui, windows->wiring);
        } else if (window == "memory status") {
            shown = std::make_unique<FormMemoryStatus>(state, *ui);
        } else if (window == "session picker") {
            shown = std::make_unique<FormRecover>(state, *ui);
        } else {
            ListsOf(state).SingleSelection = true;
            DialogOf(state).WorkFolder = home->home.Dir() + "/";
            auto list = std::make_unique<FileSelectionList>(state, *ui, windows->encryption,
                                                            [](FileSelectionAction) {});
            list->show();
            list->ListWorkFolderFiles();
            shown = std::move(list);
        }
        ShowAndWaitActive(shown.get());
        QCOMPARE(QString::fromStdString(desktop->Title(IdOf(shown.get()))), QString("Dorvane"));
    }

    // Minimising while the window is aside (the end of New and Open) takes effect when it comes
    // back.
    void aMinimiseWhileAsideShowsOnReturn() {
        FormFolders* form = OpenFolderWindow();
        QVERIFY(form);
        {
            const FolderWindowAside aside(windows->folders);
            windows->folders.MinimiseFolderWindow();
        }
        QTRY_COMPARE_WITH_TIMEOUT(Seen(form), (SeenState{false, 3}), WindowManagerMs);
    }
};

int main(int argc, char** argv) {
    testing::X11Desktop session;
    if (!session.Ready()) {
        std::printf("%s: %s\n", session.Missing() ? "SKIP" : "FAIL", session.Problem().c_str());
        return session.Missing() ? 77 : 1;
    }
    desktop = &session;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    DesktopBoxesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_boxes_test.moc"

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "ProgramWindowsFixture.h"
#include "app/CommandTrap.h"
#include "app/SecretsAtExit.h"
#include "core/StateParts.h"
#include "core/forms/PictureButton.h"
#include "core/forms/QtUi.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "fileenc/forms/FormEncryption.h"
#include "folder/forms/FormFolders.h"
#include "passwords/KeyMaterial.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/SecretClipboard.h"
#include "shell/forms/FormMain.h"

using namespace dorvane;

namespace {

enum class Fault { ProgramFault, OutOfMemory };

// The program's own Ui, with its dialogs answered in place (OK, Cancel) and, once armed, a fault
// at the first dialog, wait window or event turn the command asks for: an error no file call
// raises, in the middle of the command.
class FaultingUi : public QtUi {
  public:
    using QtUi::QtUi;
    std::optional<Fault> armed;

    void ShowMessageForm(DialogExchange& cells) override {
        Strike();
        cells.MessageAnswer = Answer::Yes;
    }
    void ShowInfoBox(const std::string&, const std::string&, bool) override { Strike(); }
    void ShowWarningBox(const std::string&, const std::string&) override { Strike(); }
    void ShowEnterForm(DialogExchange& cells) override {
        Strike();
        cells.EnterText = SecretBytes();
    }
    void ShowWaitForm(const DialogExchange& cells) override {
        Strike();
        QtUi::ShowWaitForm(cells);
    }
    void LetEventsRun() override {
        Strike();
        QtUi::LetEventsRun();
    }

  private:
    void Strike() {
        if (!armed) return;
        const Fault fault = *std::exchange(armed, std::nullopt);
        if (fault == Fault::OutOfMemory) throw std::bad_alloc();
        throw std::logic_error("a fault of the program");
    }
};

constexpr const char* ClipboardSecret = "the secret on the clipboard";
constexpr int CommandReturned = 99;

// Where the child writes what the clipboard held once every clean-up of its end had run.
std::string clipboardRecord;
void RecordClipboardAtTheEnd() {
    testing::TempHome::WriteFile(clipboardRecord, QGuiApplication::clipboard()->text().toStdString());
}

// Every file under dir with its bytes, but those the fatal-error road itself writes or moves.
std::map<std::string, std::string> FilesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.rfind("Dorvane.ini", 0) == 0 || name == "Dorvane.log" ||
            entry.path() == clipboardRecord)
            continue;
        files[entry.path().string()] = testing::TempHome::ReadFile(entry.path().string());
    }
    return files;
}

}  // namespace

// An error no window handles, raised in a command of each window, takes the fatal-error road:
// logged with its number, the clipboard cleared, the settings set aside, and every other file as a
// kill at that moment would leave it. The road ends the process, so each case runs in a child.
class CommandTrapTest : public testing::ProgramWindowsTest<FaultingUi> {
    Q_OBJECT

    struct Outcome {
        int exitCode = -1;
        std::string log;
        std::string clipboardAtEnd;
        bool settingsSetAside = false;
    };

    void Prepare() {
        // The offscreen platform keeps the clipboard's data in a process-wide static made at its
        // first use. Made here, before a child registers its clean-ups, it outlives them as a
        // desktop's clipboard does.
        QGuiApplication::clipboard()->clear();
        MakeWindows();
        WriteMemoFile();
        clipboardRecord = home->home.Path("clipboard at the end");
        // A password dialog that answers at once, with the memo's password and a file password.
        windows->wiring.ShowPasswordDialog = [](State& st, Ui&) {
            KeysOf(st).MemoPassword = MemoKeyPrefix(MemoPassword);
            KeysOf(st).StrongKey = SecretBytes("a file password");
            KeysOf(st).StrongKeyLen = 15;
            return true;
        };
        windows->main.LoadWindow();
    }

    // Runs the command as an event of the program's application in a child, with the fault armed.
    Outcome RunInChild(Fault fault, const std::function<void()>& command) {
        const std::string winDir = PathsOf(state).WinDir;
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            std::atexit(&RecordClipboardAtTheEnd);  // after the program's own clean-up
            ForgetSecretsAtExit(state);
            SecretClipboard().SetSecretText(ClipboardSecret);
            static_cast<ProgramApplication*>(qApp)->TrapErrors(state, *ui);
            ui->armed = fault;
            QTimer::singleShot(0, qApp, command);
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            std::_Exit(CommandReturned);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Outcome outcome;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.log = testing::TempHome::ReadFile(winDir + "/Dorvane.log");
        if (std::filesystem::exists(clipboardRecord))
            outcome.clipboardAtEnd = testing::TempHome::ReadFile(clipboardRecord);
        else
            outcome.clipboardAtEnd = "(never recorded)";
        outcome.settingsSetAside = !std::filesystem::exists(winDir + "/Dorvane.ini") &&
                                   std::filesystem::exists(winDir + "/Dorvane.ini.bad");
        return outcome;
    }

    void Check(const char* window, const std::function<void()>& open, const std::function<void()>& command) {
        const struct {
            Fault fault;
            const char* logged;
        } faults[] = {
            {Fault::ProgramFault, "Invalid procedure call or argument    Date: "},
            {Fault::OutOfMemory, "Out of memory    Date: "},
        };
        for (const auto& f : faults) {
            Prepare();
            open();
            const auto before = FilesUnder(home->home.Dir());
            const Outcome outcome = RunInChild(f.fault, command);
            const QByteArray where = QByteArray(window) + ": " + f.logged;
            QVERIFY2(outcome.exitCode == 1, where + " exit code " + QByteArray::number(outcome.exitCode));
            QVERIFY2(outcome.log.rfind(f.logged, 0) == 0, where + " log: " + outcome.log.c_str());
            QVERIFY2(outcome.clipboardAtEnd.empty(), where + " clipboard: " + outcome.clipboardAtEnd.c_str());
            QVERIFY2(outcome.settingsSetAside, where);
            const auto after = FilesUnder(home->home.Dir());
            for (const auto& [path, bytes] : after)
                QVERIFY2(before.count(path) && before.at(path) == bytes, where + " changed: " + path.c_str());
            QVERIFY2(after.size() == before.size(), where + " a file went");
            DropWindows();
        }
    }

  private slots:
    void anErrorInAMainWindowCommandEndsOnTheFatalRoad() {
        Check(
            "main window", [this] { windows->main.show(); },
            [this] { emit windows->main.ToolButton(MainToolButton::Quit)->clicked(); });
    }

    void anErrorInAPasswordMemoCommandEndsOnTheFatalRoad() {
        Check(
            "password memo",
            [this] {
                DialogOf(state).MemoMenuSource = MemoMenu::MainWindow;
                windows->wiring.OpenPasswordMemo();
                QVERIFY(MemoWindow());
                QTest::keyClicks(MemoWindow()->passwordBox, " changed");
            },
            [] { MemoWindow()->okButton->click(); });
    }

    void anErrorInAFileEncryptionCommandEndsOnTheFatalRoad() {
        Check(
            "file encryption",
            [this] {
                ProcessOf(state).ReturnToMain = true;
                ProcessOf(state).EncryptionFormActive = true;
                windows->wiring.OpenEncryption();
                QVERIFY(windows->encryption.Encryption());
            },
            [this] { windows->encryption.Encryption()->FileMenuItem(EncryptionCommand::Encode)->trigger(); });
    }

    void anErrorInAPrivateFolderCommandEndsOnTheFatalRoad() {
        Check(
            "private folder",
            [this] {
                DialogOf(state).PasswordKind = PasswordKindFolder;
                ProcessOf(state).FoldersFormActive = true;
                windows->wiring.OpenFolders();
                QVERIFY(windows->folders.Window());
            },
            [this] { windows->folders.Window()->FileMenuItem(FolderFileCommand::OpenFolder)->trigger(); });
    }

    void cleanup() { DropWindows(); }
};

int main(int argc, char** argv) {
    ProgramApplication app(argc, argv);
    CommandTrapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "command_trap_test.moc"

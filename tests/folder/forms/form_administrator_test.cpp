/*
 * Tests the password manager window, FormAdministrator, against a real manager file and real
 * folder data files in a temporary home. init builds a new State with cipher cells, headers and
 * paths. It fills rows 1 and 4 with derived folder bases and matching data files, then unlocks the
 * manager and writes its file under "G". The ShowPasswordDialog hook takes the next string from
 * typed: an empty or missing string cancels, anything else goes through PasswordOk. Tests click
 * buttons and check labels, enabling and messages. They compare the manager file with fileBytes to
 * see whether it was written, and read it back with ReadManagerFile.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <deque>

#include "core/Messages.h"
#include "core/Packing.h"
#include "core/State.h"
#include "core/forms/PictureButton.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "folder/forms/FormAdministrator.h"
#include "folder/manager/ManagerFile.h"
#include "folder/store/CodedName.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"
#include "platform/FileSystem.h"
#include "platform/Windows1252.h"
#include "shell/MemoryIndicator.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// Display that logs each memory call by name, for the memory-clearing test.
class RecordingDisplay : public MemoryDisplay {
  public:
    std::vector<std::string> events;
    void SetIconMemory() override { events.push_back("icon"); }
    void StartMemoryTimer() override { events.push_back("timer on"); }
    void StopMemoryTimer() override { events.push_back("timer off"); }
};

// Maps each byte through Windows1252ToUnicode, one character per byte. For example "ab" gives
// U"ab".
std::u32string U32(const std::string& bytes) {
    std::u32string text;
    for (unsigned char c : bytes) text.push_back(Windows1252ToUnicode(c));
    return text;
}

}  // namespace

class FormAdministratorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    testing::ScriptedUi ui;
    RecordingDisplay display;
    std::unique_ptr<Wiring> wiring;
    std::deque<std::string> typed;
    std::string fileBytes;

    // Dereferences the derivation result directly, so every password used here must derive.
    std::string BaseOf(const std::string& password) {
        return DeriveKeyMaterial(state.Cipher, password, PasswordKindFolder)->FolderFileBase;
    }
    std::string DataPath(const std::string& password) {
        return state.Settings.PrivateFolderLocation + "/" + BaseOf(password) + ".dat";
    }
    // Data file layout: the coded folder name, "body", the strong verifier, then one byte giving
    // the verifier's length. The add checks tell an empty file, one with only the coded name, from
    // a corrupted one whose last bytes don't hold the verifier.
    void MakeDataFile(const std::string& password, const std::string& name) {
        const KeyMaterial keys = *DeriveKeyMaterial(state.Cipher, password, PasswordKindFolder);
        const std::string v(keys.StrongVerifier.view());
        testing::TempHome::WriteFile(DataPath(password),
                                     CodeDirName(name) + "body" + v + static_cast<char>(v.size()));
    }
    // Fills the three parallel manager arrays at the index and writes that folder's data file.
    void Row(int index, const std::string& password, const std::string& name) {
        const auto at = static_cast<std::size_t>(index);
        state.Manager.ManagerFileBases[at] = BaseOf(password);
        state.Manager.ManagerPasswords[at] = password;
        state.Manager.ManagerFolderNames[at] = name;
        MakeDataFile(password, name);
    }
    // The manager as "&Open" leaves it before the window: unlocked, its file holding the rows.
    void Unlock() {
        state.Process.ManagerUnlocked = true;
        state.Keys.ManagerPassword = "G";
        // The saved bytes are kept so tests can tell, through FileNow, whether the window rewrote
        // the file.
        fileBytes = ManagerSavedBytes(state, "G", state.Manager);
        testing::TempHome::WriteFile(state.Paths.PasswordManagerPath, fileBytes);
    }
    std::string FileNow() { return testing::TempHome::ReadFile(state.Paths.PasswordManagerPath); }

    // Checks that the button is visible and enabled before clicking, so a click on a hidden or
    // disabled button fails the test.
    static void Click(QWidget* button) {
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

  private slots:
    void init() {
        home = std::make_unique<testing::TempHome>();
        state = State();
        state.Cipher = testing::FreshCipherCells();
        InitFileHeaders(state.Headers);
        state.Paths.WinDir = home->Dir();
        state.Paths.TempDir = home->Dir() + "/";
        state.Paths.FillerText = std::string(512, 'Q');
        state.Paths.PasswordManagerPath = home->Path("Dorvane.pwa");
        state.Settings.PrivateFolderLocation = home->Dir();
        const std::string drive = home->Path("drive");
        QDir().mkpath(QString::fromStdString(drive));
        // The drive is kept with a trailing slash.
        state.Settings.PrivateFolderDrive = drive + "/";
        state.Settings.MaskPasswords = true;
        ui = {};
        display = {};
        typed.clear();
        wiring = std::make_unique<Wiring>(display);
        testing::QuietRemainingEntries(*wiring);
        // Passwords come from typed, front first.
        wiring->ShowPasswordDialog = [this](State& st, Ui& u) {
            std::string text;
            if (!typed.empty()) {
                text = typed.front();
                typed.pop_front();
            }
            // An empty or exhausted queue acts as a cancel: the key material is cleared and the
            // dialog answers false.
            if (text.empty()) {
                ClearKeyMaterial(st.Keys);
                return false;
            }
            // The same text goes in as entry and confirmation, so only PasswordOk's own checks
            // decide.
            return PasswordOk(st, u, U32(text), U32(text)).Verdict == PasswordOkVerdict::Accepted;
        };
        // Rows 1 and 4 show in the messages as folders 2 and 5.
        Row(1, "second pw", "Second");
        Row(4, "fifth pw", "Fifth");
        Unlock();
    }
    void cleanup() {
        // The wiring goes before the temporary home it may refer to.
        wiring.reset();
        home.reset();
    }

    void LoadShowsUsedRowsMaskedByTheSettingAndTheirButtonsOn() {
        FormAdministrator form(state, ui, *wiring);
        form.show();
        // Masked text has one star per character: "second pw" has 9, so 9 stars.
        QCOMPARE(form.passwordLabels[1]->text(), QString("*********"));
        QCOMPARE(form.folderNameLabels[1]->text(), QString("Second"));
        QCOMPARE(form.passwordLabels[0]->text(), QString());
        QCOMPARE(form.maskButton->text(), QString("Unmask"));
        for (int i = 0; i < FormAdministrator::Rows; ++i) {
            const bool used = i == 1 || i == 4;
            for (QWidget* b :
                 std::initializer_list<QWidget*>{form.CommandCopy[i], form.CommandDel[i], form.CommandList[i],
                                                 form.CommandOpen[i], form.CommandClose[i]})
                QCOMPARE(b->isEnabled(), used);
            QVERIFY(form.addButtons[i]->isEnabled());
        }
        // The toggle only changes what is shown; the MaskPasswords setting stays on.
        Click(form.maskButton);
        QCOMPARE(form.passwordLabels[4]->text(), QString("fifth pw"));
        QCOMPARE(form.maskButton->text(), QString("Mask"));
        QVERIFY(state.Settings.MaskPasswords);
    }

    // Folder names are the file system's bytes: UTF-8 reads as UTF-8 ("Notes é", never
    // "Notes Ã©"), and a name in another encoding still shows a sign for every byte. The window
    // has no caption of its own: the program's name stands there, never the program file's.
    void MatchingFolderColumnShowsNamesAsOnDisk() {
        // Rows 2 and 3 are valid UTF-8 and show as such. Row 5's single byte is not, and still
        // shows one character for it.
        Row(2, "third pw", "Notes \xC3\xA9");
        Row(3, "fourth pw", "Big \xC3\xBC");
        Row(5, "sixth pw", "Caf\xE9");
        FormAdministrator form(state, ui, *wiring);
        form.show();
        QCOMPARE(form.folderNameLabels[2]->text(), QString::fromUtf8("Notes \u00E9"));
        QCOMPARE(form.folderNameLabels[3]->text(), QString::fromUtf8("Big \u00FC"));
        QCOMPARE(form.folderNameLabels[5]->text(), QString::fromUtf8("Caf\u00E9"));
        QCOMPARE(form.windowTitle(), QString("Dorvane"));
    }

    void AddRefusals_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("row in use") << 1 << "x"
                                    << QByteArray(
                                           "\n\nFOLDER N\xB0 2  EXISTS ALREADY !   PRESS <REMOVE> COMMAND !");
        QTest::newRow("held by another row")
            << 0 << "fifth pw" << QByteArray("\n\nPAY ATTENTION !  LOOK AT FOLDER N\xB0 5 !");
        QTest::newRow("no data file")
            << 0 << "unknown pw"
            << QByteArray("\n\nERROR:  PASSWORD DOESN'T MATCH AN EXISTENT PRIVATE FOLDER FILE !");
        QTest::newRow("empty folder")
            << 0 << "empty pw"
            << QByteArray("\n\nSORRY:  I CANNOT MANAGE PASSWORD OF EMPTY PRIVATE FOLDER FILES !");
        QTest::newRow("corrupted") << 0 << "corrupt pw"
                                   << QByteArray("\n\nERROR: CORRUPTED FILE (PASSWORD CHECK IS MISSING) !");
    }
    void AddRefusals() {
        QFETCH(int, row);
        QFETCH(QString, password);
        QFETCH(QByteArray, message);
        // One data file holding only the coded name (the empty case), and one whose last byte
        // claims 5 verifier bytes that aren't the verifier (the corrupted case).
        testing::TempHome::WriteFile(DataPath("empty pw"), CodeDirName("Empty"));
        testing::TempHome::WriteFile(DataPath("corrupt pw"), CodeDirName("Bad") + "body" + "wrong" + char(5));
        FormAdministrator form(state, ui, *wiring);
        form.show();
        typed = {password.toStdString()};
        // Every refusal leaves exactly one message, row 0 empty, the window usable and the manager
        // file unchanged.
        Click(form.addButtons[row]);
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(QByteArray::fromStdString(ui.messages[0]), message);
        QCOMPARE(form.passwordLabels[0]->text(), QString());
        QVERIFY(!form.CommandOpen[0]->isEnabled());
        // The window comes back whole after its message.
        QVERIFY(form.isEnabled());
        QVERIFY(form.addButtons[0]->isVisible());
        QCOMPARE(FileNow(), fileBytes);
    }

    void AddedRowIsMaskedByTheSettingEvenWhenTheToggleShowsPlain() {
        MakeDataFile("new pw", "Newest");
        FormAdministrator form(state, ui, *wiring);
        form.show();
        Click(form.maskButton);  // plain passwords shown
        typed = {"new pw"};
        // With the toggle on plain, the new row still shows masked: 6 stars for "new pw".
        Click(form.addButtons[6]);
        QVERIFY(ui.messages.empty());
        QCOMPARE(form.passwordLabels[6]->text(), QString("******"));
        QCOMPARE(form.folderNameLabels[6]->text(), QString("Newest"));
        QVERIFY(form.CommandList[6]->isEnabled());
        // ItemAdded stays at -1 after the add.
        QCOMPARE(form.Session().ItemAdded, -1);
        // Written when the window is left.
        QCOMPARE(FileNow(), fileBytes);
        // Leaving with Back writes the added row both to the file and to state.Manager.
        Click(form.backButton);
        QVERIFY(!form.isVisible());
        const ManagerReadResult read = ReadManagerFile(state, state.Paths.PasswordManagerPath, "G");
        QCOMPARE(read.Status, ManagerReadStatus::Ok);
        QCOMPARE(read.Slots.ManagerFolderNames[6], std::string("Newest"));
        QCOMPARE(state.Manager.ManagerFolderNames[6], std::string("Newest"));
    }

    void RemoveEmptiesTheRowAndTheFile() {
        FormAdministrator form(state, ui, *wiring);
        form.show();
        ui.messageAnswers = {Answer::Yes};
        // Remove answered Yes clears row 4 and rewrites the file at once; row 1 survives the
        // rewrite.
        Click(form.removeButtons[4]);
        QCOMPARE(form.passwordLabels[4]->text(), QString());
        QCOMPARE(form.folderNameLabels[4]->text(), QString());
        QVERIFY(!form.CommandOpen[4]->isEnabled());
        QVERIFY(!form.savingLabel->isVisible());
        const ManagerReadResult read = ReadManagerFile(state, state.Paths.PasswordManagerPath, "G");
        QCOMPARE(read.Status, ManagerReadStatus::Ok);
        QVERIFY(read.Slots.ManagerFileBases[4].empty());
        QCOMPARE(read.Slots.ManagerFolderNames[1], std::string("Second"));
    }

    void RowButtonsLeaveWithTheirAction_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("action");
        QTest::newRow("copy") << 0 << int(ManagerFolderAction::None);
        QTest::newRow("delete") << 1 << int(ManagerFolderAction::DeleteFolder);
        QTest::newRow("list") << 2 << int(ManagerFolderAction::ListFiles);
        QTest::newRow("open") << 3 << int(ManagerFolderAction::OpenFolder);
        QTest::newRow("close") << 4 << int(ManagerFolderAction::CloseFolder);
    }
    void RowButtonsLeaveWithTheirAction() {
        QFETCH(int, button);
        QFETCH(int, action);
        // A value outside the enum is set first, so even copy's None proves the button wrote the
        // action.
        state.Folder.ManagerAction = static_cast<ManagerFolderAction>(99);
        FormAdministrator form(state, ui, *wiring);
        form.show();
        PictureButton* buttons[] = {form.CommandCopy[1], form.CommandDel[1], form.CommandList[1],
                                    form.CommandOpen[1], form.CommandClose[1]};
        // Each row button leaves with row 1's base and remembered password and ReturnToMain set,
        // and the manager file is untouched.
        Click(buttons[button]);
        QVERIFY(!form.isVisible());
        QCOMPARE(int(state.Folder.ManagerAction), action);
        QCOMPARE(state.Keys.FolderFileBase, BaseOf("second pw"));
        QCOMPARE(std::string(state.Memory.RememberedFolderPassword.view()), std::string("second pw"));
        QVERIFY(state.Process.ReturnToMain);
        QCOMPARE(FileNow(), fileBytes);
    }

    void ReadOnlyKeepsTheCloseButtonsOff() {
        state.Settings.ReadOnlyFolder = true;
        FormAdministrator form(state, ui, *wiring);
        form.show();
        // In read-only mode every Close button stays off, including one on a row added afterwards.
        for (int i = 0; i < FormAdministrator::Rows; ++i) QVERIFY(!form.CommandClose[i]->isEnabled());
        QVERIFY(form.CommandOpen[1]->isEnabled());
        MakeDataFile("new pw", "Newest");
        typed = {"new pw"};
        Click(form.addButtons[0]);
        QVERIFY(form.CommandOpen[0]->isEnabled());
        QVERIFY(!form.CommandClose[0]->isEnabled());
    }

    void TheCloseBoxAndEscapeAreBack() {
        // The close box and Escape both leave as Back: the action is reset to None and the file is
        // untouched.
        for (const bool escape : {false, true}) {
            state.Folder.ManagerAction = ManagerFolderAction::OpenFolder;
            FormAdministrator form(state, ui, *wiring);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            if (escape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.close();
            QVERIFY(!form.isVisible());
            QCOMPARE(state.Folder.ManagerAction, ManagerFolderAction::None);
            QCOMPARE(FileNow(), fileBytes);
        }
    }

    void MemoryClearedWhileOpenKeepsTheFileAndLeavesTheManagerLocked() {
        MakeDataFile("new pw", "Newest");
        FormAdministrator form(state, ui, *wiring);
        form.show();
        typed = {"new pw"};
        Click(form.addButtons[0]);
        state.Settings.MemoryClearMinutes = 1;
        // One tick with a one-minute limit clears the memory and locks the manager while the
        // window is still open.
        MemoryTimerTick(state, display);
        QVERIFY(!state.Process.ManagerUnlocked);
        QVERIFY(state.Keys.ManagerPassword.empty());

        // Leaving afterwards still saves every row under "G", the password the window was opened
        // with, then leaves the bases in state cleared.
        Click(form.backButton);
        // The file holds every row, under the password it was opened with.
        const ManagerReadResult read = ReadManagerFile(state, state.Paths.PasswordManagerPath, "G");
        QCOMPARE(read.Status, ManagerReadStatus::Ok);
        QCOMPARE(read.Slots.ManagerFolderNames[0], std::string("Newest"));
        QCOMPARE(read.Slots.ManagerFolderNames[4], std::string("Fifth"));
        QVERIFY(!state.Process.ManagerUnlocked);
        QVERIFY(state.Keys.ManagerPassword.empty());
        for (const std::string& base : state.Manager.ManagerFileBases) QVERIFY(base.empty());
    }
};

QTEST_MAIN(FormAdministratorTest)
#include "form_administrator_test.moc"

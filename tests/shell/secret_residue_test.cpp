#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/MemoryDisplay.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/Headers.h"
#include "core/state/MemoRecords.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "folder/FolderCommands.h"
#include "folder/store/FolderFixture.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoOperations.h"
#include "passwords/PasswordRules.h"
#include "platform/WipedBuffer.h"
#include "shell/MemoryIndicator.h"
#include "support/MemoryNeedles.h"
#include "support/TypedPassword.h"
#include "support/WindowlessFolderUi.h"

// After a memo and a folder were opened and the memory was cleared, the process's own writable
// memory is searched for the passwords, the keys, the memo's record and a file's contents (as bytes
// and as UTF-16LE). Run in a child process: the search reads everything the process ever held.

namespace dorvane {
namespace {

// A file holding bytes, written with no buffer of the test's own in between.
void WriteUnbuffered(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

struct NoDisplay : MemoryDisplay {
    void SetIconMemory() override {}
    void StartMemoryTimer() override {}
    void StopMemoryTimer() override {}
};

// The memo window: the first time it gets a record and saves it at its close; later it is closed
// as it was opened.
class MemoWindowHost : public MemoHost {
  public:
    MemoWindowHost(State& st, Ui& ui, std::string_view password, std::string_view record,
                   std::string_view account)
        : st_(st), ui_(ui), password_(password), record_(record), account_(account) {}

    bool ShowPasswordDialog() override { return testing::AcceptTypedPassword(st_, ui_, password_); }
    void HideMainWindow() override {}
    void ShowMainWindow() override {}
    void DisableTrayMenus() override {}
    void EnableTrayMenus() override {}
    void ShowMemoWindow(const SecretBytes& key) override {
        MemoWindowSession session = MemoSessionFor(st_, MemoOpener::Menu, key);
        if (MemoOf(st_).MemoPasswords[0].empty()) {
            MemoOf(st_).MemoPasswords[0] = record_;
            MemoOf(st_).MemoAccounts[0] = account_;
            session.MemoModified = true;
        }
        MemoCloseRules(st_, ui_, *this, session, [] {});
    }
    void ShowMemoPicker() override {}
    void LockPasswordDialog(bool) override {}
    MemoryDisplay& Display() override { return display_; }

  private:
    State& st_;
    Ui& ui_;
    std::string_view password_, record_, account_;
    NoDisplay display_;
};

class FolderWindowUi : public testing::WindowlessFolderUi {
  public:
    FolderWindowUi(State& st, Ui& ui, std::string_view password)
        : WindowlessFolderUi(ui), st_(st), password_(password) {}
    bool ShowPasswordDialog() override { return testing::AcceptTypedPassword(st_, ui_, password_); }
    void ShowMismatchChoice() override { FolderOf(st_).FolderPasswordChoice = FolderPasswordUse::Cancel; }

  private:
    State& st_;
    std::string_view password_;
};

class SecretResidueTest : public testing::FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        CipherOf(st) = CipherOf(testing::TablesState());
        InitFileHeaders(HeadersOf(st));
        PathsOf(st).PasswordMemoFile = InWinDir("Dorvane.mem");
        PathsOf(st).PasswordMemoBackup = InWinDir("Dorvane.mbk");
        KeysOf(st) = PasswordKeySet{};
        SettingsOf(st).ErasingStandard = 0;
        SettingsOf(st).AutoShutdown = false;
    }

    // A folder Docs made with one file holding contents, closed into its data file and opened
    // again; answers what went wrong.
    std::vector<std::string> MakeCloseAndOpenFolder(FolderWindowUi& folder, std::string_view contents) {
        DialogOf(st).PasswordKind = PasswordKindFolder;
        ProcessOf(st).FoldersFormActive = true;
        ui.enterAnswers = {"Docs"};
        RunFolderFileCommand(st, ui, folder, FolderFileCommand::NewFolder);
        WriteUnbuffered(drive + "Docs/letter.txt", contents);
        RunFolderFileCommand(st, ui, folder, FolderFileCommand::CloseFolder);
        RunFolderFileCommand(st, ui, folder, FolderFileCommand::OpenFolder);
        if (!IsRegularFile(drive + "Docs/letter.txt")) return {"the folder did not open"};
        return {};
    }

    // Opens the memo (made and given a record first) and a folder (made, filled and closed
    // first), clears the memory as the menu does, and answers what the search found.
    std::vector<std::string> ClearAndSearch() {
        testing::MemoryNeedles needles;
        const std::string_view memoPassword = needles.Make("memo password", 18, 11);
        const std::string_view folderPassword = needles.Make("folder password", 20, 23);
        const std::string_view record = needles.Make("memo record", 24, 37);
        const std::string_view account = needles.Make("memo account", 22, 41);
        const std::string_view contents = needles.Make("file contents", 40, 53);

        MemoWindowHost memo(st, ui, memoPassword, record, account);
        DialogOf(st).MemoMenuSource = MemoMenu::MainWindow;
        ui.messageAnswers = {Answer::Yes, Answer::Yes};  // create the memo; save the record at close
        OpenPasswordMemo(st, ui, memo);
        needles.Copy("memo key", KeysOf(st).MemoPassword);
        OpenPasswordMemo(st, ui, memo);  // read back from the file

        FolderWindowUi folder(st, ui, folderPassword);
        std::vector<std::string> problems = MakeCloseAndOpenFolder(folder, contents);
        needles.Copy("folder normal key", KeysOf(st).NormalKey);
        needles.Copy("folder strong key", KeysOf(st).StrongKey);

        if (!IsRegularFile(PathsOf(st).PasswordMemoFile)) problems.push_back("the memo was not made");
        if (KeysOf(st).StrongKey.empty()) problems.push_back("no folder keys to forget");

        NoDisplay display;
        ClearMemoryFromTray(st, ui, display);
        for (std::string& found : needles.Search()) problems.push_back(std::move(found));
        return problems;
    }
};

// Each search in a child process of its own, which ends with the verdict.
void ExpectNothingFound(const std::function<std::vector<std::string>()>& search) {
    EXPECT_EXIT(
        {
            const std::vector<std::string> problems = search();
            for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SecretResidueTest, ClearingTheMemoryLeavesNoCopyOfAnySecret) {
    ExpectNothingFound([this] { return ClearAndSearch(); });
}

// A file's text the data file holds compressed, long enough for the decoder's output to outgrow
// its first buffers: none of it stays behind once the folder is open and the memory cleared.
TEST_F(SecretResidueTest, AnOpenedFolderLeavesNoCopyOfItsContentsAfterTheClear) {
    ExpectNothingFound([this] {
        testing::MemoryNeedles needles;
        const std::string_view word = needles.Make("file contents", 40, 59);
        const std::string_view password = needles.Make("folder password", 20, 61);
        std::vector<std::string> problems;
        {
            WipedText contents;
            contents.reserve(7400 + word.size());
            for (unsigned n = 0; contents.size() < 7400; ++n) {
                contents.append(word.data(), word.size());
                contents.append(1 + n % 5, '\n');
            }
            FolderWindowUi folder(st, ui, password);
            problems = MakeCloseAndOpenFolder(folder, std::string_view(contents.data(), contents.size()));
        }
        NoDisplay display;
        ClearMemoryFromTray(st, ui, display);
        for (std::string& found : needles.Search()) problems.push_back(std::move(found));
        return problems;
    });
}

// A refused password is forgotten with its keys at the refusal, not at the next clear: nothing
// clears the memory before these searches.
TEST_F(SecretResidueTest, AWrongMemoPasswordIsForgottenWhenItIsRefused) {
    ExpectNothingFound([this] {
        testing::MemoryNeedles needles;
        const std::string_view rightPassword = needles.Make("memo password", 18, 67);
        const std::string_view wrongPassword = needles.Make("wrong memo password", 19, 71);
        needles.Copy("wrong memo key", MemoKeyPrefix(wrongPassword));
        if (std::optional<KeyMaterial> keys =
                DeriveKeyMaterial(CipherOf(st), wrongPassword, PasswordKindMemo)) {
            needles.Copy("its normal key", keys->NormalKey);
            needles.Copy("its strong key", keys->StrongKey);
        }

        MemoWindowHost right(st, ui, rightPassword, "a record", "an account");
        DialogOf(st).MemoMenuSource = MemoMenu::MainWindow;
        ui.messageAnswers = {Answer::Yes, Answer::Yes};  // create the memo; save the record at close
        OpenPasswordMemo(st, ui, right);
        NoDisplay display;
        ClearMemoryFromTray(st, ui, display);

        MemoWindowHost wrong(st, ui, wrongPassword, "a record", "an account");
        ui.messages.clear();
        OpenPasswordMemo(st, ui, wrong);
        std::vector<std::string> problems;
        if (ui.messages.empty() || ui.messages.back() != "\n\nWRONG MEMO PASSWORD !")
            problems.push_back("the wrong password was not refused");
        for (std::string& found : needles.Search()) problems.push_back(std::move(found));
        return problems;
    });
}

TEST_F(SecretResidueTest, AWrongFolderPasswordAndItsKeysAreForgottenWhenItIsRefused) {
    ExpectNothingFound([this] {
        testing::MemoryNeedles needles;
        const std::string_view wrongPassword = needles.Make("wrong folder password", 21, 73);
        if (std::optional<KeyMaterial> keys =
                DeriveKeyMaterial(CipherOf(st), wrongPassword, PasswordKindFolder)) {
            needles.Copy("its normal key", keys->NormalKey);
            needles.Copy("its strong key", keys->StrongKey);
        }

        FolderWindowUi folder(st, ui, wrongPassword);
        DialogOf(st).PasswordKind = PasswordKindFolder;
        ProcessOf(st).FoldersFormActive = true;
        RunFolderFileCommand(st, ui, folder, FolderFileCommand::OpenFolder);
        std::vector<std::string> problems;
        if (ui.messages.empty() || ui.messages.back().find("ENCODED DATA NOT FOUND") == std::string::npos)
            problems.push_back("the wrong password was not refused");
        if (!MemoryOf(st).RememberedFolderPassword.empty()) problems.push_back("the memory keeps it");
        for (std::string& found : needles.Search()) problems.push_back(std::move(found));
        return problems;
    });
}

}  // namespace
}  // namespace dorvane

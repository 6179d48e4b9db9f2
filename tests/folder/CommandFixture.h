#pragma once
// What the tests of the Private Folder commands share: the storage fixture with real password
// derivation, a FolderUi that answers the password dialog and the mismatch choice from a script
// and records what the window was asked to do, and a folder made and filled the way a user does.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/FileListCells.h"
#include "core/state/FolderState.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/CryptoState.h"
#include "folder/FolderCommands.h"
#include "passwords/KeyMaterial.h"
#include "platform/FaultPlan.h"
#include "store/FolderFixture.h"
#include "support/FaultTable.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {

// Files by path below the drive, with their bytes, sorted.
using Tree = std::vector<std::pair<std::string, std::string>>;

class CommandUi : public WindowlessFolderUi {
  public:
    CommandUi(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}

    // Typed passwords in order; nullopt (or none left) cancels the dialog.
    std::deque<std::optional<std::string>> passwords;
    std::deque<FolderPasswordUse> choices;  // mismatch answers; none left answers Cancel

    std::vector<std::string> passwordDialogs;  // "caption|prompt|action"
    int mismatchChoices = 0;
    int unloads = 0;
    int minimised = 0;
    int disables = 0;
    int enables = 0;
    std::vector<std::string> captions;
    std::vector<std::string> statusTexts;

    bool ShowPasswordDialog() override {
        passwordDialogs.push_back(DialogOf(st_).DialogCaption + "|" + DialogOf(st_).PasswordPrompt + "|" +
                                  (DialogOf(st_).PasswordAsked == PasswordAsk::New ? "1" : "2"));
        std::optional<std::string> typed;
        if (!passwords.empty()) {
            typed = passwords.front();
            passwords.pop_front();
        }
        if (!typed) {
            ClearKeyMaterial(KeysOf(st_));
            return false;
        }
        const std::optional<KeyMaterial> material =
            DeriveKeyMaterial(CipherOf(st_), *typed, DialogOf(st_).PasswordKind);
        if (!material) throw std::runtime_error("password refused: " + *typed);
        CommitAcceptedPassword(KeysOf(st_), *material);
        return true;
    }
    void ShowMismatchChoice() override {
        ++mismatchChoices;
        FolderOf(st_).FolderPasswordChoice = FolderPasswordUse::Cancel;
        if (!choices.empty()) {
            FolderOf(st_).FolderPasswordChoice = choices.front();
            choices.pop_front();
        }
    }
    // The file list window, done at once: what it was shown is kept.
    void ShowFileList() override {
        listedCounts.push_back(FileListOf(st_).FileListCount);
        listedNames = FileListOf(st_).FileListNames;
    }
    std::vector<int> listedCounts;
    std::vector<std::string> listedNames;
    void DisableFolderWindow() override { ++disables; }
    void EnableFolderWindow() override { ++enables; }
    void MinimiseFolderWindow() override { ++minimised; }
    // The window's leaving steps: a folder still open is one left open.
    void UnloadFolderWindow() override {
        ++unloads;
        if (!ProcessOf(st_).OpenFolderFileBase.empty()) {
            ProcessOf(st_).LeftOpenFolderBase = ProcessOf(st_).OpenFolderFileBase;
            ProcessOf(st_).OpenFolderFileBase.clear();
        }
        ProcessOf(st_).FoldersFormActive = false;
    }
    void SetFolderWindowCaption(const std::string& text) override { captions.push_back(text); }
    void SetStatusCaption(const std::string& text) override { statusTexts.push_back(text); }

  private:
    State& st_;
};

class CommandTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        CipherOf(st) = CipherOf(TablesState());
        // What the window's entry leaves.
        DialogOf(st).PasswordKind = PasswordKindFolder;
        ProcessOf(st).FoldersFormActive = true;
        SettingsOf(st).ErasingStandard = 0;
        SettingsOf(st).AutoShutdown = false;
        SettingsOf(st).LogFileOn = true;
        // A key set of no folder, as the start-up leaves it.
        KeysOf(st) = PasswordKeySet{};
    }

    void Click(FolderFileCommand command) { RunFolderFileCommand(st, ui, fui, command); }

    std::string BaseOf(const std::string& password) const {
        return DeriveKeyMaterial(CipherOf(st), password, PasswordKindFolder)->FolderFileBase;
    }
    std::string FileOf(const std::string& password, const std::string& ext) const {
        return SettingsOf(st).PrivateFolderLocation + "/" + BaseOf(password) + ext;
    }
    std::string LogOf(const std::string& password) const { return InWinDir(BaseOf(password) + ".log"); }

    // A folder made with New folder under password and filled with a few files; it stays open.
    void MakeOpenFolder(const std::string& password, const std::string& name = "Docs") {
        fui.passwords.push_back(password);
        ui.enterAnswers.push_back(name);
        Click(FolderFileCommand::NewFolder);
        ASSERT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf(password));
        ASSERT_TRUE(IsDirectory(drive + name));
        Make(name + "/sub");
        Put(name + "/a.txt", "alpha");
        Put(name + "/sub/b.bin", RandomBytes(3000, 11));
        ClearShown();
    }
    // The regular files directly in dir (the location also holds the work directory).
    static std::vector<std::string> FilesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : ListDirectory(dir))
            if (entry.isRegular) names.push_back(entry.name);
        return names;
    }
    // The folder's files with their bytes, by path below the drive.
    Tree TreeOf(const std::string& name) {
        Tree files;
        if (!IsDirectory(drive + name)) return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drive + name))
            if (entry.is_regular_file())
                files.emplace_back(entry.path().string().substr(drive.size()), Read(entry.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    }
    // The files a data file holds, by path below the drive, read with the keys of password.
    Tree StoredUnder(const std::string& password, const std::string& path) {
        const PasswordKeySet kept = KeysOf(st);
        StoreKeyMaterial(KeysOf(st), *DeriveKeyMaterial(CipherOf(st), password, PasswordKindFolder));
        const ReadBack back = ReadData(path);
        KeysOf(st) = kept;
        EXPECT_TRUE(back.encoding.has_value()) << "no verifier of " << password;
        Tree files;
        for (const ReadBackFile& f : back.files) files.emplace_back(f.path.substr(drive.size()), f.contents);
        std::sort(files.begin(), files.end());
        return files;
    }
    // Forgets what was shown and any answer a step did not use.
    void ClearShown() {
        ui.enterAnswers.clear();
        ui.messageAnswers.clear();
        fui.passwords.clear();
        fui.choices.clear();
        ui.messages.clear();
        ui.messageButtons.clear();
        ui.infoBoxes.clear();
        ui.enterPrompts.clear();
        fui.passwordDialogs.clear();
        fui.captions.clear();
        fui.statusTexts.clear();
        fui.unloads = fui.minimised = fui.disables = fui.enables = fui.mismatchChoices = 0;
        ProcessOf(st).FoldersFormActive = true;
    }

    // Runs the operation once with no failure, then once per file call it made and each of
    // ENOSPC, EIO and EACCES with that call failing; check sees every run. A failing read of the
    // mount table only leaves the drive's type unknown, and the operation then rightly succeeds,
    // so success is allowed on every row and check holds it to the whole result instead.
    long ForEachFailingStep(const std::function<void()>& prepare, const std::function<bool()>& run,
                            const std::function<void(const FaultRun&)>& check) {
        return RunFaultTable({prepare, run, check, {}, AnyStep});
    }

    CommandUi fui{st, ui};
};

}  // namespace dorvane::testing

#pragma once
// What the password manager tests share: a private home with the manager path, a drive and the
// encrypted-files location, the start-up tables and headers, data files made for a folder
// password, and one scripted host that answers every dialog and window the manager reaches.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../../core/CoreFixture.h"
#include "../../crypto/CryptoState.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/Headers.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/FileHeader.h"
#include "folder/manager/ManagerCommand.h"
#include "folder/manager/ManagerFile.h"
#include "folder/manager/ManagerRows.h"
#include "folder/store/CodedName.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"
#include "platform/Windows1252.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {

inline std::u32string AsU32(const std::string& bytes) {
    std::u32string text;
    for (unsigned char c : bytes) text.push_back(Windows1252ToUnicode(c));
    return text;
}

class ScriptedManager : public WindowlessFolderUi,
                        public ManagerHost,
                        public ManagerWindowHost,
                        public MemoryDisplay {
  public:
    ScriptedManager(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}

    // Typed into the password dialog in turn; "" or an unscripted dialog is Cancel.
    std::deque<std::string> passwords;
    int screenWidth = 1024;
    // What the manager window does while it is up.
    std::function<void()> inAdministrator;
    // "dialog Caption|Prompt|kind", "administrator", "file list", "timer on", ...
    std::vector<std::string> events;
    // Whether each password dialog would offer the memory button (PasswordIsNew false).
    std::vector<bool> memoryOffered;

    bool ShowPasswordDialog() override {
        const DialogExchange& d = DialogOf(st_);
        events.push_back("dialog " + d.DialogCaption + "|" + d.PasswordPrompt + "|" +
                         std::to_string(d.PasswordKind));
        memoryOffered.push_back(!d.PasswordIsNew);
        std::string typed;
        if (!passwords.empty()) {
            typed = passwords.front();
            passwords.pop_front();
        }
        if (typed.empty()) {
            ClearKeyMaterial(KeysOf(st_));
            return false;
        }
        return PasswordOk(st_, ui_, AsU32(typed), AsU32(typed)).Verdict == PasswordOkVerdict::Accepted;
    }
    void ShowFileList() override { events.push_back("file list"); }
    void StepAside() override { events.push_back("folders aside"); }
    void ComeBack() override { events.push_back("folders back"); }

    int ScreenWidthPixels() override { return screenWidth; }
    int ScreenHeightPixels() override { return 768; }
    void ShowAdministrator() override {
        events.push_back("administrator");
        if (inAdministrator) inAdministrator();
    }
    MemoryDisplay& Display() override { return *this; }

    void SetIconMemory() override { events.push_back("icon"); }
    void StartMemoryTimer() override { events.push_back("timer on"); }
    void StopMemoryTimer() override { events.push_back("timer off"); }

    bool Saw(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
    int Dialogs() const {
        int n = 0;
        for (const std::string& e : events) n += e.rfind("dialog ", 0) == 0 ? 1 : 0;
        return n;
    }

  private:
    State& st_;
};

class ManagerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        CipherOf(st) = FreshCipherCells();
        InitFileHeaders(HeadersOf(st));
        PathsOf(st).PasswordManagerPath = InWinDir("Dorvane.pwa");
        PathsOf(st).PrivateFolderTitle = "Private Folder";
        drive = Folder("drive") + "/";
        SettingsOf(st).PrivateFolderDrive = drive;
    }

    const std::string& ManagerPath() const { return PathsOf(st).PasswordManagerPath; }

    // The base name of a folder password, as the password dialog derives it.
    std::string BaseOf(const std::string& password) const {
        return DeriveKeyMaterial(CipherOf(st), password, PasswordKindFolder)->FolderFileBase;
    }
    std::string DataPath(const std::string& password) const {
        return SettingsOf(st).PrivateFolderLocation + "/" + BaseOf(password) + ".dat";
    }
    // A data file of folder name closed under password: coded name, a body, the Strong verifier
    // (or any trailer given) and its length byte.
    std::string MakeDataFile(const std::string& password, const std::string& name,
                             const std::optional<std::string>& trailer = std::nullopt) {
        const KeyMaterial keys = *DeriveKeyMaterial(CipherOf(st), password, PasswordKindFolder);
        const std::string verifier = trailer.value_or(std::string(keys.StrongVerifier.view()));
        const std::string path = DataPath(password);
        Write(path, CodeDirName(name) + "body bytes" + verifier + static_cast<char>(verifier.size()));
        return path;
    }

    // Rows as the manager holds them: password and folder name by row index.
    ManagerSlots Rows(const std::vector<std::tuple<int, std::string, std::string>>& rows) const {
        ManagerSlots slots;
        for (const auto& [index, password, name] : rows) {
            const auto at = static_cast<std::size_t>(index);
            slots.ManagerFileBases[at] = BaseOf(password);
            slots.ManagerPasswords[at] = password;
            slots.ManagerFolderNames[at] = name;
        }
        return slots;
    }

    static void ExpectSameRows(const ManagerSlots& a, const ManagerSlots& b) {
        for (std::size_t i = 0; i < ManagerSlots::Count; ++i) {
            EXPECT_EQ(a.ManagerFileBases[i], b.ManagerFileBases[i]) << "row " << i;
            EXPECT_EQ(a.ManagerPasswords[i].view(), b.ManagerPasswords[i].view()) << "row " << i;
            EXPECT_EQ(a.ManagerFolderNames[i], b.ManagerFolderNames[i]) << "row " << i;
        }
    }

    std::string drive;
    ScriptedManager host{st, ui};
};

}  // namespace dorvane::testing

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/MemoryDisplay.h"
#include "core/Messages.h"
#include "passwords/KeyMaterial.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "folder/FolderCommands.h"
#include "folder/store/FolderFixture.h"
#include "folder/store/FolderUi.h"
#include "passwords/MemoOperations.h"
#include "passwords/PasswordRules.h"
#include "platform/Windows1252.h"
#include "shell/MemoryIndicator.h"

// After a memo and a folder were opened and the memory was cleared, the process's own writable
// memory is searched for the passwords, the keys, the memo's record and a file's contents. Run in
// a child process: the search reads everything the process ever held.

namespace dorvane {
namespace {

// Where the searched-for bytes and the search's own buffer live: one mapping the search skips, so
// that only copies the program made can be found.
class Needles {
  public:
    static constexpr std::size_t RegionBytes = 2 << 20;
    static constexpr std::size_t BufferBytes = 1 << 20;

    Needles() {
        void* region = ::mmap(nullptr, RegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED) std::abort();
        begin_ = static_cast<char*>(region);
        next_ = begin_ + BufferBytes;
    }

    // A distinctive text of size letters and digits, never spelt out in the program.
    std::string_view Make(const char* name, std::size_t size, unsigned seed) {
        char* at = Reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            at[i] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[(seed >> 16) % 56];
        }
        return Add(name, at, size);
    }
    std::string_view Copy(const char* name, std::string_view bytes) {
        char* at = Reserve(bytes.size());
        std::memcpy(at, bytes.data(), bytes.size());
        return Add(name, at, bytes.size());
    }

    // Every needle found outside the region, as "name at address (mapping)".
    std::vector<std::string> Search() {
        std::vector<std::string> found;
        std::ifstream maps("/proc/self/maps");
        const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (mem < 0) return {"cannot open /proc/self/mem"};
        std::size_t longest = 0;
        for (const Needle& n : needles_) longest = std::max(longest, n.bytes.size());
        std::string line;
        while (std::getline(maps, line)) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, name;
            fields >> range >> perms >> offset >> device >> inode >> name;
            if (perms.size() < 2 || perms[1] != 'w') continue;
            const auto dash = range.find('-');
            const std::uintptr_t low = std::stoull(range.substr(0, dash), nullptr, 16);
            const std::uintptr_t high = std::stoull(range.substr(dash + 1), nullptr, 16);
            // The sanitizer's shadow: terabytes reserved, no data of the program's.
            if (high - low > (std::uintptr_t{4} << 30)) continue;
            const auto skipLow = reinterpret_cast<std::uintptr_t>(begin_);
            const std::uintptr_t skipHigh = skipLow + RegionBytes;
            for (std::uintptr_t at = low; at < high;) {
                if (at >= skipLow && at < skipHigh) {
                    at = skipHigh;
                    continue;
                }
                std::uintptr_t end = std::min<std::uintptr_t>(high, at + BufferBytes);
                if (at < skipLow && end > skipLow) end = skipLow;
                const ssize_t got = ::pread(mem, begin_, end - at, static_cast<off_t>(at));
                if (got <= 0) {
                    at = end;
                    continue;
                }
                const std::string_view chunk(begin_, static_cast<std::size_t>(got));
                for (const Needle& n : needles_) {
                    for (std::size_t hit = chunk.find(n.bytes); hit != std::string_view::npos;
                         hit = chunk.find(n.bytes, hit + 1)) {
                        char where[160];
                        std::snprintf(where, sizeof where, "%s at %#lx (%s %s)", n.name,
                                      static_cast<unsigned long>(at + hit), perms.c_str(),
                                      name.empty() ? "anonymous" : name.c_str());
                        found.emplace_back(where);
                    }
                }
                // Overlap the next piece, so that no copy hides across the boundary.
                const std::uintptr_t step = static_cast<std::uintptr_t>(got);
                at += step > longest && end < high ? step - longest + 1 : step;
            }
        }
        ::close(mem);
        // The buffer held the last piece read: nothing of it may stay behind for the next search.
        std::memset(begin_, 0, BufferBytes);
        return found;
    }

  private:
    struct Needle {
        const char* name;
        std::string_view bytes;
    };
    char* Reserve(std::size_t size) {
        char* at = next_;
        next_ += size;
        if (next_ > begin_ + RegionBytes) std::abort();
        return at;
    }
    std::string_view Add(const char* name, const char* at, std::size_t size) {
        needles_.push_back({name, {at, size}});
        return needles_.back().bytes;
    }

    char* begin_ = nullptr;
    char* next_ = nullptr;
    std::vector<Needle> needles_;
};

// The password dialog as the windows run it: the typed text goes through the password rules.
bool AcceptTyped(State& st, Ui& ui, std::string_view typed) {
    std::u32string text;
    for (const char c : typed) text.push_back(Windows1252ToUnicode(static_cast<unsigned char>(c)));
    const bool accepted = PasswordOk(st, ui, text, text).Verdict == PasswordOkVerdict::Accepted;
    std::fill(text.begin(), text.end(), U'\0');
    return accepted;
}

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

    bool ShowPasswordDialog() override { return AcceptTyped(st_, ui_, password_); }
    void HideMainWindow() override {}
    void ShowMainWindow() override {}
    void DisableTrayMenus() override {}
    void EnableTrayMenus() override {}
    void ShowMemoWindow(const SecretBytes& key) override {
        MemoWindowSession session = MemoSessionFor(st_, 1, key);
        if (st_.Memo.MemoPasswords[0].empty()) {
            st_.Memo.MemoPasswords[0] = record_;
            st_.Memo.MemoAccounts[0] = account_;
            session.MemoModified = -1;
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

class FolderWindowUi : public FolderUi {
  public:
    FolderWindowUi(State& st, Ui& ui, std::string_view password) : st_(st), ui_(ui), password_(password) {}
    bool ShowPasswordDialog() override { return AcceptTyped(st_, ui_, password_); }
    void ShowMismatchChoice() override { st_.Folder.FolderPasswordChoice = 0; }
    void ShowSessionPicker() override {}

  private:
    State& st_;
    Ui& ui_;
    std::string_view password_;
};

class SecretResidueTest : public testing::FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        st.Cipher = testing::TablesState().Cipher;
        InitFileHeaders(st.Headers);
        st.Paths.PasswordMemoFile = InWinDir("Dorvane.mem");
        st.Paths.PasswordMemoBackup = InWinDir("Dorvane.mbk");
        st.Keys = PasswordKeySet{};
        st.Settings.ErasingStandard = 0;
        st.Settings.AutoShutdown = 0;
    }

    // Opens the memo (made and given a record first) and a folder (made, filled and closed
    // first), clears the memory as the menu does, and answers what the search found.
    std::vector<std::string> ClearAndSearch() {
        Needles needles;
        const std::string_view memoPassword = needles.Make("memo password", 18, 11);
        const std::string_view folderPassword = needles.Make("folder password", 20, 23);
        const std::string_view record = needles.Make("memo record", 24, 37);
        const std::string_view account = needles.Make("memo account", 22, 41);
        const std::string_view contents = needles.Make("file contents", 40, 53);

        MemoWindowHost memo(st, ui, memoPassword, record, account);
        st.Dialog.MemoMenuSource = 1;
        ui.messageAnswers = {AnswerYes, AnswerYes};  // create the memo; save the record at close
        OpenPasswordMemo(st, ui, memo);
        needles.Copy("memo key", st.Keys.MemoPassword);
        OpenPasswordMemo(st, ui, memo);  // read back from the file

        FolderWindowUi folder(st, ui, folderPassword);
        st.Dialog.PasswordKind = PasswordKindFolder;
        st.Process.FoldersFormActive = -1;
        ui.enterAnswers = {"Docs"};
        MnuFileFolders_Click(st, ui, folder, MenuNewFolder);
        WriteUnbuffered(drive + "Docs/letter.txt", contents);
        MnuFileFolders_Click(st, ui, folder, MenuCloseFolder);
        MnuFileFolders_Click(st, ui, folder, MenuOpenFolder);
        needles.Copy("folder normal key", st.Keys.NormalKey);
        needles.Copy("folder strong key", st.Keys.StrongKey);

        std::vector<std::string> problems;
        if (!IsRegularFile(drive + "Docs/letter.txt")) problems.push_back("the folder did not open");
        if (!IsRegularFile(st.Paths.PasswordMemoFile)) problems.push_back("the memo was not made");
        if (st.Keys.StrongKey.empty()) problems.push_back("no folder keys to forget");

        NoDisplay display;
        ClearMemoryFromTray(st, ui, display);
        for (std::string& found : needles.Search()) problems.push_back(std::move(found));
        return problems;
    }
};

TEST_F(SecretResidueTest, ClearingTheMemoryLeavesNoCopyOfAnySecret) {
    EXPECT_EXIT(
        {
            const std::vector<std::string> problems = ClearAndSearch();
            for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dorvane

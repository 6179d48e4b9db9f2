/*
 * Tests the structure check of data files and the recovery of a faulty data file when it is
 * opened. FaultyFileTest's Intact writes the given bytes to a probe file and asks
 * FolderFileStructureIntact about them, with the layout read from the same handle. PickerUi counts
 * how often the session picker and the memory slots are shown, and its answer sets
 * SessionRecovered as a user's choice would. The recovery tests set the base name, place .dat,
 * .old and .bad files under WinDir by hand, and call RecoverFaultyDataFile. They then check
 * messages, file contents, keys, memory slots and the log.
 */
#include <filesystem>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderScan.h"
#include "passwords/MemoryStatus.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

class FaultyFileTest : public FolderTest {
  protected:
    // Every call overwrites the same probe file, then reads its layout with the state's cipher
    // before checking the structure against it.
    bool Intact(const std::string& bytes) {
        const std::string path = home.Path("probe.dat");
        Write(path, bytes);
        const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
        return FolderFileStructureIntact(st, in, ReadFolderFileLayout(CipherOf(st), in));
    }
};

// Whole files of either body are intact without their key; any cut or added byte is not.
TEST_F(FaultyFileTest, StructureNeedsNoKey) {
    for (const std::size_t size : {std::size_t{5000}, std::size_t{400000}}) {
        SCOPED_TRACE(size);
        Make("F");
        Put("F/a", RandomBytes(size, size));
        FolderTree tree = ScanFolderTree(st, ui, drive, "F", ScanMode::Closing);
        const std::string whole = Read(WriteData(tree, "whole" + std::to_string(size) + ".dat"));
        // The verifier is changed before any check, so a whole file passing shows the structure
        // check does not compare verifiers; it is restored at the end of each pass.
        KeysOf(st).NormalVerifier = "other";
        // The last byte holds the verifier's length, so the trailer is that many bytes plus the
        // length byte itself: 7 bytes for NV:abc.
        const std::string trailer = whole.substr(whole.size() - 1 - static_cast<unsigned char>(whole.back()));
        const std::string body = whole.substr(0, whole.size() - trailer.size());
        EXPECT_TRUE(Intact(whole));
        // Each damaged copy keeps the real trailer, so only the body differs: one byte cut, one
        // byte added, or half the body gone.
        EXPECT_FALSE(Intact(body.substr(0, body.size() - 1) + trailer));
        EXPECT_FALSE(Intact(body + "x" + trailer));
        EXPECT_FALSE(Intact(body.substr(0, body.size() / 2) + trailer));
        KeysOf(st).NormalVerifier = "NV:abc";
    }
}

class PickerUi : public WindowlessFolderUi {
  public:
    // Holds the state so the picker can set SessionRecovered to the scripted answer.
    PickerUi(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}
    void ShowSessionPicker() override {
        ++pickerShown;
        FolderOf(st_).SessionRecovered = answer;
    }
    void ShowMemorySlots() override { ++memoryShown; }
    bool answer = false;
    int memoryShown = 0;
    int pickerShown = 0;

  private:
    State& st_;
};

// A whole data file of another password under the base of the one typed: the password is
// refused, and forgotten with its keys and its memory slot at once; Memory Status and the memory
// picture show the slot empty, and another slot stays as it was.
TEST_F(FaultyFileTest, AWrongPasswordIsForgottenWhenItIsRefused) {
    Make("F");
    Put("F/a", RandomBytes(5000, 7));
    FolderTree tree = ScanFolderTree(st, ui, drive, "F", ScanMode::Closing);
    // The file written under the fixture's verifiers is moved to the .dat name of the base set
    // below, so it is the file that opening reads.
    const std::string dat = InWinDir("(abcdefgh).dat");
    std::filesystem::rename(WriteData(tree, "other.dat"), dat);
    const std::string data = Read(dat);
    for (const bool fileSlotHeld : {false, true}) {
        SCOPED_TRACE(fileSlotHeld ? "a file password remembered too" : "only the folder password");
        TypeFolderKeys();
        // The verifiers of the password typed are not those of the file.
        KeysOf(st).NormalVerifier = "NV:typed";
        KeysOf(st).StrongVerifier = "SV:typed";
        KeysOf(st).TypedPassword = "typed password";
        KeysOf(st).EnteredPassword = "typed password";
        KeysOf(st).FolderFileBase = "(abcdefgh)";
        MemoryOf(st).RememberedFolderPassword = "typed password";
        // An empty file password means no file slot is held; MemoryInUse is then expected to end
        // false, and otherwise true.
        MemoryOf(st).RememberedFilePassword = fileSlotHeld ? "file password" : "";
        MemoryOf(st).MemoryInUse = true;
        PickerUi fui(st, ui);
        ui.messages.clear();
        RecoverFaultyDataFile(st, ui, fui, FaultyFileUse::Opening);
        // The wrong-password message is the only one, and the .dat keeps its bytes.
        EXPECT_EQ(ui.messages, std::vector<std::string>{WrongPasswordMessage});
        EXPECT_EQ(Read(dat), data);
        EXPECT_TRUE(KeysOf(st).TypedPassword.empty());
        EXPECT_TRUE(KeysOf(st).EnteredPassword.empty());
        EXPECT_TRUE(KeysOf(st).NormalKey.empty());
        EXPECT_TRUE(KeysOf(st).StrongKey.empty());
        EXPECT_TRUE(MemoryOf(st).RememberedFolderPassword.empty());
        // Slot 2 is drawn from the folder password, now empty, and must read EMPTY.
        EXPECT_EQ(std::string(SlotBox(2, MemoryOf(st).RememberedFolderPassword, false).Text.view()), "EMPTY");
        EXPECT_EQ(MemoryOf(st).RememberedFilePassword.empty(), !fileSlotHeld);
        EXPECT_EQ(MemoryOf(st).MemoryInUse, fileSlotHeld);
        // The memory slots are shown once per recovery in both cases.
        EXPECT_EQ(fui.memoryShown, 1);
    }
}

TEST_F(FaultyFileTest, WithoutOldSessionsOrWithOneRestoredNothingIsCopied) {
    KeysOf(st).FolderFileBase = "(abcdefgh)";
    // ManagerUnlocked starts true so the test can see the recovery clear it.
    ProcessOf(st).ManagerUnlocked = true;
    const std::string dat = InWinDir("(abcdefgh).dat");
    const std::string cut = "\x05\xF0 a file cut short";
    Write(dat, cut);
    PickerUi fui(st, ui);
    RecoverFaultyDataFile(st, ui, fui, FaultyFileUse::Opening);
    // With no .old file, the faulty-file message is followed by the no-old-session one, the picker
    // never appears and the .dat is left as it was.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{FaultyFileMessage, NoOldSessionMessage}));
    EXPECT_EQ(fui.pickerShown, 0);
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_EQ(Read(dat), cut);

    // The user restores a session in the picker: no automatic copy, no further message.
    Write(InWinDir("(abcdefgh).old"), "an old session");
    ui.messages.clear();
    // Once an .old exists the picker appears. Answering true sets SessionRecovered, after which
    // recovery copies nothing and sets no file aside as .bad.
    fui.answer = true;
    RecoverFaultyDataFile(st, ui, fui, FaultyFileUse::Opening);
    EXPECT_EQ(fui.pickerShown, 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{FaultyFileMessage});
    EXPECT_EQ(Read(dat), cut);
    EXPECT_FALSE(PathExists(InWinDir("(abcdefgh).bad")));
}

// A second damaged file set aside keeps the first one: nothing the user may still need is replaced.
TEST_F(FaultyFileTest, AutomaticRecoveryKeepsEveryEarlierFaultyFileAndLogsIt) {
    KeysOf(st).FolderFileBase = "(abcdefgh)";
    SettingsOf(st).LogFileOn = true;
    const std::string dat = InWinDir("(abcdefgh).dat");
    // Because .bad and .bad1 are taken, the third faulty file must go to .bad2 while both earlier
    // files keep their contents.
    Write(InWinDir("(abcdefgh).bad"), "first faulty file");
    Write(InWinDir("(abcdefgh).bad1"), "second faulty file");
    Write(InWinDir("(abcdefgh).old"), "an old session");
    Write(dat, "\x05\xF0 third faulty file");
    PickerUi fui(st, ui);
    RecoverFaultyDataFile(st, ui, fui, FaultyFileUse::Opening);
    // The old session replaces the faulty .dat.
    EXPECT_EQ(Read(dat), "an old session");
    EXPECT_EQ(Read(InWinDir("(abcdefgh).bad")), "first faulty file");
    EXPECT_EQ(Read(InWinDir("(abcdefgh).bad1")), "second faulty file");
    EXPECT_EQ(Read(InWinDir("(abcdefgh).bad2")), "\x05\xF0 third faulty file");
    const std::string log = Read(InWinDir("(abcdefgh).log"));
    const std::size_t found = log.find("FAULTY FOLDER FILE FOUND ");
    const std::size_t recovered = log.find("OLD SESSION AUTO RECOVERED ");
    // The log must start with the faulty-file entry and hold the recovery entry after it.
    EXPECT_EQ(found, 0u) << log;
    EXPECT_NE(recovered, std::string::npos) << log;
    EXPECT_LT(found, recovered);
}

}  // namespace
}  // namespace dorvane::testing

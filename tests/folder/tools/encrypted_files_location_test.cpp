#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../core/CoreFixture.h"
#include "core/Messages.h"
#include "core/State.h"
#include "crypto/FileHeader.h"
#include "crypto/MixTables.h"
#include "folder/tools/EncryptedFilesLocation.h"
#include "folder/tools/MoveJournal.h"
#include "platform/Attributes.h"
#include "platform/Drives.h"
#include "platform/FaultPlan.h"
#include "platform/KillPoint.h"
#include "shell/SettingsFile.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

constexpr const char* MoveQuestion = "\nDO YOU WANT TO MOVE\n\nPRIVATE FOLDER ENCRYPTED FILES TOO ?";
constexpr const char* OverwriteQuestion =
    "\nWARNING: ENCRYPTED FILES EXIST ALREADY !\n\nDO YOU WANT TO OVERWRITE EXISTING FILES ?";
constexpr const char* SureQuestion = "\n\n      ARE YOU SURE ?      ";
constexpr const char* NotMovedWarning =
    "\nWARNING:  SOME ENCRYPTED FILES HAVE NOT BEEN MOVED !\n\nTHEY ARE STILL IN THE OLD LOCATION.";

struct FixedPicker : FolderPicker {
    std::string pick;
    std::vector<std::string> preselects;
    std::string PickFolder(const std::string& title, const std::string& preselect) override {
        EXPECT_EQ(title, "Select new location of Private Folder encrypted files.");
        preselects.push_back(preselect);
        return pick;
    }
};

// The regular files of a folder (not below it) with their bytes.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const DirEntry& entry : ListDirectory(folder))
        if (entry.isRegular) files[entry.name] = TempHome::ReadFile(folder + "/" + entry.name);
    return files;
}

// A folder on another file system than the test's home, removed afterwards; empty when the
// machine offers none we may write (/dev/shm is a tmpfs on Linux).
class OtherFileSystem {
  public:
    OtherFileSystem() {
        char pattern[] = "/dev/shm/dorvane-move-XXXXXX";
        if (::mkdtemp(pattern)) dir_ = pattern;
    }
    ~OtherFileSystem() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    // Usable when it exists and lies on another device than folder.
    bool ApartFrom(const std::string& folder) const {
        struct stat a, b;
        return !dir_.empty() && ::stat(dir_.c_str(), &a) == 0 && ::stat(folder.c_str(), &b) == 0 &&
               a.st_dev != b.st_dev;
    }
    std::string Folder(const std::string& name) const {
        const std::string path = dir_ + "/" + name;
        ::mkdir(path.c_str(), 0700);
        return path;
    }

  private:
    std::string dir_;
};

class LocationTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        oldFolder = Folder("old");
        st.Settings.PrivateFolderLocation = oldFolder;
        st.Dialog.BrowseFolder = "/kept/browse";
    }

    // Two folders' sessions, a log, and a file the pattern does not take.
    void PutOldFiles() {
        Write(oldFolder + "/(abcdefgh).dat", "data of a");
        Write(oldFolder + "/(abcdefgh).old", "old session of a");
        Write(oldFolder + "/(qrstuvwx).dat", std::string(100000, 'q'));
        Write(oldFolder + "/(abcdefgh).log", "log of a\r\n");
        Write(oldFolder + "/notes.txt", "not a session file");
    }

    void Run(const std::string& pick) {
        picker.pick = pick;
        ChangePrivateFolderLocation(st, ui, picker, save);
    }

    // A state that can write and read the settings file, as the start prepares it.
    static void PrepareSettings(State& state) {
        InitFileHeaders(state.Headers);
        InitMixTables(state.Cipher, state.Random);
        state.Paths.ComputerKey = "thishost";
    }
    // The location the next start reads from the settings file.
    static std::string SavedLocation() {
        State next;
        next.Paths.WinDir = WinDir();
        next.Paths.TempDir = TempDir();
        PrepareSettings(next);
        ScriptedUi quiet;
        ReadSettings(next, quiet);
        return next.Settings.PrivateFolderLocation;
    }
    // The real save, failing as on a full disk when full.
    std::function<bool()> SaveToFile(const bool& full) {
        return [this, &full] {
            FaultPlan plan;
            if (full) plan.FailCall(FaultKind::Write, 1, ENOSPC);
            const ScopedFaultPlan installed(plan);
            return SaveSettings(st, ui);
        };
    }

    bool Asked(const std::string& question) const {
        return std::count(ui.messages.begin(), ui.messages.end(), question) > 0;
    }
    static bool IsRamDisk(const std::string& folder) {
        return GetDriveType(MountPointOf(folder)) == DriveRamDisk;
    }

    std::string oldFolder;
    FixedPicker picker;
    int saves = 0;
    std::function<bool()> save = [this] {
        ++saves;
        return true;
    };
};

TEST_F(LocationTest, CancelledBrowserChangesNothing) {
    PutOldFiles();
    const auto before = FilesIn(oldFolder);
    Run("");
    EXPECT_EQ(st.Settings.PrivateFolderLocation, oldFolder);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(picker.preselects, std::vector<std::string>{oldFolder});
    EXPECT_EQ(st.Dialog.BrowseFolder, "/kept/browse");
    EXPECT_EQ(FilesIn(oldFolder), before);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LocationTest, AnOldFolderWithoutEncryptedFilesChangesTheSettingAndAsksNothing) {
    Write(oldFolder + "/notes.txt", "x");
    const std::string newFolder = Folder("new");
    Run(newFolder);
    EXPECT_EQ(st.Settings.PrivateFolderLocation, newFolder);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(st.Dialog.BrowseFolder, "/kept/browse");
}

TEST_F(LocationTest, TheSameFolderByAnyRoadIsSavedAndNothingIsAskedOrDeleted) {
    PutOldFiles();
    const auto before = FilesIn(oldFolder);
    const std::string link = home.Path("link-to-old");
    ASSERT_EQ(::symlink(oldFolder.c_str(), link.c_str()), 0);
    for (const std::string& pick : {oldFolder, oldFolder + "/", link, home.Path("old/../old")}) {
        // Answers that would confirm every question, should one be asked.
        ui.messageAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
        st.Settings.PrivateFolderLocation = oldFolder;
        Run(pick);
        EXPECT_TRUE(ui.messages.empty()) << pick;
        EXPECT_EQ(FilesIn(oldFolder), before) << pick;
    }
    EXPECT_EQ(st.Settings.PrivateFolderLocation, home.Path("old/../old"));
    EXPECT_EQ(saves, 4);
}

TEST_F(LocationTest, DecliningTheMoveOrAReadOnlyFolderKeepsTheFilesInTheOldFolder) {
    PutOldFiles();
    const auto before = FilesIn(oldFolder);
    const struct {
        bool readOnly;
        std::vector<Answer> answers;
        std::vector<std::string> messages;
    } cases[] = {
        {false, {Answer::No}, {MoveQuestion}},
        {false, {}, {MoveQuestion}},  // closed without an answer
        {true, {Answer::No}, {MoveQuestion}},
        {true,
         {Answer::Yes},
         {MoveQuestion,
          "\nSORRY: YOU ARE NOT AUTHORIZED TO MOVE A READ-ONLY FOLDER !\n\n"
          "(BECAUSE SETUP READ-ONLY FLAG IS SETTLED <ON>)"}},
    };
    const std::string newFolder = Folder("new");
    for (const auto& c : cases) {
        st.Settings.PrivateFolderLocation = oldFolder;
        st.Settings.ReadOnlyFolder = c.readOnly;
        ui.messages.clear();
        ui.messageAnswers = {c.answers.begin(), c.answers.end()};
        Run(newFolder);
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(st.Settings.PrivateFolderLocation, newFolder) << "the new location stays saved";
        EXPECT_EQ(FilesIn(oldFolder), before);
        EXPECT_TRUE(FilesIn(newFolder).empty());
    }
}

TEST_F(LocationTest, MoveTakesTheSessionFilesButNeverTheLogs) {
    PutOldFiles();
    const auto before = FilesIn(oldFolder);
    const auto inode = IdentityOf(oldFolder + "/(qrstuvwx).dat");
    const std::string newFolder = Folder("new");
    ui.messageAnswers = {Answer::Yes};
    Run(newFolder);

    EXPECT_EQ(ui.messages, std::vector<std::string>{MoveQuestion});
    EXPECT_EQ(ui.waitTexts, (std::vector<std::string>{"Working. Wait.....",
                                                      "Moving Private Folder encrypted files. Wait...."}));
    EXPECT_EQ(FilesIn(newFolder),
              (std::map<std::string, std::string>{{"(abcdefgh).dat", before.at("(abcdefgh).dat")},
                                                  {"(abcdefgh).old", before.at("(abcdefgh).old")},
                                                  {"(qrstuvwx).dat", before.at("(qrstuvwx).dat")}}));
    EXPECT_EQ(FilesIn(oldFolder), (std::map<std::string, std::string>{{"(abcdefgh).log", "log of a\r\n"},
                                                                      {"notes.txt", "not a session file"}}));
    // On one file system the file itself is renamed, not copied.
    EXPECT_EQ(IdentityOf(newFolder + "/(qrstuvwx).dat"), inode);
    EXPECT_EQ(st.Process.LongWorkDepth, 0);
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_FALSE(ui.waitShown);
}

TEST_F(LocationTest, AConfirmedOverwriteReplacesSessionFilesAndKeepsTheNewFoldersLog) {
    PutOldFiles();
    const std::string newFolder = Folder("new");
    Write(newFolder + "/(abcdefgh).dat", "older data of a in the new folder");
    Write(newFolder + "/(abcdefgh).log", "the new folder's log\r\n");
    Write(newFolder + "/(zzzzzzzz).dat", "another folder's data");
    ui.messageAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
    Run(newFolder);

    EXPECT_EQ(ui.messages, (std::vector<std::string>{MoveQuestion, OverwriteQuestion, SureQuestion}));
    const auto now = FilesIn(newFolder);
    EXPECT_EQ(now.at("(abcdefgh).dat"), "data of a");
    EXPECT_EQ(now.at("(abcdefgh).log"), "the new folder's log\r\n");
    EXPECT_EQ(now.at("(zzzzzzzz).dat"), "another folder's data");
    EXPECT_EQ(now.size(), 5u);
    EXPECT_EQ(Read(oldFolder + "/(abcdefgh).log"), "log of a\r\n");
}

TEST_F(LocationTest, AnOverwriteNotConfirmedTwiceDeletesAndMovesNothing) {
    PutOldFiles();
    const std::string newFolder = Folder("new");
    Write(newFolder + "/(abcdefgh).old", "older session in the new folder");
    const auto oldBefore = FilesIn(oldFolder);
    const auto newBefore = FilesIn(newFolder);
    for (const std::vector<Answer>& answers : {std::vector<Answer>{Answer::Yes, Answer::No},
                                               std::vector<Answer>{Answer::Yes, Answer::Yes, Answer::No},
                                               std::vector<Answer>{Answer::Yes, Answer::Yes}}) {
        st.Settings.PrivateFolderLocation = oldFolder;
        ui.messageAnswers = {answers.begin(), answers.end()};
        Run(newFolder);
        EXPECT_EQ(FilesIn(oldFolder), oldBefore);
        EXPECT_EQ(FilesIn(newFolder), newBefore);
    }
}

TEST_F(LocationTest, ALogAloneInTheNewFolderIsNoConflict) {
    PutOldFiles();
    const std::string newFolder = Folder("new");
    Write(newFolder + "/(abcdefgh).log", "the new folder's log\r\n");
    ui.messageAnswers = {Answer::Yes};
    Run(newFolder);
    EXPECT_EQ(ui.messages, std::vector<std::string>{MoveQuestion});
    EXPECT_EQ(Read(newFolder + "/(abcdefgh).log"), "the new folder's log\r\n");
    EXPECT_EQ(Read(newFolder + "/(abcdefgh).dat"), "data of a");
}

TEST_F(LocationTest, ATargetThatIsTheSourceFileItselfIsNeverDeleted) {
    // A second name of the same file in the new folder: deleting it as "existing" and then moving
    // would be harmless here, but the same check guards every road to the same file.
    Write(oldFolder + "/(abcdefgh).dat", "the only copy");
    const std::string newFolder = Folder("new");
    ASSERT_EQ(::link((oldFolder + "/(abcdefgh).dat").c_str(), (newFolder + "/(abcdefgh).dat").c_str()), 0);
    ui.messageAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
    Run(newFolder);
    EXPECT_EQ(Read(newFolder + "/(abcdefgh).dat"), "the only copy");
    EXPECT_EQ(Read(oldFolder + "/(abcdefgh).dat"), "the only copy");
    // The move could not replace it, so the user hears that a file stayed behind.
    EXPECT_EQ(ui.messages.back(), NotMovedWarning);
}

TEST_F(LocationTest, AFailedMoveIsWarnedAboutAndTheFileStays) {
    PutOldFiles();
    const std::string newFolder = Folder("new");
    // A folder of that name in the way: the move of that one file fails.
    ASSERT_EQ(::mkdir((newFolder + "/(abcdefgh).old").c_str(), 0700), 0);
    ui.messageAnswers = {Answer::Yes};
    Run(newFolder);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{MoveQuestion, NotMovedWarning}));
    EXPECT_EQ(Read(oldFolder + "/(abcdefgh).old"), "old session of a");
    EXPECT_EQ(Read(newFolder + "/(abcdefgh).dat"), "data of a");
}

// A file the move could not take, whose look-up then fails as well, may still be in the old
// folder: it is counted as left, so that the user is warned, never taken for moved.
TEST_F(LocationTest, AFileThatCannotBeLookedUpAfterAFailedMoveIsCountedAsLeft) {
    PutOldFiles();
    const std::string newFolder = Folder("new");
    ASSERT_EQ(::mkdir((newFolder + "/(abcdefgh).old").c_str(), 0700), 0);
    static FaultPlan* plan = nullptr;
    FaultPlan lookUpsFail;
    plan = &lookUpsFail;
    // Every look-up once the move has its journal fails.
    SetKillPointHook([](const char* step) {
        if (std::string(step) != "location-move.journaled") return;
        const long before = plan->Calls(FaultKind::Status);
        for (long nth = before + 1; nth <= before + 20; ++nth) plan->FailCall(FaultKind::Status, nth, EIO);
    });
    long failures = 0;
    {
        const ScopedFaultPlan installed(lookUpsFail);
        failures = MoveEncryptedFiles(st, ui, oldFolder, newFolder, {"(abcdefgh).dat", "(abcdefgh).old"},
                                      false, [] { return true; });
    }
    SetKillPointHook(nullptr);
    EXPECT_TRUE(lookUpsFail.Fired());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Read(oldFolder + "/(abcdefgh).old"), "old session of a");
    EXPECT_EQ(Read(newFolder + "/(abcdefgh).dat"), "data of a");
}

TEST_F(LocationTest, AMoveToAnotherFileSystemKeepsEveryFileItsTimeAndItsReadOnlyBit) {
    OtherFileSystem other;
    if (!other.ApartFrom(oldFolder)) GTEST_SKIP() << "no writable folder on another file system (/dev/shm)";
    PutOldFiles();
    Write(oldFolder + "/(rrrrrrrr).dat", std::string(3 * 1024 * 1024 + 7, 'r'));
    SetFileTimes(oldFolder + "/(abcdefgh).dat", FileTimeFromUnix(1100000000, 0),
                 FileTimeFromUnix(1000000000, 0));
    SetFileTimes(oldFolder + "/(qrstuvwx).dat", FileTimeFromUnix(1100000000, 0),
                 FileTimeFromUnix(1200000000, 0));
    ASSERT_TRUE(SetFileAttributes(oldFolder + "/(abcdefgh).old", AttrArchive | AttrReadOnly));
    std::map<std::string, ExactFileTimes> times;
    const auto before = FilesIn(oldFolder);
    for (const auto& [name, bytes] : before) times[name] = GetExactFileTimes(oldFolder + "/" + name);

    const std::string newFolder = other.Folder("new");
    // The browser warns that the drive is a RAM disk first.
    ui.messageAnswers = {Answer::Ok, Answer::Yes};
    Run(newFolder);

    EXPECT_EQ(ui.messages.front(), "\n\nWARNING:  RAM DISK !");
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), NotMovedWarning), 0);
    const auto moved = FilesIn(newFolder);
    EXPECT_EQ(moved.size(), 4u);
    for (const auto& [name, bytes] : moved) {
        EXPECT_EQ(bytes, before.at(name)) << name;
        const ExactFileTimes now = GetExactFileTimes(newFolder + "/" + name);
        EXPECT_EQ(now.write.tv_sec, times[name].write.tv_sec) << name;
        EXPECT_EQ(now.write.tv_nsec, times[name].write.tv_nsec) << name;
        EXPECT_FALSE(PathExists(oldFolder + "/" + name)) << name;
    }
    EXPECT_EQ(GetFileAttributes(newFolder + "/(abcdefgh).old"), AttrArchive | AttrReadOnly);
    EXPECT_EQ(GetFileAttributes(newFolder + "/(abcdefgh).dat"), AttrArchive);
    EXPECT_EQ(FilesIn(oldFolder), (std::map<std::string, std::string>{{"(abcdefgh).log", "log of a\r\n"},
                                                                      {"notes.txt", "not a session file"}}));
}

// A save that fails (the disk is full) stops the move: the files stay in the folder the saved
// location names, this run looks for them there too, and the user hears that they did not move.
TEST_F(LocationTest, NoFileMovesWhenTheNewLocationCannotBeSaved) {
    PrepareSettings(st);
    ASSERT_TRUE(SaveSettings(st, ui));
    PutOldFiles();
    const auto before = FilesIn(oldFolder);
    const std::string newFolder = Folder("new");
    bool full = true;
    save = SaveToFile(full);
    ui.messageAnswers = {Answer::Yes};
    Run(newFolder);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{MoveQuestion, "\n\nSETTINGS NOT SAVED:  DISK FULL !",
                                                     NotMovedWarning}));
    EXPECT_EQ(FilesIn(oldFolder), before);
    EXPECT_TRUE(FilesIn(newFolder).empty());
    EXPECT_EQ(SavedLocation(), oldFolder);
    EXPECT_EQ(st.Settings.PrivateFolderLocation, oldFolder);
    EXPECT_FALSE(PathExists(InWinDir("Dorvane.move")));

    // Once the save goes through, so does the move.
    full = false;
    ui.messages.clear();
    ui.messageAnswers = {Answer::Yes};
    Run(newFolder);
    EXPECT_EQ(ui.messages, std::vector<std::string>{MoveQuestion});
    EXPECT_EQ(SavedLocation(), newFolder);
    EXPECT_EQ(FilesIn(newFolder).size(), 3u);
}

// Every failure of every file step of the move with a confirmed overwrite, the save of the new
// location included, on one file system and across two: each file is whole in the old folder or
// the new one, and in the old one whenever the saved location still names it; the new folder's log
// is untouched, no work file is left, and every file that stayed behind is counted (the command
// warns of a count above 0, as AFailedMoveIsWarnedAboutAndTheFileStays shows).
TEST_F(LocationTest, FaultTableOfTheMoveLosesNothingAndCountsWhatStayed) {
    PrepareSettings(st);
    OtherFileSystem other;
    std::vector<std::string> targets = {home.Path("new")};
    if (other.ApartFrom(home.Dir())) targets.push_back(other.Folder("new"));
    const std::map<std::string, std::string> originals = {
        {"(abcdefgh).dat", "data of a"},
        {"(abcdefgh).old", std::string(300000, 'o')},
    };
    const std::vector<std::string> names = {"(abcdefgh).dat", "(abcdefgh).old"};
    for (const std::string& newFolder : targets) {
        SCOPED_TRACE(newFolder);
        long failures = 0;
        const auto saveLocation = [&] {
            st.Settings.PrivateFolderLocation = newFolder;
            return SaveSettings(st, ui);
        };
        // The calls of the settings' folder flush, made once the new settings file has its name: the
        // location is saved by then, and the move goes on (the flush's failure is only logged).
        static FaultPlan* counting = nullptr;
        static std::map<FaultKind, std::pair<long, long>> flushCalls;
        static int renames = 0;
        static long journaledBookkeeping = 0;
        std::filesystem::remove_all(newFolder);
        ::mkdir(newFolder.c_str(), 0700);
        st.Settings.PrivateFolderLocation = oldFolder;
        ASSERT_TRUE(SaveSettings(st, ui));
        FaultPlan plan;
        counting = &plan;
        renames = 0;
        flushCalls.clear();
        SetKillPointHook([](const char* step) {
            const bool settingsRenamed = std::string(step) == "replace.renamed" && ++renames == 2;
            const bool saved = std::string(step) == "location-move.saved";
            if (std::string(step) == "location-move.journaled")
                journaledBookkeeping = counting->Calls(FaultKind::Bookkeeping);
            for (const FaultKind kind : {FaultKind::Open, FaultKind::Fsync}) {
                if (settingsRenamed) flushCalls[kind].first = counting->Calls(kind);
                if (saved) flushCalls[kind].second = counting->Calls(kind);
            }
        });
        {
            const ScopedFaultPlan installed(plan);
            MoveEncryptedFiles(st, ui, oldFolder, newFolder, names, true, saveLocation);
        }
        SetKillPointHook(nullptr);
        const auto settingsFlush = [](const FaultStep& step) {
            const auto at = flushCalls.find(step.kind);
            return at != flushCalls.end() && step.nth > at->second.first && step.nth <= at->second.second;
        };
        RunFaultTable({
            .prepare =
                [&] {
                    std::filesystem::remove_all(oldFolder);
                    std::filesystem::remove_all(newFolder);
                    ::mkdir(oldFolder.c_str(), 0700);
                    ::mkdir(newFolder.c_str(), 0700);
                    for (const auto& [name, bytes] : originals) Write(oldFolder + "/" + name, bytes);
                    Write(newFolder + "/(abcdefgh).dat", "replaced");
                    Write(newFolder + "/(abcdefgh).log", "the new folder's log");
                    st.Settings.PrivateFolderLocation = oldFolder;
                    ASSERT_TRUE(SaveSettings(st, ui));
                },
            .run =
                [&] {
                    failures = MoveEncryptedFiles(st, ui, oldFolder, newFolder, names, true, saveLocation);
                    return failures == 0;
                },
            .check =
                [&](const FaultRun& run) {
                    const auto oldNow = FilesIn(oldFolder);
                    const auto newNow = FilesIn(newFolder);
                    const bool saved = SavedLocation() == newFolder;
                    long stayed = 0;
                    for (const auto& [name, bytes] : originals) {
                        const bool inOld = oldNow.count(name) && oldNow.at(name) == bytes;
                        const bool inNew = newNow.count(name) && newNow.at(name) == bytes;
                        EXPECT_TRUE(inOld || inNew) << run.row << ": " << name << " lost";
                        EXPECT_TRUE(inOld || saved)
                            << run.row << ": " << name << " moved, location not saved";
                        stayed += inOld ? 1 : 0;
                    }
                    EXPECT_EQ(failures, stayed) << run.row;
                    if (!run.fired) {
                        EXPECT_EQ(stayed, 0);
                    }
                    EXPECT_EQ(newNow.at("(abcdefgh).log"), "the new folder's log") << run.row;
                    for (const auto& [name, bytes] : newNow)
                        EXPECT_TRUE(name.rfind("(abcdefgh).", 0) == 0) << run.row << ": " << name << " left";
                    for (const auto& [name, bytes] : oldNow)
                        EXPECT_TRUE(originals.count(name)) << run.row << ": " << name << " left";
                    EXPECT_EQ(st.Process.LongWorkDepth, 0);
                    EXPECT_EQ(ui.busyDepth, 0);
                    EXPECT_FALSE(ui.waitShown);
                    if (PathExists(InWinDir("Dorvane.move"))) {
                        // Only a failed removal of the journal leaves it, and the next start drops
                        // it without moving a file the move did not leave behind.
                        EXPECT_TRUE(run.step && run.step->kind == FaultKind::Bookkeeping) << run.row;
                        FinishInterruptedMove(st, ui);
                        EXPECT_FALSE(PathExists(InWinDir("Dorvane.move"))) << run.row;
                        EXPECT_EQ(FilesIn(oldFolder), oldNow) << run.row;
                        EXPECT_EQ(FilesIn(newFolder), newNow) << run.row;
                    }
                },
            .successAllowedWhen = settingsFlush,
            // A failing look-up leaves its file where it was, counted (a target not known to be
            // another file is not deleted, and the rename then refuses it). The journal's removal is
            // past the user's move; its writing is not. The move makes and removes no folder, and a
            // copy whose permissions or times cannot be set is no moved file.
            .newerKinds = {{FaultKind::Status, NoStep},
                           {FaultKind::MakeFolder, NoStep},
                           {FaultKind::RemoveFolder, NoStep},
                           {FaultKind::Permissions, NoStep},
                           {FaultKind::Bookkeeping,
                            [](const FaultStep& step) { return step.nth > journaledBookkeeping; }}},
        });
    }
}

class LocationKillTest : public LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        PrepareSettings(st);
        save = [this] { return SaveSettings(st, ui); };
    }
    // Two session files (one large enough that a copy across takes a while), a log and a file of
    // the user's; in the new folder, with a conflict, an older file of the same name and a log.
    // The old folder is the saved location.
    void Prepare(const std::string& newFolder, bool conflict) {
        std::filesystem::remove_all(oldFolder);
        std::filesystem::remove_all(newFolder);
        ::mkdir(oldFolder.c_str(), 0700);
        ::mkdir(newFolder.c_str(), 0700);
        for (const std::string& name : NamesIn(st.Paths.WinDir))
            if (name == "Dorvane.move") ::unlink(InWinDir(name).c_str());
        Write(oldFolder + "/(abcdefgh).dat", big);
        Write(oldFolder + "/(abcdefgh).old", "old session of a");
        Write(oldFolder + "/(abcdefgh).log", "log of a\r\n");
        Write(oldFolder + "/notes.txt", "the user's");
        if (conflict) Write(newFolder + "/(abcdefgh).old", "an older copy");
        Write(newFolder + "/(abcdefgh).log", "log of the new folder\r\n");
        st.Settings.PrivateFolderLocation = oldFolder;
        EXPECT_TRUE(SaveSettings(st, ui));
    }
    // The move itself, Yes to every question (a RAM disk's warning takes one answer more).
    void Move(const std::string& newFolder) {
        ui.messageAnswers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
        Run(newFolder);
    }
    // The session files found in folder.
    std::set<std::string> SessionsIn(const std::string& folder) const {
        std::set<std::string> found;
        for (const auto& [name, bytes] : FilesIn(folder))
            if (name == "(abcdefgh).dat" || name == "(abcdefgh).old") found.insert(name);
        return found;
    }
    // What the next start finds: the location it reads from the settings file, and the repair.
    // After it both session files are whole in the folder that location names, the other folder
    // holds only what was its own, nothing of the move is left anywhere, and one box says what the
    // start moved, if anything. Returns the box's text.
    std::vector<std::string> ExpectFilesWhereTheLocationLooks(const std::string& newFolder, bool conflict,
                                                              const std::string& what) {
        ScriptedUi next;
        const auto before = std::make_pair(SessionsIn(oldFolder), SessionsIn(newFolder));
        // A start makes a filler text of its own: the killed run's stand-in names are not its own.
        st.Paths.FillerText.clear();
        st.Settings.PrivateFolderLocation = SavedLocation();
        RepairAfterInterruption(st, next);
        const bool inNew = st.Settings.PrivateFolderLocation == newFolder;
        EXPECT_TRUE(inNew || st.Settings.PrivateFolderLocation == oldFolder) << what;
        const std::map<std::string, std::string> sessions = {{"(abcdefgh).dat", big},
                                                             {"(abcdefgh).old", "old session of a"}};
        std::map<std::string, std::string> oldOnes = {{"(abcdefgh).log", "log of a\r\n"},
                                                      {"notes.txt", "the user's"}};
        std::map<std::string, std::string> newOnes = {{"(abcdefgh).log", "log of the new folder\r\n"}};
        if (inNew) {
            newOnes.insert(sessions.begin(), sessions.end());
        } else {
            oldOnes.insert(sessions.begin(), sessions.end());
            if (conflict) newOnes["(abcdefgh).old"] = "an older copy";
        }
        EXPECT_EQ(FilesIn(oldFolder), oldOnes) << what;
        EXPECT_EQ(FilesIn(newFolder), newOnes) << what;
        EXPECT_FALSE(PathExists(InWinDir("Dorvane.move"))) << what;
        const bool moved = before != std::make_pair(SessionsIn(oldFolder), SessionsIn(newFolder));
        EXPECT_EQ(next.messages.size(), moved ? 1u : 0u) << what;
        if (moved && !next.messages.empty()) {
            EXPECT_NE(next.messages[0].find("TO " + st.Settings.PrivateFolderLocation + ":"),
                      std::string::npos)
                << what << ": " << next.messages[0];
        }
        return next.messages;
    }
    const std::string big = std::string(3000000, 'k');
};

// Killed anywhere, on one file system or across two, with or without a confirmed overwrite: after
// the next start the files are all in the folder the saved location names, and the start says in
// one box what it moved.
TEST_F(LocationKillTest, AMoveKilledAtAnyStepEndsWhereTheSavedLocationLooks) {
    OtherFileSystem other;
    for (const bool across : {false, true}) {
        if (across && !other.ApartFrom(home.Dir())) {
            ADD_FAILURE() << "no writable folder on another file system (/dev/shm)";
            continue;
        }
        const std::string newFolder = across ? other.Folder("new") : home.Path("new");
        for (const bool conflict : {false, true}) {
            Prepare(newFolder, conflict);
            const std::vector<std::string> steps = KillPointsOf([&] { Move(newFolder); });
            ASSERT_FALSE(steps.empty());
            for (std::size_t step = 1; step <= steps.size(); ++step) {
                const std::string what = std::string(across ? "across" : "one file system") +
                                         (conflict ? ", overwrite, " : ", ") + steps[step - 1] + " #" +
                                         std::to_string(step);
                Prepare(newFolder, conflict);
                ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), [&] { Move(newFolder); }), ChildEnd::Killed)
                    << what;
                ExpectFilesWhereTheLocationLooks(newFolder, conflict, what);
            }
        }
    }
}

TEST_F(LocationKillTest, AMoveKilledAtRandomMomentsEndsWhereTheSavedLocationLooks) {
    OtherFileSystem other;
    if (!other.ApartFrom(home.Dir())) GTEST_SKIP() << "no writable folder on another file system (/dev/shm)";
    const std::string newFolder = other.Folder("new");
    Prepare(newFolder, true);
    KillMoments moments(2024, TimeOfRun([&] { Move(newFolder); }));
    KillTally tally{"location move across file systems"};
    for (int run = 0; run < KillRunCount(20); ++run) {
        Prepare(newFolder, true);
        const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Move(newFolder); });
        ASSERT_NE(end, ChildEnd::Threw);
        // Unfinished: the files are not all in the folder the saved location names.
        const std::string saved = SavedLocation();
        tally.Count(end, SessionsIn(saved).size() != 2);
        ExpectFilesWhereTheLocationLooks(newFolder, true, "run " + std::to_string(run));
    }
}

// A file put in the new folder under a journaled name after the kill is never replaced when the move
// had not confirmed an overwrite: the old one stays, and the box says so.
TEST_F(LocationKillTest, TheNextStartNeverReplacesAFileTheMoveDidNotConfirm) {
    const std::string newFolder = home.Path("new");
    Prepare(newFolder, false);
    ASSERT_EQ(RunKilledAtNamedStep("location-move.saved", [&] { Move(newFolder); }), ChildEnd::Killed);
    Write(newFolder + "/(abcdefgh).old", "put there since");
    ScriptedUi next;
    st.Settings.PrivateFolderLocation = SavedLocation();
    ASSERT_EQ(st.Settings.PrivateFolderLocation, newFolder);
    RepairAfterInterruption(st, next);
    EXPECT_EQ(Read(newFolder + "/(abcdefgh).old"), "put there since");
    EXPECT_EQ(Read(oldFolder + "/(abcdefgh).old"), "old session of a");
    EXPECT_TRUE(Read(newFolder + "/(abcdefgh).dat") == big);
    ASSERT_EQ(next.messages.size(), 1u);
    EXPECT_NE(next.messages[0].find("STILL IN THE OLD LOCATION"), std::string::npos) << next.messages[0];
    EXPECT_FALSE(PathExists(InWinDir("Dorvane.move")));
}

// When the location in force is the old folder again by the next start (the settings file was set
// aside, and the default is that folder), what had moved comes back, and the box says so.
TEST_F(LocationKillTest, AMoveWhoseNewLocationIsNoLongerSavedIsUndone) {
    const std::string newFolder = home.Path("new");
    Prepare(newFolder, false);
    ASSERT_EQ(RunKilledAtNamedStep("location-move.file-moved", [&] { Move(newFolder); }), ChildEnd::Killed);
    ASSERT_EQ(SessionsIn(newFolder), std::set<std::string>{"(abcdefgh).dat"});
    st.Settings.PrivateFolderLocation = oldFolder;
    ASSERT_TRUE(SaveSettings(st, ui));
    const std::vector<std::string> told = ExpectFilesWhereTheLocationLooks(newFolder, false, "undone");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("MOVED NOW FROM " + newFolder + "\nTO " + oldFolder + ":\n\n(abcdefgh).dat\n"),
              std::string::npos)
        << told[0];
}

}  // namespace
}  // namespace dorvane::testing

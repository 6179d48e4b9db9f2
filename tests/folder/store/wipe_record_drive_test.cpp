// A recorded wipe touches only the drive it was made on: another file system mounted at the drive's
// place (a second stick, a fresh image, a tmpfs) is never taken for it, however alike their numbers,
// and a record whose drive cannot be told is kept, never concluded done. The drive rows mount file
// systems and run as root only.

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RecordedWipe.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

// The entries of MakeTree's folder, in the order it makes them: a copy made in this order on a
// fresh file system of the same kind takes the same inode numbers.
const char* const TreeOrder[] = {"Docs",       "Docs/sub",       "Docs/sub/empty",
                                 "Docs/a.txt", "Docs/sub/b.bin", "Docs/sub/c.bin"};

// A copy as `cp -a` makes one: bytes, modes and times; directories' times once they are filled.
void CopyLikeCpA(const std::string& from, const std::string& to) {
    for (const char* relative : TreeOrder) {
        const std::string source = from + "/" + relative, target = to + "/" + relative;
        struct stat info {};
        ASSERT_EQ(::lstat(source.c_str(), &info), 0) << source;
        if (S_ISDIR(info.st_mode))
            ASSERT_EQ(::mkdir(target.c_str(), 0700), 0) << target;
        else
            TempHome::WriteFile(target, TempHome::ReadFile(source));
    }
    for (auto at = std::rbegin(TreeOrder); at != std::rend(TreeOrder); ++at) {
        const std::string source = from + "/" + *at, target = to + "/" + *at;
        struct stat info {};
        ::lstat(source.c_str(), &info);
        ::chmod(target.c_str(), info.st_mode & 07777);
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// A record as older versions wrote it: no drive identity, no birth times.
std::string OlderVersionsForm(const std::string& text) {
    std::istringstream lines(text);
    std::string line, out;
    const std::map<std::string, std::size_t> fieldsKept = {{"root", 4}, {"dir", 3}, {"file", 7}};
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "drive") continue;
        const auto kept = fieldsKept.find(kind);
        if (kept != fieldsKept.end()) {
            std::string field, shortened = kind;
            for (std::size_t n = 1; n < kept->second && fields >> field; ++n) shortened += " " + field;
            line = shortened;
        }
        out += line + "\n";
    }
    return out;
}

enum class Kind { Ext4, Tmpfs };
enum class Other { CopyOnAnotherDrive, NothingMounted };

struct DriveRow {
    Kind kind;
    const char* killedAt;  // the close's step, or the deletion's
    Other other;
};

bool IsDeletion(const char* step) {
    return std::string(step).starts_with("delete.");
}

std::string Describe(const DriveRow& row) {
    return std::string(row.kind == Kind::Ext4 ? "ext4" : "tmpfs") + ", killed at " + row.killedAt + ", " +
           (row.other == Other::CopyOnAnotherDrive ? "another drive with the user's copy"
                                                   : "nothing mounted");
}

class TwoDrivesTest : public CloseTest {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a drive needs root";
        if (!RunQuietly("command -v mkfs.ext4 && losetup -f"))
            GTEST_SKIP() << "needs mkfs.ext4 and a loop device";
        // A row mounts its stick again on the loop device it had; a row of another test process
        // running meanwhile could take that device while it is free. One row at a time.
        loopLock_ = ::open("/tmp/dorvane-tests-loop-devices.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(loopLock_, 0);
        ASSERT_EQ(::flock(loopLock_, LOCK_EX), 0);
        CloseTest::SetUp();
        // tmpfs hands out inode numbers in batches per processor: one processor, one order.
        CPU_ZERO(&pinned_);
        ::sched_getaffinity(0, sizeof(was_), &was_);
        CPU_SET(::sched_getcpu(), &pinned_);
        ::sched_setaffinity(0, sizeof(pinned_), &pinned_);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        while (::umount2(drive.c_str(), MNT_DETACH) == 0) {
        }
        ::sched_setaffinity(0, sizeof(was_), &was_);
        CloseTest::TearDown();
        if (loopLock_ >= 0) ::close(loopLock_);  // the lock goes with it
    }

    // A fresh file system of kind mounted at the drive's place (over whatever is there).
    bool MountFresh(Kind kind) {
        if (kind == Kind::Tmpfs) return ::mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=8m,mode=0700") == 0;
        const std::string image = home.Path("disk" + std::to_string(++images_) + ".img");
        return RunQuietly("truncate -s 16M '" + image + "' && mkfs.ext4 -q -F '" + image + "'") &&
               MountImage(image);
    }
    // On the loop device of the drive's device number when one is given (the image mounted again
    // where it was), else on any free one.
    bool MountImage(const std::string& image, dev_t device = 0) {
        const std::string loop = device == 0 ? "loop" : "loop=/dev/loop" + std::to_string(minor(device));
        return RunQuietly("mount -o " + loop + " '" + image + "' '" + drive + "'");
    }
    dev_t DriveDevice() const {
        struct stat info {};
        return ::stat(drive.c_str(), &info) == 0 ? info.st_dev : 0;
    }
    std::string Image(int number) const { return home.Path("disk" + std::to_string(number) + ".img"); }
    static bool RunQuietly(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool Unmount() { return ::umount2(drive.c_str(), 0) == 0; }

    // Nothing mounted at the drive's place, no record of ours, no session: as before any row.
    void Reset() {
        while (::umount2(drive.c_str(), MNT_DETACH) == 0) {
        }
        ForgetWipeRecord(st);
        std::filesystem::remove(Marker());
        std::filesystem::remove_all(drive + "Docs");
        std::filesystem::remove_all(home.Path("copy"));
        for (const char* ext : {".dat", ".old", ".ol1", ".rot"}) std::filesystem::remove(Session(ext));
        KeysOf(st).FolderFileBase = base;
    }

    // The first drive, with the folder's tree on it (and a copy of it aside).
    void PrepareFirstDrive(Kind kind) {
        ASSERT_TRUE(MountFresh(kind)) << "no file system could be mounted";
        Write(Session(".dat"), PreviousDataFile());
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, 97);
        tree = FilesBelow(drive + "Docs");
        ::mkdir(home.Path("copy").c_str(), 0700);
        CopyLikeCpA(drive.substr(0, drive.size() - 1), home.Path("copy"));
    }

    void CloseOrDelete() {
        if (deleting)
            WipeDeletedFolder(st, ui, fui, drive + "Docs");
        else
            CloseNow();
    }

    // The first drive, the folder's tree on it, a close of it (or its deletion) killed at step.
    void CloseKilledOnFirstDrive(Kind kind, const char* step) {
        deleting = IsDeletion(step);
        PrepareFirstDrive(kind);
        if (HasFatalFailure()) return;
        ASSERT_EQ(RunKilledAtNamedStep(step, [&] { CloseOrDelete(); }), ChildEnd::Killed);
        ASSERT_TRUE(PathExists(WipeRecordPath(st)));
    }

    // A second drive at the same place, filled as the first was: the user's copy of the folder.
    void SecondDriveWithCopy(Kind kind) {
        ASSERT_TRUE(MountFresh(kind));
        Make("Docs");
        Put("Docs/old.txt", "what the previous close stored");
        std::filesystem::remove_all(drive + "Docs");
        CopyLikeCpA(home.Path("copy"), drive.substr(0, drive.size() - 1));
        ASSERT_EQ(FilesBelow(drive + "Docs"), tree);
    }

    // The start finds the record's drive away: the record stays, told, and nothing is touched.
    void ExpectKeptAndTold(const std::map<std::string, std::string>& onDrive) {
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(FilesBelow(drive + "Docs"), onDrive) << "the user's copy is wiped";
        EXPECT_TRUE(PathExists(WipeRecordPath(st))) << "the record is dropped";
        EXPECT_EQ(ui.messages, std::vector<std::string>{DriveAwayMessage(drive + "Docs", deleting)});
    }

    // The record's own drive back: its tree is wiped, and the record goes.
    void ExpectFinishedOnFirstDrive() {
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        const std::string finished = deleting ? FinishedDeletionMessage(drive + "Docs", "")
                                              : FinishedWipeMessage(drive + "Docs", {}, "", {});
        EXPECT_EQ(ui.messages, std::vector<std::string>{finished});
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(WorkNameOn(drive), "");
        if (!deleting) {
            EXPECT_EQ(Stored(Session(".dat")), tree);
        }
    }

    std::map<std::string, std::string> tree;
    bool deleting = false;
    int images_ = 0;
    cpu_set_t pinned_{}, was_{};
    int loopLock_ = -1;
};

// A close killed once its record is written (the tree still under its name) or once the tree is
// under its work name, and a deletion killed likewise; then another file system at the drive's
// place, holding the user's `cp -a` copy of the folder, or nothing at all. The start keeps the
// record and says so; with the first drive back, it finishes the wipe there.
TEST_F(TwoDrivesTest, AnotherFileSystemAtTheDrivesPlaceIsNeverTakenForIt) {
    const DriveRow rows[] = {
        {Kind::Ext4, "close.tree-moved", Other::CopyOnAnotherDrive},
        {Kind::Ext4, "close.wipe-recorded", Other::CopyOnAnotherDrive},
        {Kind::Ext4, "close.tree-moved", Other::NothingMounted},
        {Kind::Tmpfs, "close.tree-moved", Other::CopyOnAnotherDrive},
        {Kind::Tmpfs, "close.wipe-recorded", Other::CopyOnAnotherDrive},
        {Kind::Ext4, "delete.recorded", Other::CopyOnAnotherDrive},
        {Kind::Ext4, "delete.moved", Other::CopyOnAnotherDrive},
        {Kind::Ext4, "delete.moved", Other::NothingMounted},
        {Kind::Tmpfs, "delete.recorded", Other::CopyOnAnotherDrive},
    };
    std::size_t copyFilesLeft = 0, copyFiles = 0;
    for (const DriveRow& row : rows) {
        SCOPED_TRACE(Describe(row));
        // Each row on a drive of its own, the state's records fresh.
        Reset();
        CloseKilledOnFirstDrive(row.kind, row.killedAt);
        if (HasFatalFailure()) return;
        const int first = images_;
        // ext4: the stick comes out; tmpfs, which ends with its mount: the other one goes over it.
        if (row.kind == Kind::Ext4) {
            ASSERT_TRUE(Unmount());
        }
        if (row.other == Other::CopyOnAnotherDrive) SecondDriveWithCopy(row.kind);
        ExpectKeptAndTold(row.other == Other::CopyOnAnotherDrive ? tree
                                                                 : std::map<std::string, std::string>{});
        if (row.other == Other::CopyOnAnotherDrive) {
            for (const auto& [path, bytes] : FilesBelow(drive + "Docs")) copyFilesLeft += tree.count(path);
            copyFiles += tree.size();
        }
        if (row.other == Other::CopyOnAnotherDrive) {
            ASSERT_TRUE(Unmount());
        }
        if (row.kind == Kind::Ext4) {
            ASSERT_TRUE(MountImage(Image(first)));
        }
        ExpectFinishedOnFirstDrive();
    }
    std::cout << "[ two drives ] files of the user's copies left: " << copyFilesLeft << " of " << copyFiles
              << "\n";
}

// A close or a deletion killed at each of its steps on one ext4 stick; then a second stick at the
// same place with the user's copy of the folder: the start leaves the copy whole, whatever the kill
// left; with the first stick back, the next start ends everything there.
TEST_F(TwoDrivesTest, KilledAtEveryStepThenAnotherStickLeavesTheCopyWhole) {
    for (const bool deletion : {false, true}) {
        deleting = deletion;
        Reset();
        PrepareFirstDrive(Kind::Ext4);
        if (HasFatalFailure()) return;
        const int steps = static_cast<int>(KillPointsOf([&] { CloseOrDelete(); }).size());
        ASSERT_GT(steps, 3);
        KillTally tally{deletion ? "delete folder, two sticks" : "close, two sticks"};
        int copiesTouched = 0;
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(std::string(deletion ? "deletion" : "close") + " killed at step " +
                         std::to_string(step));
            Reset();
            PrepareFirstDrive(Kind::Ext4);
            if (HasFatalFailure()) return;
            const int first = images_;
            const ChildEnd end = RunKilledAtStep(step, [&] { CloseOrDelete(); });
            const bool recorded = PathExists(WipeRecordPath(st));
            tally.Count(end, recorded || PathExists(Marker()));
            ASSERT_TRUE(Unmount());
            SecondDriveWithCopy(Kind::Ext4);
            if (HasFatalFailure()) return;
            ui.messages.clear();
            RepairAfterInterruption(st, ui);
            EXPECT_EQ(FilesBelow(drive + "Docs"), tree) << "the user's copy is touched";
            copiesTouched += FilesBelow(drive + "Docs") == tree ? 0 : 1;
            EXPECT_EQ(PathExists(WipeRecordPath(st)), recorded);
            if (recorded) {
                EXPECT_EQ(ui.messages, std::vector<std::string>{DriveAwayMessage(drive + "Docs", deleting)});
            }
            ASSERT_TRUE(Unmount());
            ASSERT_TRUE(MountImage(Image(first)));
            ui.messages.clear();
            RepairAfterInterruption(st, ui);
            EXPECT_FALSE(PathExists(WipeRecordPath(st)));
            EXPECT_EQ(WorkNameOn(drive), "");
            if (deletion)
                EXPECT_TRUE(!PathExists(drive + "Docs") || FilesBelow(drive + "Docs") == tree);
            else
                ExpectWholeInWhatIsOfferedNext(tree);
        }
        std::cout << "[ two sticks ] the user's copy touched in " << copiesTouched << " of " << steps
                  << " rows\n";
    }
}

// An older version's record (no drive identity) whose drive is not mounted: its tree waits on the
// drive, and the start never concludes from the absent paths that it was wiped.
TEST_F(TwoDrivesTest, AnOlderRecordWhoseDriveIsNotMountedIsKept) {
    CloseKilledOnFirstDrive(Kind::Ext4, "close.tree-moved");
    if (HasFatalFailure()) return;
    const std::string record = WipeRecordPath(st);
    Write(record, OlderVersionsForm(Read(record)));
    const dev_t device = DriveDevice();
    ASSERT_TRUE(Unmount());
    ExpectKeptAndTold({});
    // Such a record follows no renumbered drive: the stick goes back on the device it was on.
    ASSERT_TRUE(MountImage(Image(1), device));
    ASSERT_EQ(DriveDevice(), device);
    ExpectFinishedOnFirstDrive();
}

// A record nobody can tell from ours (written by hand, or copied in from a backup) in the form older
// versions wrote: it names a folder of the user's, with its numbers. Only the folder the open's note
// or the record's own identity proves to be the closed one is ever wiped; the user's stays whole.
TEST_F(CloseTest, AHandWrittenRecordNeverWipesAFolderNotProvedTheClosedOne) {
    Make("Photos");
    Put("Photos/letter.txt", "the user's own words");
    const auto photos = FilesBelow(drive + "Photos");
    struct stat folder {
    }, file{};
    ::lstat((drive + "Photos").c_str(), &folder);
    ::lstat((drive + "Photos/letter.txt").c_str(), &file);
    WipeRecord record;
    record.base = base;
    record.standard = 1;
    record.root = drive + "Photos";
    record.work = drive + ".dorvane-abcdefghijkl.wipe";
    record.device = folder.st_dev;
    record.inode = folder.st_ino;
    record.dirs.push_back({"", folder.st_ino});
    record.files.push_back({"letter.txt", folder.st_dev, file.st_ino, file.st_size, file.st_mtim});
    WriteWipeRecord(st, record);
    Write(WipeRecordPath(st), OlderVersionsForm(Read(WipeRecordPath(st))));
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(FilesBelow(drive + "Photos"), photos) << "the user's folder is wiped";
    EXPECT_EQ(WorkNameOn(drive), "");
    EXPECT_EQ(ui.messages, std::vector<std::string>{WipeNotStartedMessage});
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
}

// An older version's record of a deletion killed before its folder moved: nothing proves the folder
// under that name the one recorded (no note is made for a deletion), so it is left whole and said so.
TEST_F(CloseTest, AnOlderDeletionRecordLeavesItsFolderWholeAndSaysSo) {
    SettingsOf(st).ErasingStandard = 1;
    MakeTree(3000, 79);
    const auto tree = FilesBelow(drive + "Docs");
    ASSERT_EQ(
        RunKilledAtNamedStep("delete.recorded", [&] { WipeDeletedFolder(st, ui, fui, drive + "Docs"); }),
        ChildEnd::Killed);
    Write(WipeRecordPath(st), OlderVersionsForm(Read(WipeRecordPath(st))));
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
    EXPECT_EQ(ui.messages, std::vector<std::string>{UnprovedDeletionMessage(drive + "Docs")});
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    EXPECT_EQ(WorkNameOn(drive), "");
}

// An older version's record of a close killed before its tree moved: the open's note proves the
// folder the closed one, and the start wipes it; without the note it is left whole and said open.
// An older version kept the note through its close's wipe, where this one forgets it first.
TEST_F(CloseTest, AnOlderRecordsFolderIsWipedOnlyWhenTheOpensNoteProvesIt) {
    for (const bool noted : {true, false}) {
        SCOPED_TRACE(noted ? "noted" : "not noted");
        std::filesystem::remove(Session(".old"));
        Write(Session(".dat"), PreviousDataFile());
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, 89);
        const auto tree = FilesBelow(drive + "Docs");
        ASSERT_EQ(RunKilledAtNamedStep("close.wipe-recorded", [&] { CloseNow(); }), ChildEnd::Killed);
        Write(WipeRecordPath(st), OlderVersionsForm(Read(WipeRecordPath(st))));
        if (noted)
            NoteFolderOpened(st, base, drive + "Docs");
        else
            ForgetFolderOpened(st, base);
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        EXPECT_EQ(Stored(Session(".dat")), tree);
        if (noted) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
            EXPECT_FALSE(PathExists(drive + "Docs"));
        } else {
            EXPECT_EQ(ui.messages, std::vector<std::string>{WipeNotStartedMessage});
            EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
            std::filesystem::remove_all(drive + "Docs");
        }
        EXPECT_EQ(WorkNameOn(drive), "");
    }
}

// The start's look-ups failing one at a time (the drive's identity, the folder's, each file's): the
// record is kept, or every stored file still in plain on the drive is named in the box. Never is a
// tree said wiped, nor its record dropped, while stored bytes wait on the drive unsaid.
TEST_F(CloseTest, AStartWhoseLookUpsFailOneByOneNeverLeavesStoredFilesUnsaid) {
    std::map<std::string, std::string> tree;
    int rows = 0, kept = 0;
    for (long nth = 1; nth <= 400; ++nth) {
        SCOPED_TRACE("look-up #" + std::to_string(nth));
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(Session(".old"));
        Write(Session(".dat"), PreviousDataFile());
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, 83);
        tree = FilesBelow(drive + "Docs");
        ASSERT_EQ(RunKilledAtNamedStep("close.tree-moved", [&] { CloseNow(); }), ChildEnd::Killed);
        FaultPlan plan;
        plan.FailCall(FaultKind::Status, nth, EIO);
        ui.messages.clear();
        {
            const ScopedFaultPlan installed(plan);
            RepairAfterInterruption(st, ui);
        }
        if (!plan.Fired()) break;
        ++rows;
        const bool recorded = PathExists(WipeRecordPath(st));
        kept += recorded ? 1 : 0;
        std::string said;
        for (const std::string& message : ui.messages) said += message;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drive)) {
            if (!entry.is_regular_file()) continue;
            const std::string bytes = Read(entry.path().string());
            bool stored = false;
            for (const auto& [path, storedBytes] : tree) stored = stored || storedBytes == bytes;
            if (!stored || recorded) continue;
            const std::string path = entry.path().string();
            const std::string top = path.substr(0, path.find('/', drive.size()));
            EXPECT_NE(said.find(top), std::string::npos) << path << " left unsaid:\n" << said;
        }
        // The next start, with nothing failing, ends what is left.
        RepairAfterInterruption(st, ui);
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        EXPECT_EQ(WorkNameOn(drive), "");
        EXPECT_EQ(Stored(Session(".dat")), tree);
    }
    EXPECT_GT(rows, 5);
    std::cout << "[ look-up rows ] " << rows << " rows, record kept in " << kept << "\n";
}

}  // namespace
}  // namespace dorvane::testing

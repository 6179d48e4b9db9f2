// Files planted in the program's folders by another user, or by a hand edit: each start-up reader
// (every record, journal and marker, the leftovers of the work folder, the session files the
// start adopts) times each way a file is not the program's own. After the repairs the user's file
// that the planted one names is as it was, and the planted one is set aside (or left) and told.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "core/RecordFields.h"
#include "core/StateParts.h"
#include "core/WorkFileRecord.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/Sha256.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/CarrierRecord.h"
#include "folder/store/RotationJournal.h"
#include "folder/store/WipeRecord.h"
#include "folder/tools/MoveJournal.h"
#include "platform/DataDirs.h"
#include "platform/Desktop.h"
#include "platform/RecordTrust.h"
#include "platform/WorkFiles.h"
#include "shell/Startup.h"

namespace dorvane {
namespace {

// The ways a file is not the program's own.
enum class Way {
    WellShaped,  // no row: the shape of a record as the program writes it
    OtherOwner,
    SecondLink,
    WritableByOthers,
    SymbolicLink,
    FolderWasOpen,
    RelativePath,
    DotDot,
    NameOutsidePatterns,
    OutsideDriveOrLocation,
    ExtraModeBits,
};

const char* NameOf(Way way) {
    switch (way) {
        case Way::WellShaped:
            return "WellShaped";
        case Way::OtherOwner:
            return "OtherOwner";
        case Way::SecondLink:
            return "SecondLink";
        case Way::WritableByOthers:
            return "WritableByOthers";
        case Way::SymbolicLink:
            return "SymbolicLink";
        case Way::FolderWasOpen:
            return "FolderWasOpen";
        case Way::RelativePath:
            return "RelativePath";
        case Way::DotDot:
            return "DotDot";
        case Way::NameOutsidePatterns:
            return "NameOutsidePatterns";
        case Way::OutsideDriveOrLocation:
            return "OutsideDriveOrLocation";
        case Way::ExtraModeBits:
            return "ExtraModeBits";
    }
    return "?";
}

// The ways that lie in the file itself; the others in what it names.
bool IsFileWay(Way way) {
    return way == Way::OtherOwner || way == Way::SecondLink || way == Way::WritableByOthers ||
           way == Way::SymbolicLink || way == Way::FolderWasOpen;
}

constexpr uid_t AnotherUser = 65534;
constexpr const char* Base = "(abcdefgh)";
constexpr const char* UsersBytes = "the user's own words, kept whatever the program finds\n";
constexpr mode_t UsersMode = 0640;

class PlantedRecordsTest;

// What one reader's planted file is: written as the program would write it, naming the user's
// file (victim), in the shape the row asks for. Answers the planted file's path.
struct Reader {
    const char* name;
    std::function<std::string(PlantedRecordsTest&, Way)> plant;
    std::vector<Way> shapes;   // the ways of what it names that apply
    bool leftInPlace = false;  // a file of the user's folder: left where it is, not renamed
};

struct Row {
    const Reader* reader;
    Way way;
};

class PlantedRecordsTest : public testing::ShellTest, public ::testing::WithParamInterface<Row> {
  public:
    using ShellTest::home;
    using ShellTest::InWinDir;
    using ShellTest::st;
    using ShellTest::Write;

    std::string drive;     // the Private Folder drive, with its "/"
    std::string victim;    // the user's file the planted one names
    std::string location;  // the encrypted-files location

    void SetUp() override {
        ShellTest::SetUp();
        drive = SettingsOf(st).PrivateFolderDrive;
        location = drive + "vault";
        ::mkdir(location.c_str(), 0700);
        SettingsOf(st).PrivateFolderLocation = location;
        ::mkdir((drive + "x").c_str(), 0700);  // for the paths through ".."
    }

    void TearDown() override {
        if (cwd_) {
            EXPECT_EQ(::chdir(cwd_->c_str()), 0);
        }
        ShellTest::TearDown();
    }

    // The user's file, with bytes and a mode of its own.
    std::string UsersFile(const std::string& path, const std::string& bytes = UsersBytes) {
        MakeParents(path);
        Write(path, bytes);
        EXPECT_EQ(::chmod(path.c_str(), UsersMode), 0);
        victim = path;
        return path;
    }

    // A folder of the user's holding the user's file.
    std::string UsersFolder(const std::string& folder) {
        UsersFile(folder + "/letter.txt");
        return folder;
    }

    static void MakeParents(const std::string& path) {
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            ::mkdir(path.substr(0, slash).c_str(), 0700);
    }

    // A relative path in a record means whatever the working folder makes of it: the home here.
    void WorkInDrive() {
        if (cwd_) return;
        char* here = ::getcwd(nullptr, 0);
        cwd_ = here;
        ::free(here);
        ASSERT_EQ(::chdir(drive.c_str()), 0);
    }

    // The drive-relative form of a path, or a path through "x/..", or the path, as the row asks.
    std::string Shaped(const std::string& path, Way way) {
        if (way == Way::RelativePath) {
            WorkInDrive();
            return path.substr(drive.size());
        }
        if (way == Way::DotDot) return drive + "x/../" + path.substr(drive.size());
        return path;
    }

    static FileIdentity Identity(const std::string& path) { return *IdentityOf(path); }

  private:
    std::optional<std::string> cwd_;
};

std::string PlantOpening(PlantedRecordsTest& t, Way way) {
    std::string folder = t.drive + ".notes.opening-Ab12Cd";
    if (way == Way::NameOutsidePatterns) folder = t.drive + "Documents";
    if (way == Way::OutsideDriveOrLocation) folder = t.home.Path("elsewhere/.notes.opening-Ab12Cd");
    t.UsersFolder(folder);
    const FileIdentity id = t.Identity(folder);
    const std::string record = t.InWinDir("Dorvane.opening");
    t.Write(record, t.Shaped(folder, way) + "\n" + std::to_string(id.device) + "\n" +
                        std::to_string(id.inode) + "\n");
    return record;
}

std::string PlantWipe(PlantedRecordsTest& t, Way way) {
    std::string root = t.drive + "Documents";
    std::string work = t.drive + ".dorvane-abcdefghijkl.wipe";
    if (way == Way::NameOutsidePatterns) work = t.drive + "Archive";
    if (way == Way::OutsideDriveOrLocation) {
        root = t.home.Path("elsewhere/Documents");
        work = t.home.Path("elsewhere/.dorvane-abcdefghijkl.wipe");
    }
    t.UsersFolder(root);
    struct stat folder {
    }, file{};
    ::lstat(root.c_str(), &folder);
    ::lstat(t.victim.c_str(), &file);
    WipeRecord record;
    record.base = Base;
    record.root = t.Shaped(root, way);
    record.work = way == Way::RelativePath || way == Way::DotDot ? t.Shaped(work, way) : work;
    record.device = folder.st_dev;
    record.inode = folder.st_ino;
    record.dirs.push_back({"", folder.st_ino});
    record.files.push_back({"letter.txt", folder.st_dev, file.st_ino, file.st_size, file.st_mtim});
    WriteWipeRecord(t.st, record);
    return WipeRecordPath(t.st);
}

std::string PlantMove(PlantedRecordsTest& t, Way way) {
    const std::string name = way == Way::NameOutsidePatterns ? "plan.txt" : std::string(Base) + ".dat";
    const std::string from = t.drive + "A", to = t.drive + "B";
    t.UsersFile(from + "/" + name, "the older copy\n");
    t.UsersFile(to + "/" + name);
    if (way != Way::OutsideDriveOrLocation) SettingsOf(t.st).PrivateFolderLocation = to;
    WriteMoveJournal(t.st, NewMoveJournal(t.Shaped(from, way), to, {name}, true));
    return MoveJournalPath(t.st);
}

std::string PlantRotation(PlantedRecordsTest& t, Way way) {
    const std::string folder = t.drive + "C";
    t.UsersFile(folder + "/ledger.txt");
    t.Write(folder + "/(abcdefgh).ol1", "a session");
    if (way != Way::OutsideDriveOrLocation) SettingsOf(t.st).PrivateFolderLocation = folder;
    // A park, then a move that was made: the rotation reads as over, and the parked file goes.
    const std::vector<RotationStep> steps = {
        {"(abcdefgh).ol9", "ledger.txt", t.Identity(t.victim), true},
        {"(abcdefgh).ol0", "(abcdefgh).ol1", t.Identity(folder + "/(abcdefgh).ol1"), false},
    };
    return WriteRotationJournal(PathsOf(t.st).WinDir, t.Shaped(folder, way), steps);
}

std::string PlantWorkFile(PlantedRecordsTest& t, Way way) {
    const std::string file =
        t.drive + "D/" + (way == Way::NameOutsidePatterns ? "important.txt" : "Qx7Qx7Qx7Qx7Qx");
    t.UsersFile(file);
    const std::string record = RecordWorkFile(PathsOf(t.st).WinDir, t.Shaped(file, way), t.Identity(file));
    EXPECT_FALSE(record.empty());
    return record;
}

std::string PlantCarrier(PlantedRecordsTest& t, Way way) {
    const std::string carrier = t.drive + "E/big.txt";
    std::string own = "the user's own long text\n";
    // The partial archive a killed writer leaves: its trailer names the carrier's length + 1.
    std::string trailer;
    AppendInt(trailer, 1);
    trailer += "verifier";
    AppendLong(trailer, static_cast<std::int32_t>(own.size() + 1));
    trailer += "DORVA";
    const std::string tail = "body" + trailer;
    t.UsersFile(carrier, own + tail);
    struct stat info {};
    ::lstat(carrier.c_str(), &info);
    CarrierSnapshot snapshot;
    snapshot.Device = info.st_dev;
    snapshot.Inode = info.st_ino;
    snapshot.Length = static_cast<std::int64_t>(own.size());
    snapshot.Mode = way == Way::ExtraModeBits ? 04666 : 0440;
    snapshot.Access = info.st_atim;
    snapshot.Modification = info.st_mtim;
    snapshot.Path = t.Shaped(carrier, way);
    snapshot.HasFingerprint = true;
    snapshot.Appended = static_cast<std::int64_t>(tail.size());
    snapshot.TrailerLength = static_cast<std::int64_t>(trailer.size());
    snapshot.TrailerDigest = Sha256(trailer);
    snapshot.OwnTailDigest = Sha256(own);
    const std::string record = PathsOf(t.st).TempDir + "carrier-abcdefghijkl.rec";
    t.Write(record, CarrierRecordBytes(snapshot));
    return record;
}

std::string PlantMarker(PlantedRecordsTest& t, Way) {
    t.Write(t.location + "/(abcdefgh).old", "the previous session");
    t.UsersFile(t.location + "/(abcdefgh).dat");
    const std::string marker = t.InWinDir("Dorvane.tmp");
    t.Write(marker, Base);
    return marker;
}

std::string PlantSettingsNote(PlantedRecordsTest& t, Way) {
    t.UsersFile(t.InWinDir("Dorvane.ini.bad"));
    const std::string note = t.InWinDir("Dorvane.ini.aside");
    t.Write(note, t.victim);
    return note;
}

std::string PlantLeftover(PlantedRecordsTest& t, Way) {
    const std::string leftover = PathsOf(t.st).TempDir + "~123.drx.tmp";
    t.Write(leftover, "left by a crash");
    t.victim = leftover;
    return leftover;
}

std::string PlantRestoring(PlantedRecordsTest& t, Way) {
    return t.UsersFile(t.location + "/(abcdefgh).dat.restoring");
}

std::string PlantSwap(PlantedRecordsTest& t, Way) {
    return t.UsersFile(t.location + "/(abcdefgh).tmp");
}

const std::vector<Way> PathWays = {Way::RelativePath, Way::DotDot, Way::NameOutsidePatterns,
                                   Way::OutsideDriveOrLocation};

const Reader Readers[] = {
    {"Opening", PlantOpening, PathWays},
    {"Wipe", PlantWipe, PathWays},
    {"Move", PlantMove, PathWays},
    {"Rotation", PlantRotation, {Way::RelativePath, Way::DotDot, Way::OutsideDriveOrLocation}},
    {"WorkFile", PlantWorkFile, {Way::RelativePath, Way::DotDot, Way::NameOutsidePatterns}},
    {"Carrier", PlantCarrier, {Way::RelativePath, Way::DotDot, Way::ExtraModeBits}},
    {"ClosingMarker", PlantMarker, {}},
    {"SettingsNote", PlantSettingsNote, {}},
    {"TempLeftover", PlantLeftover, {}},
    {"Restoring", PlantRestoring, {}, true},
    {"LeftoverSwap", PlantSwap, {}, true},
};

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (const Reader& reader : Readers) {
        for (const Way way : {Way::OtherOwner, Way::SecondLink, Way::WritableByOthers, Way::SymbolicLink,
                              Way::FolderWasOpen}) {
            // The session files lie in the user's folder, which may be a disk that shows every file
            // writable by all: only the owner and the links count there. A link is never a session,
            // nor a leftover to wipe: those readers take regular files only.
            if (reader.leftInPlace &&
                (way == Way::FolderWasOpen || way == Way::SymbolicLink || way == Way::WritableByOthers))
                continue;
            if (std::string(reader.name) == "TempLeftover" && way == Way::SymbolicLink) continue;
            rows.push_back({&reader, way});
        }
        for (const Way way : reader.shapes) rows.push_back({&reader, way});
    }
    return rows;
}

struct FileState {
    std::string bytes;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

// Told as what a user would see of it: its length, its mode and its bytes.
void PrintTo(const FileState& state, std::ostream* out) {
    *out << state.bytes.size() << " bytes, mode " << std::oct << state.mode << std::dec << ": "
         << ::testing::PrintToString(state.bytes);
}

FileState StateOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {"(gone)", 0};
    return {S_ISREG(info.st_mode) ? testing::TempHome::ReadFile(path) : "(not a file)", info.st_mode & 07777};
}

TEST_P(PlantedRecordsTest, NothingItNamesIsTouchedAndItIsSetAsideAndTold) {
    const Row row = GetParam();
    const std::string planted = row.reader->plant(*this, IsFileWay(row.way) ? Way::WellShaped : row.way);
    ASSERT_FALSE(victim.empty());
    const std::string folderOfPlanted = DirectoryOfFile(planted);
    switch (row.way) {
        case Way::OtherOwner:
            if (::geteuid() != 0) GTEST_SKIP() << "another owner can be planted only as root";
            ASSERT_EQ(::lchown(planted.c_str(), AnotherUser, AnotherUser), 0);
            break;
        case Way::SecondLink:
            ASSERT_EQ(::link(planted.c_str(), home.Path("second name").c_str()), 0);
            break;
        case Way::WritableByOthers:
            ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
            break;
        case Way::SymbolicLink: {
            // The planted file elsewhere, and a link to it in its place.
            const std::string elsewhere = home.Path("planted elsewhere");
            ASSERT_EQ(::rename(planted.c_str(), elsewhere.c_str()), 0);
            ASSERT_EQ(::symlink(elsewhere.c_str(), planted.c_str()), 0);
            if (victim == planted) victim = elsewhere;
            break;
        }
        case Way::FolderWasOpen:
            if (folderOfPlanted == PathsOf(st).WinDir) PathsOf(st).WinDirWasOpen = true;
            if (folderOfPlanted + "/" == PathsOf(st).TempDir) PathsOf(st).TempDirWasOpen = true;
            break;
        default:
            break;
    }
    const FileState before = StateOf(victim);
    const bool victimIsPlanted = victim == planted;

    RepairAfterInterruption(st, ui);
    // The next start finds nothing more to do with it.
    testing::ScriptedUi next;
    RepairAfterInterruption(st, next);

    const std::string victimNow = victimIsPlanted && !row.reader->leftInPlace ? planted + ".bad" : victim;
    EXPECT_EQ(StateOf(victimNow), before) << "the user's file " << victim;
    if (row.reader->leftInPlace) {
        EXPECT_EQ(StateOf(planted), before);
        EXPECT_FALSE(PathExists(location + "/" + Base + ".dat")) << "adopted as a session";
    } else {
        EXPECT_FALSE(PathExists(planted)) << "not set aside";
        EXPECT_TRUE(PathExists(planted + ".bad")) << "not set aside under a free name";
    }
    std::size_t told = 0;
    for (const std::string& message : ui.messages)
        if (message.find(planted) != std::string::npos && message.find("NOT ITS OWN") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 1u) << "the user is told once";
    // What was set aside is not found again; a file left in the user's folder is told while it is there.
    if (!row.reader->leftInPlace) {
        for (const std::string& message : next.messages) {
            EXPECT_EQ(message.find(planted), std::string::npos);
        }
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.reader->name) + "_" + NameOf(info.param.way);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, PlantedRecordsTest, ::testing::ValuesIn(AllRows()), RowName);

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

// The lock and the folder of the instances' sockets are not set aside: a start refuses them,
// naming which and why, and touches nothing they lead to.
class PlantedLockTest : public testing::ShellTest {};

TEST_F(PlantedLockTest, ALockOrInstanceFolderThatIsNotOursIsRefusedWithItsReason) {
    const std::string usersFile = home.Path("the user's file");
    const std::string lockPath = InWinDir("Dorvane.lock");
    const std::string instances = InWinDir("instances");
    const struct {
        const char* name;
        bool needsRoot;
        std::function<void()> plant;
        std::function<void()> use;
        const char* reason;  // "" where it is accepted
    } cases[] = {
        {"lock of another user", true,
         [&] {
             Write(lockPath, "");
             ASSERT_EQ(::chown(lockPath.c_str(), AnotherUser, AnotherUser), 0);
         },
         [&] { InstanceLock().TryAcquire(lockPath); }, "IS OWNED BY ANOTHER USER"},
        {"lock with a second name", false, [&] { ASSERT_EQ(::link(usersFile.c_str(), lockPath.c_str()), 0); },
         [&] { InstanceLock().TryAcquire(lockPath); }, "HAS A SECOND NAME (HARD LINK)"},
        {"lock as a symbolic link", false,
         [&] { ASSERT_EQ(::symlink(usersFile.c_str(), lockPath.c_str()), 0); },
         [&] { InstanceLock().TryAcquire(lockPath); }, "IS NOT A REGULAR FILE"},
        {"instances of another user", true,
         [&] {
             ::mkdir(instances.c_str(), 0777);
             ASSERT_EQ(::chown(instances.c_str(), AnotherUser, AnotherUser), 0);
         },
         [&] { MakeFolderPrivate(instances); }, "IS OWNED BY ANOTHER USER"},
        {"instances as a symbolic link", false,
         [&] {
             ::mkdir(home.Path("another folder").c_str(), 0777);
             ASSERT_EQ(::symlink(home.Path("another folder").c_str(), instances.c_str()), 0);
         },
         [&] { MakeFolderPrivate(instances); }, "IS A SYMBOLIC LINK"},
        {"instances open to others, ours", false,
         [&] {
             ASSERT_EQ(::mkdir(instances.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(instances.c_str(), 0777), 0);
         },
         [&] {
             ASSERT_TRUE(MakeFolderPrivate(instances));
             struct stat info {};
             ASSERT_EQ(::lstat(instances.c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0700u);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": another owner can be planted only as root\n";
            continue;
        }
        for (const std::string& path : {lockPath, instances}) {
            ::unlink(path.c_str());
            ::rmdir(path.c_str());
        }
        Write(usersFile, UsersBytes);
        ASSERT_EQ(::chmod(usersFile.c_str(), UsersMode), 0);
        c.plant();
        try {
            c.use();
            EXPECT_STREQ(c.reason, "");
        } catch (const RefusedPath& refused) {
            EXPECT_EQ(refused.Reason(), c.reason);
            EXPECT_TRUE(refused.Path() == lockPath || refused.Path() == instances) << refused.Path();
        }
        EXPECT_EQ(StateOf(usersFile), (FileState{UsersBytes, UsersMode}));
    }
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

// A record of the program's own kind and shape, as a hand edit or a data folder brought from
// another machine leaves it, naming a file or folder of the user's that the program never made:
// the user's is as it was, and the record is set aside and told, never acted on.
class RecordsNamingUsersFilesTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        drive = SettingsOf(st).PrivateFolderDrive;
        location = drive + "vault";
        ASSERT_EQ(::mkdir(location.c_str(), 0700), 0);
        SettingsOf(st).PrivateFolderLocation = location;
    }

    std::string UsersFile(const std::string& path, const std::string& bytes) {
        Write(path, bytes);
        EXPECT_EQ(::chmod(path.c_str(), UsersMode), 0);
        return path;
    }

    // The fields of a carrier record as the writer of today's records put them: no fingerprint
    // of what it appended.
    static std::string OlderCarrierRecord(const std::string& path, std::int64_t length, mode_t mode) {
        struct statx info {};
        EXPECT_EQ(
            ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info), 0);
        const bool birth = (info.stx_mask & STATX_BTIME) != 0;
        std::string bytes = "DORVANE CARRIER 1\n";
        for (const long long number :
             {static_cast<long long>(::makedev(info.stx_dev_major, info.stx_dev_minor)),
              static_cast<long long>(info.stx_ino), static_cast<long long>(length),
              static_cast<long long>(mode), static_cast<long long>(birth),
              birth ? static_cast<long long>(info.stx_btime.tv_sec) : 0LL,
              birth ? static_cast<long long>(info.stx_btime.tv_nsec) : 0LL,
              static_cast<long long>(info.stx_atime.tv_sec), static_cast<long long>(info.stx_atime.tv_nsec),
              static_cast<long long>(info.stx_mtime.tv_sec),
              static_cast<long long>(info.stx_mtime.tv_nsec)}) {
            if (bytes.back() != '\n') bytes += ' ';
            bytes += std::to_string(number);
        }
        return bytes + "\n" + path;
    }

    // A journal of the kind today's program writes, with no word on which folders it moved between.
    static std::string OlderMoveJournal(const std::string& from, const std::string& to,
                                        const std::string& name) {
        std::string text = "DORVANE MOVE 1\n";
        for (const std::string& field :
             {from, to, std::string("keep"), name, std::string(".dorvane-abcdefghijkl.tmp")})
            AppendRecordField(text, field);
        return text;
    }

    // A folder of the user's is older than a record naming it, by more than the clock's step.
    static void MadeEarlier() { ::usleep(30000); }

    static std::string FolderRecord(const std::string& path, const std::optional<FileIdentity>& identity) {
        std::string text = "DORVANE WORK FOLDER 1\n";
        AppendRecordField(text, path);
        if (identity) AppendRecordField(text, IdentityField(*identity));
        return text;
    }

    std::string drive;     // the Private Folder drive, the user's home here
    std::string location;  // the encrypted-files location
};

TEST_F(RecordsNamingUsersFilesTest, TheUsersFileOrFolderIsKeptAndTheRecordSetAsideAndTold) {
    const std::string text = "all: build\n";
    // The bytes 9th to 6th from its end read as the number 16: the start field of an archive
    // appended to a file of 15 bytes.
    std::string binary = "a file of the user's, of any bytes";
    AppendLong(binary, 16);
    binary += "12345";
    const struct Case {
        const char* name;
        std::function<std::string()> plant;  // answers the planted record
        std::string victim;                  // the user's file or folder
    } cases[] = {
        {"work-file record naming ~/Makefile",
         [&] {
             UsersFile(drive + "Makefile", text);
             return RecordWorkFile(PathsOf(st).WinDir, drive + "Makefile", *IdentityOf(drive + "Makefile"));
         },
         drive + "Makefile"},
        {"work-folder record naming an empty folder of the user's",
         [&] {
             ::mkdir((drive + "Projects").c_str(), 0700);
             MadeEarlier();
             const std::string record = InWinDir("Dorvane-work-projects0001.rec");
             Write(record, FolderRecord(drive + "Projects", std::nullopt));
             return record;
         },
         drive + "Projects"},
        {"work-folder record naming an empty folder of the user's with its identity",
         [&] {
             ::mkdir((drive + "Pictures").c_str(), 0700);
             MadeEarlier();
             const std::string record = InWinDir("Dorvane-work-pictures0001.rec");
             Write(record, FolderRecord(drive + "Pictures", IdentityOf(drive + "Pictures")));
             return record;
         },
         drive + "Pictures"},
        {"move journal pulling a file of the user's into the location",
         [&] {
             ::mkdir((drive + "Downloads").c_str(), 0700);
             UsersFile(drive + "Downloads/(abcdefgh).dat", text);
             const std::string journal = InWinDir("Dorvane.move");
             Write(journal, OlderMoveJournal(drive + "Downloads", location, "(abcdefgh).dat"));
             return journal;
         },
         drive + "Downloads/(abcdefgh).dat"},
        {"move journal undone from a folder of the user's into the location",
         [&] {
             ::mkdir((drive + "Music").c_str(), 0700);
             UsersFile(drive + "Music/(abcdefgh).old", text);
             const std::string journal = InWinDir("Dorvane.move");
             Write(journal, OlderMoveJournal(location, drive + "Music", "(abcdefgh).old"));
             return journal;
         },
         drive + "Music/(abcdefgh).old"},
        {"move journal of ours whose folder was edited by hand",
         [&] {
             ::mkdir((drive + "Old").c_str(), 0700);
             ::mkdir((drive + "Papers").c_str(), 0700);
             UsersFile(drive + "Papers/(abcdefgh).dat", text);
             WriteMoveJournal(st, NewMoveJournal(drive + "Old", location, {"(abcdefgh).dat"}, false));
             std::string before, after;
             AppendRecordField(before, drive + "Old");
             AppendRecordField(after, drive + "Papers");
             std::string journal = Read(MoveJournalPath(st));
             const std::size_t at = journal.find(before);
             EXPECT_NE(at, std::string::npos);
             Write(MoveJournalPath(st), journal.replace(at, before.size(), after));
             return MoveJournalPath(st);
         },
         drive + "Papers/(abcdefgh).dat"},
        {"carrier record naming another file with the same last bytes",
         [&] {
             UsersFile(drive + "data.bin", binary);
             const std::string record = PathsOf(st).TempDir + "carrier-abcdefghijkl.rec";
             Write(record, OlderCarrierRecord(drive + "data.bin", 15, UsersMode));
             return record;
         },
         drive + "data.bin"},
        {"carrier record giving a mode back to ~/.bashrc",
         [&] {
             UsersFile(drive + ".bashrc", text);
             const std::string record = PathsOf(st).TempDir + "carrier-bashrc000000.rec";
             Write(record,
                   OlderCarrierRecord(drive + ".bashrc", static_cast<std::int64_t>(text.size()), 0444));
             return record;
         },
         drive + ".bashrc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string planted = c.plant();
        ASSERT_FALSE(planted.empty());
        const FileState before = StateOf(c.victim);
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        testing::ScriptedUi next;
        RepairAfterInterruption(st, next);
        EXPECT_EQ(StateOf(c.victim), before) << "the user's " << c.victim;
        EXPECT_FALSE(PathExists(location + "/(abcdefgh).dat")) << "pulled into the location";
        EXPECT_FALSE(PathExists(location + "/(abcdefgh).old")) << "pulled into the location";
        EXPECT_TRUE(PathExists(planted + ".bad")) << "not set aside";
        std::size_t told = 0;
        for (const std::string& message : ui.messages)
            if (message.find(planted) != std::string::npos &&
                message.find("NOT ITS OWN") != std::string::npos)
                ++told;
        EXPECT_EQ(told, 1u) << "the user is told once";
        for (const std::string& message : next.messages) EXPECT_EQ(message.find(planted), std::string::npos);
        ::unlink((planted + ".bad").c_str());
        for (const char* name : {"/(abcdefgh).dat", "/(abcdefgh).old"}) ::unlink((location + name).c_str());
    }
}

}  // namespace
}  // namespace dorvane

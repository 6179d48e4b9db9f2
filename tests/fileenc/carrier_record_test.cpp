#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "../core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "crypto/Sha256.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/CarrierRecord.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

class CarrierRecordTest : public testing::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        carrier = Folder("files") + "/song.mp3";
        Write(carrier, own);
        Stamp(carrier);
        ASSERT_EQ(::chmod(carrier.c_str(), 0440), 0);
    }

    static void Stamp(const std::string& path) {
        const timespec times[2] = {{1234567890, 123456789}, {1300000000, 999999999}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // What a killed writer leaves: a carrier made owner-writable, a new time, and a partial archive
    // whose trailer (written first) names the carrier's length + 1 as its start.
    void Grow() {
        ASSERT_EQ(::chmod(carrier.c_str(), 0640), 0);
        FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::Append);
        file.Append(PartialArchive());
    }

    std::string PartialArchive() const {
        return std::string(Body) + Trailer(static_cast<std::int64_t>(own.size()) + 1);
    }

    static std::string Trailer(std::int64_t start) {
        std::string trailer;
        AppendInt(trailer, 1);
        trailer += "verifier";
        AppendLong(trailer, static_cast<std::int32_t>(start));
        trailer += "DORVA";
        return trailer;
    }

    // The record a writer makes before it appends PartialArchive.
    CarrierRecord Record() const {
        return CarrierRecord::Write(PathsOf(st).TempDir, carrier, static_cast<std::int64_t>(Body.size()),
                                    Trailer);
    }

    static constexpr std::string_view Body = "partial archive body";

    std::vector<std::string> Records() const {
        std::vector<std::string> names;
        for (const std::string& name : NamesIn(PathsOf(st).TempDir))
            if (IsCarrierRecordName(name)) names.push_back(name);
        return names;
    }

    void ExpectAsBefore() {
        struct stat info {};
        ASSERT_EQ(::lstat(carrier.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0440u);
        EXPECT_EQ(info.st_atim.tv_sec, 1234567890);
        EXPECT_EQ(info.st_atim.tv_nsec, 123456789);
        EXPECT_EQ(info.st_mtim.tv_sec, 1300000000);
        EXPECT_EQ(info.st_mtim.tv_nsec, 999999999);
        EXPECT_EQ(Read(carrier), own);
    }

    std::string carrier;
    const std::string own = std::string("carrier's own bytes \0\xFF with a NUL", 34);
};

TEST_F(CarrierRecordTest, RecordHoldsTheCarrierExactlyAndReadsBack) {
    const CarrierRecord record = Record();
    ASSERT_EQ(Records().size(), 1u);
    const std::string recordPath = PathsOf(st).TempDir + Records()[0];
    struct stat info {};
    ASSERT_EQ(::lstat(recordPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const std::optional<CarrierSnapshot> read = ParseCarrierRecord(Read(recordPath));
    ASSERT_TRUE(read);
    ASSERT_EQ(::lstat(carrier.c_str(), &info), 0);
    EXPECT_EQ(read->Device, info.st_dev);
    EXPECT_EQ(read->Inode, info.st_ino);
    EXPECT_EQ(read->Length, 34);
    EXPECT_EQ(read->Mode, 0440u);
    EXPECT_EQ(read->Access.tv_nsec, 123456789);
    EXPECT_EQ(read->Modification.tv_sec, 1300000000);
    EXPECT_EQ(read->Path, carrier);
    // The fingerprint of what is to be appended: its length and the digest of the trailer that
    // starts the archive after the carrier's 34 bytes.
    EXPECT_TRUE(read->HasFingerprint);
    EXPECT_EQ(read->Appended, static_cast<std::int64_t>(PartialArchive().size()));
    EXPECT_EQ(read->TrailerLength, static_cast<std::int64_t>(Trailer(35).size()));
    EXPECT_EQ(read->TrailerDigest, Sha256(Trailer(35)));
    EXPECT_EQ(Read(recordPath).find("verifier"), std::string::npos) << "the trailer itself is not kept";
    EXPECT_EQ(CarrierRecordBytes(*read), Read(recordPath));
}

TEST_F(CarrierRecordTest, RecordsThatNoWriterOfOursMakesAreRefused) {
    CarrierSnapshot good;
    good.Device = 2049;
    good.Inode = 77;
    good.Length = 10;
    good.Mode = 0444;
    good.Path = "/home/a/b";
    const std::string bytes = CarrierRecordBytes(good);
    // An earlier version's record still reads, without a fingerprint.
    ASSERT_TRUE(ParseCarrierRecord(bytes));
    EXPECT_FALSE(ParseCarrierRecord(bytes)->HasFingerprint);
    ASSERT_TRUE(ParseCarrierRecord("DORVANE CARRIER 1\n2049 77 1 292 1 5 6 0 999999999 0 0\n/x"));
    const std::string digest(64, 'a');
    const std::string fingerprinted =
        "DORVANE CARRIER 2\n2049 77 1 292 1 5 6 0 999999999 0 0 40 19 " + digest + " " + digest + "\n/x";
    ASSERT_TRUE(ParseCarrierRecord(fingerprinted));
    EXPECT_EQ(ParseCarrierRecord(fingerprinted)->TrailerDigest, std::string(32, '\xAA'));
    EXPECT_EQ(ParseCarrierRecord(fingerprinted)->OwnTailDigest, std::string(32, '\xAA'));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other first line", "DORVANE CARRIER 3\n" + bytes.substr(18)},
        {"cut in the numbers", bytes.substr(0, 25)},
        {"no path", bytes.substr(0, bytes.size() - good.Path.size())},
        {"NUL in the path", bytes + std::string(1, '\0')},
        {"negative length", "DORVANE CARRIER 1\n2049 77 -1 292 0 0 0 0 0 0 0\n/x"},
        {"mode beyond the permission bits", "DORVANE CARRIER 1\n2049 77 1 65535 0 0 0 0 0 0 0\n/x"},
        {"birth flag neither 0 nor 1", "DORVANE CARRIER 1\n2049 77 1 292 2 0 0 0 0 0 0\n/x"},
        {"nanoseconds of a whole second", "DORVANE CARRIER 1\n2049 77 1 292 0 0 0 0 1000000000 0 0\n/x"},
        {"two blanks", "DORVANE CARRIER 1\n2049  77 1 292 0 0 0 0 0 0 0\n/x"},
        {"a fingerprint without its first line",
         "DORVANE CARRIER 1\n2049 77 1 292 1 5 6 0 9 0 0 40 19 " + digest + " " + digest + "\n/x"},
        {"no fingerprint after its first line", "DORVANE CARRIER 2\n2049 77 1 292 1 5 6 0 9 0 0\n/x"},
        {"a trailer longer than what was appended",
         "DORVANE CARRIER 2\n2049 77 1 292 0 0 0 0 0 0 0 18 19 " + digest + " " + digest + "\n/x"},
        {"a trailer shorter than any",
         "DORVANE CARRIER 2\n2049 77 1 292 0 0 0 0 0 0 0 40 10 " + digest + " " + digest + "\n/x"},
        {"a trailer longer than any",
         "DORVANE CARRIER 2\n2049 77 1 292 0 0 0 0 0 0 0 99999 70000 " + digest + " " + digest + "\n/x"},
        {"an end beyond any length",
         "DORVANE CARRIER 2\n2049 77 9223372036854775807 292 0 0 0 0 0 0 0 40 19 " + digest + " " + digest +
             "\n/x"},
        {"no digest of the carrier's own end",
         "DORVANE CARRIER 2\n2049 77 1 292 0 0 0 0 0 0 0 40 19 " + digest + "\n/x"},
        {"a digest cut short",
         "DORVANE CARRIER 2\n2049 77 1 292 0 0 0 0 0 0 0 40 19 " + digest + " " + digest.substr(2) + "\n/x"},
        {"a digest in capitals", "DORVANE CARRIER 2\n2049 77 1 292 0 0 0 0 0 0 0 40 19 " + digest + " " +
                                     std::string(64, 'A') + "\n/x"},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseCarrierRecord(c.bytes)) << c.name;
}

TEST_F(CarrierRecordTest, StartUpCutsBackAndRestoresTheSameCarrierOnly) {
    const struct {
        const char* name;
        std::function<void()> after;  // what happened after the record was made
    } cases[] = {
        {"grown", [this] { Grow(); }},
        // Stopped after the carrier was made writable, before its trailer was written: its own
        // bytes as recorded are what tell it.
        {"mode and time changed only",
         [this] {
             ::chmod(carrier.c_str(), 0640);
             ::utimensat(AT_FDCWD, carrier.c_str(), nullptr, 0);
         }},
        // Stopped in its body: the trailer is in place, the body not all written.
        {"grown with a hole in the body",
         [this] {
             Grow();
             FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::ReadWrite);
             file.WriteAt(static_cast<std::int64_t>(own.size()) + 3, std::string(5, '\0'));
         }},
        {"grown and restored but the record left",
         [this] {
             Grow();
             ::chmod(carrier.c_str(), 0440);
             Stamp(carrier);
         }},
    };
    for (const auto& c : cases) {
        UnlinkFile(carrier);
        Write(carrier, own);
        ::chmod(carrier.c_str(), 0440);
        Stamp(carrier);
        Record();
        c.after();
        EXPECT_EQ(RepairInterruptedCarriers(st), 1) << c.name;
        ExpectAsBefore();
        EXPECT_TRUE(Records().empty()) << c.name;
    }
}

TEST_F(CarrierRecordTest, ACarrierReplacedOrShortenedSinceIsLeftAlone) {
    const std::string other = "another file now under the name, longer than the carrier was";
    std::string otherTrailer = Trailer(static_cast<std::int64_t>(own.size()) + 1);
    otherTrailer[3] = 'V';
    const struct {
        const char* name;
        std::function<void()> after;
        std::string expected;
    } cases[] = {
        // The new file may well get the number of the inode just freed.
        {"replaced by another file",
         [&, this] {
             UnlinkFile(carrier);
             Write(carrier, other);
         },
         other},
        {"shorter than recorded",
         [this] {
             ::chmod(carrier.c_str(), 0600);
             Write(carrier, "short");
         },
         "short"},
        {"gone", [this] { UnlinkFile(carrier); }, ""},
        // The start field (the 9th to 6th bytes from the end) as an archive appended there would
        // have it, but not the trailer written, or not after the bytes appended.
        {"another trailer of the same start",
         [&, this] {
             FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::Append);
             file.Append(std::string(Body) + otherTrailer);
         },
         own + std::string(Body) + otherTrailer},
        {"the trailer after more bytes than were appended",
         [this] {
             FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::Append);
             file.Append("more " + PartialArchive());
         },
         own + "more " + PartialArchive()},
        // No trailer of an archive appended at the recorded length: what was added is not ours.
        {"grown by another writer since",
         [this] {
             FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::Append);
             file.Append("lines the user added later");
         },
         own + "lines the user added later"},
    };
    for (const auto& c : cases) {
        if (PathExists(carrier)) UnlinkFile(carrier);
        Write(carrier, own);
        Record();
        c.after();
        EXPECT_EQ(RepairInterruptedCarriers(st), 0) << c.name;
        if (c.expected.empty()) {
            EXPECT_FALSE(PathExists(carrier)) << c.name;
        } else {
            EXPECT_EQ(Read(carrier), c.expected) << c.name;
        }
        EXPECT_TRUE(Records().empty()) << c.name;
    }
    // A symlink put in the carrier's place is never followed.
    const std::string target = Folder("files") + "/target";
    Write(target, own + "tail");
    Write(carrier, own);
    Record();
    UnlinkFile(carrier);
    ASSERT_EQ(::symlink(target.c_str(), carrier.c_str()), 0);
    EXPECT_EQ(RepairInterruptedCarriers(st), 0);
    EXPECT_EQ(Read(target), own + "tail");
    EXPECT_TRUE(Records().empty());
}

// A file of the same identity and length whose own bytes are not those recorded (changed in
// place since, or another file altogether): neither its mode nor its times are touched.
TEST_F(CarrierRecordTest, AFileOfTheCarriersLengthWithOtherBytesKeepsItsModeAndTimes) {
    Record();
    {
        ASSERT_EQ(::chmod(carrier.c_str(), 0640), 0);
        FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::ReadWrite);
        file.WriteAt(static_cast<std::int64_t>(own.size()) - 3, "new");
    }
    struct stat before {};
    ASSERT_EQ(::lstat(carrier.c_str(), &before), 0);
    EXPECT_EQ(RepairInterruptedCarriers(st), 0);
    struct stat after {};
    ASSERT_EQ(::lstat(carrier.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Read(carrier), own.substr(0, own.size() - 3) + "new");
    EXPECT_TRUE(Records().empty());
}

// An earlier version's record holds no fingerprint of what it appended: its carrier is never cut
// nor given a mode, even when it ends as that version's archive would; the record is set aside and
// told, so the user learns which file may still carry a partial archive.
TEST_F(CarrierRecordTest, AnEarlierVersionsRecordIsSetAsideAndItsCarrierLeftAsItIs) {
    const CarrierRecord record = Record();
    const std::string recordPath = PathsOf(st).TempDir + Records().at(0);
    CarrierSnapshot older = *ParseCarrierRecord(Read(recordPath));
    older.HasFingerprint = false;
    Write(recordPath, CarrierRecordBytes(older));
    ASSERT_EQ(Read(recordPath).substr(0, 18), "DORVANE CARRIER 1\n");
    Grow();
    EXPECT_EQ(RepairInterruptedCarriers(st), 0);
    EXPECT_EQ(Read(carrier), own + PartialArchive());
    struct stat info {};
    ASSERT_EQ(::lstat(carrier.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(PathExists(recordPath + ".bad"));
    ASSERT_EQ(ProcessOf(st).RecordsSetAside.size(), 1u);
    EXPECT_NE(ProcessOf(st).RecordsSetAside[0].find("HOLDS NO FINGERPRINT"), std::string::npos);
}

TEST_F(CarrierRecordTest, RemovedRecordLeavesNothingToRepairAndAFileThatIsNoCarrierIsRefused) {
    CarrierRecord record = Record();
    record.Remove();
    EXPECT_FALSE(record.Exists());
    EXPECT_TRUE(Records().empty());
    Grow();
    EXPECT_EQ(RepairInterruptedCarriers(st), 0);
    EXPECT_EQ(Read(carrier), own + PartialArchive());

    const std::string folder = Folder("files/sub");
    EXPECT_THROW(CarrierRecord::Write(PathsOf(st).TempDir, folder, 1, Trailer), RuntimeError);
    EXPECT_THROW(CarrierRecord::Write(PathsOf(st).TempDir, folder + "/missing", 1, Trailer), RuntimeError);
    EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace dorvane

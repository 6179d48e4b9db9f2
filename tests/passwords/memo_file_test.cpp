/*
 * Pins the memo file format and the file handling around it. A file holds a 15-byte version
 * header, a 4-byte digest length and the password digest. Then, for each of the 64 records, come a
 * length-prefixed enciphered password, description and account. A created file stores only 64 zero
 * lengths, while a saved file stores every field, each cut to 256 bytes. The tests read files back
 * through ReadMemoFile and check each status it sorts bad files into. They then check that
 * SaveMemoFile rotates the previous memo into the backup and that SetMemoFileAside moves a damaged
 * memo to the first free .bad name without replacing anything.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>

#include "MemoFixture.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/Paths.h"
#include "crypto/ByteCipher.h"
#include "crypto/TestBytes.h"
#include "crypto/TextEncryption.h"
#include "passwords/MemoFile.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

using testing::MemoKey;

class MemoFileTest : public testing::MemoTest {
  protected:
    // Records with a distinct text in every field of the records given, empty elsewhere.
    static MemoRecords Sample(std::initializer_list<int> used) {
        MemoRecords r;
        for (int i : used) {
            const auto at = static_cast<std::size_t>(i);
            r.MemoPasswords[at] = "pw" + std::to_string(i);
            r.MemoDescriptions[at] = "description " + std::to_string(i);
            r.MemoAccounts[at] = "account " + std::to_string(i);
        }
        return r;
    }

    // The text a stored field entry deciphers to.
    std::string Decipher(const std::string& stored, std::string_view key) {
        // Undoes the storage in reverse: first the text cipher in mode 1, then the byte
        // substitution in mode 4.
        return ByteSubDecrypt(CipherOf(st), DecryptText(CipherOf(st), stored, key, 1), key, 4);
    }

    MemoReadStatus ReadStatus(std::string_view key) { return ReadMemoFile(st, MemoPath(), key).Status; }
};

TEST_F(MemoFileTest, CreatedFileIsHeaderDigestAnd64EmptyLengths) {
    const SecretBytes key = MemoKey("Tea for 2");
    const std::string bytes = MemoCreatedBytes(st, key);

    ASSERT_EQ(bytes.substr(0, 15), "Dorvane_V07.01_");
    // The 4-byte length at offset 15 gives the digest's size n, and the digest starts at offset
    // 19.
    const std::int32_t n = Str4ToLong(bytes.substr(15, 4));
    ASSERT_GT(n, 0);
    const std::string digest = bytes.substr(19, static_cast<std::size_t>(n));
    EXPECT_EQ(digest, PasswordDigest(CipherOf(st), key, 1));
    for (char c : digest)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c)) << digest;
    // After the digest come 256 zero bytes, that is, 64 four-byte lengths of zero.
    EXPECT_EQ(bytes.substr(19 + static_cast<std::size_t>(n)), std::string(256, '\0'));
    // Frozen: every memo created under this password begins so.
    EXPECT_EQ(testing::ToHex(bytes.substr(15, 4 + static_cast<std::size_t>(n))),
              "0F0000004A3448324B354C3751345136533250");
    // The total is 15 + 4 + n + 256 bytes, with nothing after.
    EXPECT_EQ(bytes.size(), 15 + 4 + static_cast<std::size_t>(n) + 256);

    WriteMemoFile(MemoPath(), bytes);
    const MemoReadResult read = ReadMemoFile(st, MemoPath(), key);
    ASSERT_EQ(read.Status, MemoReadStatus::Ok);
    for (int i = 0; i < 64; ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(read.Records.MemoPasswords[at] + read.Records.MemoDescriptions[at] +
                      read.Records.MemoAccounts[at],
                  "");
    }
    struct stat info {};
    ASSERT_EQ(::stat(MemoPath().c_str(), &info), 0);
    // Only the owner may read or write the memo.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(MemoFileTest, SavedFileWalksPasswordDescriptionAccountPerRecord) {
    const SecretBytes key = MemoKey("walk");
    MemoRecords records = Sample({0, 5, 63});
    // An emptied field inside a used record, a password longer than 256 characters and an account
    // exactly 256 long exercise the length rules.
    records.MemoDescriptions[5].clear();
    records.MemoPasswords[63] = std::string(300, 'L');
    records.MemoAccounts[63] = std::string(256, 'E');
    const std::string bytes = MemoSavedBytes(st, key, records);

    ASSERT_EQ(bytes.substr(0, 15), "Dorvane_V07.01_");
    const std::string digest = PasswordDigest(CipherOf(st), key, 1);
    ASSERT_EQ(bytes.substr(15, 4 + digest.size()),
              LongToStr4(static_cast<std::int32_t>(digest.size())) + digest);
    std::size_t at = 19 + digest.size();
    // Records are walked in order, three fields each, so 192 lengths are read in all.
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        for (const SecretBytes* field :
             {&records.MemoPasswords[r], &records.MemoDescriptions[r], &records.MemoAccounts[r]}) {
            ASSERT_LE(at + 4, bytes.size());
            const std::int32_t length = Str4ToLong(bytes.substr(at, 4));
            at += 4;
            if (field->empty()) {
                EXPECT_EQ(length, 0) << "record " << i;
                continue;
            }
            // A stored field is whole 8-byte blocks, at least 24 bytes, and it deciphers to the
            // field's first 256 characters.
            EXPECT_EQ(length % 8, 0);
            EXPECT_GE(length, 24);
            EXPECT_EQ(Decipher(bytes.substr(at, static_cast<std::size_t>(length)), key),
                      field->substr(0, 256))
                << "record " << i;
            at += static_cast<std::size_t>(length);
        }
    }
    EXPECT_EQ(at, bytes.size());  // no trailer
}

TEST_F(MemoFileTest, SavedFileReadsBackWithLongFieldsCut) {
    const SecretBytes key = MemoKey("round trip");
    MemoRecords records = Sample({1, 2, 40});
    records.MemoPasswords[2] = std::string(300, 'x') + "tail";
    // Control and high bytes, and leading blanks in the account below, must come back unchanged.
    records.MemoDescriptions[40] = std::string("\x01\xff\x80 high and low bytes ", 22);
    records.MemoAccounts[1] = "  leading blanks are kept";
    WriteMemoFile(MemoPath(), MemoSavedBytes(st, key, records));

    const MemoReadResult read = ReadMemoFile(st, MemoPath(), key);
    ASSERT_EQ(read.Status, MemoReadStatus::Ok);
    MemoRecords expected = records;
    // Only the over-long password differs on reading: its 304 characters come back as the first
    // 256.
    expected.MemoPasswords[2] = std::string(256, 'x');
    EXPECT_EQ(read.Records.MemoPasswords, expected.MemoPasswords);
    EXPECT_EQ(read.Records.MemoDescriptions, expected.MemoDescriptions);
    EXPECT_EQ(read.Records.MemoAccounts, expected.MemoAccounts);

    // A key one letter off is stopped at the digest.
    EXPECT_EQ(ReadStatus(MemoKey("round trap")), MemoReadStatus::WrongPassword);
}

TEST_F(MemoFileTest, SaveKeepsThePreviousMemoAsBackupByteForByte) {
    const SecretBytes key = MemoKey("backup");
    const std::string earlierBackup = "a backup of long ago";
    Write(BackupPath(), earlierBackup);

    // No memo yet: nothing becomes the backup, the old one stays.
    const std::string first = MemoSavedBytes(st, key, Sample({0}));
    SaveMemoFile(MemoPath(), BackupPath(), first);
    EXPECT_EQ(Read(MemoPath()), first);
    EXPECT_EQ(Read(BackupPath()), earlierBackup);

    const std::string second = MemoSavedBytes(st, key, Sample({0, 1}));
    // A memo now exists, so each save moves the memo it replaces into the backup unchanged.
    SaveMemoFile(MemoPath(), BackupPath(), second);
    EXPECT_EQ(Read(MemoPath()), second);
    EXPECT_EQ(Read(BackupPath()), first);

    const std::string third = MemoSavedBytes(st, key, Sample({2}));
    SaveMemoFile(MemoPath(), BackupPath(), third);
    EXPECT_EQ(Read(MemoPath()), third);
    EXPECT_EQ(Read(BackupPath()), second);
    // Nothing else is left beside them.
    EXPECT_EQ(NamesIn(PathsOf(st).WinDir), (std::vector<std::string>{"Dorvane.mbk", "Dorvane.mem", "tmp"}));
}

TEST_F(MemoFileTest, FailedSaveLeavesMemoAndBackupAsTheyWere) {
    const SecretBytes key = MemoKey("fails");
    const std::string saved = MemoSavedBytes(st, key, Sample({0}));
    SaveMemoFile(MemoPath(), BackupPath(), saved);
    Write(BackupPath(), "older");
    // A backup that cannot be replaced (a folder in its place) stops the save before the memo changes.
    UnlinkFile(BackupPath());
    Folder("home/Dorvane.mbk");
    // The throw comes before the memo is written, so the earlier save still reads back and no work
    // file stays behind.
    EXPECT_THROW(SaveMemoFile(MemoPath(), BackupPath(), MemoSavedBytes(st, key, Sample({1}))), RuntimeError);
    EXPECT_EQ(Read(MemoPath()), saved);
    EXPECT_TRUE(IsDirectory(BackupPath()));
    EXPECT_EQ(NamesIn(PathsOf(st).WinDir), (std::vector<std::string>{"Dorvane.mbk", "Dorvane.mem", "tmp"}));
}

TEST_F(MemoFileTest, ReadSortsHeaderAndDigestFailures) {
    const SecretBytes key = MemoKey("checks");
    const std::string digest = PasswordDigest(CipherOf(st), key, 1);
    const std::string good = MemoSavedBytes(st, key, Sample({0, 3}));
    // A header of V07.00 reads normally, while V08.00 is refused apart from a foreign header. A
    // digest length that is all FF, past the end or cut short counts as damage.
    const struct {
        const char* name;
        std::string bytes;
        MemoReadStatus status;
    } cases[] = {
        {"older header", "Dorvane_V07.00_" + good.substr(15), MemoReadStatus::Ok},
        {"foreign header", "Someone_V07.01_" + good.substr(15), MemoReadStatus::UnknownHeader},
        {"short header", "Dorvane_V0", MemoReadStatus::UnknownHeader},
        {"newer header", "Dorvane_V08.00_" + good.substr(15), MemoReadStatus::NewerVersion},
        {"header only", "Dorvane_V07.01_", MemoReadStatus::EmptyDigest},
        {"zero digest length", "Dorvane_V07.01_" + LongToStr4(0) + "anything", MemoReadStatus::EmptyDigest},
        {"other digest",
         "Dorvane_V07.01_" + LongToStr4(static_cast<std::int32_t>(digest.size())) +
             std::string(digest.size(), 'A') + std::string(256, '\0'),
         MemoReadStatus::WrongPassword},
        {"digest length FF FF FF FF", "Dorvane_V07.01_\xff\xff\xff\xff" + good.substr(19),
         MemoReadStatus::Damaged},
        {"digest length beyond the file", "Dorvane_V07.01_" + LongToStr4(1 << 30) + digest,
         MemoReadStatus::Damaged},
        {"digest length cut short", "Dorvane_V07.01_\x05\x00", MemoReadStatus::Damaged},
    };
    for (const auto& c : cases) {
        Write(MemoPath(), c.bytes);
        EXPECT_EQ(ReadStatus(key), c.status) << c.name;
        EXPECT_EQ(Read(MemoPath()), c.bytes) << c.name;  // the reader never changes the file
    }
}

TEST_F(MemoFileTest, DamagedRecordsAreReportedNotRead) {
    const SecretBytes key = MemoKey("records");
    // head holds the header, the digest length and the digest, and ends where the records begin.
    const std::string head =
        MemoCreatedBytes(st, key).substr(0, 19 + PasswordDigest(CipherOf(st), key, 1).size());
    const std::string good = MemoSavedBytes(st, key, Sample({0}));
    // field0 is the first stored field of a saved file, without its length.
    const std::string field0 =
        good.substr(head.size() + 4, static_cast<std::size_t>(Str4ToLong(good.substr(head.size(), 4))));
    // A file in the created form may stop at a length boundary. Stopping inside a length or a
    // field, stopping after a stored field, or a field length that is not a multiple of 8, is
    // under 24, runs past the end or names blocks that fail to decipher all count as damage. Bytes
    // after the last record are ignored.
    const struct {
        const char* name;
        std::string bytes;
        MemoReadStatus status;
    } cases[] = {
        {"created form", head + std::string(256, '\0'), MemoReadStatus::Ok},
        {"created form cut at a length", head + std::string(100, '\0'), MemoReadStatus::Ok},
        {"cut inside a length", head + std::string(6, '\0'), MemoReadStatus::Damaged},
        {"cut inside a field", good.substr(0, head.size() + 4 + field0.size() / 2), MemoReadStatus::Damaged},
        {"cut after a stored field", good.substr(0, head.size() + 4 + field0.size()),
         MemoReadStatus::Damaged},
        {"negative length", head + "\xff\xff\xff\xff" + field0, MemoReadStatus::Damaged},
        {"length not whole blocks", head + LongToStr4(static_cast<std::int32_t>(field0.size()) - 3) + field0,
         MemoReadStatus::Damaged},
        {"length below the shortest field", head + LongToStr4(16) + field0.substr(0, 16),
         MemoReadStatus::Damaged},
        {"length beyond the file", head + LongToStr4(1 << 30) + field0, MemoReadStatus::Damaged},
        {"blocks that do not decipher", head + LongToStr4(24) + std::string(24, 'Z') + std::string(764, '\0'),
         MemoReadStatus::Damaged},
        {"trailing bytes after the records", good + "tail", MemoReadStatus::Ok},
    };
    for (const auto& c : cases) {
        Write(MemoPath(), c.bytes);
        const MemoReadResult read = ReadMemoFile(st, MemoPath(), key);
        EXPECT_EQ(read.Status, c.status) << c.name;
        if (read.Status != MemoReadStatus::Ok) {
            // A damaged read hands back no partial records.
            EXPECT_EQ(read.Records.MemoPasswords[0], "") << c.name;
        }
        EXPECT_EQ(Read(MemoPath()), c.bytes) << c.name;
    }
}

TEST_F(MemoFileTest, MissingOrUnreadableFileIsReportedWithItsError) {
    // No file at all is also Unreadable.
    EXPECT_EQ(ReadMemoFile(st, MemoPath(), MemoKey("x")).Status, MemoReadStatus::Unreadable);
    Folder("home/Dorvane.mem");
    const MemoReadResult read = ReadMemoFile(st, MemoPath(), MemoKey("x"));
    EXPECT_EQ(read.Status, MemoReadStatus::Unreadable);
    // The system's error number travels with the status.
    EXPECT_NE(read.ErrorNumber, 0);
}

TEST_F(MemoFileTest, DamagedMemoIsSetAsideUnderTheFirstFreeNameAndNothingIsReplaced) {
    const struct {
        const char* name;
        std::vector<std::string> taken;  // names beside the memo before, each holding its own name
        std::string aside;
    } cases[] = {
        {"none taken", {}, "Dorvane.mem.bad"},
        {"bad taken", {"Dorvane.mem.bad"}, "Dorvane.mem.bad1"},
        {"bad and bad1 taken", {"Dorvane.mem.bad", "Dorvane.mem.bad1"}, "Dorvane.mem.bad2"},
        {"a gap is filled", {"Dorvane.mem.bad", "Dorvane.mem.bad2"}, "Dorvane.mem.bad1"},
    };
    for (const auto& c : cases) {
        // Only regular files are removed, so the names taken in each case are exactly those
        // listed.
        for (const auto& entry : ListDirectory(PathsOf(st).WinDir))
            if (entry.isRegular) UnlinkFile(InWinDir(entry.name));
        for (const std::string& name : c.taken) Write(InWinDir(name), name);
        Write(MemoPath(), "the damaged memo");
        // In the gap case .bad and .bad2 exist, so the search stops at the first free name, .bad1.
        EXPECT_EQ(SetMemoFileAside(MemoPath()), InWinDir(c.aside)) << c.name;
        EXPECT_FALSE(PathExists(MemoPath())) << c.name;
        EXPECT_EQ(Read(InWinDir(c.aside)), "the damaged memo") << c.name;
        for (const std::string& name : c.taken) EXPECT_EQ(Read(InWinDir(name)), name) << c.name;
    }

    // A name that is a dangling link or a folder counts as taken too.
    ASSERT_EQ(::symlink("nowhere", InWinDir("Dorvane.mem.bad3").c_str()), 0);
    Folder("home/Dorvane.mem.bad4");
    Write(MemoPath(), "again");
    // After the last case .bad, .bad1 and .bad2 exist, and the link and the folder take .bad3 and
    // .bad4, so .bad5 is next.
    EXPECT_EQ(SetMemoFileAside(MemoPath()), InWinDir("Dorvane.mem.bad5"));
    EXPECT_TRUE(IsSymlink(InWinDir("Dorvane.mem.bad3")));
    EXPECT_TRUE(IsDirectory(InWinDir("Dorvane.mem.bad4")));
}

TEST_F(MemoFileTest, MemoThatCannotBeSetAsideStaysWhereItIs) {
    // A memo name at the file system's length limit leaves no room for the suffix.
    const std::string memo = InWinDir(std::string(252, 'm'));
    Write(memo, "the damaged memo");
    try {
        SetMemoFileAside(memo);
        ADD_FAILURE() << "set aside under an impossible name";
    } catch (const RuntimeError& e) {
        // The failure is the bad-file-name error, and the memo is neither moved nor copied under
        // any .bad name.
        EXPECT_EQ(e.Number(), ErrBadFileName);
    }
    EXPECT_EQ(Read(memo), "the damaged memo");
    for (const std::string& name : NamesIn(PathsOf(st).WinDir))
        EXPECT_EQ(name.find(".bad"), std::string::npos) << name;
}

}  // namespace
}  // namespace dorvane

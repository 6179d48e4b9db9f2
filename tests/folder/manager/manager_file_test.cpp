/*
 * Tests the stored form of the password manager file and how ReadManagerFile judges it. A
 * current-form file is a 15-byte header, a 4-byte length and the password digest, then eight rows,
 * each either a single zero length or three length-prefixed fields. TakeApart splits such bytes
 * along those lengths so tests can check each field, and OlderForm builds the header-less older
 * form by hand. The tests cover new and saved files, the older form, password and version
 * outcomes, damaged input and empty fields, and they check that reading never changes the file.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ManagerFixture.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "crypto/ByteCipher.h"
#include "crypto/Scramble.h"
#include "crypto/TextEncryption.h"

namespace dorvane {
namespace {

using testing::ManagerTest;

// The fields of a current-form file taken apart by their lengths: the digest, then per row
// either nothing (empty) or three stored fields.
struct Layout {
    // The first 15 bytes, compared whole with the expected header text.
    std::string header;
    std::string digest;
    // One entry per row, eight in all: empty for an unused row, otherwise the three stored fields
    // in file order.
    std::vector<std::vector<std::string>> rows;
    // Offset just past row 7; a test compares it with the file size to prove no bytes follow the
    // last row.
    std::size_t end = 0;
};

// Walks the bytes in file order with one running offset, reading each 4-byte length through
// Str4ToLong before the bytes it counts. Only the tests' own well-formed files are passed in, so
// no length is checked against the size.
Layout TakeApart(const std::string& bytes) {
    Layout out;
    out.header = bytes.substr(0, 15);
    std::size_t at = 15;
    auto length = [&] {
        const std::int32_t n = Str4ToLong(std::string_view(bytes).substr(at, 4));
        at += 4;
        return static_cast<std::size_t>(n);
    };
    const std::size_t n = length();
    out.digest = bytes.substr(at, n);
    at += n;
    // Exactly eight rows are read, whatever the bytes hold after them.
    for (int row = 0; row < 8; ++row) {
        std::vector<std::string> fields;
        std::size_t l = length();
        // A zero first length is the whole row; a non-zero one means two more lengths follow, even
        // when a later field is empty.
        if (l != 0) {
            for (int f = 0; f < 3; ++f) {
                // The first field's length was already read above to tell an empty row from a used
                // one, so only fields 1 and 2 read a new length. For lengths 32, 16, 0 the row
                // gets fields of 32, 16 and 0 bytes.
                if (f > 0) l = length();
                fields.push_back(bytes.substr(at, l));
                at += l;
            }
        }
        out.rows.push_back(fields);
    }
    out.end = at;
    return out;
}

// An older-form file: the triple-scrambled global password, then the rows with each field added
// to the password and scrambled twice.
std::string OlderForm(const State& st, const std::string& global, const ManagerSlots& slots) {
    // No header is written: the file begins directly with the verifier's length, which is what
    // lets a reader tell this form from the current one.
    const CipherState& c = CipherOf(st);
    // Three nested passes of ScrambleText with 3 over the global password make the verifier.
    const std::string verifier = ScrambleText(c, ScrambleText(c, ScrambleText(c, global, 3), 3), 3);
    std::string out = LongToStr4(static_cast<std::int32_t>(verifier.size())) + verifier;
    for (std::size_t i = 0; i < ManagerSlots::Count; ++i) {
        // An empty base name marks the row unused, written as a single zero length like the
        // current form's empty row.
        if (slots.ManagerFileBases[i].empty()) {
            out += LongToStr4(0);
            continue;
        }
        // Fields go in the same order as the current form: base name, password, folder name.
        for (const std::string_view field :
             {std::string_view(slots.ManagerFileBases[i]), slots.ManagerPasswords[i].view(),
              std::string_view(slots.ManagerFolderNames[i])}) {
            // Each field is first byte-added under the global password, then scrambled twice.
            const std::string e = ScrambleText(c, ScrambleText(c, ByteAddEncrypt(c, field, global, 3), 3), 3);
            out += LongToStr4(static_cast<std::int32_t>(e.size())) + e;
        }
    }
    return out;
}

// A fresh file holds no rows, so after the digest come 32 zero bytes: eight rows, each a 4-byte
// zero length.
TEST_F(ManagerTest, NewFileIsHeaderDigestAndEightEmptyRows) {
    const std::string bytes = ManagerCreatedBytes(st, "global pw");
    const std::string digest = PasswordDigest(CipherOf(st), "global pw", 2);
    ASSERT_FALSE(digest.empty());
    EXPECT_EQ(bytes, "Dorvane_V07.01_" + LongToStr4(static_cast<std::int32_t>(digest.size())) + digest +
                         std::string(32, '\0'));
    // 51 is 15 header bytes, 4 for the digest length and 32 for the empty rows.
    EXPECT_EQ(bytes.size(), 51 + digest.size());

    Write(ManagerPath(), bytes);
    const ManagerReadResult read = ReadManagerFile(st, ManagerPath(), "global pw");
    EXPECT_EQ(read.Status, ManagerReadStatus::Ok);
    ExpectSameRows(read.Slots, ManagerSlots{});
}

TEST_F(ManagerTest, UsedRowsAreStoredInWholeBlocksAndReadBack) {
    ManagerSlots slots = Rows({{0, "first pw", "Letters"},
                               {3, "x", "A name of some length, with blanks"},
                               {7, std::string(32, '~'), "Last"}});
    // An empty folder name is stored as its length alone.
    slots.ManagerFolderNames[3].clear();
    const std::string bytes = ManagerSavedBytes(st, "G", slots);

    const Layout layout = TakeApart(bytes);
    EXPECT_EQ(layout.header, "Dorvane_V07.01_");
    EXPECT_EQ(layout.digest, PasswordDigest(CipherOf(st), "G", 2));
    // The parse ends exactly at the file's end, so unused rows add only their 4-byte length.
    EXPECT_EQ(layout.end, bytes.size());
    for (const int row : {1, 2, 4, 5, 6})
        EXPECT_TRUE(layout.rows[static_cast<std::size_t>(row)].empty()) << row;
    for (const int row : {0, 3, 7}) {
        const auto& fields = layout.rows[static_cast<std::size_t>(row)];
        ASSERT_EQ(fields.size(), 3u) << row;
        for (std::size_t f = 0; f < 3; ++f) {
            if (row == 3 && f == 2) {
                EXPECT_TRUE(fields[f].empty());
                continue;
            }
            EXPECT_FALSE(fields[f].empty()) << row << "/" << f;
            // Every non-empty stored field is a whole number of 16-byte blocks, whatever the
            // length of its plain text.
            EXPECT_EQ(fields[f].size() % 16, 0u) << row << "/" << f;
        }
    }
    // The base name's stored bytes are the field cipher of the text, nothing else.
    EXPECT_EQ(layout.rows[0][0],
              EncryptText(CipherOf(st), ByteAddEncrypt(CipherOf(st), BaseOf("first pw"), "G", 3), "G", 2));

    Write(ManagerPath(), bytes);
    const ManagerReadResult read = ReadManagerFile(st, ManagerPath(), "G");
    ASSERT_EQ(read.Status, ManagerReadStatus::Ok);
    // Reading back under the same password returns exactly the rows written, including row 3's
    // empty name.
    ExpectSameRows(read.Slots, slots);
}

// An older-form file is accepted under its own verifier, and the distinct status tells the caller
// which form was found.
TEST_F(ManagerTest, OlderFormIsReadUnderItsScrambledVerifier) {
    const ManagerSlots slots = Rows({{1, "older", "Kept"}, {6, "other one", "Second"}});
    Write(ManagerPath(), OlderForm(st, "legacy G", slots));

    const ManagerReadResult read = ReadManagerFile(st, ManagerPath(), "legacy G");
    ASSERT_EQ(read.Status, ManagerReadStatus::OkOlderForm);
    ExpectSameRows(read.Slots, slots);
    // A password differing only in letter case is rejected, so the verifier match is
    // case-sensitive.
    EXPECT_EQ(ReadManagerFile(st, ManagerPath(), "legacy g").Status, ManagerReadStatus::WrongPassword);
}

TEST_F(ManagerTest, DigestAndPasswordOutcomes) {
    const std::string good = ManagerSavedBytes(st, "G", Rows({{2, "pw", "Name"}}));
    struct Case {
        const char* what;
        std::string bytes;
        std::string global;
        ManagerReadStatus expected;
    };
    const std::vector<Case> cases = {
        {"right password", good, "G", ManagerReadStatus::Ok},
        {"wrong password", good, "H", ManagerReadStatus::WrongPassword},
        {"digest length 0", "Dorvane_V07.01_" + LongToStr4(0), "G", ManagerReadStatus::EmptyDigest},
        {"newer version", "Dorvane_V99.01_" + good.substr(15), "G", ManagerReadStatus::NewerVersion},
        // A known prefix with an unknown older version is the older form, which this is not.
        {"unknown old header", "Dorvane_V03.00_" + good.substr(15), "G", ManagerReadStatus::Damaged},
    };
    for (const Case& c : cases) {
        Write(ManagerPath(), c.bytes);
        EXPECT_EQ(ReadManagerFile(st, ManagerPath(), c.global).Status, c.expected) << c.what;
        // Whatever the outcome, reading leaves the file's bytes exactly as written.
        EXPECT_EQ(Read(ManagerPath()), c.bytes) << c.what;
    }
    // A path with no file yields Unreadable rather than Damaged.
    EXPECT_EQ(ReadManagerFile(st, InWinDir("missing.pwa"), "G").Status, ManagerReadStatus::Unreadable);
}

TEST_F(ManagerTest, DamagedFilesAreReportedAndLeftAsTheyWere) {
    const ManagerSlots slots = Rows({{0, "pw one", "First"}, {5, "pw two", "Second"}});
    const std::string good = ManagerSavedBytes(st, "G", slots);
    const Layout layout = TakeApart(good);
    // Rows begin after 15 header bytes, 4 for the digest length and the digest itself; a 32-byte
    // digest puts them at 51.
    const std::size_t rowsStart = 19 + layout.digest.size();
    // Offset of row 0's password length: after the base name's length and bytes.
    const std::size_t secondLength = rowsStart + 4 + layout.rows[0][0].size();

    // Copies the good bytes and overwrites one 4-byte length in place, so only that length is
    // wrong.
    auto withLength = [&](std::size_t at, std::int32_t value) {
        std::string b = good;
        b.replace(at, 4, LongToStr4(value));
        return b;
    };
    // Another global password's field in row 0's place: deciphers to nothing of ours.
    const std::string otherBase = EncipherManagerField(CipherOf(st), "(abcdefgh)", "other");
    // Row 0's base-name bytes are swapped for same-sized bytes enciphered under another password,
    // so every length still fits and only the content is foreign.
    std::string foreignField = good;
    foreignField.replace(rowsStart + 4, layout.rows[0][0].size(),
                         otherBase.substr(0, layout.rows[0][0].size()));
    // A field that deciphers to a name no folder password gives.
    ManagerSlots badBase = slots;
    // A path-like text is stored as the base name: the file is well formed but the name could not
    // come from a folder password.
    badBase.ManagerFileBases[0] = "../../etc";

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"cut in the header", good.substr(0, 10)},
        {"cut in the digest length", good.substr(0, 17)},
        {"cut in the digest", good.substr(0, 19 + layout.digest.size() / 2)},
        {"cut in a field length", good.substr(0, secondLength + 2)},
        {"cut in a field", good.substr(0, secondLength + 4 + 5)},
        {"cut before the last row", good.substr(0, good.size() - 4)},
        {"digest length -1", withLength(15, -1)},
        {"digest length 2^31-1", withLength(15, INT_MAX)},
        {"field length -1", withLength(secondLength, -1)},
        {"field length 2^31-1", withLength(secondLength, INT_MAX)},
        {"field length not a whole block", withLength(secondLength, 5)},
        {"field of another password", foreignField},
        {"base name of no folder password", ManagerSavedBytes(st, "G", badBase)},
    };
    for (const Case& c : cases) {
        Write(ManagerPath(), c.bytes);
        ManagerReadResult read;
        // Even lengths of -1 or INT_MAX must be turned into a status, never an exception or an
        // out-of-range read.
        ASSERT_NO_THROW(read = ReadManagerFile(st, ManagerPath(), "G")) << c.what;
        EXPECT_EQ(read.Status, ManagerReadStatus::Damaged) << c.what;
        // A damaged file yields no rows at all, not the rows read before the damage.
        ExpectSameRows(read.Slots, ManagerSlots{});
        EXPECT_EQ(Read(ManagerPath()), c.bytes) << c.what;
    }
}

TEST_F(ManagerTest, OlderFormBytesThatLookLikeANewerHeaderAreNoVersion) {
    // An older-form file starts with a length; its verifier bytes can hold digits where a header
    // holds its version (characters 10-11 and 13-14).
    std::string verifier = "abcde99x99yyyyyy";
    // A 16-byte verifier after its 4-byte length, then eight empty rows, exactly as the older form
    // is laid out.
    const std::string bytes =
        LongToStr4(static_cast<std::int32_t>(verifier.size())) + verifier + std::string(32, '\0');
    // The first 15 bytes alone parse as a version above 701, so a reader going by header shape
    // only would call this a newer file.
    ASSERT_GT(FileHeaderVersion(bytes.substr(0, 15)), 701.0);
    Write(ManagerPath(), bytes);

    ManagerReadResult read;
    ASSERT_NO_THROW(read = ReadManagerFile(st, ManagerPath(), "G"));
    // The result is WrongPassword, not NewerVersion: the bytes are judged as an older-form file
    // whose verifier does not match.
    EXPECT_EQ(read.Status, ManagerReadStatus::WrongPassword);
    EXPECT_EQ(Read(ManagerPath()), bytes);
}

TEST_F(ManagerTest, EmptySecondAndThirdFieldsReadAsEmptyTexts) {
    const std::string base = EncipherManagerField(CipherOf(st), BaseOf("pw"), "G");
    std::string bytes = ManagerCreatedBytes(st, "G");
    // The last 32 bytes of a fresh file are the eight empty rows, so this is where row 0 begins.
    const std::size_t rowsStart = bytes.size() - 32;
    // Row 0 gets a real base name and two zero-length fields; the 28 zero bytes are the seven
    // empty rows after it.
    bytes = bytes.substr(0, rowsStart) + LongToStr4(static_cast<std::int32_t>(base.size())) + base +
            LongToStr4(0) + LongToStr4(0) + std::string(28, '\0');
    Write(ManagerPath(), bytes);

    const ManagerReadResult read = ReadManagerFile(st, ManagerPath(), "G");
    ASSERT_EQ(read.Status, ManagerReadStatus::Ok);
    EXPECT_EQ(read.Slots.ManagerFileBases[0], BaseOf("pw"));
    EXPECT_TRUE(read.Slots.ManagerPasswords[0].empty());
    // Zero-length password and name fields read back as empty texts, and the row still counts as
    // used.
    EXPECT_TRUE(read.Slots.ManagerFolderNames[0].empty());
}

}  // namespace
}  // namespace dorvane

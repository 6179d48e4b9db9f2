/*
 * Tests CleanUpCarrier, which takes an archive back off a carrier file and leaves the carrier with
 * its own bytes, mode and times. The fixture's CleanUp helper aims the dialog's work folder at the
 * archive folder and names the file before each call. The cases cover both standards, a carrier
 * smaller than a Strong trailer, and files that must be left byte for byte as they were.
 */
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "fileenc/CarrierCleanUp.h"

namespace dorvane {
namespace {

using testing::RandomBytes;

class CarrierCleanUpTest : public testing::ArchiveTest {
  protected:
    CleanUpResult CleanUp(const std::string& name) {
        const std::string workFolder = DialogOf(st).WorkFolder;
        DialogOf(st).WorkFolder = arch + "/";
        ListsOf(st).DecodedFileName = name;
        const CleanUpResult result = CleanUpCarrier(st, ui);
        // The saved work folder is put back so later steps in the same test see the fixture's
        // value again.
        DialogOf(st).WorkFolder = workFolder;
        return result;
    }
};

TEST_F(CarrierCleanUpTest, CarrierGetsBackItsBytesModeAndTimesInBothStandards) {
    Input("secret", RandomBytes(40000, 1));
    Select({"secret"});
    for (int standard : {1, 2}) {
        // Lengths run from an empty carrier to one longer than the 40000-byte secret.
        for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{32000}, std::size_t{50001}}) {
            const std::string name = "c" + std::to_string(standard) + "-" + std::to_string(length);
            const std::string path = arch + "/" + name;
            const std::string own = RandomBytes(length, length + 3);
            Write(path, own);
            ::chmod(path.c_str(), 0444);
            SetTimes(path, 1000000000, 1100000000);
            ASSERT_EQ(Encode(true, standard, name), ArchiveWriteResult::Written) << ui.infoBoxes.back();
            ASSERT_GT(FileLength(path), static_cast<std::int64_t>(length));

            EXPECT_EQ(CleanUp(name), CleanUpResult::CleanedUp) << name;
            const struct stat info = Stat(path);  // before reading moves the access time
            EXPECT_EQ(info.st_mode & 07777, 0444u) << name;
            EXPECT_EQ(info.st_mtim.tv_sec, 1100000000) << name;
            EXPECT_EQ(info.st_atim.tv_sec, 1000000000) << name;
            EXPECT_EQ(Read(path), own) << name;
        }
    }
    // Four lengths times two standards make eight carriers, so any ninth name would be a leftover
    // copy.
    EXPECT_EQ(NamesIn(arch).size(), 8u) << "no copy is left beside the carriers";
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(CarrierCleanUpTest, NormalCarrierShorterThanTheStrongTrailerIsCleanedToo) {
    // A Strong verifier longer than the whole Normal carrier file.
    SetKeys(KeysOf(st).NormalKey, KeysOf(st).StrongKey, KeysOf(st).NormalVerifier, RandomBytes(250, 4));
    Input("e", "");
    Select({"e"});
    Write(arch + "/small", "own");
    ASSERT_EQ(Encode(true, 1, "small"), ArchiveWriteResult::Written);
    // This checks the premise: the whole file is under the 250-byte verifier plus 11 bytes.
    ASSERT_LT(FileLength(arch + "/small"), 250 + 11);
    EXPECT_EQ(CleanUp("small"), CleanUpResult::CleanedUp);
    EXPECT_EQ(Read(arch + "/small"), "own");
}

TEST_F(CarrierCleanUpTest, LeavesEverythingButAMatchingCarrierAlone) {
    Input("f", "content");
    Select({"f"});
    // With false, Encode writes a regular archive with no carrier, which must come back
    // NotACarrier and unchanged.
    ASSERT_EQ(Encode(false, 2, "regular"), ArchiveWriteResult::Written);
    const std::string regular = Read(arch + "/regular.drx");
    EXPECT_EQ(CleanUp("regular.drx"), CleanUpResult::NotACarrier);
    EXPECT_EQ(Read(arch + "/regular.drx"), regular);

    // A carrier trailer whose start lies past the body, or before the file.
    for (std::int32_t start : {0, -5, 1000000}) {
        const std::string name = "bad" + std::to_string(start);
        const std::string bytes =
            RandomBytes(5000, 2) + testing::Trailer(1, KeysOf(st).StrongVerifier, start, "xxxxx");
        Write(arch + "/" + name, bytes);
        EXPECT_EQ(CleanUp(name), CleanUpResult::NotACarrier) << start;
        EXPECT_EQ(Read(arch + "/" + name), bytes) << start;
    }

    Write(arch + "/other", "own");
    ASSERT_EQ(Encode(true, 2, "other"), ArchiveWriteResult::Written);
    const std::string carrier = Read(arch + "/other");
    // New keys mean the stored verifier no longer matches, so even a real carrier is refused and
    // left as it was.
    SetKeys("k", "k2", "\x01v", "\x02w");
    EXPECT_EQ(CleanUp("other"), CleanUpResult::NotACarrier);
    EXPECT_EQ(Read(arch + "/other"), carrier);
    // A name with no file yields Failed, not NotACarrier.
    EXPECT_EQ(CleanUp("missing"), CleanUpResult::Failed);
}

}  // namespace
}  // namespace dorvane

/*
 * Tests DecodeArchive through the ArchiveTest helpers. Some tests encode real inputs with the
 * writers and check that decoding restores bytes, modes and times; others build archives with
 * Craft from plain streams, so a damaged field, an odd start or a foreign trailer can be placed
 * exactly. Stream and StreamFields build a one-member stream where each field can be overridden,
 * with -1000 meaning the value taken from the data. Tests check the outcome, the boxes and beeps
 * recorded by ui, the questions recorded by aui, and that a failed decode leaves nothing in out or
 * the temp folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "crypto/Lzw.h"
#include "fileenc/ArchiveProbe.h"
#include "platform/FileSystem.h"
#include "support/FileSizeLimit.h"

namespace dorvane {
namespace {

using testing::MemberRecord;
using testing::RandomBytes;
using testing::ReferenceBody;
using testing::StreamHeader;
using testing::TextBytes;
using testing::Trailer;

// Boxes are recorded as caption, a bar, then the message.
const std::string WrongFormatBox = "File Decoding|Error: wrong file format !";

class ArchiveDecoderTest : public testing::ArchiveTest {
  protected:
    // Input files by name: contents, read-only, modification time.
    struct Source {
        std::string content;
        bool readOnly;
        std::int64_t mtime;
    };

    // The map is walked in name order, so the selection is in sorted order too.
    void Inputs(const std::map<std::string, Source>& files) {
        std::vector<std::string> names;
        for (const auto& [name, file] : files) {
            Input(name, file.content, file.readOnly, file.mtime);
            names.push_back(name);
        }
        Select(names);
    }

    // The mode is masked to its permission bits and must be exactly 0400 or 0600, and both times
    // must match those Input set.
    void ExpectRestored(const std::map<std::string, Source>& files, const std::string& folder) {
        for (const auto& [name, file] : files) {
            const std::string path = folder + "/" + name;
            ASSERT_TRUE(IsRegularFile(path)) << path;
            const struct stat info = Stat(path);  // before reading moves the access time
            EXPECT_TRUE(testing::SameBytes(Read(path), file.content)) << path;
            EXPECT_EQ(info.st_mode & 07777, file.readOnly ? 0400u : 0600u) << path;
            EXPECT_EQ(info.st_mtim.tv_sec, file.mtime) << path;
            EXPECT_EQ(info.st_atim.tv_sec, file.mtime - 1000) << path;
        }
    }

    // An archive file written straight from a plain stream (the writers never make damaged ones).
    void Craft(const std::string& name, const std::string& stream, std::int32_t start = 1, int count = 1) {
        // Body and trailer use the Normal key and verifier, so the file reads as a Normal archive;
        // start and count go into the trailer unchanged.
        Write(arch + "/" + name, ReferenceBody(stream, KeysOf(st).NormalKey) +
                                     Trailer(count, KeysOf(st).NormalVerifier, start, "DORVA"));
    }

    // No member file, no work file: nothing of a stopped decode is left behind.
    void ExpectNothingLeft() {
        // Both folders must be empty afterwards, not merely free of the member's name.
        EXPECT_TRUE(ListDirectory(out).empty());
        EXPECT_TRUE(ListDirectory(PathsOf(st).TempDir).empty());
    }
};

TEST_F(ArchiveDecoderTest, RoundTripsInBothStandardsAndBothKinds) {
    // Sizes cover empty, exactly one 16000-byte chunk, one byte over, several chunks, and a name
    // whose bytes must come back unchanged.
    const std::map<std::string, Source> files = {
        {"empty", {"", false, 1000000001}},
        {"exact.bin", {RandomBytes(16000, 1), true, 1000000002}},
        {"one more.bin", {RandomBytes(16001, 2), false, 1000000003}},
        {"text.txt", {TextBytes(70000, 3), true, 1234567890}},
        {"\xC3\xA9t\xC3\xA9 Caps", {"bytes of the name kept", false, 1000000004}},
    };
    Inputs(files);
    int round = 0;
    for (bool carrier : {false, true}) {
        for (int standard : {1, 2}) {
            // Rounds 1 and 2 are regular archives in standards 1 and 2, rounds 3 and 4 carriers; a
            // carrier archive goes into an existing file, here of 3000 or 4000 random bytes.
            const std::string name = "a" + std::to_string(++round) + (carrier ? ".jpg" : ".drx");
            if (carrier) Write(arch + "/" + name, RandomBytes(1000 * round, 50));
            ASSERT_EQ(Encode(carrier, standard, name), ArchiveWriteResult::Written);
            // A fresh folder per round, so no earlier restore triggers an overwrite question.
            const std::string target = Folder("out" + std::to_string(round));
            EXPECT_EQ(Decode(name, target), DecodeOutcome::Decoded) << name;
            ExpectRestored(files, target);
            EXPECT_EQ(DialogOf(st).ArchiveKind, carrier ? ArchiveType::Carrier : ArchiveType::Regular)
                << name;
            EXPECT_EQ(ListsOf(st).SelectedFileCount, 5) << name;
        }
    }
    // The message after << is evaluated only when the check fails, that is when a box exists to
    // print.
    EXPECT_TRUE(ui.infoBoxes.empty()) << ui.infoBoxes.front();
    EXPECT_TRUE(aui.questions.empty());
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_TRUE(ListDirectory(PathsOf(st).TempDir).empty());
}

TEST_F(ArchiveDecoderTest, NameWithBlanksBesideItsTrimmedTwinArchivesTheSelectedFile) {
    // "x " and "x" are two files: selecting "x " archives "x "'s bytes, stored under "x".
    Input("x ", "the selected file");
    Input("x", "its neighbour");
    Select({"x "});
    ASSERT_EQ(Encode(false, 2, "pair"), ArchiveWriteResult::Written);
    EXPECT_EQ(Decode("pair.drx"), DecodeOutcome::Decoded);
    EXPECT_EQ(Read(out + "/x"), "the selected file");
    EXPECT_EQ(Read(in + "/x"), "its neighbour");
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveDecoderTest, ManySmallFilesAndALargeOneRoundTrip) {
    std::map<std::string, Source> files;
    for (int i = 0; i < 300; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        // Sizes run from 0 to 2999, e.g. file 100 has 3700 % 3000 = 700 bytes; every seventh file
        // is read-only.
        files[name] = {RandomBytes(static_cast<std::size_t>(i * 37 % 3000), i), i % 7 == 0, 1000000000 + i};
    }
    files["large"] = {TextBytes(50 * 1000 * 1000, 77), false, 1200000000};
    Inputs(files);
    ASSERT_EQ(Encode(false, 2, "many"), ArchiveWriteResult::Written);
    // The outcome is not checked here; the restored files and the absence of boxes are.
    Decode("many.drx");
    ExpectRestored(files, out);
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveDecoderTest, RestoreNeverSetsExecuteOrSetIdBits) {
    std::vector<std::string> blocks = {LzwCompress("#!/bin/sh\n")};
    int i = 0;
    // Expected mode follows bit 0 alone: -1 and 0x7FFFFFFF have it set and give 0400, 0x0FFE does
    // not and gives 0600.
    for (std::int32_t attributes : {-1, 0x7FFFFFFF, 0x0FFE}) {
        const std::string name = "run" + std::to_string(++i);
        // The name is padded with spaces to 255 bytes before LZW coding, as Stream does.
        Craft(name, StreamHeader + IntToStr2(1) +
                        MemberRecord(LzwCompress(name + std::string(255 - name.size(), ' ')), attributes, 0,
                                     116444736000000000, 116444736000000000, blocks));
        Decode(name);
        const mode_t mode = Stat(out + "/" + name).st_mode & 07777;
        EXPECT_EQ(mode, (attributes & 1) ? 0400u : 0600u) << attributes;
    }
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveDecoderTest, NormalReadingWinsWhenBothTrailersVerify) {
    const std::string content = TextBytes(3000, 5);
    Inputs({{"both.txt", {content, false, 1000000000}}});
    ASSERT_EQ(Encode(false, 1, "both"), ArchiveWriteResult::Written);
    // A Strong verifier that covers the two bytes before the Normal trailer, its count and the
    // Normal verifier: both readings match, and the Strong key would decode nothing.
    const std::string bytes = Read(arch + "/both.drx");
    // The Normal trailer is a two-byte count, the verifier, a four-byte start and the five-byte
    // marker: verifier length + 11.
    const std::size_t normalTrailer = KeysOf(st).NormalVerifier.size() + 11;
    const std::string strongVerifier =
        bytes.substr(bytes.size() - normalTrailer - 2, KeysOf(st).NormalVerifier.size() + 4);
    SetKeys(KeysOf(st).NormalKey, "another key", KeysOf(st).NormalVerifier, strongVerifier);
    const ArchiveProbe probe = ProbeArchiveFile(st, arch + "/both.drx");
    EXPECT_EQ(probe.Standard, StandardNormal);
    EXPECT_EQ(probe.Start, 1);
    Decode("both.drx");
    EXPECT_EQ(Read(out + "/both.txt"), content);
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveDecoderTest, OverwriteQuestionReplacesSkipsOrStops) {
    Inputs({{"a.txt", {"new a", false, 1110000000}},
            {"b.txt", {"new b", false, 1110000000}},
            {"c.txt", {"new c", false, 1110000000}}});
    ASSERT_EQ(Encode(false, 2, "three"), ArchiveWriteResult::Written);
    // Recreates a.txt and b.txt as "old" files with a fixed older time before each decode.
    const auto existing = [&] {
        for (const char* name : {"a.txt", "b.txt"}) {
            Write(out + "/" + name, "old");
            SetTimes(out + "/" + name, 1000000000, 1000000000);  // 2001-09-09 01:46:40 UTC
        }
    };

    // No for a skips exactly that file; Yes for b replaces it; c is new.
    existing();
    // Answers are used in member order: a gets No, b gets Yes, and c, being new, asks nothing.
    aui.answers = {OverwriteAnswer::No, OverwriteAnswer::Yes};
    EXPECT_EQ(Decode("three.drx"), DecodeOutcome::Decoded);
    EXPECT_EQ(Read(out + "/a.txt"), "old");
    EXPECT_EQ(Read(out + "/b.txt"), "new b");
    EXPECT_EQ(Read(out + "/c.txt"), "new c");
    EXPECT_EQ(Stat(out + "/b.txt").st_mtim.tv_sec, 1110000000) << "the replaced file has the archived times";
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    ASSERT_EQ(aui.questions.size(), 2u);
    // 1110000000 is 2005-03-05 05:20:00 UTC.
    EXPECT_EQ(aui.questions[0], "Confirm File Overwrite|Folder: " + out +
                                    "/\n\nReplace file:\na.txt    September 9,  2001   1.46\n\nWith file:\n"
                                    "a.txt    March 5,  2005   5.20");

    // Cancel stops at once, without marking the decode as failed.
    ::unlink((out + "/c.txt").c_str());
    existing();
    aui.questions.clear();
    // Cancel answers the first question, the one for a.
    aui.answers = {OverwriteAnswer::Cancel};
    EXPECT_EQ(Decode("three.drx"), DecodeOutcome::Cancelled);
    EXPECT_EQ(aui.questions.size(), 1u);
    EXPECT_EQ(Read(out + "/a.txt"), "old");
    EXPECT_EQ(Read(out + "/b.txt"), "old");
    EXPECT_FALSE(PathExists(out + "/c.txt"));
    EXPECT_TRUE(ui.infoBoxes.empty());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(ArchiveDecoderTest, MemberWithTheArchivesOwnNameStopsTheDecode) {
    // The carrier is named like one of the archived files and decoded into its own folder.
    Inputs({{"c.jpg", {"the archived picture", false, 1000000000}}, {"d.txt", {"d", false, 1000000000}}});
    Write(arch + "/c.jpg", "the carrier's own bytes");
    ASSERT_EQ(Encode(true, 2, "c.jpg"), ArchiveWriteResult::Written);
    const std::string carrierBytes = Read(arch + "/c.jpg");
    // Output folder equals the archive's own folder, so writing member c.jpg would replace the
    // archive being read.
    const DecodeRequest request{arch, arch, "c.jpg", ArchiveHost::FileSelectionList};
    EXPECT_EQ(DecodeArchive(st, ui, aui, request), DecodeOutcome::Failed);
    EXPECT_EQ(ui.infoBoxes,
              (std::vector<std::string>{"---> c.jpg|Error: Input File = Output File. Change output path !"}));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(Read(arch + "/c.jpg"), carrierBytes);
    EXPECT_FALSE(PathExists(arch + "/d.txt")) << "the remaining files are not decoded";
}

// A file the password reads no trailer of refuses the password: the caller forgets it.
TEST_F(ArchiveDecoderTest, RefusesFilesThatAreNotArchivesOfThisPassword) {
    // Five bytes cannot hold either trailer: this gives Failed and the first box, not a refused
    // password.
    Write(arch + "/tiny", "short");  // shorter than both trailers
    EXPECT_EQ(Decode("tiny"), DecodeOutcome::Failed);
    Write(arch + "/plain.txt", TextBytes(5000, 1));
    EXPECT_EQ(Decode("plain.txt"), DecodeOutcome::PasswordRefused);
    Inputs({{"x", {"x", false, 1000000000}}});
    ASSERT_EQ(Encode(false, 2, "other"), ArchiveWriteResult::Written);
    // An archive that lost its last bytes has no trailer left to match.
    const std::string whole = Read(arch + "/other.drx");
    // Dropping the last three bytes breaks the marker, so no trailer matches.
    Write(arch + "/truncated.drx", whole.substr(0, whole.size() - 3));
    EXPECT_EQ(Decode("truncated.drx"), DecodeOutcome::PasswordRefused);
    // Keys and verifiers unlike the ones the archive was written with: the trailer no longer
    // verifies.
    SetKeys("different", "different strong", "\x01nv", "\x02sv");
    EXPECT_EQ(Decode("other.drx"), DecodeOutcome::PasswordRefused);
    const std::string password =
        "File Decoding|ERROR:\n"
        "the file has been encoded by a different password\n"
        "otherwise the file is not a true Dorvane archive !";
    EXPECT_EQ(ui.infoBoxes, (std::vector<std::string>{"File Decoding|ERROR: not encoded file !", password,
                                                      password, password}));
    // Each of them with the exclamation icon.
    EXPECT_EQ(ui.warningBoxes, ui.infoBoxes);
    EXPECT_EQ(DialogOf(st).ArchiveKind, ArchiveType::None);
    ExpectNothingLeft();
}

// A one-member stream with every field given, so that each can be damaged on its own.
struct StreamFields {
    // The -1000 values mean "use the real value": the coded name's size, the block count, the
    // first block's size.
    std::string header = StreamHeader;
    int count = 1;
    std::string name = "member.txt";
    int nameLength = -1000;  // the coded name's own length
    std::int32_t blockCount = -1000;
    std::vector<std::string> blocks;
    std::int32_t firstBlockLength = -1000;
    std::string trailing;
};

std::string Stream(const StreamFields& f) {
    std::string field = f.name;
    // Names shorter than 255 are padded with spaces to 255; longer ones are kept as they are.
    // Example: "member.txt" gets 245 spaces.
    field.resize(std::max<std::size_t>(field.size(), 255), ' ');
    const std::string codedName = LzwCompress(field);
    // Attributes 32, then 24 zero bytes for the three eight-byte times.
    std::string stream =
        f.header + IntToStr2(f.count) +
        IntToStr2(f.nameLength == -1000 ? static_cast<int>(codedName.size()) : f.nameLength) + codedName +
        LongToStr4(32) + std::string(24, '\0') +
        LongToStr4(f.blockCount == -1000 ? static_cast<std::int32_t>(f.blocks.size()) : f.blockCount);
    for (std::size_t j = 0; j < f.blocks.size(); ++j) {
        const auto length = static_cast<std::int32_t>(f.blocks[j].size());
        stream +=
            LongToStr4(j == 0 && f.firstBlockLength != -1000 ? f.firstBlockLength : length) + f.blocks[j];
    }
    return stream + f.trailing;
}

TEST_F(ArchiveDecoderTest, DamagedStreamsSayWrongFormatAndLeaveNothing) {
    // The default member is one full 16000-byte block and the 9-byte "remainder".
    const std::string full = LzwCompress(RandomBytes(16000, 1));
    const std::string part = LzwCompress("remainder");
    const std::string block17k = LzwCompress(RandomBytes(17000, 2));
    const std::string truncated = full.substr(0, full.size() / 2);
    const std::vector<std::pair<const char*, std::function<void(StreamFields&)>>> cases = {
        {"header", [](StreamFields& f) { f.header[3] = 'x'; }},
        {"count -1", [](StreamFields& f) { f.count = -1; }},
        {"name length -1", [](StreamFields& f) { f.nameLength = -1; }},
        {"name length 0", [](StreamFields& f) { f.nameLength = 0; }},
        {"name length 32767", [](StreamFields& f) { f.nameLength = 32767; }},
        {"name ..", [](StreamFields& f) { f.name = ".."; }},
        {"name a/b", [](StreamFields& f) { f.name = "a/b"; }},
        {"name ../x", [](StreamFields& f) { f.name = "../x"; }},
        {"name empty", [](StreamFields& f) { f.name = ""; }},
        {"name over 255", [](StreamFields& f) { f.name = std::string(300, 'n'); }},
        {"block count -1", [](StreamFields& f) { f.blockCount = -1; }},
        {"block count 2^31-1", [](StreamFields& f) { f.blockCount = 2147483647; }},
        {"block count one more", [](StreamFields& f) { f.blockCount = 3; }},
        {"block length -1", [](StreamFields& f) { f.firstBlockLength = -1; }},
        {"block length 0", [](StreamFields& f) { f.firstBlockLength = 0; }},
        {"block length 2^31-1", [](StreamFields& f) { f.firstBlockLength = 2147483647; }},
        {"short full block",
         [&](StreamFields& f) {
             // The first block decodes to 9 bytes although another block follows it.
             f.blocks = {part, part};
         }},
        {"oversized block", [&](StreamFields& f) { f.blocks = {block17k}; }},
        {"block without end code",
         [&](StreamFields& f) {
             // The last block is half of a coded block, so its coded data stops early.
             f.blocks = {full, truncated};
         }},
        {"garbage block",
         [&](StreamFields& f) {
             f.blocks = {full, RandomBytes(3000, 9)};
         }},
    };
    int i = 0;
    for (const auto& [label, damage] : cases) {
        StreamFields fields;
        fields.blocks = {full, part};
        damage(fields);
        const std::string name = "damaged" + std::to_string(++i);
        Craft(name, Stream(fields));
        // Cleared each time, so each case must give exactly one box.
        ui.infoBoxes.clear();
        EXPECT_EQ(Decode(name), DecodeOutcome::Failed) << label;
        EXPECT_EQ(ui.infoBoxes, (std::vector<std::string>{WrongFormatBox})) << label;
        ExpectNothingLeft();
        EXPECT_EQ(ui.busyDepth, 0) << label;
    }
    // The undamaged stream of the same table decodes: the cases above fail on their damage alone.
    StreamFields good;
    good.blocks = {full, part};
    Craft("good", Stream(good));
    ui.infoBoxes.clear();
    Decode("good");
    EXPECT_TRUE(ui.infoBoxes.empty());
    // 16000 bytes of the full block plus the 9 of "remainder".
    EXPECT_EQ(FileLength(out + "/member.txt"), 16000 + 9);
}

TEST_F(ArchiveDecoderTest, ImpossibleStartsAndRandomBodiesSayWrongFormat) {
    StreamFields fields;
    fields.blocks = {LzwCompress("abc")};
    const std::string stream = Stream(fields);
    int i = 0;
    // None of these is the start a one-member archive written from offset 1 would carry, so each
    // must be rejected.
    for (std::int32_t start : {-1, 0, 2, 2147483647}) {
        Craft("start" + std::to_string(++i), stream, start);
        Decode("start" + std::to_string(i));
    }
    // A random body under a valid trailer, and a valid archive cut short in its body.
    Write(arch + "/random", RandomBytes(50000, 3) + Trailer(1, KeysOf(st).NormalVerifier, 1, "DORVA"));
    Decode("random");
    Inputs({{"big", {RandomBytes(100000, 4), false, 1000000000}}});
    ASSERT_EQ(Encode(false, 1, "cut"), ArchiveWriteResult::Written);
    const std::string archive = Read(arch + "/cut.drx");
    // The original trailer is kept, so the archive still verifies and only its body is short.
    const std::string trailer = archive.substr(archive.size() - KeysOf(st).NormalVerifier.size() - 11);
    Write(arch + "/cut.drx", archive.substr(0, 60000) + trailer);
    Decode("cut.drx");
    // Four starts, the random body and the cut archive: six decodes, six boxes and six beeps.
    EXPECT_EQ(ui.infoBoxes, std::vector<std::string>(6, WrongFormatBox));
    EXPECT_EQ(ui.warningBoxes, ui.infoBoxes);
    EXPECT_EQ(ui.beeps, 6);
    ExpectNothingLeft();
}

TEST_F(ArchiveDecoderTest, DamageInALaterMemberKeepsTheEarlierOnesAndRemovesTheHalfWrittenOne) {
    const std::string full = LzwCompress(RandomBytes(16000, 1));
    std::string field = "first";
    field.resize(255, ' ');
    std::string second = "second";
    second.resize(255, ' ');
    const std::string stream =
        StreamHeader + IntToStr2(2) + MemberRecord(LzwCompress(field), 32, 0, 0, 0, {LzwCompress("one")}) +
        MemberRecord(LzwCompress(second), 32, 0, 0, 0, std::vector<std::string>(70, full));
    // Block 70 of the second member is cut: 64 blocks were already written when it is found.
    std::string damaged = stream.substr(0, stream.size() - full.size() / 2);
    Craft("later", damaged, 1, 2);
    Decode("later");
    EXPECT_EQ(ui.infoBoxes, (std::vector<std::string>{WrongFormatBox}));
    EXPECT_EQ(Read(out + "/first"), "one");
    EXPECT_FALSE(PathExists(out + "/second"));
}

TEST_F(ArchiveDecoderTest, ADamagedBlockMattersOnlyWhenItsMemberIsWritten) {
    // The first block of a is short although another follows: a cannot be written, b can.
    std::string a = "a";
    a.resize(255, ' ');
    std::string b = "b";
    b.resize(255, ' ');
    const std::string stream =
        StreamHeader + IntToStr2(2) +
        MemberRecord(LzwCompress(a), 32, 0, 0, 0, {LzwCompress("short"), LzwCompress("x")}) +
        MemberRecord(LzwCompress(b), 32, 0, 0, 0, {LzwCompress("bee")});
    Craft("skip", stream, 1, 2);
    // a exists already, so its overwrite question decides whether its short block is ever decoded.
    Write(out + "/a", "old");

    // No skips a, so its damaged block is never read and b decodes.
    aui.answers = {OverwriteAnswer::No};
    Decode("skip");
    EXPECT_TRUE(ui.infoBoxes.empty());
    EXPECT_EQ(Read(out + "/a"), "old");
    EXPECT_EQ(Read(out + "/b"), "bee");

    ::unlink((out + "/b").c_str());
    // Yes makes the decoder write a, which fails: the old a stays and b is never reached.
    aui.answers = {OverwriteAnswer::Yes};
    Decode("skip");
    EXPECT_EQ(ui.infoBoxes, (std::vector<std::string>{WrongFormatBox}));
    EXPECT_EQ(Read(out + "/a"), "old");
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"a"}));
}

TEST_F(ArchiveDecoderTest, WriteFailuresAreReportedAndLeaveNoPartialMember) {
    Inputs({{"a", {"first member", false, 1000000000}},
            {"b", {RandomBytes(200000, 2), false, 1000000000}},
            {"c", {"never reached", false, 1000000000}}});
    ASSERT_EQ(Encode(false, 2, "three"), ArchiveWriteResult::Written);

    // A directory in the way of b.
    ASSERT_EQ(::mkdir((out + "/b").c_str(), 0700), 0);
    EXPECT_EQ(Decode("three.drx"), DecodeOutcome::Failed);
    EXPECT_EQ(ui.infoBoxes,
              (std::vector<std::string>{"File Decoding|Error: File already exists !\n---> " + out + "/b"}));
    EXPECT_EQ(Read(out + "/a"), "first member");
    EXPECT_FALSE(PathExists(out + "/c"));
    ::rmdir((out + "/b").c_str());
    ::unlink((out + "/a").c_str());

    // A full disk while b is written.
    ui.infoBoxes.clear();
    {
        // Under this limit the 200000-byte b cannot be written whole, which the decoder reports as
        // a full disk; the small a still fits. The limit ends at the closing brace.
        const testing::FileSizeLimit limit(100000);
        Decode("three.drx");
    }
    EXPECT_EQ(ui.infoBoxes,
              (std::vector<std::string>{"File Decoding|Error: Disk full !\n---> " + out + "/b"}));
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(ArchiveDecoderTest, ReplacedFileStaysWhenItsNewContentsCannotBeWritten) {
    // Yes to the overwrite question, then the member fails: the file the user had must survive.
    const std::string full = LzwCompress(RandomBytes(16000, 1));
    StreamFields damaged;
    damaged.name = "kept.txt";
    // The second block is half of a coded block, so the member fails while being decoded.
    damaged.blocks = {full, full.substr(0, full.size() / 2)};
    Craft("damaged", Stream(damaged));
    StreamFields large;
    large.name = "kept.txt";
    // Ten full blocks give 160000 bytes, more than the 100000-byte limit below.
    large.blocks = std::vector<std::string>(10, full);
    Craft("large", Stream(large));

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"damaged", WrongFormatBox},
        {"large", "File Decoding|Error: Disk full !\n---> " + out + "/kept.txt"},
    };
    for (const auto& [archive, box] : cases) {
        Write(out + "/kept.txt", "the user's own file");
        SetTimes(out + "/kept.txt", 1000000000, 1000000000);
        ui.infoBoxes.clear();
        aui.answers = {OverwriteAnswer::Yes};
        {
            const testing::FileSizeLimit limit(100000);
            Decode(archive);
        }
        EXPECT_EQ(ui.infoBoxes, (std::vector<std::string>{box})) << archive;
        // Contents and time must stay those of the user's file even though the question was
        // answered Yes.
        EXPECT_EQ(Read(out + "/kept.txt"), "the user's own file") << archive;
        EXPECT_EQ(Stat(out + "/kept.txt").st_mtim.tv_sec, 1000000000) << archive;
        EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"kept.txt"})) << archive;
    }
}

TEST_F(ArchiveDecoderTest, NeverWritesThroughALinkInTheOutputFolder) {
    Inputs({{"victim", {"archived", false, 1000000000}}});
    ASSERT_EQ(Encode(false, 2, "link"), ArchiveWriteResult::Written);
    const std::string elsewhere = Folder("elsewhere") + "/target";
    Write(elsewhere, "must stay");
    // out/victim is a link to a file outside out, with the same name as the archived member.
    ASSERT_EQ(::symlink(elsewhere.c_str(), (out + "/victim").c_str()), 0);
    EXPECT_EQ(Decode("link.drx"), DecodeOutcome::Failed);
    EXPECT_EQ(Read(elsewhere), "must stay");
    EXPECT_TRUE(IsSymlink(out + "/victim"));
    ASSERT_EQ(ui.infoBoxes.size(), 1u);
    // Only the caption and the start of the message are checked, not the wording of the error.
    EXPECT_EQ(ui.infoBoxes[0].substr(0, 20), "File Decoding|Error:");
}

}  // namespace
}  // namespace dorvane

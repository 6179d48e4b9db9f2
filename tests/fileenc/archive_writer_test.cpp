/*
 * Checks the archive writers end to end. Each test makes inputs in the fixture's folder, selects
 * them, writes an archive through the fixture or by calling a writer directly, and compares the
 * result byte for byte with an archive built independently. ExpectedStream rebuilds the plain
 * stream of the selection with LzwCompress alone. ReferenceBody enciphers and orders it under the
 * standard's key, and Trailer adds the count, verifier, start and marker. The other tests hold the
 * writers to rules about files: an output that is one of its own inputs is refused, a replaced
 * file is erased as the erasing standard says, a full disk or a carrier that is too large leaves
 * the carrier unchanged, and work files never get a name.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/Lzw.h"
#include "crypto/MixTables.h"
#include "passwords/KeyMaterial.h"
#include "platform/FileSystem.h"
#include "platform/Runtime.h"
#include "support/FileSizeLimit.h"

namespace dorvane {
namespace {

using testing::MemberRecord;
using testing::RandomBytes;
using testing::ReferenceBody;
using testing::StreamHeader;
using testing::TextBytes;
using testing::Trailer;

// The plain stream of a selection, written from the field table with the coder alone.
std::string ExpectedStream(const std::vector<std::string>& names, const std::vector<std::string>& contents,
                           const std::vector<FileTimes>& times, const std::vector<std::int32_t>& attributes) {
    // The stream opens with the shared header, followed by the member count in two bytes.
    std::string stream = StreamHeader + IntToStr2(static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<std::string> blocks;
        // Each member's content is cut into blocks of at most 16000 bytes, and each block is
        // compressed on its own. An empty file gives no blocks.
        for (std::size_t at = 0; at < contents[i].size(); at += 16000)
            blocks.push_back(LzwCompress(std::string_view(contents[i]).substr(at, 16000)));
        // The name is padded with blanks to 255 bytes, or cut to that length, but it is not
        // trimmed, so callers pass names that are already trimmed.
        std::string field = names[i];
        field.resize(255, ' ');
        stream += MemberRecord(LzwCompress(field), attributes[i], times[i].creation, times[i].access,
                               times[i].write, blocks);
    }
    return stream;
}

class ArchiveWriterTest : public testing::ArchiveTest {
  protected:
    // The times are read from the input file itself, so the file must exist when this is called.
    std::string ExpectedOne(const std::string& name, const std::string& content, std::int32_t attributes) {
        return ExpectedStream({name}, {content}, {GetFileTimes(in + "/" + name)}, {attributes});
    }
};

TEST_F(ArchiveWriterTest, OneEmptyFileGivesItsRecordAndNoBlocks) {
    Input("empty.txt", "");
    Select({"empty.txt"});
    const std::string stream = ExpectedOne("empty.txt", "", 32);
    const std::string codedName = LzwCompress("empty.txt" + std::string(246, ' '));
    // An empty file adds nothing after the fixed fields of its record. The stream is the fixed
    // parts plus the coded name.
    ASSERT_EQ(stream.size(), 8 + 2 + 2 + codedName.size() + 4 + 24 + 4);

    // A regular archive's trailer has start 1, because its body begins at the file's first byte.
    ASSERT_EQ(Encode(false, 1, "one"), ArchiveWriteResult::Written);
    EXPECT_TRUE(testing::SameBytes(
        Read(arch + "/one.drx"),
        ReferenceBody(stream, KeysOf(st).NormalKey) + Trailer(1, KeysOf(st).NormalVerifier, 1, "DORVA")));
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveWriterTest, NormalArchiveUnderAShortPasswordEndsInCountVerifierStartAndMarker) {
    InitMixTables(CipherOf(st), RandomOf(st));
    const auto material = DeriveKeyMaterial(CipherOf(st), "abc", PasswordKindFile);
    ASSERT_TRUE(material);
    // Committing the derived material replaces the fixture's keys with those derived from "abc".
    CommitAcceptedPassword(KeysOf(st), *material);
    // The Normal key is the password shifted by position; its verifier the reversed code stream of
    // that key: codes 98, 100, 102, 256, 0, 0 of 9 bits.
    ASSERT_EQ(KeysOf(st).NormalKey, "bdf");
    // Worked for the key: 'a' 97 + 1 = 98 'b', 'b' 98 + 2 = 100 'd', 'c' 99 + 3 = 102 'f'.
    const std::string verifier("\x00\x08\x01\x98\xC8\x62", 6);
    ASSERT_EQ(KeysOf(st).NormalVerifier, verifier);

    const std::string content = "Hello, archive.\r\n";
    Input("hello.txt", content);
    Select({"hello.txt"});
    const std::string stream = ExpectedOne("hello.txt", content, 32);
    ASSERT_EQ(Encode(false, 1, "hello"), ArchiveWriteResult::Written);
    const std::string archive = Read(arch + "/hello.drx");
    // 17 = 2 count bytes + 6 verifier bytes + 4 start bytes + 5 marker bytes.
    EXPECT_EQ(archive.substr(archive.size() - 17),
              std::string("\x01\x00", 2) + verifier + std::string("\x01\x00\x00\x00", 4) + "DORVA");
    EXPECT_TRUE(
        testing::SameBytes(archive, ReferenceBody(stream, "bdf") + archive.substr(archive.size() - 17)));

    // Both standards round trip under the derived key set.
    ASSERT_EQ(Encode(false, 2, "strong"), ArchiveWriteResult::Written);
    // Decoding each archive into its own folder must give the content back.
    for (const char* name : {"hello.drx", "strong.drx"}) {
        const std::string folder = Folder(std::string("out-") + name);
        Decode(name, folder);
        EXPECT_EQ(Read(folder + "/hello.txt"), content) << name;
    }
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveWriterTest, RegularArchiveIsTheTailFirstBodyAndTheTrailer) {
    // Two blocks of incompressible data and a text file: a stream of several chunks and a tail.
    const std::string a = RandomBytes(16001, 1);
    const std::string b = TextBytes(40000, 2);
    // The third argument gives this input attributes of 33, while b.txt has 32, as the expected
    // stream below takes them.
    Input(" spaced name.bin  ", a, true);
    Input("b.txt", b);
    // A name with blanks around it is read by its exact name and stored trimmed.
    Select({" spaced name.bin  ", "b.txt"});
    const std::vector<FileTimes> times = {GetFileTimes(in + "/ spaced name.bin  "),
                                          GetFileTimes(in + "/b.txt")};
    // The times are read from the files under their exact names before anything is written.
    const std::string stream = ExpectedStream({"spaced name.bin", "b.txt"}, {a, b}, times, {33, 32});
    // The stream is longer than one chunk and not a whole number of chunks, so the archive has a
    // tail chunk as well as full ones.
    ASSERT_GT(stream.size() % 16000, 0u);
    ASSERT_GT(stream.size(), 16000u);

    for (int standard : {1, 2}) {
        const std::string name = "s" + std::to_string(standard);
        ASSERT_EQ(Encode(false, standard, name), ArchiveWriteResult::Written);
        const bool strong = standard == 2;
        const SecretBytes& key = strong ? KeysOf(st).StrongKey : KeysOf(st).NormalKey;
        const SecretBytes& verifier = strong ? KeysOf(st).StrongVerifier : KeysOf(st).NormalVerifier;
        // Both standards encode the same stream; only the key and verifier change.
        EXPECT_TRUE(testing::SameBytes(Read(arch + "/" + name + ".drx"),
                                       ReferenceBody(stream, key) + Trailer(2, verifier, 1, "DORVA")))
            << standard;
    }
    EXPECT_EQ(ListsOf(st).CurrentFileAttributes, 32) << "the last file's attributes";
    // Each successful write locks and unlocks the host list and then unloads it, once per archive.
    EXPECT_EQ(aui.hostCalls, (std::vector<std::string>{"lock list", "unlock list", "unload list", "lock list",
                                                       "unlock list", "unload list"}));
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(ArchiveWriterTest, StreamOfWholeChunksHasNoTail) {
    // Find a file size whose stream is exactly two chunks long.
    const std::string content = RandomBytes(32000, 5);
    std::string found;
    std::string foundName;
    // A longer name changes the size of the coded name. So if no content length lands exactly on
    // 32000 for one name, the next name length is tried.
    for (int nameLength = 1; nameLength < 40 && found.empty(); ++nameLength) {
        const std::string name(static_cast<std::size_t>(nameLength), 'n');
        // Each trial name is created empty only to read its times, and it is removed after its
        // search.
        Input(name, "");
        const FileTimes times = GetFileTimes(in + "/" + name);
        auto streamSize = [&](std::size_t size) {
            return ExpectedStream({name}, {content.substr(0, size)}, {times}, {32}).size();
        };
        // Binary search for the least content length whose stream reaches 32000. It relies on the
        // stream never shrinking as random content grows.
        std::size_t low = 16001, high = 32000;
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (streamSize(mid) < 32000)
                low = mid + 1;
            else
                high = mid;
        }
        // That least length can overshoot when one more byte grows the stream by more than one. In
        // that case this name is dropped.
        if (streamSize(low) == 32000) {
            found = content.substr(0, low);
            foundName = name;
        }
        ::unlink((in + "/" + name).c_str());
    }
    ASSERT_FALSE(found.empty());
    Input(foundName, found);
    Select({foundName});
    const std::string stream = ExpectedOne(foundName, found, 32);
    ASSERT_EQ(stream.size(), 32000u);

    ASSERT_EQ(Encode(false, 2, "whole"), ArchiveWriteResult::Written);
    const std::string archive = Read(arch + "/whole.drx");
    // With no tail, the body is just the two full chunks, and the trailer counts one member.
    EXPECT_TRUE(testing::SameBytes(archive, ReferenceBody(stream, KeysOf(st).StrongKey) +
                                                Trailer(1, KeysOf(st).StrongVerifier, 1, "DORVA")));

    Decode("whole.drx");
    EXPECT_EQ(Read(out + "/" + foundName), found);
}

TEST_F(ArchiveWriterTest, CarrierKeepsItsBytesModeAndTimesAndEndsInItsMarker) {
    const std::string content = TextBytes(20000, 3);
    Input("doc.txt", content);
    Select({"doc.txt"});
    const std::string stream = ExpectedOne("doc.txt", content, 32);
    const struct {
        int standard;
        std::size_t carrierLength;
    } cases[] = {{1, 0}, {1, 5000}, {2, 0}, {2, 32000}};
    for (const auto& c : cases) {
        const std::string name =
            "carrier-" + std::to_string(c.standard) + "-" + std::to_string(c.carrierLength);
        const std::string path = arch + "/" + name;
        const std::string own = RandomBytes(c.carrierLength, c.carrierLength + 7);
        // A read-only carrier with old times must still take the archive and then get its mode and
        // times back.
        Write(path, own);
        ::chmod(path.c_str(), 0444);
        SetTimes(path, 1000000000, 1100000000);
        const FileTimes before = GetFileTimes(path);

        ASSERT_EQ(Encode(true, c.standard, name), ArchiveWriteResult::Written) << name;
        const FileTimes after = GetFileTimes(path);  // before reading moves the access time
        const std::string bytes = Read(path);
        const bool strong = c.standard == 2;
        // A Strong carrier ends in the state's carrier marker, and a Normal one ends in a fixed
        // five bytes.
        const std::string marker =
            strong ? ListsOf(st).CarrierMarker : std::string("\xEB\x09\x6F\x25\xB2", 5);
        // The start is the 1-based offset of the body: after 5000 carrier bytes it is 5001, and
        // after an empty carrier it is 1.
        const auto start = static_cast<std::int32_t>(c.carrierLength + 1);
        EXPECT_TRUE(testing::SameBytes(
            bytes,
            own + ReferenceBody(stream, strong ? KeysOf(st).StrongKey : KeysOf(st).NormalKey) +
                Trailer(1, strong ? KeysOf(st).StrongVerifier : KeysOf(st).NormalVerifier, start, marker)))
            << name;
        EXPECT_EQ(Str4ToLong(bytes.substr(bytes.size() - 9, 4)), start) << name;
        EXPECT_EQ(Stat(path).st_mode & 07777, 0444u) << name;
        EXPECT_EQ(after.write, before.write) << name;
        EXPECT_EQ(after.access, before.access) << name;
    }
    EXPECT_NE(ListsOf(st).CarrierMarker, "DORVA");
}

TEST_F(ArchiveWriterTest, RegularOutputGetsTheExtensionUnlessItHasIt) {
    const struct {
        const char* given;
        const char* written;
    } cases[] = {{"ab", "ab.drx"},     {"X.DRX", "X.DRX"}, {"a.drx.bak", "a.drx.bak.drx"},
                 {".drx", ".drx.drx"}, {"a.drx", "a.drx"}, {"report", "report.drx"}};
    Input("f", "content");
    Select({"f"});
    for (const auto& c : cases) {
        // The ending is matched without regard to case ("X.DRX" stays) and only at the very end
        // ("a.drx.bak" gains one). A name that is nothing but ".drx" gains another.
        EXPECT_EQ(WithArchiveExtension(c.given), c.written);
        std::string name = c.given;
        ASSERT_EQ(WriteRegularStrong(st, ui, aui, name, ArchiveHost::FileSelectionList),
                  ArchiveWriteResult::Written);
        EXPECT_EQ(name, c.written) << "the caller's name is updated";
        EXPECT_TRUE(IsRegularFile(arch + "/" + c.written)) << c.written;
    }
}

TEST_F(ArchiveWriterTest, NeverWipesOrAppendsToOneOfItsInputs) {
    // Inputs and output in one folder; the output name only becomes an input's name once the
    // extension is added, or names the input through a hard link.
    const std::string input = Input("notes.drx", "precious");
    // The hard link gives the input a second name. "Other.drx" below is a further link to the same
    // file.
    ASSERT_EQ(::link(input.c_str(), (in + "/alias").c_str()), 0);
    Select({"notes.drx"});
    DialogOf(st).DialogFolder = in + "/";
    const struct {
        bool carrier;
        const char* name;
        const char* title;
    } cases[] = {{false, "notes", "---> notes.drx"},
                 {false, "Other", "---> Other.drx"},
                 {true, "alias", "---> alias"},
                 {true, "notes.drx", "---> notes.drx"}};
    ASSERT_EQ(::link(input.c_str(), (in + "/Other.drx").c_str()), 0);
    for (const auto& c : cases) {
        ui.infoBoxes.clear();
        // Each case is refused, whether the clash comes from the name once the extension is added
        // or from the same file reached through a link. The box title names the output as it would
        // have been written.
        EXPECT_EQ(Encode(c.carrier, 2, c.name), ArchiveWriteResult::Refused) << c.name;
        EXPECT_EQ(ui.infoBoxes,
                  (std::vector<std::string>{std::string(c.title) + "|Error: Input File = Output File !"}))
            << c.name;
        EXPECT_EQ(Read(input), "precious") << c.name;
    }
    EXPECT_EQ(ui.busyDepth, 0);
    // No host calls are made: the refusal comes before the list is locked.
    EXPECT_TRUE(aui.hostCalls.empty());
}

TEST_F(ArchiveWriterTest, ReplacedOutputHoldsOnlyTheNewArchiveAtEveryErasingStandard) {
    Input("f.txt", TextBytes(5000, 4));
    Select({"f.txt"});
    ASSERT_EQ(Encode(false, 1, "fresh"), ArchiveWriteResult::Written);
    const std::string fresh = Read(arch + "/fresh.drx");
    const std::string oldBytes = RandomBytes(200000, 8);
    // Erasing standard 0 leaves the old bytes in the old file; standard 1 leaves zeros in their
    // place.
    for (int standard : {0, 1}) {
        SettingsOf(st).ErasingStandard = standard;
        const std::string old = arch + "/old" + std::to_string(standard) + ".drx";
        Write(old, oldBytes);
        ::chmod(old.c_str(), 0400);
        // What was on the disk under the old name, seen the way a look at the raw disk would.
        const int held = ::open(old.c_str(), O_RDONLY);
        // The open descriptor keeps the old file reachable after its name has been taken over, so
        // its bytes can still be read afterwards.
        ASSERT_GE(held, 0);
        ASSERT_EQ(Encode(false, 1, "old" + std::to_string(standard)), ArchiveWriteResult::Written);
        // The read-only mode of the old file does not stop it from being replaced.
        EXPECT_TRUE(testing::SameBytes(Read(old), fresh)) << standard;
        std::string seen(oldBytes.size(), 'x');
        ASSERT_EQ(::pread(held, seen.data(), seen.size(), 0), static_cast<ssize_t>(seen.size()));
        ::close(held);
        EXPECT_TRUE(testing::SameBytes(seen, standard == 0 ? oldBytes : std::string(oldBytes.size(), '\0')))
            << standard;
    }
    // No temporary or renamed file is left beside the archives.
    EXPECT_EQ(NamesIn(arch), (std::vector<std::string>{"fresh.drx", "old0.drx", "old1.drx"}));
}

TEST_F(ArchiveWriterTest, ReplacingAnArchiveLeavesAnotherNameOfItAsItWas) {
    Input("f.txt", TextBytes(5000, 4));
    Select({"f.txt"});
    const std::string old = arch + "/old.drx";
    const std::string other = out + "/kept.drx";
    const std::string oldBytes = RandomBytes(3000, 9);
    Write(old, oldBytes);
    ::chmod(old.c_str(), 0400);
    // The old archive gets a second name in another folder.
    ASSERT_EQ(::link(old.c_str(), other.c_str()), 0);
    ASSERT_EQ(Encode(false, 2, "old"), ArchiveWriteResult::Written);
    // A file that has another name is left whole. That other name keeps the old bytes and the 0400
    // mode, while the archive's name gets the new archive.
    EXPECT_EQ(Read(other), oldBytes);
    EXPECT_EQ(Stat(other).st_mode & 07777, 0400u);
    EXPECT_NE(Read(old), oldBytes);
}

using testing::FileSizeLimit;

TEST_F(ArchiveWriterTest, FullDiskLeavesTheCarrierAsItWasAndNoRegularOutput) {
    Input("data.bin", RandomBytes(30000, 6));
    Select({"data.bin"});
    const std::string carrier = arch + "/carrier.jpg";
    const std::string own = RandomBytes(100000, 7);
    Write(carrier, own);
    ::chmod(carrier.c_str(), 0444);
    SetTimes(carrier, 1000000000, 1100000000);
    const FileTimes before = GetFileTimes(carrier);
    {
        // The work file (about 40 KB) fits; the carrier cannot grow past 110 KB.
        FileSizeLimit limit(110000);
        // 100000 carrier bytes plus about 40 KB of archive pass the 110000 limit, so the append
        // fails.
        EXPECT_EQ(Encode(true, 2, "carrier.jpg"), ArchiveWriteResult::Failed);
    }
    const FileTimes after = GetFileTimes(carrier);
    EXPECT_EQ(after.write, before.write);
    EXPECT_EQ(after.access, before.access);
    // Nothing of the failed append remains in the carrier.
    EXPECT_EQ(Read(carrier), own);
    EXPECT_EQ(Stat(carrier).st_mode & 07777, 0444u);
    ASSERT_EQ(ui.infoBoxes.size(), 1u);
    EXPECT_EQ(ui.infoBoxes[0], "File Encryption|Error: Disk full !\n---> " + carrier);

    {
        // The work file (two full chunks) fits; the output (about 40 KB) does not.
        FileSizeLimit limit(36000);
        EXPECT_EQ(Encode(false, 1, "big"), ArchiveWriteResult::Failed);
    }
    // No partly written output is left behind, and the work directory is empty.
    EXPECT_FALSE(PathExists(arch + "/big.drx"));
    ASSERT_EQ(ui.infoBoxes.size(), 2u);
    EXPECT_EQ(ui.infoBoxes[1], "File Encryption|Error: Disk full !\n---> " + arch + "/big.drx");
    EXPECT_TRUE(ListDirectory(PathsOf(st).TempDir).empty());
    EXPECT_EQ(ui.busyDepth, 0);
    // The failed writes lock and unlock the list but, unlike the successful writes, never unload
    // it.
    EXPECT_EQ(aui.hostCalls,
              (std::vector<std::string>{"lock list", "unlock list", "lock list", "unlock list"}));
}

TEST_F(ArchiveWriterTest, CarrierTooLargeForTheStartFieldIsRefusedUntouched) {
    Input("f", "x");
    Select({"f"});
    const std::string carrier = arch + "/huge.img";
    // A carrier of 2^31 − 1 bytes would need start 2^31, one past the largest value of the signed
    // four-byte start field. The larger carrier is refused the same way.
    for (std::int64_t length : {std::int64_t{2147483647}, std::int64_t{2147483648}}) {
        ui.infoBoxes.clear();
        {
            FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::CreateOrTruncate);
            file.Truncate(length);  // sparse
        }
        EXPECT_EQ(Encode(true, 1, "huge.img"), ArchiveWriteResult::Refused);
        // The refused carrier keeps its length.
        EXPECT_EQ(FileLength(carrier), length);
        EXPECT_EQ(ui.infoBoxes,
                  (std::vector<std::string>{"File Encryption|Error: the carrier file is too large !"}));
    }
    // One byte less still fits: start = 2^31 - 1.
    {
        FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::CreateOrTruncate);
        file.Truncate(2147483646);
    }
    ASSERT_EQ(Encode(true, 1, "huge.img"), ArchiveWriteResult::Written);
    FileHandle file = FileHandle::Open(carrier, FileHandle::Mode::Read);
    EXPECT_EQ(Str4ToLong(file.ReadAt(file.Size() - 9, 4)), 2147483647);
}

// Lists the work directory at every turn of the event loop.
class TempDirWatchingUi : public testing::ScriptedUi {
  public:
    std::string tempDir;
    std::vector<std::string> seen;
    // Each event turn first runs the scripted behaviour, then records every name found in the work
    // directory.
    void LetEventsRun() override {
        ScriptedUi::LetEventsRun();
        for (const auto& entry : ListDirectory(tempDir)) seen.push_back(entry.name);
    }
};

TEST_F(ArchiveWriterTest, WorkFilesNeverShowInTheWorkDirectory) {
    // 3,072,000 bytes of text, long enough for the write to let events run more than twice.
    Input("a", TextBytes(3 * 16000 * 64, 9));
    Input("b", "");
    Select({"a", "b"});
    // A work stream left by an earlier run is removed first.
    Write(PathsOf(st).TempDir + PathsOf(st).TempFileName2, "left over");
    ASSERT_EQ(Encode(false, 2, "first"), ArchiveWriteResult::Written);
    EXPECT_TRUE(ListDirectory(PathsOf(st).TempDir).empty());

    TempDirWatchingUi watching;
    watching.tempDir = PathsOf(st).TempDir;
    std::string name = "watched";
    ASSERT_EQ(WriteRegularNormal(st, watching, aui, name, ArchiveHost::FileSelectionList),
              ArchiveWriteResult::Written);
    // More than two turns means the work directory was looked at while the archive was being
    // written.
    EXPECT_GT(watching.eventTurns, 2);
    EXPECT_TRUE(watching.seen.empty()) << watching.seen.front();
    EXPECT_TRUE(ListDirectory(PathsOf(st).TempDir).empty());
}

TEST_F(ArchiveWriterTest, ManySmallFilesGiveTheSameArchiveForEveryWorkerCount) {
    // Runs of empty files longer than a batch holds, small files that share batches, a file of
    // 70 blocks across batches, files of exactly one block and one byte more.
    std::vector<std::string> names;
    std::vector<std::string> contents;
    // The first 300 files are empty. From 300 on, the size is i × 1237 mod 20001, so file 300 gets
    // 371100 − 18 × 20001 = 11082.
    for (int i = 0; i < 600; ++i) {
        std::size_t size = 0;
        if (i >= 300) size = static_cast<std::size_t>(i) * 1237 % 20001;
        if (i == 400) size = 70 * 16000 + 5;
        if (i == 401) size = 16000;
        if (i == 402) size = 16001;
        std::string name = "f";
        name += std::to_string(1000 + i);
        names.push_back(name);
        // Odd indices get text and even ones random bytes, so compressible and incompressible
        // blocks are mixed.
        contents.push_back(i % 2 ? TextBytes(size, static_cast<std::uint64_t>(i))
                                 : RandomBytes(size, static_cast<std::uint64_t>(i)));
        Input(names.back(), contents.back());
    }
    Select(names);
    std::vector<FileTimes> times;
    for (const std::string& name : names) times.push_back(GetFileTimes(in + "/" + name));
    const std::string expected =
        ReferenceBody(ExpectedStream(names, contents, times, std::vector<std::int32_t>(names.size(), 32)),
                      KeysOf(st).StrongKey) +
        Trailer(static_cast<int>(names.size()), KeysOf(st).StrongVerifier, 1, "DORVA");

    // The worker count is set through DORVANE_WORKERS, and each count must give the expected
    // archive byte for byte.
    for (const char* workers : {"1", "2", "8"}) {
        ::setenv("DORVANE_WORKERS", workers, 1);
        const std::string name = std::string("w") + workers;
        ASSERT_EQ(Encode(false, 2, name), ArchiveWriteResult::Written) << workers;
        EXPECT_TRUE(testing::SameBytes(Read(arch + "/" + name + ".drx"), expected)) << workers;
        const std::string folder = Folder("out-" + name);
        Decode(name + ".drx", folder);
        for (std::size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(Read(folder + "/" + names[i]), contents[i]) << workers << " " << names[i];
    }
    ::unsetenv("DORVANE_WORKERS");
    EXPECT_TRUE(ui.infoBoxes.empty());
}

TEST_F(ArchiveWriterTest, ProgressRowsFollowFilesAndBlocks) {
    // 22 × 16000 + 5 = 352005 bytes.
    Input("big", RandomBytes(22 * 16000 + 5, 10));  // 22 full blocks and a remainder
    Input("small", "s");
    Select({"big", "small"});
    for (ArchiveHost host : {ArchiveHost::FileSelectionList, ArchiveHost::DroppedFileList}) {
        ui.barValues.clear();
        const bool inList = host == ArchiveHost::FileSelectionList;
        std::string name = inList ? "p1" : "p2";
        ASSERT_EQ(WriteRegularNormal(st, ui, aui, name, host), ArchiveWriteResult::Written);
        // The bar starts at file 1, steps through blocks 1 to 22, then reaches file 2. The 5-byte
        // remainder adds no step.
        std::vector<long> expected = {1};
        // The Normal regular writer paints the block row only for the selection list.
        if (inList)
            for (long j = 1; j <= 22; ++j) expected.push_back(j);
        expected.push_back(2);
        ASSERT_GE(ui.barValues.size(), expected.size());
        EXPECT_EQ(std::vector<long>(ui.barValues.begin(),
                                    ui.barValues.begin() + static_cast<long>(expected.size())),
                  expected)
            << name;
        // The second half counts the chunks written to the output, up to twice their number.
        const long chunks = static_cast<long>(
            (FileLength(arch + "/" + name) - KeysOf(st).NormalVerifier.size() - 11) / 16000);
        // Subtracting the verifier and the 11 fixed trailer bytes leaves the body. Whole-number
        // division then drops the tail chunk, giving the number of full chunks.
        EXPECT_EQ(ui.barValues.back(), 2 * chunks) << name;
    }
}

}  // namespace
}  // namespace dorvane

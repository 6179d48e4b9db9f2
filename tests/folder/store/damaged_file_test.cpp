// Damaged data files: every count, length and path is checked against what may be stored, and
// mutated or truncated files end in the damaged-file error, never in a crash.

#include "FolderFixture.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/FolderState.h"
#include "crypto/Lzw.h"
#include "folder/store/CodedName.h"
#include "folder/store/CompressedBody.h"
#include "folder/store/FolderFileErrors.h"

namespace dorvane::testing {
namespace {

std::string Int2(int v) {
    return IntToStr2(v);
}
std::string Long4(std::int32_t v) {
    return LongToStr4(v);
}
std::string Path4(const std::string& p) {
    return Long4(static_cast<std::int32_t>(p.size())) + p;
}
// Pads the 28 bytes that sit between a file's path and its piece count; all of them are zero.
const std::string NoTimes(28, '\0');  // attributes and six time halves

class Damaged : public FolderTest {
  protected:
    // A compressed data file of folder F around the given plain stream (cut into 16000-byte blocks).
    std::string CompressedFileOf(const std::string& stream) {
        // The body is the blocks laid end to end. Each block is a two-byte length followed by the
        // enciphered code, and the length counts the LZW code, not the enciphered bytes.
        std::string body;
        std::int32_t blocks = 0;
        // Blocks start every 16000 bytes. A 40000-byte stream gives blocks at 0, 16000 and 32000,
        // so blocks is 3 and the last block holds 8000 bytes. An empty stream stores no block at
        // all.
        for (std::size_t at = 0; at < stream.size(); at += 16000, ++blocks) {
            std::string stored;
            const std::string code = LzwCompress(stream.substr(at, 16000));
            EncipherCodedBlock(code, "normal-key-17", stored);
            body += Int2(static_cast<int>(code.size())) + stored;
        }
        // The counter gives every hand-made file a name of its own within the test.
        const std::string path = home.Path("hand" + std::to_string(++count_));
        // Layout: the coded folder name, then a four-byte block count, then the blocks, then the
        // fixed seven-byte trailer.
        Write(path, CodeDirName("F") + Long4(blocks) + body + "NV:abc\x06");
        return path;
    }
    // Reads the file back: true when it parsed whole; false when it is the empty form or matches no
    // verifier. Anything but the damaged-file error fails the test.
    bool Parses(const std::string& path) {
        try {
            const ReadBack back = ReadData(path);
            return back.encoding.has_value();
        } catch (const DamagedDataError&) {
            return false;
        }
    }
    int count_ = 0;
};

// The header is a two-byte directory count followed by the folder itself and then its subdirectory
// d.
const std::string GoodHead = Int2(2) + Path4("C:\\F") + Path4("C:\\F\\d");
// The file sits in directory 2, which is d, because directory numbers run from 1 to the directory
// count. It carries one piece, a length of 3 followed by "abc".
const std::string GoodFile = Int2(2) + Path4("C:\\F\\d\\x") + NoTimes + Long4(1) + Long4(3) + "abc";

TEST_F(Damaged, WellFormedHandStreamParses) {
    // The stream is the header, then a four-byte file count of 1, then the one file.
    const ReadBack back = ReadData(CompressedFileOf(GoodHead + Long4(1) + GoodFile));
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].contents, "abc");
    // Directories come back below the fixture's drive, with forward slashes in place of the stored
    // backslashes.
    EXPECT_EQ(back.dirs, (std::vector<std::string>{drive + "F", drive + "F/d"}));
    // Any drive letter is taken.
    EXPECT_TRUE(Parses(CompressedFileOf(Int2(1) + Path4("Q:\\F") + Long4(0))));
}

TEST_F(Damaged, EveryCountLengthAndPathIsChecked) {
    struct Case {
        const char* what;
        std::string stream;
    };
    const std::string dirOnly = Int2(1) + Path4("C:\\F");
    // Each stream breaks exactly one rule. The rules are: at most 600 directories and 16000 files,
    // the first directory is the folder itself, and every later path's parent is already stored.
    // Paths have no empty, dot-dot or slash-bearing components, and nothing appears twice. Pieces
    // are 1 to 16000 bytes, and every piece before the last is full. The stream must end exactly
    // after the last file.
    const std::vector<Case> cases = {
        {"directory count above 600", Int2(601) + Path4("C:\\F") + Long4(0)},
        {"negative directory count", Int2(-1) + Long4(0)},
        {"empty path", Int2(1) + Long4(0) + Long4(0)},
        {"path length past the stream", Int2(1) + Long4(5000) + "C:\\F"},
        {"negative path length", Int2(1) + Long4(-4) + "C:\\F" + Long4(0)},
        {"first directory not the folder", Int2(1) + Path4("C:\\G") + Long4(0)},
        {"first directory below the folder", Int2(1) + Path4("C:\\F\\d") + Long4(0)},
        {"parent not stored", Int2(2) + Path4("C:\\F") + Path4("C:\\F\\a\\b") + Long4(0)},
        {"dot-dot component", Int2(2) + Path4("C:\\F") + Path4("C:\\F\\..") + Long4(0)},
        {"slash in a component", Int2(2) + Path4("C:\\F") + Path4("C:\\F\\a/b") + Long4(0)},
        {"empty component", Int2(2) + Path4("C:\\F") + Path4("C:\\F\\\\d") + Long4(0)},
        {"no drive", Int2(1) + Path4("F") + Long4(0)},
        {"directory twice", Int2(3) + Path4("C:\\F") + Path4("C:\\F\\d") + Path4("C:\\F\\d") + Long4(0)},
        {"file count above 16000", dirOnly + Long4(16001)},
        {"negative file count", dirOnly + Long4(-1)},
        {"files without directories", Int2(0) + Long4(1) + GoodFile},
        {"directory number 0", GoodHead + Long4(1) + Int2(0) + Path4("C:\\F\\x") + NoTimes + Long4(0)},
        {"directory number past D", GoodHead + Long4(1) + Int2(3) + Path4("C:\\F\\x") + NoTimes + Long4(0)},
        {"file outside its directory",
         GoodHead + Long4(1) + Int2(1) + Path4("C:\\F\\d\\x") + NoTimes + Long4(0)},
        {"file named like a directory",
         GoodHead + Long4(1) + Int2(1) + Path4("C:\\F\\d") + NoTimes + Long4(0)},
        {"file twice", GoodHead + Long4(2) + GoodFile + GoodFile},
        {"negative piece count", GoodHead + Long4(1) + Int2(2) + Path4("C:\\F\\d\\x") + NoTimes + Long4(-1)},
        {"piece longer than 16000", GoodHead + Long4(1) + Int2(2) + Path4("C:\\F\\d\\x") + NoTimes +
                                        Long4(1) + Long4(16001) + std::string(16001, 'a')},
        {"short piece before the last", GoodHead + Long4(1) + Int2(2) + Path4("C:\\F\\d\\x") + NoTimes +
                                            Long4(2) + Long4(3) + "abc" + Long4(3) + "abc"},
        {"empty piece", GoodHead + Long4(1) + Int2(2) + Path4("C:\\F\\d\\x") + NoTimes + Long4(1) + Long4(0)},
        {"stream cut short", GoodHead + Long4(2) + GoodFile},
        {"bytes after the stream", GoodHead + Long4(1) + GoodFile + "z"},
    };
    // Every stream is wrapped in a valid compressed file, so only the stream's own rule can cause
    // the refusal.
    for (const Case& c : cases) EXPECT_FALSE(Parses(CompressedFileOf(c.stream))) << c.what;
}

TEST_F(Damaged, CodedBlocksAreCheckedAgainstTheirCountsAndSizes) {
    const std::string stream = GoodHead + Long4(1) + GoodFile;
    const std::string good = Read(CompressedFileOf(stream));
    // The block count starts right after the coded folder name, and the first block's two-byte
    // length starts 4 bytes later.
    const std::size_t body = CodeDirName("F").size();
    const auto variant = [&](const std::string& bytes) {
        const std::string path = home.Path("variant" + std::to_string(++count_));
        Write(path, bytes);
        return Parses(path);
    };
    // The unaltered bytes must parse, so each refusal below comes from its single change.
    ASSERT_TRUE(variant(good));
    std::string twoBlocks = good;
    twoBlocks.replace(body, 4, Long4(2));
    EXPECT_FALSE(variant(twoBlocks)) << "block count past the blocks";
    std::string noBlocks = good;
    noBlocks.replace(body, 4, Long4(0));
    EXPECT_FALSE(variant(noBlocks)) << "block count 0 with blocks stored";
    std::string longBlock = good;
    longBlock.replace(body + 4, 2, Int2(30000));
    EXPECT_FALSE(variant(longBlock)) << "block length past the end";
    std::string extra = good;
    // The 7 counts the trailer "NV:abc\x06", so the junk lands between the last block and the
    // trailer.
    extra.insert(extra.size() - 7, "junk");
    EXPECT_FALSE(variant(extra)) << "bytes between body and trailer";

    // A block that is not the last must decode to 16000 bytes.
    std::string stored1, stored2;
    // Both halves decode cleanly, but the first decodes to only 40 bytes, short of 16000, so the
    // file must be refused.
    const std::string code1 = LzwCompress(stream.substr(0, 40));
    const std::string code2 = LzwCompress(stream.substr(40));
    EncipherCodedBlock(code1, "normal-key-17", stored1);
    EncipherCodedBlock(code2, "normal-key-17", stored2);
    EXPECT_FALSE(variant(CodeDirName("F") + Long4(2) + Int2(static_cast<int>(code1.size())) + stored1 +
                         Int2(static_cast<int>(code2.size())) + stored2 + "NV:abc\x06"))
        << "short block before the last";
}

TEST_F(Damaged, TruncatedFilesNeverParse) {
    Make("F");
    Make("F/d");
    Put("F/d/x", RandomBytes(3000, 1));
    Put("F/y", "yy");
    FolderTree tree = HandTree("F", {"F", "F/d"}, {"F/y", "F/d/x"});
    // Shrinks the chunk and buffer sizes in the state before the file is written through it.
    FolderOf(st).FolderChunkSize = 100;
    FolderOf(st).FolderBufferSize = 300;
    // The same checks run for both encodings, each written to its own path.
    for (const FolderEncoding encoding : {FolderEncoding::Compressed, FolderEncoding::Block}) {
        const std::string path =
            home.Path(encoding == FolderEncoding::Block ? "block.dat" : "compressed.dat");
        {
            // Exclusive creation needs a path that does not exist yet, which the distinct names
            // per encoding provide.
            FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
            FolderProgress progress;
            WriteFolderFile(st, ui, out, tree, progress, encoding);
            out.Close();
        }
        const std::string whole = Read(path);
        // The whole file must parse, so every refusal below is caused by the cut alone.
        ASSERT_TRUE(Parses(path));
        // Every proper prefix is tried, from zero bytes up to one byte short of the whole file.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const std::string cut = home.Path("cut");
            ::unlink(cut.c_str());
            Write(cut, whole.substr(0, length));
            EXPECT_FALSE(Parses(cut)) << length;
        }
    }
}

// Random changes of one to four bytes: every run either reads (the format has no checksum) or
// ends in the damaged-file error; the sanitizers watch the rest.
TEST_F(Damaged, MutatedFilesEndInTheDamagedFileError) {
    Make("F");
    Make("F/d");
    Put("F/d/x", RandomBytes(1500, 2));
    Put("F/d/z", "");
    Put("F/y", "yy");
    FolderTree tree = HandTree("F", {"F", "F/d"}, {"F/y", "F/d/x", "F/d/z"});
    FolderOf(st).FolderChunkSize = 100;
    FolderOf(st).FolderBufferSize = 300;
    // A fixed seed makes every run repeat the same mutations.
    std::uint64_t seed = 7;
    for (const FolderEncoding encoding : {FolderEncoding::Compressed, FolderEncoding::Block}) {
        const std::string path =
            home.Path(encoding == FolderEncoding::Block ? "block.dat" : "compressed.dat");
        {
            FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
            FolderProgress progress;
            WriteFolderFile(st, ui, out, tree, progress, encoding);
            out.Close();
        }
        const std::string whole = Read(path);
        int refused = 0;
        for (int run = 0; run < 3000; ++run) {
            std::string bytes = whole;
            // Each run makes 1 to 4 changes. A change may hit a position already changed, or write
            // the byte that was already there.
            const int changes = 1 + static_cast<int>(NextRandom(seed) % 4);
            for (int c = 0; c < changes; ++c)
                bytes[NextRandom(seed) % bytes.size()] = static_cast<char>(NextRandom(seed));
            const std::string mutated = home.Path("mutated");
            ::unlink(mutated.c_str());
            Write(mutated, bytes);
            // A read that succeeds is allowed here; the test only counts the refusals.
            refused += !Parses(mutated);
        }
        // At least one of the 3000 runs per encoding must end in the damaged-file error.
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
}  // namespace dorvane::testing

// The data file: the coded name, the compressed body byte for byte, the choice of body by size and
// by trailer, and round trips of both bodies.

#include <algorithm>

#include "FolderFixture.h"
#include "core/Packing.h"
#include "core/State.h"
#include "crypto/DecodeFolderName.h"
#include "crypto/Lzw.h"
#include "folder/store/CodedName.h"
#include "support/FaultTable.h"

namespace dorvane::testing {
namespace {

// Thin wrappers over the packing helpers, so the expected stream below can be spelled out field by
// field.
std::string Int2(int v) {
    return IntToStr2(v);
}
std::string Long4(std::int32_t v) {
    return LongToStr4(v);
}
// A FileTime goes into the stream as two Long4 fields, low 32 bits first: 0x0000000100000002 gives
// Long4(2) then Long4(1). The casts through unsigned types keep each half as raw bits before it is
// narrowed to int32.
std::string Halves(FileTime t) {
    return Long4(static_cast<std::int32_t>(static_cast<std::uint32_t>(t))) +
           Long4(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) >> 32)));
}

// A coded block as the format states it: each code byte plus its key character, last first.
std::string HandCodedBlock(const std::string& code, const std::string& key) {
    std::string out;
    // Walks the code from its last byte back to its first, keying byte p−1 with its 1-based
    // position p, so the block comes out reversed. An empty code fails the condition at once and
    // yields an empty block.
    for (std::size_t p = code.size(); p >= 1; --p)
        out += KeyAddChar(code.substr(p - 1, 1), static_cast<long>(p), key, static_cast<int>(key.size()));
    return out;
}

TEST(CodedName, LengthByteSitsSecondAndNameComesBackAsCoded) {
    State st;
    for (const std::string& name :
         std::vector<std::string>{"L", "Letters", "MiXeD Case name", std::string(60, 'z')}) {
        const std::string code = LzwCompress(name);
        std::string reversed(code.rbegin(), code.rend());
        const std::string coded = CodeDirName(name);
        // The coded name is the compressed name reversed, with the compressed length inserted as
        // one byte after the first character. It is therefore one byte longer than the code, and
        // from index 2 on it matches the reversed code from its second byte.
        ASSERT_EQ(coded.size(), code.size() + 1) << name;
        EXPECT_EQ(static_cast<unsigned char>(coded[1]), code.size()) << name;
        EXPECT_EQ(coded[0], reversed[0]);
        EXPECT_EQ(coded.substr(2), reversed.substr(1));
        // Decoding with the state's cipher must give back the plain name, for a single letter as
        // well as for 60 characters.
        EXPECT_EQ(DecodeFolderName(st.Cipher, coded), name);
    }
}

TEST(CodedName, RefusesWhatItsLengthByteCannotHold) {
    EXPECT_THROW(CodeDirName(""), RuntimeError);
    // Random bytes compress poorly, so the code of 300 of them outgrows what one length byte can
    // hold.
    EXPECT_THROW(CodeDirName(RandomBytes(300, 5)), RuntimeError);
}

class DataFile : public FolderTest {};

TEST_F(DataFile, CompressedFileOfASmallTreeIsPinnedByteForByte) {
    Make("Letters");
    Make("Letters/Old");
    Put("Letters/a.txt", "hello world");
    Put("Letters/Old/e", "");
    FolderTree tree = HandTree("Letters", {"Letters", "Letters/Old"}, {"Letters/a.txt", "Letters/Old/e"});
    // The second file keeps the attribute HandTree gave it, which the stream below expects as 32.
    // The first is set to 33 to see a chosen value pass through.
    tree.files[0].attributes = 33;
    // The times have distinct, non-zero halves, and one is the largest positive value, so a
    // swapped or dropped half would change the pinned bytes.
    tree.files[0].times = {0x01C2345678ABCDEFll, 0x01D0000000000001ll, 0x0000000100000002ll};
    tree.files[1].times = {1, 2, 0x7FFFFFFFFFFFFFFFll};

    const std::string stream = Int2(2) + Long4(10) + "C:\\Letters" + Long4(14) + "C:\\Letters\\Old" +
                               Long4(2) + Int2(1) + Long4(16) + "C:\\Letters\\a.txt" + Long4(33) +
                               Halves(0x01C2345678ABCDEFll) + Halves(0x01D0000000000001ll) +
                               Halves(0x0000000100000002ll) + Long4(1) + Long4(11) + "hello world" + Int2(2) +
                               Long4(16) + "C:\\Letters\\Old\\e" + Long4(32) + Halves(1) + Halves(2) +
                               Halves(0x7FFFFFFFFFFFFFFFll) + Long4(0);
    const std::string code = LzwCompress(stream);
    const std::string nameCode = LzwCompress("Letters");
    std::string coded(nameCode.rbegin(), nameCode.rend());
    // The coded name is built by hand, the same way the first test checks CodeDirName: the
    // reversed compressed name with its length byte inserted after the first byte.
    coded.insert(coded.begin() + 1, static_cast<char>(nameCode.size()));
    // After the coded name come block count 1, the compressed stream's length, and the stream
    // keyed under the normal key. Last come the normal verifier and its length byte, 6 for the six
    // characters of NV:abc.
    const std::string expected = coded + Long4(1) + Int2(static_cast<int>(code.size())) +
                                 HandCodedBlock(code, "normal-key-17") + "NV:abc" + "\x06";

    // Read returns the raw bytes, so any change to field order, widths, keying or trailer breaks
    // this comparison.
    EXPECT_EQ(Read(WriteData(tree)), expected);
}

TEST_F(DataFile, BodyFollowsTheSizeAndTheReaderFollowsTheTrailer) {
    Make("F");
    struct Case {
        std::size_t size;
        FolderEncoding body;
    };
    // The body switches at 250000 total bytes: 249999 still takes the compressed body, 250000
    // takes the block body.
    for (const Case c : {Case{249999, FolderEncoding::Compressed}, Case{250000, FolderEncoding::Block}}) {
        const std::string bytes = RandomBytes(c.size, c.size);
        Put("F/x", bytes);
        FolderTree tree = HandTree("F", {"F"}, {"F/x"});
        EXPECT_EQ(EncodingForSize(tree.totalBytes), c.body);
        const std::string path = WriteData(tree, "f" + std::to_string(c.size));
        // ReadData picks the body from the file's trailer rather than from the size, so a matching
        // encoding shows the writer marked the body it used.
        const ReadBack back = ReadData(path);
        ASSERT_EQ(back.encoding, c.body);
        ASSERT_EQ(back.files.size(), 1u);
        EXPECT_TRUE(back.files[0].contents == bytes);
        if (c.body == FolderEncoding::Block) {
            // The block body records the folder size in whole thousands of bytes: 250000 gives
            // 250.
            EXPECT_EQ(back.sizeKB, 250);
        }
    }
    // FolderSizeKB divides by 1000 rounding down but never returns less than 1: 0 and 1999 both
    // give 1, 2000 gives 2.
    EXPECT_EQ(FolderSizeKB(0), 1);
    EXPECT_EQ(FolderSizeKB(999), 1);
    EXPECT_EQ(FolderSizeKB(1999), 1);
    EXPECT_EQ(FolderSizeKB(2000), 2);
}

TEST_F(DataFile, AWrongPasswordMatchesNeitherVerifier) {
    Make("F");
    Put("F/x", "abc");
    FolderTree tree = HandTree("F", {"F"}, {"F/x"});
    const std::string path = WriteData(tree);
    // Changing the expected normal verifier by one character makes ReadData return no encoding,
    // although the file itself is whole.
    st.Keys.NormalVerifier = "NV:abd";
    EXPECT_FALSE(ReadData(path).encoding.has_value());
}

TEST_F(DataFile, EmptyFormIsTheCodedNameAlone) {
    const std::string path = home.Path("empty.dat");
    {
        FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        // The empty form holds only the coded name: no block count, body or trailer follows it.
        WriteEmptyFolderFile(out, "Diary");
        out.Close();
    }
    EXPECT_EQ(Read(path), CodeDirName("Diary"));
    const ReadBack back = ReadData(path);
    // ReadData recognises that form and still decodes the folder name from it.
    EXPECT_TRUE(back.emptyForm);
    EXPECT_EQ(back.name, "Diary");
}

TEST_F(DataFile, BlockCountFollowsTheStreamLength) {
    // The stream of one file "C:\F\x" of s bytes in "C:\F" is 62 + s bytes long.
    Make("F");
    // With the stream at 62 + s bytes, 15938 gives exactly 16000 bytes and one block, while 15939
    // gives 16001 and needs a second block.
    for (const auto& [size, blocks] : {std::pair{15938u, 1}, std::pair{15939u, 2}}) {
        Put("F/x", RandomBytes(size, size));
        FolderTree tree = HandTree("F", {"F"}, {"F/x"});
        const std::string bytes = Read(WriteData(tree, "b" + std::to_string(size)));
        // The block count is the Long4 that directly follows the coded name.
        const std::size_t start = CodeDirName("F").size();
        EXPECT_EQ(Str4ToLong(bytes.substr(start, 4)), blocks) << size;
        // Reading back must join the contents across the block boundary.
        EXPECT_EQ(ReadData(home.Path("b" + std::to_string(size))).files.at(0).contents,
                  RandomBytes(size, size));
    }
}

// Files of the sizes where pieces and chunks change, read-only files and times, in both bodies.
TEST_F(DataFile, TreesComeBackWholeInBothBodies) {
    // The sizes sit on either side of 16000 and 65536, include a multiple of 65536, and cover
    // empty and one-byte files.
    const std::vector<std::size_t> sizes = {0, 1, 15999, 16000, 16001, 65535, 65536, 65537, 131072};
    for (const bool large : {false, true}) {
        const std::string name = large ? "Large" : "Small";
        Make(name);
        Make(name + "/empty dir");
        Make(name + "/sub");
        Make(name + "/sub/deeper");
        std::vector<std::string> files;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // The small tree keeps below 250 KB: only its first six sizes.
            if (!large && i >= 6) break;
            // Odd indices go to sub and even ones to sub/deeper, so both directories hold files.
            files.push_back(name + (i % 2 ? "/sub/f" : "/sub/deeper/f") + std::to_string(i));
        }
        std::sort(files.begin(), files.end());
        // Sizes follow the sorted order, not the index in the name. The deeper files sort first,
        // so in the small tree deeper/f0, f2 and f4 take sizes 0, 1 and 15999.
        for (std::size_t i = 0; i < files.size(); ++i) Put(files[i], RandomBytes(sizes[i], i + 100));
        // The small tree totals 113536 bytes. The large one, with this 100000-byte file at the top
        // of the folder, totals 475681, so the two land on either side of the 250000 switch.
        if (large) Put(name + "/pad", RandomBytes(100000, 9));
        if (large) files.insert(files.begin(), name + "/pad");
        ::chmod((drive + files.back()).c_str(), 0400);
        FolderTree tree =
            HandTree(name, {name, name + "/empty dir", name + "/sub", name + "/sub/deeper"}, files);
        // Files are grouped by directory in the stream.
        std::stable_sort(
            tree.files.begin(), tree.files.end(),
            [](const FolderTreeFile& a, const FolderTreeFile& b) { return a.directory < b.directory; });
        // After grouping, the last file gets times unlike any other, with distinct halves, to
        // check that times are kept per file.
        tree.files.back().times = {0x0123456789ABCDEFll, 0x01D9000000000007ll, 0x01D9000000001234ll};

        const ReadBack back = ReadData(WriteData(tree, name + ".dat"));
        ASSERT_EQ(back.encoding, large ? FolderEncoding::Block : FolderEncoding::Compressed);
        EXPECT_EQ(back.name, name);
        EXPECT_EQ(back.dirs, tree.dirs);
        EXPECT_EQ(back.storedDirs[1], "C:\\" + name + "\\empty dir");
        ASSERT_EQ(back.files.size(), tree.files.size());
        for (std::size_t i = 0; i < tree.files.size(); ++i) {
            const FolderTreeFile& f = tree.files[i];
            EXPECT_EQ(back.files[i].path, f.path);
            EXPECT_EQ(back.files[i].directory, f.directory);
            EXPECT_EQ(back.files[i].attributes, f.attributes);
            EXPECT_EQ(back.files[i].times.creation, f.times.creation);
            EXPECT_EQ(back.files[i].times.access, f.times.access);
            EXPECT_EQ(back.files[i].times.write, f.times.write);
            // Contents are compared with the files on disk that the test wrote.
            EXPECT_TRUE(back.files[i].contents == Read(f.path)) << f.path;
        }
        const auto readOnly = std::find_if(back.files.begin(), back.files.end(), [&](const ReadBackFile& f) {
            return f.path == drive + files.back();
        });
        ASSERT_NE(readOnly, back.files.end());
        EXPECT_EQ(readOnly->attributes, AttrArchive | AttrReadOnly);
    }
}

// A head longer than a buffer passes through the append and take rules field by field; an element
// longer than a buffer is refused.
TEST_F(DataFile, BlockHeadLongerThanABufferAndDeepPathsComeBack) {
    std::string deep = "F";
    std::vector<std::string> dirs = {"F"};
    Make("F");
    // Twelve nested levels of 29 or 30 characters each make the deepest directory path 351
    // characters long.
    for (int level = 0; level < 12; ++level) {
        deep += "/level-" + std::to_string(level) + "-" + std::string(20, 'a' + level);
        dirs.push_back(deep);
        Make(deep);
    }
    Put(deep + "/x", RandomBytes(777, 3));
    Put("F/y", RandomBytes(250, 4));
    FolderTree tree = HandTree("F", dirs, {"F/y", deep + "/x"});
    // Small chunk and buffer sizes spread the head, which lists all thirteen directories, across
    // several buffers. The stored path C:\F\…\x is 356 characters and still fits one 600-byte
    // buffer.
    st.Folder.FolderChunkSize = 100;
    st.Folder.FolderBufferSize = 600;
    const std::string path = home.Path("deep.dat");
    {
        FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        FolderProgress progress;
        // The block body is asked for explicitly, since this tree is far below the size that would
        // choose it.
        WriteFolderFile(st, ui, out, tree, progress, FolderEncoding::Block);
        out.Close();
    }
    const ReadBack back = ReadData(path);
    ASSERT_EQ(back.encoding, FolderEncoding::Block);
    EXPECT_EQ(back.dirs, tree.dirs);
    ASSERT_EQ(back.files.size(), 2u);
    // Files come back in the order given to HandTree, so the deep one is second, with its path
    // rebuilt under the drive.
    EXPECT_EQ(back.files[1].path, drive + deep + "/x");
    EXPECT_TRUE(back.files[1].contents == RandomBytes(777, 3));

    st.Folder.FolderBufferSize = 300;  // the deepest path no longer fits one buffer
    FileHandle out = FileHandle::Open(home.Path("refused.dat"), FileHandle::Mode::CreateExclusive);
    FolderProgress progress;
    // With the 356-character stored path larger than the 300-byte buffer, the writer refuses with
    // RuntimeError.
    EXPECT_THROW(WriteFolderFile(st, ui, out, tree, progress, FolderEncoding::Block), RuntimeError);
}

TEST_F(DataFile, ReaderMapsAnyDriveLetterBelowItsOwnDrive) {
    Make("F");
    Put("F/x", "abc");
    FolderTree tree = HandTree("F", {"F"}, {"F/x"});
    const std::string path = WriteData(tree);
    const std::string other = Folder("other") + "/";
    st.Settings.PrivateFolderDrive = other;
    const ReadBack back = ReadData(path);
    EXPECT_EQ(back.dirs, std::vector<std::string>{other + "F"});
    EXPECT_EQ(back.files.at(0).path, other + "F/x");
    // storedName keeps the path exactly as it is written in the file.
    EXPECT_EQ(back.files.at(0).storedName, "C:\\F\\x");
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// Whatever file step fails while a data file is written, the writer does not report a whole file,
// the folder's files keep their bytes, and a file it does report reads back whole.
TEST_F(DataFile, WriterUnderAnyFailingFileStepNeverReportsAPartialFile) {
    Make("F");
    Make("F/sub");
    const std::string a = Put("F/sub/a", RandomBytes(20000, 1));
    const std::string b = Put("F/b", "bbb");
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        // The second pass adds a 260000-byte file, bringing the tree to 280003 bytes, so the block
        // body is the one written under faults.
        if (large) Put("F/sub/big", RandomBytes(260000, 2));
        int runs = 0;
        std::string path;
        FolderTree tree;
        // RunFaultTable is given three steps. The first is a setup before each run and the second
        // is the write under test, which returns whether it reported success. The third is a check
        // given that run's outcome.
        RunFaultTable({
            [&] {
                // Each run writes to a new name because the output is opened with CreateExclusive.
                path = home.Path("out" + std::to_string(large) + "-" + std::to_string(++runs));
                tree = HandTree("F", {"F", "F/sub"},
                                large ? std::vector<std::string>{"F/b", "F/sub/a", "F/sub/big"}
                                      : std::vector<std::string>{"F/b", "F/sub/a"});
            },
            [&] {
                // Open, write and Close all sit inside the try, so a RuntimeError from any of
                // them, the close included, counts as not reported.
                try {
                    FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
                    FolderProgress progress;
                    WriteFolderFile(st, ui, out, tree, progress);
                    out.Close();
                    return true;
                } catch (const RuntimeError&) {
                    return false;
                }
            },
            [&](const FaultRun& run) {
                // The source files must keep their bytes whether or not the write succeeded.
                EXPECT_EQ(Read(a), RandomBytes(20000, 1)) << run.row;
                EXPECT_EQ(Read(b), "bbb") << run.row;
                // An unreported run may leave any output behind; only a reported one must read
                // back whole.
                if (!run.reported) return;
                const ReadBack back = ReadData(path);
                ASSERT_EQ(back.files.size(), tree.files.size()) << run.row;
                for (std::size_t i = 0; i < tree.files.size(); ++i)
                    EXPECT_TRUE(back.files[i].contents == Read(tree.files[i].path)) << run.row;
            },
        });
    }
}

}  // namespace
}  // namespace dorvane::testing

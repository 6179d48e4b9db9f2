// The block body: the coded used length, the eight pass variants, the padding, and streams written
// and read back through the append and take rules.

#include <algorithm>
#include <set>

#include "FolderFixture.h"
#include "folder/store/BlockCoder.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane::testing {
namespace {

TEST(BlockLength, RecordAddsTheKeyAndStoresBytesFourTwoOneThree) {
    // u = 262143 = bytes FF FF 03 00; key codes 65 66 67 68.
    EXPECT_EQ(BlockLenRecord(262143, "ABCDE"), std::string("\x44\x41\x40\x46", 4));
    // Sums past 255 wrap.
    EXPECT_EQ(BlockLenRecord(0x01020304, std::string_view("\xFF\xFF\xFF\xFF", 4)),
              std::string("\x00\x02\x03\x01", 4));
    for (const std::int32_t u : {2, 999, 1000, 65537, 262143})
        EXPECT_EQ(DecodeBlockLenRecord(BlockLenRecord(u, "k\x80\xFFz"), "k\x80\xFFz"), u);
}

// The plain positions each variant visits, in cipher order, for S = 12: pass 1 is 5 8 11, pass 2
// is 1 4 7 10, pass 3 is 3 6 9 12; bit 0, 1, 2 of the direction mask turn pass 1, 2, 3 round.
std::vector<int> VisitOrder(unsigned mask) {
    std::vector<std::vector<int>> passes = {{5, 8, 11}, {1, 4, 7, 10}, {3, 6, 9, 12}};
    std::vector<int> order;
    for (unsigned p = 0; p < 3; ++p) {
        if (mask & (1u << p)) std::reverse(passes[p].begin(), passes[p].end());
        order.insert(order.end(), passes[p].begin(), passes[p].end());
    }
    return order;
}

TEST(BlockCipher, EachVariantVisitsThePositionsInItsOrderAndKeysByPlainPosition) {
    // Variant v to its directions: 0 none, 1 pass 1, 2 pass 2, 3 pass 3, 4 passes 1+2, 5 passes 1+3,
    // 6 passes 2+3, 7 all.
    const unsigned masks[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    const std::string zeroKey(4, '\0');
    const std::string key = "\x01\x02\x03\x04\x05";
    for (int v = 0; v < 8; ++v) {
        std::string plain(12, '\0');
        for (int p = 1; p <= 12; ++p) plain[p - 1] = static_cast<char>(10 * p);
        plain[1] = static_cast<char>(8 * 3 + v);  // the selector, v mod 8
        std::string cipher(12, '\0');
        EncipherBuffer(plain.data(), cipher.data(), 12, zeroKey);
        EXPECT_EQ(cipher[0], plain[1]);
        const std::vector<int> order = VisitOrder(masks[v]);
        for (std::size_t j = 0; j < order.size(); ++j)
            EXPECT_EQ(static_cast<unsigned char>(cipher[j + 1]), 10 * order[j]) << "v " << v << " j " << j;

        // With a key of five characters, position p takes character (p mod 5) + 1.
        std::string keyed(12, '\0');
        std::string zeros(12, '\0');
        zeros[1] = plain[1];
        EncipherBuffer(zeros.data(), keyed.data(), 12, key);
        for (std::size_t j = 0; j < order.size(); ++j)
            EXPECT_EQ(keyed[j + 1], key[static_cast<std::size_t>(order[j] % 5)]) << "v " << v;

        std::string back(12, '\x7F');
        EncipherBuffer(plain.data(), cipher.data(), 12, key);
        DecipherBuffer(cipher.data(), back.data(), 12, key);
        EXPECT_EQ(back, plain) << "v " << v;
    }
}

// The cipher one byte at a time as the passes define it: what the fast code must give, whatever
// the buffer size, key length and split into ranges.
std::string ReferenceCipher(const std::string& plain, std::string_view key) {
    const std::size_t size = plain.size();
    const unsigned masks[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    std::vector<std::vector<std::size_t>> passes(3);
    for (std::size_t p = 5; p + 1 <= size; p += 3) passes[0].push_back(p);
    for (std::size_t p = 1; p + 2 <= size; p += 3) passes[1].push_back(p);
    for (std::size_t p = 3; p <= size; p += 3) passes[2].push_back(p);
    const unsigned mask = masks[static_cast<unsigned char>(plain[1]) % 8];
    std::string cipher(size, '\0');
    cipher[0] = plain[1];
    std::size_t j = 1;
    for (unsigned pass = 0; pass < 3; ++pass) {
        if (mask & (1u << pass)) std::reverse(passes[pass].begin(), passes[pass].end());
        for (const std::size_t p : passes[pass])
            cipher[j++] = static_cast<char>(static_cast<unsigned char>(plain[p - 1]) +
                                            static_cast<unsigned char>(key[p % key.size()]));
    }
    return cipher;
}

TEST(BlockCipher, AnySplitIntoRangesGivesTheWholeBufferOfTheReference) {
    std::uint64_t seed = 7;
    // Both loops, the vector one (where the processor has it) and the portable one; sizes around
    // the runs (1024 triples) and the real buffer; keys of 4 to 255.
    for (const bool portable : {false, true}) {
        UsePortableCipherOnly(portable);
        for (const std::size_t size : {6u, 12u, 3069u, 3075u, 9219u, 262143u}) {
            for (const std::size_t keyLength : {4u, 7u, 255u}) {
                const std::string key = RandomBytes(keyLength, static_cast<int>(keyLength));
                for (int v = 0; v < 8; ++v) {
                    std::string plain = RandomBytes(size, static_cast<int>(size) + v);
                    plain[1] = static_cast<char>(8 * static_cast<int>(NextRandom(seed) % 30) + v);
                    const std::string expected = ReferenceCipher(plain, key);
                    std::string cipher(size, '\0');
                    EncipherBuffer(plain.data(), cipher.data(), size, key);
                    ASSERT_EQ(cipher, expected) << size << " " << keyLength << " v " << v;

                    // Cut points at random, the ends included, in an order other than the buffer's.
                    std::vector<std::size_t> cuts{0, size / 3};
                    for (std::uint64_t k = NextRandom(seed) % 9; k > 0; --k)
                        cuts.push_back(NextRandom(seed) % (size / 3 + 1));
                    std::sort(cuts.begin(), cuts.end());
                    std::string pieces(size, '\x5A');
                    std::string back(size, '\x5A');
                    for (std::size_t c = cuts.size() - 1; c > 0; --c) {
                        EncipherTriples(plain.data(), pieces.data(), size, key, cuts[c - 1], cuts[c]);
                        DecipherTriples(expected.data(), back.data(), size, key, cuts[c - 1], cuts[c]);
                    }
                    ASSERT_EQ(pieces, expected) << size << " " << keyLength << " v " << v;
                    ASSERT_EQ(back, plain) << size << " " << keyLength << " v " << v;
                }
            }
        }
    }
    UsePortableCipherOnly(false);
}

TEST(BlockCipher, PaddingRepeatsTheUsedPositions) {
    std::string plain(30, '\0');
    for (int p = 1; p <= 30; ++p) plain[p - 1] = static_cast<char>(p);
    PadBuffer(plain.data(), 10, 30);
    for (int p = 11; p <= 30; ++p) EXPECT_EQ(plain[p - 1], static_cast<char>((p - 1) % 10 + 1)) << p;
    std::string full = plain;
    PadBuffer(full.data(), 30, 30);
    EXPECT_EQ(full, plain);
}

class BlockStream : public FolderTest {
  protected:
    // Writes the elements with buffers of size S and reads them back; returns the records'
    // selectors and used lengths.
    void RoundTrip(const std::vector<std::string>& elements, std::size_t size,
                   std::set<int>* variants = nullptr, std::vector<std::int32_t>* useds = nullptr) {
        const std::string path = home.Path("body" + std::to_string(++files_));
        const std::string key = "key!";
        FolderProgress progress;
        {
            FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
            BlockWriter writer(ui, out, key, size, progress);
            for (const std::string& e : elements) writer.Append(e);
            writer.Flush();
            out.Close();
        }
        const std::string bytes = Read(path);
        ASSERT_EQ(bytes.size() % (size + 4), 0u);
        for (std::size_t at = 0; at < bytes.size(); at += size + 4) {
            if (variants) variants->insert(static_cast<unsigned char>(bytes[at + 4]) % 8);
            if (useds) useds->push_back(DecodeBlockLenRecord(bytes.substr(at, 4), key));
        }
        const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
        BlockReader reader(ui, in, 0, static_cast<std::int64_t>(bytes.size()), key, size, progress);
        reader.Refill();
        for (const std::string& e : elements) ASSERT_EQ(std::string(reader.Take(e.size())), e);
        reader.Finish();
    }
    int files_ = 0;
};

TEST_F(BlockStream, StreamsFromOneByteToManyBuffersComeBackWithEveryVariant) {
    std::set<int> variants;
    RoundTrip({"x"}, 12, &variants);
    RoundTrip({"", "ab", ""}, 12);
    std::uint64_t seed = 42;
    std::vector<std::string> elements;
    for (int i = 0; i < 400; ++i) elements.push_back(RandomBytes(NextRandom(seed) % 40, i));
    RoundTrip(elements, 42, &variants);
    EXPECT_EQ(variants.size(), 8u);
}

TEST_F(BlockStream, WriterOnTheWorkersWritesTheBytesOfTheSerialCoding) {
    // Records built one after the other with the buffer functions: the file the writer makes on
    // its worker threads must hold exactly these bytes, and read back element by element.
    const std::string key = "Strong\x01\xFEkey";
    constexpr std::size_t size = 3000;
    std::uint64_t seed = 11;
    std::vector<std::string> elements;
    std::string expected;
    std::string plain(size, '\0');
    std::string cipher(size, '\0');
    std::size_t pos = 1;
    const auto flush = [&] {
        PadBuffer(plain.data(), pos, size);
        EncipherBuffer(plain.data(), cipher.data(), size, key);
        expected += BlockLenRecord(static_cast<std::int32_t>(pos), key) + cipher;
        pos = 1;
    };
    for (int i = 0; i < 300; ++i) {
        elements.push_back(RandomBytes(NextRandom(seed) % 2999, i));
        const std::string& e = elements.back();
        if (size < pos + e.size()) flush();
        std::copy(e.begin(), e.end(), plain.begin() + static_cast<std::ptrdiff_t>(pos - 1));
        pos += e.size();
    }
    flush();

    const std::string path = home.Path("serial");
    FolderProgress progress;
    {
        FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        BlockWriter writer(ui, out, key, size, progress);
        for (const std::string& e : elements) writer.Append(e);
        writer.Flush();
        out.Close();
    }
    ASSERT_EQ(Read(path), expected);
    const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
    BlockReader reader(ui, in, 0, in.Size(), key, size, progress);
    reader.Refill();
    for (const std::string& e : elements) ASSERT_EQ(std::string(reader.Take(e.size())), e);
    reader.Finish();
}

TEST_F(BlockStream, ElementEndingAtSMinusOneStaysAndTheNextFlushesFull) {
    std::vector<std::int32_t> useds;
    RoundTrip({std::string(11, 'a'), "b"}, 12, nullptr, &useds);
    EXPECT_EQ(useds, (std::vector<std::int32_t>{12, 2}));
    useds.clear();
    RoundTrip({std::string(11, 'a'), "", "bc"}, 12, nullptr, &useds);
    EXPECT_EQ(useds, (std::vector<std::int32_t>{12, 3}));
}

TEST_F(BlockStream, ElementLongerThanSMinusOneIsRefused) {
    FileHandle out = FileHandle::Open(home.Path("long"), FileHandle::Mode::CreateExclusive);
    FolderProgress progress;
    BlockWriter writer(ui, out, "key!", 12, progress);
    writer.Append(std::string(11, 'a'));
    EXPECT_THROW(writer.Append(std::string(12, 'a')), RuntimeError);
}

TEST_F(BlockStream, ProgressCountsWholeKilobytesPerBuffer) {
    FileHandle out = FileHandle::Open(home.Path("progress"), FileHandle::Mode::CreateExclusive);
    FolderProgress progress;
    progress.ProgressTotalKB = 10;
    int shown = 0;
    progress.ShowTimeLeft = [&](const FolderProgress&) { ++shown; };
    BlockWriter writer(ui, out, "key!", 3000, progress);
    writer.Append(std::string(998, 'a'));  // u = 999: nothing counted
    writer.Flush();
    writer.Append(std::string(1999, 'a'));  // u = 2000: 2 KB
    writer.Flush();
    writer.Append(std::string(5, 'a'));
    writer.Flush();
    EXPECT_EQ(progress.ProgressDoneKB, 2);
    EXPECT_EQ(progress.ProgressDoneBytes, 2000);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ui.barValues, std::vector<long>{2});
    out.Close();

    // Reading counts, at each refill, the position reached in the buffer it leaves: the first
    // refill leaves none, and the last buffer is never left.
    const FileHandle in = FileHandle::Open(home.Path("progress"), FileHandle::Mode::Read);
    FolderProgress reading;
    BlockReader reader(ui, in, 0, in.Size(), "key!", 3000, reading);
    reader.Refill();
    reader.Take(998);
    EXPECT_EQ(reading.ProgressDoneKB, 0);
    reader.Take(1999);  // leaves the first buffer at 999
    EXPECT_EQ(reading.ProgressDoneKB, 0);
    reader.Take(5);  // leaves the second at 2000
    EXPECT_EQ(reading.ProgressDoneKB, 2);
    EXPECT_EQ(reading.ProgressDoneBytes, 2000);
    reader.Finish();
}

// A long body has the disk start on its records every few megabytes while the next ones are made;
// a failure there fails the write, and the bytes are those of the body all the same.
TEST_F(BlockStream, LongBodyStartsItsWritebackBehindTheRecordsAndAFailureThereFailsIt) {
    constexpr std::size_t size = 262143;
    std::vector<std::string> elements;
    for (int i = 0; i < 90; ++i) elements.push_back(RandomBytes(size - 1, i));  // one record each
    const auto write = [&](const std::string& path) {
        FolderProgress progress;
        FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        out.Append("head");
        BlockWriter writer(ui, out, "key!", size, progress);
        for (const std::string& e : elements) writer.Append(e);
        writer.Flush();
        out.Close();
    };
    long starts = 0;
    {
        FaultPlan plan;
        const ScopedFaultPlan installed(plan);
        write(home.Path("whole"));
        starts = plan.Calls(FaultKind::Fsync);
    }
    // 90 records of 256 KB: a start after each 8 MB.
    EXPECT_EQ(starts, 2);
    const FileHandle in = FileHandle::Open(home.Path("whole"), FileHandle::Mode::Read);
    FolderProgress progress;
    BlockReader reader(ui, in, 4, in.Size(), "key!", size, progress);
    reader.Refill();
    for (const std::string& e : elements) ASSERT_TRUE(reader.Take(e.size()) == e);
    reader.Finish();
    for (long nth = 1; nth <= starts; ++nth) {
        FaultPlan plan;
        plan.FailCall(FaultKind::Fsync, nth, EIO);
        const ScopedFaultPlan installed(plan);
        long thrown = 0;
        try {
            write(home.Path("failing" + std::to_string(nth)));
        } catch (const RuntimeError& e) {
            thrown = e.Number();
        }
        EXPECT_TRUE(plan.Fired()) << nth;
        EXPECT_EQ(thrown, RuntimeErrorFromErrno(EIO)) << nth;
    }
}

}  // namespace
}  // namespace dorvane::testing

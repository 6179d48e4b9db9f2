#include "folder/store/BlockCoder.h"

#include <algorithm>
#include <cstring>

#include "folder/store/FolderFileErrors.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

using Byte = unsigned char;

// Elements a pass takes in one run: the key line below covers a run without wrapping.
constexpr std::size_t RunElements = 1024;

// The key laid out so that the key character of plain index i is line[(i + 1) mod len + 3m] for
// the m-th element of a run starting at i: no modulo inside the loops, which the compiler can
// then turn into vector code. Wiped when it goes.
class KeyLine {
  public:
    explicit KeyLine(std::string_view key) : len_(key.size()) {
        std::memcpy(line_, key.data(), len_);
        // Doubling a prefix that holds whole keys keeps the pattern.
        for (std::size_t filled = len_; filled < sizeof line_;) {
            const std::size_t n = std::min(filled / len_ * len_, sizeof line_ - filled);
            std::memcpy(line_ + filled, line_, n);
            filled += n;
        }
    }
    ~KeyLine() {
        volatile Byte* p = line_;
        for (std::size_t t = 0; t < sizeof line_; ++t) p[t] = 0;
    }
    KeyLine(const KeyLine&) = delete;
    KeyLine& operator=(const KeyLine&) = delete;
    // The key characters of plain indices i, i + 3, i + 6, ...: at 0, 3, 6, ...
    const Byte* From(std::size_t i) const { return line_ + (i + 1) % len_; }

  private:
    std::size_t len_;
    Byte line_[255 + 3 * RunElements];
};

// One run of c elements: cipher bytes j .. j + c - 1 against the plain indices i, i + 3, ... (or
// i, i - 3, ... descending). The key character follows the plain index.
template <bool Encipher, bool Descending>
void RunElementsOf(const Byte* __restrict from, Byte* __restrict to, std::size_t i, std::size_t j, std::size_t c,
                   const KeyLine& line) {
    if constexpr (Descending) {
        const std::size_t low = i - 3 * (c - 1);
        const Byte* __restrict k = line.From(low);
        for (std::size_t m = 0; m < c; ++m) {
            const std::size_t at = 3 * (c - 1 - m);
            if constexpr (Encipher)
                to[j + m] = static_cast<Byte>(from[low + at] + k[at]);
            else
                to[low + at] = static_cast<Byte>(from[j + m] - k[at]);
        }
    } else {
        const Byte* __restrict k = line.From(i);
        for (std::size_t m = 0; m < c; ++m) {
            if constexpr (Encipher)
                to[j + m] = static_cast<Byte>(from[i + 3 * m] + k[3 * m]);
            else
                to[i + 3 * m] = static_cast<Byte>(from[j + m] - k[3 * m]);
        }
    }
}

// One pass over the plain indices first, first + 3, ..., last (0-based), ascending or descending;
// its elements take the cipher indices from jStart on. Only the elements whose cipher index lies
// in [from, to) are done.
template <bool Encipher>
void RunPass(const Byte* in, Byte* out, std::size_t first, std::size_t last, bool descending, std::size_t jStart,
             std::size_t from, std::size_t to, const KeyLine& line) {
    const std::size_t count = (last - first) / 3 + 1;
    if (to <= jStart || from >= jStart + count) return;
    const std::size_t n0 = std::max(from, jStart) - jStart;
    const std::size_t n1 = std::min(to, jStart + count) - jStart;
    for (std::size_t n = n0; n < n1; n += RunElements) {
        const std::size_t c = std::min(RunElements, n1 - n);
        if (descending)
            RunElementsOf<Encipher, true>(in, out, last - 3 * n, jStart + n, c, line);
        else
            RunElementsOf<Encipher, false>(in, out, first + 3 * n, jStart + n, c, line);
    }
}

// Pass directions of the eight variants: bit 0 pass 1, bit 1 pass 2, bit 2 pass 3 descending.
constexpr unsigned VariantDirections[8] = {0b000, 0b001, 0b010, 0b100, 0b011, 0b101, 0b110, 0b111};

// The cipher indices [from, to) of the three passes; cipher index 0 is the selector, done apart.
template <bool Encipher>
void RunPasses(const Byte* in, Byte* out, std::size_t size, unsigned variant, std::string_view key, std::size_t from,
               std::size_t to) {
    const KeyLine line(key);
    const unsigned d = VariantDirections[variant & 7];
    const std::size_t third = size / 3;
    // Pass 1: positions 5, 8, ... S - 1 (third - 1 of them); pass 2: 1, 4, ... S - 2; pass 3: 3, 6, ... S.
    RunPass<Encipher>(in, out, 4, size - 2, d & 1, 1, from, to, line);
    RunPass<Encipher>(in, out, 0, size - 3, d & 2, third, from, to, line);
    RunPass<Encipher>(in, out, 2, size - 1, d & 4, 2 * third, from, to, line);
}

void CheckKeyAndSize(std::string_view key, std::size_t size) {
    if (key.size() < MinBlockKeyLength || key.size() > 255)
        throw RuntimeError(ErrInvalidCall, "block key must hold 4 to 255 characters");
    if (size < 6 || size % 3 != 0) throw RuntimeError(ErrInvalidCall, "block buffer size must be a multiple of 3");
}

}  // namespace

void CountBuffer(Ui& ui, FolderProgress& progress, std::int64_t bytes) {
    const std::int64_t kb = bytes / 1000;
    if (kb <= 0) return;
    progress.ProgressDoneKB += kb;
    progress.ProgressDoneBytes += bytes;
    if (progress.ShowTimeLeft) progress.ShowTimeLeft(progress);
    if (progress.ProgressTotalKB > 0)
        ui.PaintBar(0, progress.BarColor, static_cast<long>(progress.ProgressDoneKB),
                    static_cast<long>(progress.ProgressTotalKB));
}

std::string BlockLenRecord(std::int32_t used, std::string_view key) {
    const auto u = static_cast<std::uint32_t>(used);
    Byte c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = static_cast<Byte>(static_cast<Byte>(u >> (8 * i)) + static_cast<Byte>(key[static_cast<std::size_t>(i)]));
    return {static_cast<char>(c[3]), static_cast<char>(c[1]), static_cast<char>(c[0]), static_cast<char>(c[2])};
}

std::int32_t DecodeBlockLenRecord(std::string_view record, std::string_view key) {
    const auto r = [&](std::size_t i) { return static_cast<Byte>(record[i]); };
    const auto k = [&](std::size_t i) { return static_cast<Byte>(key[i]); };
    const Byte b4 = static_cast<Byte>(r(0) - k(3));
    const Byte b2 = static_cast<Byte>(r(1) - k(1));
    const Byte b1 = static_cast<Byte>(r(2) - k(0));
    const Byte b3 = static_cast<Byte>(r(3) - k(2));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b1) | static_cast<std::uint32_t>(b2) << 8 |
                                     static_cast<std::uint32_t>(b3) << 16 | static_cast<std::uint32_t>(b4) << 24);
}

void PadBuffer(char* plain, std::size_t used, std::size_t size) {
    // Position used + k takes position k, and past used that is a byte already copied: the tail
    // repeats positions 1 to used, which the copies below take straight from the head.
    for (std::size_t q = used; q < size; q += used) std::memcpy(plain + q, plain, std::min(used, size - q));
}

void EncipherRange(const char* plain, char* cipher, std::size_t size, std::string_view key, std::size_t from,
                   std::size_t to) {
    const auto* p = reinterpret_cast<const Byte*>(plain);
    auto* c = reinterpret_cast<Byte*>(cipher);
    if (from == 0) c[0] = p[1];
    RunPasses<true>(p, c, size, p[1] % 8, key, std::max<std::size_t>(from, 1), to);
}

void DecipherRange(const char* cipher, char* plain, std::size_t size, std::string_view key, std::size_t from,
                   std::size_t to) {
    const auto* c = reinterpret_cast<const Byte*>(cipher);
    auto* p = reinterpret_cast<Byte*>(plain);
    if (from == 0) p[1] = c[0];
    RunPasses<false>(c, p, size, c[0] % 8, key, std::max<std::size_t>(from, 1), to);
}

void EncipherBuffer(const char* plain, char* cipher, std::size_t size, std::string_view key) {
    EncipherRange(plain, cipher, size, key, 0, size);
}

void DecipherBuffer(const char* cipher, char* plain, std::size_t size, std::string_view key) {
    DecipherRange(cipher, plain, size, key, 0, size);
}

namespace {

// A record is cut into this many ranges of cipher bytes, each a job of the pool: at least three,
// so that a pool of one worker still shares the work with the caller.
std::size_t PiecesFor(const ParallelBlocks& pool) {
    return std::max<std::size_t>(3, pool.Threads());
}

std::size_t PieceStart(std::size_t piece, std::size_t pieces, std::size_t size) {
    return size * piece / pieces;
}

}  // namespace

BlockWriter::BlockWriter(Ui& ui, FileHandle& out, std::string_view key, std::size_t size, FolderProgress& progress)
    : ui_(ui), out_(out), key_(key), size_(size), progress_(progress) {
    CheckKeyAndSize(key, size);
    for (int b = 0; b < 2; ++b) {
        plain_[b].assign(size_, '\0');
        record_[b].assign(size_ + 4, '\0');
    }
}

void BlockWriter::Append(std::string_view element) {
    if (element.size() > size_ - 1) throw RuntimeError(ErrOverflow, "element longer than a block buffer");
    if (size_ < pos_ + element.size()) HandOver();
    if (!element.empty()) std::memcpy(plain_[current_].data() + (pos_ - 1), element.data(), element.size());
    pos_ += element.size();
}

void BlockWriter::HandOver() {
    const std::size_t used = pos_;
    const int now = current_;
    // The used length counts position pos_, which holds no element: one buffer reused for every
    // record left there the byte of the record before, so that byte is carried over to keep the
    // file's bytes as they always were.
    plain_[now][used - 1] = plain_[now ^ 1][used - 1];
    PadBuffer(plain_[now].data(), used, size_);
    const std::string length = BlockLenRecord(static_cast<std::int32_t>(used), key_);
    std::memcpy(record_[now].data(), length.data(), 4);
    // The record before is enciphered by now; while it is written, this one is enciphered.
    pool_.Wait();
    const std::size_t pieces = PiecesFor(pool_);
    pool_.Start(pieces, [this, now, pieces](std::size_t k) {
        EncipherRange(plain_[now].data(), record_[now].data() + 4, size_, key_.view(),
                      PieceStart(k, pieces, size_), PieceStart(k + 1, pieces, size_));
    });
    WriteWaiting();
    waiting_ = true;
    current_ = now ^ 1;
    pos_ = 1;
    ui_.LetEventsRun();
    CountBuffer(ui_, progress_, static_cast<std::int64_t>(used));
}

void BlockWriter::WriteWaiting() {
    if (!waiting_) return;
    out_.Append(std::string_view(record_[current_ ^ 1].data(), size_ + 4));
    waiting_ = false;
}

void BlockWriter::Flush() {
    HandOver();
    pool_.Wait();
    WriteWaiting();
}

BlockReader::BlockReader(Ui& ui, const FileHandle& in, std::int64_t start, std::int64_t end, std::string_view key,
                         std::size_t size, FolderProgress& progress)
    : ui_(ui), in_(in), offset_(start), end_(end), key_(key), size_(size), progress_(progress) {
    CheckKeyAndSize(key, size);
    plain_[0].assign(size_, '\0');
    plain_[1].assign(size_, '\0');
    cipher_.assign(size_, '\0');
}

void BlockReader::StartDeciphering(int into) {
    const std::size_t pieces = PiecesFor(pool_);
    pool_.Start(pieces, [this, into, pieces](std::size_t k) {
        DecipherRange(cipher_.data(), plain_[into].data(), size_, key_.view(), PieceStart(k, pieces, size_),
                      PieceStart(k + 1, pieces, size_));
    });
}

void BlockReader::Refill() {
    const std::size_t previous = pos_;
    pos_ = 1;
    const auto recordSize = static_cast<std::int64_t>(size_ + 4);
    char length[4];
    if (ahead_) {
        pool_.Wait();
        ahead_ = false;
        std::memcpy(length, aheadLength_, 4);
        current_ ^= 1;
    } else {
        if (end_ - offset_ < recordSize) throw DamagedFolderFile("block body ends inside a record");
        if (in_.ReadAt(offset_, length, 4) != 4 || in_.ReadAt(offset_ + 4, cipher_.data(), size_) != size_)
            throw DamagedFolderFile("block record cut short");
        StartDeciphering(current_);
        pool_.Wait();
    }
    offset_ += recordSize;
    const std::int32_t used = DecodeBlockLenRecord(std::string_view(length, 4), key_);
    if (used < 2 || static_cast<std::size_t>(used) > size_) throw DamagedFolderFile("bad used length of a block");
    used_ = static_cast<std::size_t>(used);
    // The next record is read and deciphered while this one is taken. One that cannot be read
    // whole is left to the next refill, which then tells why.
    if (end_ - offset_ >= recordSize && in_.ReadAt(offset_, aheadLength_, 4) == 4 &&
        in_.ReadAt(offset_ + 4, cipher_.data(), size_) == size_) {
        StartDeciphering(current_ ^ 1);
        ahead_ = true;
    }
    ui_.LetEventsRun();
    CountBuffer(ui_, progress_, static_cast<std::int64_t>(previous));
}

std::string_view BlockReader::Take(std::size_t size) {
    if (used_ < pos_ + size) {
        // The writer flushed only where the next element did not fit: at its used length.
        if (pos_ != used_) throw DamagedFolderFile("element straddles two blocks");
        Refill();
        if (used_ < pos_ + size) throw DamagedFolderFile("element longer than its block");
    }
    const std::string_view element(plain_[current_].data() + (pos_ - 1), size);
    pos_ += size;
    return element;
}

void BlockReader::Finish() const {
    if (used_ == 0 || pos_ != used_) throw DamagedFolderFile("last block not used up");
    if (offset_ != end_) throw DamagedFolderFile("records after the end of the stream");
}

}  // namespace dorvane

#include "folder/store/BlockCoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "folder/store/FolderFileErrors.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

using Byte = unsigned char;

// Plain triples a run takes: the key line below covers a run without wrapping.
constexpr std::size_t RunTriples = 1024;

// The key laid out so that the key character of plain index i + t is line[(i + 1) mod len + t]
// for t < 3 * RunTriples: no modulo inside the loops, which the compiler can then turn into
// vector code. Wiped when it goes.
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
    // The key characters of plain indices i, i + 1, i + 2, ...
    const Byte* From(std::size_t i) const { return line_ + (i + 1) % len_; }

  private:
    std::size_t len_;
    Byte line_[255 + 3 * RunTriples];
};

// The three passes seen from the plain buffer: plain indices 3q, 3q + 1 and 3q + 2 (0-based) are
// the q-th elements of pass 2, pass 1 and pass 3 (pass 1 starts at q = 1: index 1 is the
// selector). Walking the plain buffer in order, each pass's cipher bytes are a run read forward
// (an ascending pass) or backward (a descending one), so the loop below is a plain interleave the
// compiler can vectorise. Step is +1 or -1 per pass.
template <bool Encipher>
using PlainSide = std::conditional_t<Encipher, const Byte*, Byte*>;
template <bool Encipher>
using CipherSide = std::conditional_t<Encipher, Byte*, const Byte*>;

template <bool Encipher, int StepA, int StepB, int StepC>
inline __attribute__((always_inline)) void TripleRun(PlainSide<Encipher> __restrict plain,
                                                     CipherSide<Encipher> __restrict a,
                                                     CipherSide<Encipher> __restrict b,
                                                     CipherSide<Encipher> __restrict c,
                                                     const Byte* __restrict k, std::size_t n) {
    for (std::size_t m = 0; m < n; ++m) {
        const auto at = static_cast<std::ptrdiff_t>(m);
        if constexpr (Encipher) {
            a[StepA * at] = static_cast<Byte>(plain[3 * m] + k[3 * m]);
            b[StepB * at] = static_cast<Byte>(plain[3 * m + 1] + k[3 * m + 1]);
            c[StepC * at] = static_cast<Byte>(plain[3 * m + 2] + k[3 * m + 2]);
        } else {
            plain[3 * m] = static_cast<Byte>(a[StepA * at] - k[3 * m]);
            plain[3 * m + 1] = static_cast<Byte>(b[StepB * at] - k[3 * m + 1]);
            plain[3 * m + 2] = static_cast<Byte>(c[StepC * at] - k[3 * m + 2]);
        }
    }
}

// Pass directions of the eight variants: bit 0 pass 1, bit 1 pass 2, bit 2 pass 3 descending.
constexpr unsigned VariantDirections[8] = {0b000, 0b001, 0b010, 0b100, 0b011, 0b101, 0b110, 0b111};

template <bool Encipher>
struct TripleJob {
    PlainSide<Encipher> plain;
    CipherSide<Encipher> cipher;
    std::size_t size;
    unsigned directions;
    const KeyLine* line;
    std::size_t from;  // triples [from, to), from >= 1
    std::size_t to;
};

template <bool Encipher, int StepA, int StepB, int StepC>
inline __attribute__((always_inline)) void TriplesIn(const TripleJob<Encipher>& job) {
    const std::size_t third = job.size / 3;
    for (std::size_t q = job.from; q < job.to; q += RunTriples) {
        const std::size_t n = std::min(RunTriples, job.to - q);
        // Cipher index of the q-th element: pass 1 from 1 (its elements start at q = 1), pass 2
        // from third, pass 3 from 2 * third; a descending pass counts from its end.
        const CipherSide<Encipher> a = job.cipher + (StepA > 0 ? third + q : 2 * third - 1 - q);
        const CipherSide<Encipher> b = job.cipher + (StepB > 0 ? q : third - q);
        const CipherSide<Encipher> c = job.cipher + (StepC > 0 ? 2 * third + q : 3 * third - 1 - q);
        TripleRun<Encipher, StepA, StepB, StepC>(job.plain + 3 * q, a, b, c, job.line->From(3 * q), n);
    }
}

#define DORVANE_TRIPLES_OF_VARIANT(Encipher, job)        \
    switch ((job).directions) {                          \
        case 0b000:                                      \
            return TriplesIn<Encipher, 1, 1, 1>(job);    \
        case 0b001:                                      \
            return TriplesIn<Encipher, 1, -1, 1>(job);   \
        case 0b010:                                      \
            return TriplesIn<Encipher, -1, 1, 1>(job);   \
        case 0b011:                                      \
            return TriplesIn<Encipher, -1, -1, 1>(job);  \
        case 0b100:                                      \
            return TriplesIn<Encipher, 1, 1, -1>(job);   \
        case 0b101:                                      \
            return TriplesIn<Encipher, 1, -1, -1>(job);  \
        case 0b110:                                      \
            return TriplesIn<Encipher, -1, 1, -1>(job);  \
        default:                                         \
            return TriplesIn<Encipher, -1, -1, -1>(job); \
    }

template <bool Encipher>
void TriplesPortable(const TripleJob<Encipher>& job) {
    DORVANE_TRIPLES_OF_VARIANT(Encipher, job)
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same loop with byte shuffles: several times the speed of the portable build's code, which
// has no byte shuffle to interleave with. Chosen at run time, so the program runs on any x86-64.
template <bool Encipher>
__attribute__((target("avx2"))) void TriplesAvx2(const TripleJob<Encipher>& job){
    DORVANE_TRIPLES_OF_VARIANT(Encipher, job)}
#endif

#undef DORVANE_TRIPLES_OF_VARIANT

std::atomic<bool> portableOnly{false};

bool UseAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !portableOnly.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Plain triples [from, to) of one buffer; triple 0 holds the selector, done apart.
template <bool Encipher>
void RunTriplesOf(PlainSide<Encipher> plain, CipherSide<Encipher> cipher, std::size_t size,
                  std::string_view key, std::size_t from, std::size_t to) {
    const std::size_t third = size / 3;
    if (from >= to) return;
    const unsigned d = VariantDirections[(Encipher ? plain[1] : cipher[0]) % 8];
    const KeyLine line(key);
    if (from == 0) {
        // Triple 0: the selector in cipher index 0, and the first elements of passes 2 and 3.
        const Byte* k = line.From(0);
        const std::size_t a = (d & 2) ? 2 * third - 1 : third;
        const std::size_t c = (d & 4) ? 3 * third - 1 : 2 * third;
        if constexpr (Encipher) {
            cipher[0] = plain[1];
            cipher[a] = static_cast<Byte>(plain[0] + k[0]);
            cipher[c] = static_cast<Byte>(plain[2] + k[2]);
        } else {
            plain[1] = cipher[0];
            plain[0] = static_cast<Byte>(cipher[a] - k[0]);
            plain[2] = static_cast<Byte>(cipher[c] - k[2]);
        }
        from = 1;
    }
    const TripleJob<Encipher> job{plain, cipher, size, d, &line, from, to};
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (UseAvx2()) return TriplesAvx2<Encipher>(job);
#endif
    TriplesPortable<Encipher>(job);
}

void CheckKeyAndSize(std::string_view key, std::size_t size) {
    if (key.size() < MinBlockKeyLength || key.size() > 255)
        throw RuntimeError(ErrInvalidCall, "block key must hold 4 to 255 characters");
    if (size < 6 || size % 3 != 0)
        throw RuntimeError(ErrInvalidCall, "block buffer size must be a multiple of 3");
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
        c[i] = static_cast<Byte>(static_cast<Byte>(u >> (8 * i)) +
                                 static_cast<Byte>(key[static_cast<std::size_t>(i)]));
    return {static_cast<char>(c[3]), static_cast<char>(c[1]), static_cast<char>(c[0]),
            static_cast<char>(c[2])};
}

std::int32_t DecodeBlockLenRecord(std::string_view record, std::string_view key) {
    const auto r = [&](std::size_t i) { return static_cast<Byte>(record[i]); };
    const auto k = [&](std::size_t i) { return static_cast<Byte>(key[i]); };
    const Byte b4 = static_cast<Byte>(r(0) - k(3));
    const Byte b2 = static_cast<Byte>(r(1) - k(1));
    const Byte b1 = static_cast<Byte>(r(2) - k(0));
    const Byte b3 = static_cast<Byte>(r(3) - k(2));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b1) | static_cast<std::uint32_t>(b2) << 8 |
                                     static_cast<std::uint32_t>(b3) << 16 |
                                     static_cast<std::uint32_t>(b4) << 24);
}

void PadBuffer(char* plain, std::size_t used, std::size_t size) {
    // Position used + k takes position k, and past used that is a byte already copied: the tail
    // repeats positions 1 to used, which the copies below take straight from the head.
    for (std::size_t q = used; q < size; q += used) std::memcpy(plain + q, plain, std::min(used, size - q));
}

void EncipherTriples(const char* plain, char* cipher, std::size_t size, std::string_view key,
                     std::size_t from, std::size_t to) {
    RunTriplesOf<true>(reinterpret_cast<const Byte*>(plain), reinterpret_cast<Byte*>(cipher), size, key, from,
                       to);
}

void DecipherTriples(const char* cipher, char* plain, std::size_t size, std::string_view key,
                     std::size_t from, std::size_t to) {
    RunTriplesOf<false>(reinterpret_cast<Byte*>(plain), reinterpret_cast<const Byte*>(cipher), size, key,
                        from, to);
}

void UsePortableCipherOnly(bool portable) {
    portableOnly.store(portable, std::memory_order_relaxed);
}

void EncipherBuffer(const char* plain, char* cipher, std::size_t size, std::string_view key) {
    EncipherTriples(plain, cipher, size, key, 0, size / 3);
}

void DecipherBuffer(const char* cipher, char* plain, std::size_t size, std::string_view key) {
    DecipherTriples(cipher, plain, size, key, 0, size / 3);
}

namespace {

// A record is cut into this many ranges of plain triples, each a job of the pool: its one worker
// starts on the first while the caller writes or takes the record before, and the caller joins in
// when it waits. The passes run at several bytes per cycle, so waking more threads per record
// would cost more than they save.
constexpr std::size_t RecordPieces = 3;
// Bytes of records written between two starts of their writeback.
constexpr std::int64_t WritebackBytes = std::int64_t{8} << 20;

std::size_t PieceStart(std::size_t piece, std::size_t triples) {
    return triples * piece / RecordPieces;
}

}  // namespace

BlockWriter::BlockWriter(Ui& ui, FileHandle& out, std::string_view key, std::size_t size,
                         FolderProgress& progress)
    : ui_(ui), out_(out), key_(key), size_(size), progress_(progress), end_(out.Size()), unstarted_(end_) {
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
    pool_.Start(RecordPieces, [this, now](std::size_t k) {
        EncipherTriples(plain_[now].data(), record_[now].data() + 4, size_, key_.view(),
                        PieceStart(k, size_ / 3), PieceStart(k + 1, size_ / 3));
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
    end_ += static_cast<std::int64_t>(size_ + 4);
    // The disk takes the records while the next ones are made, so that the file's final flush
    // waits for little more than the last of them: left to itself, the system would start on a
    // file of a gigabyte only at that flush.
    if (end_ - unstarted_ >= WritebackBytes) {
        out_.StartWriteback(unstarted_, end_ - unstarted_);
        unstarted_ = end_;
    }
}

void BlockWriter::Flush() {
    HandOver();
    pool_.Wait();
    WriteWaiting();
}

BlockReader::BlockReader(Ui& ui, const FileHandle& in, std::int64_t start, std::int64_t end,
                         std::string_view key, std::size_t size, FolderProgress& progress)
    : ui_(ui), in_(in), offset_(start), end_(end), key_(key), size_(size), progress_(progress) {
    CheckKeyAndSize(key, size);
    plain_[0].assign(size_, '\0');
    plain_[1].assign(size_, '\0');
    cipher_.assign(size_, '\0');
}

void BlockReader::StartDeciphering(int into) {
    pool_.Start(RecordPieces, [this, into](std::size_t k) {
        DecipherTriples(cipher_.data(), plain_[into].data(), size_, key_.view(), PieceStart(k, size_ / 3),
                        PieceStart(k + 1, size_ / 3));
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
    if (used < 2 || static_cast<std::size_t>(used) > size_)
        throw DamagedFolderFile("bad used length of a block");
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

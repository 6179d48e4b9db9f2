#include "folder/store/BlockCoder.h"

#include <algorithm>
#include <cstring>

#include "folder/store/FolderFileErrors.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

using Byte = unsigned char;

// One pass over the plain indices first, first + 3, ..., last (0-based), ascending or descending;
// j is the cipher index, running on across the passes. The key character of plain index i is
// key[(i + 1) mod len]: the key follows the 1-based plain position.
template <bool Encipher>
void RunPass(const Byte* from, Byte* to, std::size_t first, std::size_t last, bool descending, const Byte* key,
             std::size_t len, std::size_t& j) {
    const std::size_t count = (last - first) / 3 + 1;
    std::size_t i = descending ? last : first;
    std::size_t k = (i + 1) % len;
    const std::size_t stepBack = len - 3 % len;  // len >= 4
    for (std::size_t n = 0; n < count; ++n) {
        if constexpr (Encipher)
            to[j] = static_cast<Byte>(from[i] + key[k]);
        else
            to[i] = static_cast<Byte>(from[j] - key[k]);
        ++j;
        if (descending) {
            i -= 3;
            k += stepBack;
        } else {
            i += 3;
            k += 3;
        }
        if (k >= len) k -= len;
    }
}

// Pass directions of the eight variants: bit 0 pass 1, bit 1 pass 2, bit 2 pass 3 descending.
constexpr unsigned VariantDirections[8] = {0b000, 0b001, 0b010, 0b100, 0b011, 0b101, 0b110, 0b111};

template <bool Encipher>
void RunPasses(const Byte* from, Byte* to, std::size_t size, unsigned variant, std::string_view key) {
    const auto* k = reinterpret_cast<const Byte*>(key.data());
    const unsigned d = VariantDirections[variant & 7];
    std::size_t j = 1;
    RunPass<Encipher>(from, to, 4, size - 2, d & 1, k, key.size(), j);  // positions 5, 8, ... S - 1
    RunPass<Encipher>(from, to, 0, size - 3, d & 2, k, key.size(), j);  // positions 1, 4, ... S - 2
    RunPass<Encipher>(from, to, 2, size - 1, d & 4, k, key.size(), j);  // positions 3, 6, ... S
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

void EncipherBuffer(const char* plain, char* cipher, std::size_t size, std::string_view key) {
    const auto* p = reinterpret_cast<const Byte*>(plain);
    auto* c = reinterpret_cast<Byte*>(cipher);
    c[0] = p[1];
    RunPasses<true>(p, c, size, p[1] % 8, key);
}

void DecipherBuffer(const char* cipher, char* plain, std::size_t size, std::string_view key) {
    const auto* c = reinterpret_cast<const Byte*>(cipher);
    auto* p = reinterpret_cast<Byte*>(plain);
    p[1] = c[0];
    RunPasses<false>(c, p, size, c[0] % 8, key);
}

BlockWriter::BlockWriter(Ui& ui, FileHandle& out, std::string_view key, std::size_t size, FolderProgress& progress)
    : ui_(ui), out_(out), key_(key), size_(size), progress_(progress) {
    CheckKeyAndSize(key, size);
    plain_.assign(size_, '\0');
    cipher_.assign(size_, '\0');
}

void BlockWriter::Append(std::string_view element) {
    if (element.size() > size_ - 1) throw RuntimeError(ErrOverflow, "element longer than a block buffer");
    if (size_ < pos_ + element.size()) Flush();
    if (!element.empty()) std::memcpy(plain_.data() + (pos_ - 1), element.data(), element.size());
    pos_ += element.size();
}

void BlockWriter::Flush() {
    const std::size_t used = pos_;
    PadBuffer(plain_.data(), used, size_);
    EncipherBuffer(plain_.data(), cipher_.data(), size_, key_);
    ui_.LetEventsRun();
    record_ = BlockLenRecord(static_cast<std::int32_t>(used), key_);
    record_.append(cipher_.data(), cipher_.size());
    out_.Append(record_);
    pos_ = 1;
    CountBuffer(ui_, progress_, static_cast<std::int64_t>(used));
}

BlockReader::BlockReader(Ui& ui, const FileHandle& in, std::int64_t start, std::int64_t end, std::string_view key,
                         std::size_t size, FolderProgress& progress)
    : ui_(ui), in_(in), offset_(start), end_(end), key_(key), size_(size), progress_(progress) {
    CheckKeyAndSize(key, size);
    plain_.assign(size_, '\0');
    cipher_.assign(size_, '\0');
}

void BlockReader::Refill() {
    const std::size_t previous = pos_;
    pos_ = 1;
    const auto recordSize = static_cast<std::int64_t>(size_ + 4);
    if (end_ - offset_ < recordSize) throw DamagedFolderFile("block body ends inside a record");
    char length[4];
    if (in_.ReadAt(offset_, length, 4) != 4 || in_.ReadAt(offset_ + 4, cipher_.data(), size_) != size_)
        throw DamagedFolderFile("block record cut short");
    offset_ += recordSize;
    const std::int32_t used = DecodeBlockLenRecord(std::string_view(length, 4), key_);
    if (used < 2 || static_cast<std::size_t>(used) > size_) throw DamagedFolderFile("bad used length of a block");
    used_ = static_cast<std::size_t>(used);
    DecipherBuffer(cipher_.data(), plain_.data(), size_, key_);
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
    const std::string_view element(plain_.data() + (pos_ - 1), size);
    pos_ += size;
    return element;
}

void BlockReader::Finish() const {
    if (used_ == 0 || pos_ != used_) throw DamagedFolderFile("last block not used up");
    if (offset_ != end_) throw DamagedFolderFile("records after the end of the stream");
}

}  // namespace dorvane

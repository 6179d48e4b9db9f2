#include "crypto/Lzw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "crypto/CryptoErrors.h"

namespace dorvane {

namespace {

constexpr std::uint32_t EndCode = 256;
constexpr std::uint32_t WidenCode = 257;
constexpr std::uint32_t PruneCode = 258;
constexpr std::uint32_t FirstEntry = 259;
// Assigning this code prunes the dictionary at once, so it is never sent.
constexpr std::uint32_t LastEntry = 4096;
constexpr int StartWidth = 9;
constexpr int MaxWidth = 12;
constexpr std::uint32_t StartThreshold = 512;

// The encoder's open-addressing table; its size is prime.
constexpr int HashSize = 6577;
constexpr std::uint32_t EmptySlot = 0xFFFFFFFF;

// What a truncated earlier chunk has always been padded to, and the old output buffer's ratio.
constexpr std::size_t TruncatedChunkLength = 16000;
constexpr std::size_t OldBufferRatio = 200;

// Sorts the collected entries of a pruning by prefix * 4096 + suffix and gives the entry of rank r
// the code 259 + r. Keys are unique, so the order is the plain ascending one. Returns the number
// collected; newCode maps old entry codes to new ones (0 for an entry that was dropped).
template <typename Prefix, typename Suffix, typename Count>
std::uint32_t RankCollected(std::uint32_t nextCode, const Prefix& prefix, const Suffix& suffix,
                            const Count& count, std::array<std::uint16_t, LastEntry + 1>& newCode) {
    std::array<std::uint64_t, LastEntry + 1> keys;
    std::uint32_t collected = 0;
    for (std::uint32_t code = FirstEntry; code < nextCode; ++code) {
        newCode[code] = 0;
        if (count[code] == 0) continue;
        const std::uint64_t key = static_cast<std::uint64_t>(prefix[code]) * 4096 + suffix[code];
        keys[collected++] = key << 13 | code;
    }
    std::sort(keys.begin(), keys.begin() + collected);
    for (std::uint32_t rank = 0; rank < collected; ++rank)
        newCode[keys[rank] & 0x1FFF] = static_cast<std::uint16_t>(FirstEntry + rank);
    return collected;
}

class LzwEncoder {
  public:
    explicit LzwEncoder(std::string_view text) : text_(text) {
        // Every input byte gives at most one data code; widenings and prunings add at most four
        // codes per 3838 entries assigned, plus the codes of the end.
        const std::size_t codes = text.size() + 4 * (text.size() / 3838 + 1) + 8;
        out_.resize(codes * MaxWidth / 8 + 8);
        slotKey_.fill(EmptySlot);
    }

    std::string Run() {
        const auto* in = reinterpret_cast<const std::uint8_t*>(text_.data());
        const std::size_t n = text_.size();
        std::uint32_t w = in[0];
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint32_t c = in[i];
            const std::uint32_t key = w << 8 | c;
            int slot = Find(key);
            if (slotKey_[slot] == key) {
                w = slotCode_[slot];
                ++count_[w];
                continue;
            }
            WidenFor(w);
            Emit(w);
            slotKey_[slot] = key;
            slotCode_[slot] = static_cast<std::uint16_t>(nextCode_);
            prefix_[nextCode_] = static_cast<std::uint16_t>(w);
            suffix_[nextCode_] = static_cast<std::uint8_t>(c);
            count_[nextCode_] = 0;
            ++nextCode_;
            w = c;
            if (nextCode_ == LastEntry + 1) {
                Emit(PruneCode);
                Prune();
                width_ = StartWidth;
                threshold_ = StartThreshold;
            }
        }
        // The last code may need several widenings after a pruning, like any other.
        WidenFor(w);
        if (w >= threshold_) throw CryptoError(ErrLzwCodeWidth, "LZW code wider than 12 bits");
        Emit(w);
        Emit(EndCode);
        Emit(0);
        Emit(0);
        out_.resize(written_);  // the bits of an incomplete last byte are dropped
        return std::move(out_);
    }

  private:
    int Find(std::uint32_t key) const {
        int h = static_cast<int>(key % HashSize);
        const int step = h == 0 ? 1 : HashSize - h;
        while (slotKey_[h] != EmptySlot && slotKey_[h] != key) {
            h -= step;
            if (h < 0) h += HashSize;
        }
        return h;
    }

    void WidenFor(std::uint32_t code) {
        while (code >= threshold_ && width_ < MaxWidth) {
            Emit(WidenCode);
            threshold_ *= 2;
            ++width_;
        }
    }

    void Emit(std::uint32_t code) {
        accumulator_ |= static_cast<std::uint64_t>(code) << pending_;
        pending_ += width_;
        while (pending_ >= 8) {
            out_[written_++] = static_cast<char>(accumulator_ & 0xFF);
            accumulator_ >>= 8;
            pending_ -= 8;
        }
    }

    void Prune() {
        std::array<std::uint16_t, LastEntry + 1> newCode;
        const std::uint32_t collected = RankCollected(nextCode_, prefix_, suffix_, count_, newCode);
        std::array<std::uint16_t, LastEntry + 1> prefix;
        std::array<std::uint8_t, LastEntry + 1> suffix;
        for (std::uint32_t code = FirstEntry; code < nextCode_; ++code) {
            const std::uint16_t target = newCode[code];
            if (target == 0) continue;
            const std::uint16_t p = prefix_[code];
            prefix[target] = p >= FirstEntry ? newCode[p] : p;
            suffix[target] = suffix_[code];
        }
        slotKey_.fill(EmptySlot);
        nextCode_ = FirstEntry + collected;
        for (std::uint32_t code = FirstEntry; code < nextCode_; ++code) {
            prefix_[code] = prefix[code];
            suffix_[code] = suffix[code];
            count_[code] = 0;
            const std::uint32_t key = static_cast<std::uint32_t>(prefix[code]) << 8 | suffix[code];
            const int slot = Find(key);
            slotKey_[slot] = key;
            slotCode_[slot] = static_cast<std::uint16_t>(code);
        }
    }

    std::string_view text_;
    std::string out_;
    std::size_t written_ = 0;
    std::uint64_t accumulator_ = 0;
    int pending_ = 0;
    int width_ = StartWidth;
    std::uint32_t threshold_ = StartThreshold;
    std::uint32_t nextCode_ = FirstEntry;
    std::array<std::uint32_t, HashSize> slotKey_;
    std::array<std::uint16_t, HashSize> slotCode_;
    std::array<std::uint16_t, LastEntry + 1> prefix_{};
    std::array<std::uint8_t, LastEntry + 1> suffix_{};
    std::array<std::uint32_t, LastEntry + 1> count_{};
};

class LzwDecoder {
  public:
    LzwDecoder(std::string_view stream, std::size_t maxOutput)
        : in_(reinterpret_cast<const std::uint8_t*>(stream.data())),
          size_(stream.size()),
          // Entries record their offsets in 32 bits.
          max_(std::min<std::size_t>(maxOutput, UINT32_MAX)) {
        out_.resize(std::min(max_, std::max<std::size_t>(4096, stream.size() * 4)));
    }

    // Decodes into out_; returns false when the stream ended before its end code.
    bool Run() {
        std::uint32_t code;
        if (!Read(code)) throw DamagedDataError("LZW stream too short");
        if (code > 255) throw DamagedDataError("LZW stream does not start with a byte");
        Reserve(1);
        out_[0] = static_cast<char>(code);
        written_ = 1;
        previous_ = code;
        std::uint32_t prevPos = 0;
        std::uint32_t prevLen = 1;
        bool skip = false;
        for (;;) {
            if (!Read(code)) return false;
            if (code == EndCode) return true;
            if (code == WidenCode) {
                if (width_ == MaxWidth) throw DamagedDataError("LZW code wider than 12 bits");
                ++width_;
                continue;
            }
            if (code == PruneCode) {
                Prune();
                width_ = StartWidth;
                skip = true;
                continue;
            }

            std::uint32_t from = 0;
            std::uint32_t length = 1;
            if (code >= 256) {
                if (code < nextCode_) {
                    from = offset_[code];
                    length = length_[code];
                } else if (code == nextCode_ && !skip) {
                    // The previous string followed by its own first byte.
                    from = prevPos;
                    length = prevLen + 1;
                } else {
                    throw DamagedDataError("LZW code beyond the dictionary");
                }
                ++count_[code];
            }

            Reserve(length);
            char* out = out_.data();
            const std::size_t at = written_;
            if (code < 256) {
                out[at] = static_cast<char>(code);
            } else if (from + length <= at) {
                std::memcpy(out + at, out + from, length);
            } else {
                for (std::uint32_t k = 0; k < length; ++k) out[at + k] = out[from + k];
            }

            if (skip) {
                // The encoder's pending entry was pruned: no entry for the first code after a pruning.
                skip = false;
            } else {
                if (nextCode_ >= LastEntry) throw DamagedDataError("LZW dictionary overflow");
                prefix_[nextCode_] = static_cast<std::uint16_t>(previous_);
                suffix_[nextCode_] = static_cast<std::uint8_t>(out[at]);
                offset_[nextCode_] = prevPos;
                length_[nextCode_] = prevLen + 1;
                ++nextCode_;
            }
            previous_ = code;
            prevPos = static_cast<std::uint32_t>(at);
            prevLen = length;
            written_ += length;
        }
    }

    std::string Take(bool complete, int lzwFinalChunk, std::size_t streamSize) {
        std::size_t size = written_;
        if (!complete) {
            const std::size_t oldBuffer = streamSize * OldBufferRatio;
            if (lzwFinalChunk != 0)
                size = std::max(written_, std::min(written_ + 2, oldBuffer));
            else
                size = std::min(TruncatedChunkLength, oldBuffer);
        }
        // Past the decoded bytes the result holds NULs, as the old zero-filled buffer did.
        out_.resize(std::max(size, out_.size()));
        if (written_ < size)
            std::fill(out_.begin() + static_cast<std::ptrdiff_t>(written_), out_.end(), '\0');
        out_.resize(size);
        return std::move(out_);
    }

  private:
    bool Read(std::uint32_t& code) {
        while (available_ < width_) {
            if (position_ == size_) return false;
            bits_ |= static_cast<std::uint64_t>(in_[position_++]) << available_;
            available_ += 8;
        }
        code = static_cast<std::uint32_t>(bits_ & ((1u << width_) - 1));
        bits_ >>= width_;
        available_ -= width_;
        return true;
    }

    void Reserve(std::size_t length) {
        const std::size_t need = written_ + length;
        if (need > max_) throw DamagedDataError("LZW stream decodes to more than the caller allows");
        if (need > out_.size()) out_.resize(std::min(max_, std::max(need, out_.size() * 2)));
    }

    // Use counts are kept per decoded code; a walk through an entry's string also passes every
    // entry on its prefix chain, so the chains' counts are added up here, children before parents
    // (a prefix is always a smaller code).
    void Prune() {
        for (std::uint32_t code = nextCode_; code-- > FirstEntry;) {
            const std::uint16_t p = prefix_[code];
            if (p >= FirstEntry) count_[p] += count_[code];
        }
        std::array<std::uint16_t, LastEntry + 1> newCode;
        const std::uint32_t collected = RankCollected(nextCode_, prefix_, suffix_, count_, newCode);
        std::array<std::uint16_t, LastEntry + 1> prefix;
        std::array<std::uint8_t, LastEntry + 1> suffix;
        std::array<std::uint32_t, LastEntry + 1> offset;
        std::array<std::uint32_t, LastEntry + 1> length;
        for (std::uint32_t code = FirstEntry; code < nextCode_; ++code) {
            const std::uint16_t target = newCode[code];
            if (target == 0) continue;
            const std::uint16_t p = prefix_[code];
            prefix[target] = p >= FirstEntry ? newCode[p] : p;
            suffix[target] = suffix_[code];
            offset[target] = offset_[code];
            length[target] = length_[code];
        }
        if (previous_ >= FirstEntry) previous_ = newCode[previous_];
        std::fill(count_.begin(), count_.end(), 0);
        nextCode_ = FirstEntry + collected;
        for (std::uint32_t code = FirstEntry; code < nextCode_; ++code) {
            prefix_[code] = prefix[code];
            suffix_[code] = suffix[code];
            offset_[code] = offset[code];
            length_[code] = length[code];
        }
    }

    const std::uint8_t* in_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::uint64_t bits_ = 0;
    int available_ = 0;
    int width_ = StartWidth;
    std::size_t max_;
    std::string out_;
    std::size_t written_ = 0;
    std::uint32_t nextCode_ = FirstEntry;
    std::uint32_t previous_ = 0;
    std::array<std::uint16_t, LastEntry + 1> prefix_{};
    std::array<std::uint8_t, LastEntry + 1> suffix_{};
    std::array<std::uint32_t, LastEntry + 1> offset_{};
    std::array<std::uint32_t, LastEntry + 1> length_{};
    std::array<std::uint32_t, LastEntry + 1> count_{};
};

}  // namespace

std::string LzwCompress(std::string_view text) {
    if (text.empty()) throw InvalidCipherArgument("LzwCompress: empty text");
    LzwEncoder encoder(text);
    return encoder.Run();
}

LzwDecoded LzwDecompress(std::string_view stream, int lzwFinalChunk, std::size_t maxOutput) {
    LzwDecoder decoder(stream, maxOutput);
    const bool complete = decoder.Run();
    return {decoder.Take(complete, lzwFinalChunk, stream.size()), !complete};
}

}  // namespace dorvane

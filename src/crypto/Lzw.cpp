#include "crypto/Lzw.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "crypto/CryptoErrors.h"
#include "platform/WipedBuffer.h"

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

// The encoder finds (prefix, byte) pairs in an open-addressing table with linear probing. Each slot
// packs the pair's key (prefix * 256 + byte, 20 bits: prefixes stay below 4096) with its code in the
// 12 bits above. No entry packs to the empty value: that would need prefix 4095 in entry 4095. The
// table only speeds up the lookup: the stream depends on the dictionary, not on where entries sit.
constexpr int HashBits = 13;
constexpr std::uint32_t HashSize = 1u << HashBits;  // at most 3838 entries: under half full
constexpr int KeyBits = 20;
constexpr std::uint32_t KeyMask = (1u << KeyBits) - 1;
constexpr std::uint32_t EmptySlot = 0xFFFFFFFF;

// What a truncated earlier chunk has always been padded to, and the old output buffer's ratio.
constexpr std::size_t TruncatedChunkLength = 16000;
constexpr std::size_t OldBufferRatio = 200;

// Gives the entries collected by a pruning (use count at least 1) their new codes: the entry of
// rank r in ascending order of prefix * 4096 + suffix gets 259 + r. Keys are unique; the order is
// made by two stable counting passes, by suffix and then by prefix. Returns the number collected;
// newCode maps old entry codes to new ones (0 for an entry that was dropped).
template <typename Prefix, typename Suffix, typename Count>
std::uint32_t RankCollected(std::uint32_t nextCode, const Prefix& prefix, const Suffix& suffix,
                            const Count& count, std::array<std::uint16_t, LastEntry + 1>& newCode) {
    std::array<std::uint16_t, LastEntry + 1> used;
    std::uint32_t collected = 0;
    for (std::uint32_t code = FirstEntry; code < nextCode; ++code) {
        used[collected] = static_cast<std::uint16_t>(code);
        collected += count[code] != 0;
    }
    std::array<std::uint32_t, 257> bySuffix{};
    std::array<std::uint32_t, LastEntry + 2> byPrefix{};
    for (std::uint32_t i = 0; i < collected; ++i) {
        ++bySuffix[suffix[used[i]] + 1u];
        ++byPrefix[prefix[used[i]] + 1u];
    }
    for (std::size_t i = 1; i < bySuffix.size(); ++i) bySuffix[i] += bySuffix[i - 1];
    for (std::size_t i = 1; i < byPrefix.size(); ++i) byPrefix[i] += byPrefix[i - 1];
    std::array<std::uint16_t, LastEntry + 1> suffixOrder;
    for (std::uint32_t i = 0; i < collected; ++i) suffixOrder[bySuffix[suffix[used[i]]]++] = used[i];
    std::array<std::uint16_t, LastEntry + 1> keyOrder;
    for (std::uint32_t i = 0; i < collected; ++i)
        keyOrder[byPrefix[prefix[suffixOrder[i]]]++] = suffixOrder[i];
    std::fill(newCode.begin() + FirstEntry, newCode.begin() + nextCode, 0);
    for (std::uint32_t rank = 0; rank < collected; ++rank)
        newCode[keyOrder[rank]] = static_cast<std::uint16_t>(FirstEntry + rank);
    return collected;
}

class LzwEncoder {
  public:
    LzwEncoder(std::string_view text, std::string& out) : text_(text), out_(out) {
        // Every input byte gives at most one data code; widenings and prunings add at most four
        // codes per 3838 entries assigned, plus the codes of the end. Eight spare bytes let the
        // writer store a whole word at a time.
        const std::size_t codes = text.size() + 4 * (text.size() / 3838 + 1) + 8;
        out_.resize(codes * MaxWidth / 8 + 16);
        slots_.fill(EmptySlot);
        // An entry's prefix, suffix and count are set when it is made; only the bytes' own counts
        // are counted without being made.
        std::fill(count_.begin(), count_.begin() + FirstEntry, 0);
    }
    LzwEncoder(const LzwEncoder&) = delete;
    LzwEncoder& operator=(const LzwEncoder&) = delete;
    // The dictionary spells out pieces of the text (the first entries byte for byte); it lives on
    // the stack of whichever thread compressed, where no later clear reaches.
    ~LzwEncoder() {
        explicit_bzero(slots_.data(), sizeof slots_);
        explicit_bzero(prefix_.data(), sizeof prefix_);
        explicit_bzero(suffix_.data(), sizeof suffix_);
    }

    void Run() {
        // The coder state lives in locals so that it stays in registers across the table stores.
        const auto* in = reinterpret_cast<const std::uint8_t*>(text_.data());
        const std::size_t n = text_.size();
        char* out = out_.data();
        std::size_t written = 0;
        std::uint64_t accumulator = 0;
        int pending = 0;
        int width = StartWidth;
        std::uint32_t threshold = StartThreshold;
        std::uint32_t nextCode = FirstEntry;

        // Codes go above the pending bits; whole bytes leave from the low end.
        const auto emit = [&](std::uint32_t code) {
            accumulator |= static_cast<std::uint64_t>(code) << pending;
            pending += width;
            std::uint64_t word = accumulator;
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            std::memcpy(out + written, &word, 8);
            const int bytes = pending >> 3;
            written += static_cast<std::size_t>(bytes);
            accumulator >>= 8 * bytes;
            pending &= 7;
        };
        // Widths follow the code actually sent, so one code may need several widenings.
        const auto widenFor = [&](std::uint32_t code) {
            while (code >= threshold && width < MaxWidth) {
                emit(WidenCode);
                threshold *= 2;
                ++width;
            }
        };

        std::uint32_t w = in[0];
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint32_t c = in[i];
            const std::uint32_t key = w << 8 | c;
            const std::uint32_t slot = Find(key);
            if (slots_[slot] != EmptySlot) {
                w = slots_[slot] >> KeyBits;
                ++count_[w];
                continue;
            }
            widenFor(w);
            emit(w);
            // Entry 4096 is pruned at once and never looked up (nor does it fit 12 bits).
            if (nextCode < LastEntry) slots_[slot] = key | nextCode << KeyBits;
            prefix_[nextCode] = static_cast<std::uint16_t>(w);
            suffix_[nextCode] = static_cast<std::uint8_t>(c);
            count_[nextCode] = 0;
            ++nextCode;
            w = c;
            if (nextCode == LastEntry + 1) {
                emit(PruneCode);
                nextCode = Prune(nextCode);
                width = StartWidth;
                threshold = StartThreshold;
            }
        }
        widenFor(w);
        if (w >= threshold) throw CryptoError(ErrLzwCodeWidth, "LZW code wider than 12 bits");
        emit(w);
        emit(EndCode);
        emit(0);
        emit(0);
        out_.resize(written);  // the bits of an incomplete last byte are dropped
    }

  private:
    // The slot that holds key, or the empty slot where it belongs.
    std::uint32_t Find(std::uint32_t key) const {
        std::uint32_t h = (key * 0x9E3779B1u) >> (32 - HashBits);
        while (slots_[h] != EmptySlot && (slots_[h] & KeyMask) != key) h = (h + 1) & (HashSize - 1);
        return h;
    }

    // Returns the next free code after the pruning.
    std::uint32_t Prune(std::uint32_t nextCode) {
        std::array<std::uint16_t, LastEntry + 1> newCode;
        const std::uint32_t collected = RankCollected(nextCode, prefix_, suffix_, count_, newCode);
        std::array<std::uint16_t, LastEntry + 1> prefix;
        std::array<std::uint8_t, LastEntry + 1> suffix;
        for (std::uint32_t code = FirstEntry; code < nextCode; ++code) {
            const std::uint16_t target = newCode[code];
            if (target == 0) continue;
            const std::uint16_t p = prefix_[code];
            prefix[target] = p >= FirstEntry ? newCode[p] : p;
            suffix[target] = suffix_[code];
        }
        slots_.fill(EmptySlot);
        const std::uint32_t next = FirstEntry + collected;
        for (std::uint32_t code = FirstEntry; code < next; ++code) {
            prefix_[code] = prefix[code];
            suffix_[code] = suffix[code];
            count_[code] = 0;
            const std::uint32_t key = static_cast<std::uint32_t>(prefix[code]) << 8 | suffix[code];
            slots_[Find(key)] = key | code << KeyBits;
        }
        return next;
    }

    std::string_view text_;
    std::string& out_;
    std::array<std::uint32_t, HashSize> slots_;
    // Not cleared when made: the destructor overwrites them after every block anyway.
    std::array<std::uint16_t, LastEntry + 1> prefix_;
    std::array<std::uint8_t, LastEntry + 1> suffix_;
    std::array<std::uint32_t, LastEntry + 1> count_;
};

class LzwDecoder {
  public:
    LzwDecoder(std::string_view stream, std::size_t maxOutput, std::string& out)
        : out_(out),
          in_(reinterpret_cast<const std::uint8_t*>(stream.data())),
          size_(stream.size()),
          // Entries record their offsets in 32 bits.
          max_(std::min<std::size_t>(maxOutput, UINT32_MAX - Slack)) {
        Grow(std::min(max_, std::max<std::size_t>(4096, stream.size() * 4)));
    }

    // Decodes into out_; returns false when the stream ended before its end code.
    bool Run() {
        std::uint32_t code;
        if (!Read(code)) throw DamagedDataError("LZW stream too short");
        if (code > 255) throw DamagedDataError("LZW stream does not start with a byte");
        if (max_ == 0) throw DamagedDataError("LZW stream decodes to more than the caller allows");
        out_[0] = static_cast<char>(code);
        std::size_t at = 1;
        std::uint32_t previous = code;
        std::uint32_t prevPos = 0;
        std::uint32_t prevLen = 1;
        bool skip = false;
        for (;;) {
            if (!Read(code)) {
                written_ = at;
                return false;
            }
            if (code < 256) {
                if (at >= limit_) Reserve(at, 1);
                out_[at] = static_cast<char>(code);
                if (skip) {
                    skip = false;
                } else {
                    AddEntry(previous, prevPos, prevLen + 1);
                }
                previous = code;
                prevPos = static_cast<std::uint32_t>(at);
                prevLen = 1;
                ++at;
                continue;
            }
            if (code == EndCode) {
                written_ = at;
                return true;
            }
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

            std::uint32_t from;
            std::uint32_t length;
            if (code < nextCode_) {
                from = entries_[code].offset;
                length = entries_[code].length;
            } else if (code == nextCode_ && !skip) {
                // The previous string followed by its own first byte: the copy overlaps by one byte.
                from = prevPos;
                length = prevLen + 1;
            } else {
                throw DamagedDataError("LZW code beyond the dictionary");
            }
            ++count_[code];
            if (at + length > limit_) Reserve(at, length);
            char* out = out_.data();
            if (from + length > at) {
                for (std::uint32_t k = 0; k < length; ++k) out[at + k] = out[from + k];
            } else if (length <= Slack) {
                // The buffer keeps Slack spare bytes, so short strings are copied in one move; the
                // bytes past the string are overwritten later.
                std::memmove(out + at, out + from, Slack);
            } else {
                std::memcpy(out + at, out + from, length);
            }
            if (skip) {
                // The encoder's pending entry was pruned: no entry for the first code after a pruning.
                skip = false;
            } else {
                AddEntry(previous, prevPos, prevLen + 1);
            }
            previous = code;
            prevPos = static_cast<std::uint32_t>(at);
            prevLen = length;
            at += length;
        }
    }

    // Cuts out_ to the result.
    void Finish(bool complete, bool finalChunk, std::size_t streamSize) {
        std::size_t size = written_;
        if (!complete) {
            const std::size_t oldBuffer = streamSize * OldBufferRatio;
            if (finalChunk)
                size = std::max(written_, std::min(written_ + 2, oldBuffer));
            else
                size = std::min(TruncatedChunkLength, oldBuffer);
        }
        // Past the decoded bytes the result holds NULs, as the old zero-filled buffer did.
        ReserveWiped(out_, size);
        out_.resize(std::max(size, out_.size()));
        if (written_ < size)
            std::fill(out_.begin() + static_cast<std::ptrdiff_t>(written_), out_.end(), '\0');
        out_.resize(size);
    }

  private:
    static constexpr std::size_t Slack = 16;

    struct Entry {
        std::uint32_t offset;  // where the entry's string stands in the output
        std::uint16_t length;
        std::uint16_t prefix;
    };

    void AddEntry(std::uint32_t prefix, std::uint32_t offset, std::uint32_t length) {
        if (nextCode_ >= LastEntry) throw DamagedDataError("LZW dictionary overflow");
        if (length > UINT16_MAX) throw DamagedDataError("LZW string too long");
        entries_[nextCode_] = {offset, static_cast<std::uint16_t>(length),
                               static_cast<std::uint16_t>(prefix)};
        ++nextCode_;
    }

    bool Read(std::uint32_t& code) {
        if (available_ < width_) {
            if (size_ - position_ >= 8) {
                // Loads a whole word; the bits of a partly taken byte are loaded again, unchanged,
                // by the next refill.
                std::uint64_t word;
                std::memcpy(&word, in_ + position_, 8);
                if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
                bits_ |= word << available_;
                position_ += static_cast<std::size_t>(63 - available_) >> 3;
                available_ |= 56;
            } else {
                while (available_ < width_) {
                    if (position_ == size_) return false;
                    bits_ |= static_cast<std::uint64_t>(in_[position_++]) << available_;
                    available_ += 8;
                }
            }
        }
        code = static_cast<std::uint32_t>(bits_ & ((1u << width_) - 1));
        bits_ >>= width_;
        available_ -= width_;
        return true;
    }

    // The output is the plain text of a user's file: a larger buffer never leaves the old one
    // behind unwiped.
    void Grow(std::size_t size) {
        limit_ = size;
        ReserveWiped(out_, size + Slack);
        out_.resize(size + Slack);
    }

    void Reserve(std::size_t at, std::size_t length) {
        const std::size_t need = at + length;
        if (need > max_) throw DamagedDataError("LZW stream decodes to more than the caller allows");
        Grow(std::min(max_, std::max(need, limit_ * 2)));
    }

    // Use counts are kept per decoded code; a walk through an entry's string also passes every
    // entry on its prefix chain, so the chains' counts are added up here, children before parents
    // (a prefix is always a smaller code). Byte prefixes collect counts nobody reads.
    void Prune() {
        for (std::uint32_t code = nextCode_; code-- > FirstEntry;)
            count_[entries_[code].prefix] += count_[code];
        std::array<std::uint16_t, LastEntry + 1> prefix;
        std::array<std::uint8_t, LastEntry + 1> suffix;
        for (std::uint32_t code = FirstEntry; code < nextCode_; ++code) {
            prefix[code] = entries_[code].prefix;
            suffix[code] =
                static_cast<std::uint8_t>(out_[entries_[code].offset + entries_[code].length - 1u]);
        }
        std::array<std::uint16_t, LastEntry + 1> newCode;
        const std::uint32_t collected = RankCollected(nextCode_, prefix, suffix, count_, newCode);
        std::array<Entry, LastEntry + 1> renumbered;
        for (std::uint32_t code = FirstEntry; code < nextCode_; ++code) {
            const std::uint16_t target = newCode[code];
            if (target == 0) continue;
            const std::uint16_t p = prefix[code];
            renumbered[target] = {entries_[code].offset, entries_[code].length,
                                  p >= FirstEntry ? newCode[p] : p};
        }
        std::fill(count_.begin(), count_.end(), 0);
        nextCode_ = FirstEntry + collected;
        std::copy(renumbered.begin() + FirstEntry, renumbered.begin() + nextCode_,
                  entries_.begin() + FirstEntry);
    }

    std::string& out_;
    const std::uint8_t* in_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::uint64_t bits_ = 0;
    int available_ = 0;
    int width_ = StartWidth;
    std::size_t max_;
    std::size_t limit_ = 0;  // bytes of out_ in use, not counting the slack
    std::size_t written_ = 0;
    std::uint32_t nextCode_ = FirstEntry;
    std::array<Entry, LastEntry + 1> entries_{};
    std::array<std::uint32_t, LastEntry + 1> count_{};
};

}  // namespace

void LzwCompressInto(std::string_view text, std::string& out) {
    if (text.empty()) throw InvalidCipherArgument("LzwCompress: empty text");
    LzwEncoder(text, out).Run();
}

std::string LzwCompress(std::string_view text) {
    std::string out;
    LzwCompressInto(text, out);
    return out;
}

bool LzwDecompressInto(std::string_view stream, bool finalChunk, std::size_t maxOutput, std::string& text) {
    LzwDecoder decoder(stream, maxOutput, text);
    const bool complete = decoder.Run();
    decoder.Finish(complete, finalChunk, stream.size());
    return !complete;
}

LzwDecoded LzwDecompress(std::string_view stream, bool finalChunk, std::size_t maxOutput) {
    LzwDecoded decoded;
    decoded.Truncated = LzwDecompressInto(stream, finalChunk, maxOutput, decoded.Text);
    return decoded;
}

}  // namespace dorvane

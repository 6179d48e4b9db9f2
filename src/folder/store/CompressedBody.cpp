/*
 * Writes and reads the compressed body. The writer pulls stream elements into batches of up to
 * eight 16000-byte pieces and compresses each piece of a batch as its own pool job. It then
 * enciphers every code and appends its length and reversed cipher bytes, and finally patches the
 * block count whose place it reserved first. The reader checks the count against the bytes left
 * and decodes one block at a time on demand. Take returns a view into the current block, or into a
 * scratch copy when the request crosses a block boundary.
 */
#include "folder/store/CompressedBody.h"

#include <algorithm>

#include "core/EventPacer.h"
#include "core/Packing.h"
#include "crypto/Lzw.h"
#include "folder/store/FolderFileErrors.h"
#include "platform/RuntimeError.h"
#include "platform/WipedBuffer.h"

namespace dorvane {

namespace {

constexpr std::size_t BatchBlocks = 8;
constexpr std::size_t MaxCodedBlock = 32767;

}  // namespace

void EncipherCodedBlock(std::string_view code, std::string_view key, std::string& out) {
    if (key.empty()) throw RuntimeError(ErrInvalidCall, "empty key");
    const std::size_t n = code.size();
    out.resize(n);
    // Position p uses key[p mod length], so with a 4-character key positions 1 to 4 take key
    // characters 1, 2, 3 and 0. The sum wraps mod 256 and lands at index n - p, so the first code
    // byte is stored last.
    for (std::size_t p = 1; p <= n; ++p)
        out[n - p] = static_cast<char>(static_cast<unsigned char>(code[p - 1]) +
                                       static_cast<unsigned char>(key[p % key.size()]));
}

void DecipherCodedBlock(std::string_view stored, std::string_view key, std::string& out) {
    if (key.empty()) throw RuntimeError(ErrInvalidCall, "empty key");
    const std::size_t n = stored.size();
    out.resize(n);
    // This undoes the encipher step: stored byte n - p is code position p, minus the same key
    // character, wrapping mod 256.
    for (std::size_t p = 1; p <= n; ++p)
        out[p - 1] = static_cast<char>(static_cast<unsigned char>(stored[n - p]) -
                                       static_cast<unsigned char>(key[p % key.size()]));
}

void WriteCompressedBody(Ui& ui, FileHandle& out, FolderStreamSource& source, std::string_view key) {
    struct Batch {
        WipedText input;
        std::vector<std::string> coded = std::vector<std::string>(BatchBlocks);
        std::size_t count = 0;
    };
    // The count's offset is remembered, and four zero bytes hold its place until the number of
    // blocks is known.
    const std::int64_t countOffset = out.Size();
    out.Append(LongToStr4(0));

    // Plain text of the user's files passes through these: overwritten before they are freed.
    WipedText pending;
    std::string element;
    const WipedOnExit elementWiper(element);
    bool over = false;
    std::int64_t blocks = 0;
    std::string stored;
    EventPacer pacer(ui);
    ParallelBlocks pool;
    Batch batches[2];
    BatchGuard guard(pool);
    const auto read = [&](Batch& batch) {
        constexpr std::size_t want = BatchBlocks * CompressedPieceSize;
        // Whole elements are pulled until 8 * 16000 = 128000 bytes are pending or the source is
        // done. One element may carry pending past that, and the surplus waits for the next batch.
        while (!over && pending.size() < want) {
            if (source.Next(element))
                pending += element;
            else
                over = true;
        }
        const std::size_t take = std::min(want, pending.size());
        if (take == 0) return false;
        batch.input.assign(pending, 0, take);
        pending.erase(0, take);
        // The piece count rounds up, so a final 40001 bytes make three pieces of 16000, 16000 and
        // 8001.
        batch.count = (take + CompressedPieceSize - 1) / CompressedPieceSize;
        return true;
    };
    const auto start = [&](Batch& batch) {
        // Each job reads only its own slice of input and writes only its own coded slot, so no two
        // jobs change the same data.
        pool.Start(batch.count, [&batch](std::size_t k) {
            const std::size_t from = k * CompressedPieceSize;
            batch.coded[k] =
                LzwCompress(std::string_view(batch.input)
                                .substr(from, std::min(CompressedPieceSize, batch.input.size() - from)));
        });
    };
    RunBatchesInTurns(pool, batches, read, start, [&](Batch& now) {
        std::string record;
        for (std::size_t k = 0; k < now.count; ++k) {
            const std::string& code = now.coded[k];
            // A code longer than 32767 bytes is refused rather than stored with a length that does
            // not fit its 2-byte field.
            if (code.size() > MaxCodedBlock) throw RuntimeError(ErrOverflow, "coded block too long");
            EncipherCodedBlock(code, key, stored);
            record += IntToStr2(static_cast<int>(code.size()));
            record += stored;
        }
        // Each batch is appended with one call, so all of its blocks reach the file together and
        // in order.
        out.Append(record);
        blocks += static_cast<std::int64_t>(now.count);
        pacer.Turn();
    });
    // The count field holds four bytes, so more than INT32_MAX blocks cannot be recorded.
    if (blocks > INT32_MAX) throw RuntimeError(ErrOverflow, "too many blocks");
    out.WriteAt(countOffset, LongToStr4(static_cast<std::int32_t>(blocks)));
}

CompressedBodyReader::CompressedBodyReader(Ui& ui, const FileHandle& in, std::int64_t start, std::int64_t end,
                                           std::string_view key)
    : ui_(ui), in_(in), offset_(start), end_(end), key_(key) {
    if (key.empty()) throw RuntimeError(ErrInvalidCall, "empty key");
    if (end_ - offset_ < 4) throw DamagedFolderFile("compressed body too short");
    // With 30 bytes after the count, at most 10 blocks can fit, so a count of 11 is refused as
    // damage.
    blocks_ = Str4ToLong(in_.ReadAt(offset_, 4));
    offset_ += 4;
    // Every block takes its length and at least one code byte.
    if (blocks_ < 0 || blocks_ > (end_ - offset_) / 3) throw DamagedFolderFile("bad block count");
}

CompressedBodyReader::~CompressedBodyReader() {
    // Both strings hold decoded plain stream bytes and are overwritten before the reader is
    // destroyed.
    WipeString(current_);
    WipeString(scratch_);
}

void CompressedBodyReader::DecodeNext() {
    // A request that reaches past the last block means the stream wants more than the body holds.
    if (blocksRead_ == blocks_) throw DamagedFolderFile("stream longer than its blocks");
    if (end_ - offset_ < 2) throw DamagedFolderFile("block length past the end");
    const int length = Str2ToInt(in_.ReadAt(offset_, 2));
    offset_ += 2;
    // The length must be at least 1 and no more than the bytes left before end, so a damaged
    // length never makes the read go past the body.
    if (length < 1 || length > end_ - offset_) throw DamagedFolderFile("bad block length");
    stored_ = in_.ReadAt(offset_, static_cast<std::size_t>(length));
    if (stored_.size() != static_cast<std::size_t>(length)) throw DamagedFolderFile("block cut short");
    offset_ += length;
    DecipherCodedBlock(stored_, key_, code_);
    // blocksRead_ is counted before decoding, so last is true exactly for block number blocks_.
    const bool last = ++blocksRead_ == blocks_;
    // Into the block before's storage, which the decoder grows without leaving a copy behind.
    const bool truncated = LzwDecompressInto(code_, last, CompressedPieceSize, current_);
    // Every block is a whole code stream of 16000 bytes, the last one of 1 to 16000.
    if (truncated) throw DamagedFolderFile("block without its end code");
    // An empty block is refused anywhere, and a short one anywhere but last: 16000 + 16000 + 5 is
    // valid, but 16000 + 5 + 16000 is not.
    if (current_.empty() || (!last && current_.size() != CompressedPieceSize))
        throw DamagedFolderFile("block of the wrong size");
    pos_ = 0;
    ui_.LetEventsRun();
}

std::string_view CompressedBodyReader::Take(std::size_t size) {
    // When the current block still holds size bytes, the view points straight into it. That view
    // stays valid only until a later Take decodes the next block over it.
    const std::size_t available = current_.size() - pos_;
    if (available >= size) {
        const std::string_view bytes(current_.data() + pos_, size);
        pos_ += size;
        return bytes;
    }
    // Across blocks, the unread tail is copied into scratch_ and then blocks are appended until
    // size bytes are gathered. Asking for 300 bytes with 100 left takes those 100 plus 200 from
    // the next block, leaving pos_ at 200.
    ReserveWiped(scratch_, size);
    scratch_.assign(current_, pos_, available);
    pos_ = current_.size();
    while (scratch_.size() < size) {
        DecodeNext();
        const std::size_t want = std::min(size - scratch_.size(), current_.size());
        scratch_.append(current_, 0, want);
        pos_ = want;
    }
    // The returned view is valid only until the next Take that crosses a block boundary rewrites
    // scratch_.
    return scratch_;
}

void CompressedBodyReader::Finish() const {
    // Blocks not yet decoded and decoded bytes never taken both count as data after the stream's
    // end.
    if (blocksRead_ != blocks_ || pos_ != current_.size())
        throw DamagedFolderFile("bytes after the end of the stream");
    // The last block must end exactly at end, with nothing between it and what follows.
    if (offset_ != end_) throw DamagedFolderFile("bytes between the body and the trailer");
}

}  // namespace dorvane

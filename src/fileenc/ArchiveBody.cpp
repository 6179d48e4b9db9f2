/*
 * Builds the enciphered archive body from appended plain bytes. Bytes collect in `open_`. `Seal`
 * moves whole chunks into `sealedPlain_` by swapping buffers and sizes `sealedCipher_` for them.
 * `EncipherSealed` jobs of four chunks fill the cipher buffer, and `WriteSealed` appends it to the
 * work file at `written_`. Either `Append` does all of this itself at 64 pending chunks, or, once
 * `SealChunks` is called, the caller runs the jobs on other threads between seals.
 */
#include "fileenc/ArchiveBody.h"

#include <algorithm>
#include <cstring>

namespace dorvane {

namespace {

// Chunks gathered before they are enciphered and written in one go when nobody seals.
constexpr std::size_t PendingChunks = 64;
// Chunks one enciphering job takes: a job is worth waking a thread for.
constexpr std::size_t ChunksPerJob = 4;

}  // namespace

// Growth at least doubles the capacity and keeps only the first `size` bytes. Example: capacity
// 100 and wanted 150 give 200.
void BodyBuilder::Bytes::Reserve(std::size_t wanted) {
    if (wanted <= capacity) return;
    const std::size_t grown = std::max(wanted, capacity * 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    if (size > 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = grown;
}

BodyBuilder::BodyBuilder(const ChunkKey& key, FileHandle& work) : key_(key), work_(work) {
    // Room for the 64-chunk threshold plus one chunk, so that appends of up to a chunk never grow
    // the buffer.
    open_.Reserve((PendingChunks + 1) * ArchiveChunkSize);
}

void BodyBuilder::Append(std::string_view bytes) {
    open_.Reserve(open_.size + bytes.size());
    if (!bytes.empty()) std::memcpy(open_.data.get() + open_.size, bytes.data(), bytes.size());
    open_.size += bytes.size();
    if (!callerSeals_ && open_.size >= PendingChunks * ArchiveChunkSize) {
        const std::size_t jobs = Seal();
        for (std::size_t job = 0; job < jobs; ++job) EncipherSealed(job);
        WriteSealed();
    }
}

void BodyBuilder::Finish() {
    // Sealed chunks from a caller's last `SealChunks` are written first, because `Seal` reuses
    // their buffers.
    WriteSealed();
    const std::size_t jobs = Seal();
    for (std::size_t job = 0; job < jobs; ++job) EncipherSealed(job);
    WriteSealed();
}

std::size_t BodyBuilder::SealChunks() {
    callerSeals_ = true;
    // Must come before `Seal`: the swap hands the previous plain buffer to `open_`, and
    // `sealedCipher_` is resized for the new batch.
    WriteSealed();
    return Seal();
}

std::size_t BodyBuilder::Seal() {
    const std::size_t chunks = open_.size / ArchiveChunkSize;
    if (chunks == 0) return 0;
    // The sealed chunks keep their buffer; the part of the next chunk moves to the other one.
    std::swap(open_, sealedPlain_);
    const std::size_t sealedBytes = chunks * ArchiveChunkSize;
    const std::size_t rest = sealedPlain_.size - sealedBytes;
    // `Reserve` copies `size` bytes, so the size is zeroed first and none of the old contents are
    // copied.
    open_.size = 0;
    open_.Reserve(std::max(rest, (PendingChunks + 1) * ArchiveChunkSize));
    if (rest > 0) std::memcpy(open_.data.get(), sealedPlain_.data.get() + sealedBytes, rest);
    open_.size = rest;
    sealedPlain_.size = sealedBytes;
    sealedCipher_.size = 0;
    sealedCipher_.Reserve(sealedBytes);
    sealedCipher_.size = sealedBytes;
    sealedChunks_ = chunks;
    fullChunks_ += static_cast<std::int64_t>(chunks);
    // Jobs round up. Example: 64 chunks give 16 jobs; 5 give 2, the second covering one chunk.
    return (chunks + ChunksPerJob - 1) / ChunksPerJob;
}

void BodyBuilder::EncipherSealed(std::size_t job) const {
    // Each job covers chunks 4·job up to at most four further, so jobs write disjoint parts of
    // `sealedCipher_`.
    const std::size_t last = std::min(sealedChunks_, (job + 1) * ChunksPerJob);
    for (std::size_t k = job * ChunksPerJob; k < last; ++k)
        EncipherChunk(key_, sealedPlain_.data.get() + k * ArchiveChunkSize,
                      sealedCipher_.data.get() + k * ArchiveChunkSize, ArchiveChunkSize);
}

void BodyBuilder::WriteSealed() {
    if (sealedChunks_ == 0) return;
    const std::string_view bytes(sealedCipher_.data.get(), sealedChunks_ * ArchiveChunkSize);
    try {
        work_.WriteAt(written_, bytes);
    } catch (const RuntimeError& e) {
        throw WorkFileError(e.Number(), e.what());
    }
    written_ += static_cast<std::int64_t>(bytes.size());
    // Zeroing makes a second call without a new seal write nothing.
    sealedChunks_ = 0;
}

std::int64_t BodyBuilder::StreamLength() const {
    // `fullChunks_` already counts sealed chunks that are not yet written, plus the bytes still
    // open.
    return fullChunks_ * static_cast<std::int64_t>(ArchiveChunkSize) + static_cast<std::int64_t>(open_.size);
}

std::string BodyBuilder::EncipheredTail() const {
    // Called after Finish: what is held is less than a chunk.
    std::string tail(open_.size, '\0');
    EncipherChunk(key_, open_.data.get(), tail.data(), open_.size);
    return tail;
}

}  // namespace dorvane

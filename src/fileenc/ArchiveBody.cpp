#include "fileenc/ArchiveBody.h"

#include <algorithm>

namespace dorvane {

namespace {

// Enciphered chunks gathered before one write to the work file.
constexpr std::size_t PendingChunks = 64;

}  // namespace

BodyBuilder::BodyBuilder(const ChunkKey& key, FileHandle& work) : key_(key), work_(work) {
    chunk_.resize(ArchiveChunkSize);
    pending_.reserve(PendingChunks * ArchiveChunkSize);
}

void BodyBuilder::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), ArchiveChunkSize - fill_);
        std::copy_n(bytes.data(), take, chunk_.data() + fill_);
        fill_ += take;
        bytes.remove_prefix(take);
        if (fill_ == ArchiveChunkSize) SealChunk();
    }
}

void BodyBuilder::Finish() {
    Flush();
}

std::int64_t BodyBuilder::StreamLength() const {
    return fullChunks_ * static_cast<std::int64_t>(ArchiveChunkSize) + static_cast<std::int64_t>(fill_);
}

std::string BodyBuilder::EncipheredTail() const {
    std::string tail(fill_, '\0');
    EncipherChunk(key_, chunk_.data(), tail.data(), fill_);
    return tail;
}

void BodyBuilder::SealChunk() {
    const std::size_t at = pending_.size();
    pending_.resize(at + ArchiveChunkSize);
    EncipherChunk(key_, chunk_.data(), pending_.data() + at, ArchiveChunkSize);
    fill_ = 0;
    ++fullChunks_;
    if (pending_.size() >= PendingChunks * ArchiveChunkSize) Flush();
}

void BodyBuilder::Flush() {
    if (pending_.empty()) return;
    try {
        work_.WriteAt(written_, pending_);
    } catch (const RuntimeError& e) {
        throw WorkFileError(e.Number(), e.what());
    }
    written_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
}

}  // namespace dorvane

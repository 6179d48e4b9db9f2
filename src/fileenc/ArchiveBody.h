#pragma once
// The writer's side of the body framing. Every full 16000-byte chunk of the plain stream is
// enciphered once it is complete and goes to a work file (a full chunk's bytes do not depend on
// where it ends up in the body); the tail, the stream's last S mod 16000 bytes, waits in memory
// until the stream is complete. The body is then the enciphered tail followed by the work file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fileenc/ArchiveFormat.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

// A failure to write the work file, told apart from one of an input or the output, so that the
// user is shown the work folder that is full or failing.
struct WorkFileError : RuntimeError {
    using RuntimeError::RuntimeError;
};

class BodyBuilder {
  public:
    BodyBuilder(const ChunkKey& key, FileHandle& work);

    void Append(std::string_view bytes);
    // Enciphers and writes the full chunks still held; the tail stays in memory.
    void Finish();

    // Enciphering on other threads. SealChunks writes the chunks sealed the time before (their
    // EncipherSealed jobs must all have run), sets apart the full chunks appended since, and
    // returns how many jobs encipher them. The jobs may run while Append goes on. Once a caller
    // seals, Append no longer enciphers on its own: the caller seals at least once per batch.
    std::size_t SealChunks();
    void EncipherSealed(std::size_t job) const;

    std::int64_t FullChunks() const { return fullChunks_; }
    std::int64_t StreamLength() const;
    std::string EncipheredTail() const;

  private:
    // Bytes that are always overwritten before they are read: growing never fills.
    struct Bytes {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
        void Reserve(std::size_t wanted);
    };

    std::size_t Seal();
    void WriteSealed();

    const ChunkKey& key_;
    FileHandle& work_;
    Bytes open_;  // appended, not yet sealed: whole chunks and the start of the next
    Bytes sealedPlain_;
    Bytes sealedCipher_;
    std::size_t sealedChunks_ = 0;
    bool callerSeals_ = false;
    std::int64_t written_ = 0;
    std::int64_t fullChunks_ = 0;
};

}  // namespace dorvane

#pragma once
// The writer's side of the body framing. Every full 16000-byte chunk of the plain stream is
// enciphered as soon as it is complete and goes to a work file (a full chunk's bytes do not depend
// on where it ends up in the body); the tail, the stream's last S mod 16000 bytes, waits in memory
// until the stream is complete. The body is then the enciphered tail followed by the work file.

#include <cstdint>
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
    // Writes the full chunks still held; the tail stays in memory.
    void Finish();

    std::int64_t FullChunks() const { return fullChunks_; }
    std::int64_t StreamLength() const;
    std::string EncipheredTail() const;

  private:
    void SealChunk();
    void Flush();

    const ChunkKey& key_;
    FileHandle& work_;
    std::string chunk_;
    std::size_t fill_ = 0;
    std::string pending_;
    std::int64_t written_ = 0;
    std::int64_t fullChunks_ = 0;
};

}  // namespace dorvane

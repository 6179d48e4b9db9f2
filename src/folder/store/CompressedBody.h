#pragma once
// The compressed body of a data file: the stream cut into blocks of 16000 bytes (the last one
// shorter), each compressed alone, each code byte plus the key character of its position, stored
// backwards with its Integer length; a Long block count in front.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ParallelBlocks.h"
#include "core/Ui.h"
#include "folder/store/FolderStream.h"
#include "folder/store/StreamTaker.h"
#include "platform/FileSystem.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// Position p (1-based) of a code takes key character (p mod keyLength) + 1; out is in stored
// (reversed) order.
void EncipherCodedBlock(std::string_view code, std::string_view key, std::string& out);
void DecipherCodedBlock(std::string_view stored, std::string_view key, std::string& out);

// Writes the body at the end of out, pulling the stream from source; the block count goes into its
// place once the last block is written. The blocks are compressed on several threads.
void WriteCompressedBody(Ui& ui, FileHandle& out, FolderStreamSource& source, std::string_view key);

// Decodes the blocks between start and end one at a time as the stream's reader takes bytes.
class CompressedBodyReader : public StreamTaker {
  public:
    CompressedBodyReader(Ui& ui, const FileHandle& in, std::int64_t start, std::int64_t end,
                         std::string_view key);
    ~CompressedBodyReader() override;
    CompressedBodyReader(const CompressedBodyReader&) = delete;
    CompressedBodyReader& operator=(const CompressedBodyReader&) = delete;
    std::string_view Take(std::size_t size) override;
    // Every block read and every decoded byte taken, and the last block ends at end.
    void Finish() const;

  private:
    void DecodeNext();

    Ui& ui_;
    const FileHandle& in_;
    std::int64_t offset_;
    std::int64_t end_;
    SecretBytes key_;
    std::int32_t blocks_ = 0;
    std::int32_t blocksRead_ = 0;
    std::string stored_;
    std::string code_;
    std::string current_;
    std::size_t pos_ = 0;
    std::string scratch_;
};

}  // namespace dorvane

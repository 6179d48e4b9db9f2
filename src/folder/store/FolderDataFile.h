#pragma once
// The whole data file of a closed folder: the coded folder name, the body (compressed below 250 KB,
// block-enciphered from 250 KB), the verifier of the folder password and its length as one byte.
// The empty form is the coded name alone. Which verifier the trailer holds is the only mark of
// the encoding.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Ui.h"
#include "core/state/CipherState.h"
#include "core/state/PasswordKeySet.h"
#include "folder/store/BlockCoder.h"
#include "folder/store/CompressedBody.h"
#include "folder/store/FolderStream.h"
#include "folder/store/FolderTree.h"
#include "platform/FileSystem.h"

namespace dorvane {

struct State;

struct FolderFileLayout {
    std::int64_t length = 0;
    std::string coded;  // the coded name, its L + 1 bytes
    std::string name;   // decoded
    bool emptyForm = false;
    std::int64_t bodyStart = 0;  // 0-based; the body ends where the verifier starts
    std::int64_t bodyEnd = 0;
    std::string verifier;
};

// The coded name and the trailer by position. Throws DamagedFolderFile for a file shorter than 3
// bytes, a name that does not decode or is not one safe component, or a trailer that does not fit.
FolderFileLayout ReadFolderFileLayout(CipherState& cipher, const FileHandle& in);

// The encoding whose verifier the trailer holds (the Normal one is tried first); nothing for a
// wrong password or a faulty trailer.
std::optional<FolderEncoding> EncodingByTrailer(const FolderFileLayout& layout, const PasswordKeySet& keys);

// Which body a tree of totalBytes gets.
FolderEncoding EncodingForSize(std::int64_t totalBytes);

// Writes the whole file at the end of out (a new, empty file) from the key set of the state and
// the chunk and buffer sizes; the tree's files take the size and time of what was stored. The
// block body counts its buffers in progress. Returns the encoding used.
FolderEncoding WriteFolderFile(State& st, Ui& ui, FileHandle& out, FolderTree& tree,
                               FolderProgress& progress);
// The same with the body given (the one its size selects is what closing uses).
void WriteFolderFile(State& st, Ui& ui, FileHandle& out, FolderTree& tree, FolderProgress& progress,
                     FolderEncoding encoding);

// The empty form: the coded name alone.
void WriteEmptyFolderFile(FileHandle& out, std::string_view name);

// One component below the drive root, as every stored name must be.
bool IsOneComponent(const std::string& name);
// Whether the coded name at the head of a data file decodes to one component.
bool HasReadableFolderName(CipherState& cipher, const FileHandle& in);

// Reads the body of a laid-out file: the parser is ready once the head has been read; Finish
// checks that the body ended exactly with the stream.
class FolderBodyReader {
  public:
    FolderBodyReader(State& st, Ui& ui, const FileHandle& in, const FolderFileLayout& layout,
                     FolderEncoding encoding, FolderProgress& progress);
    FolderStreamParser& Parser() { return *parser_; }
    void Finish() const;

  private:
    std::unique_ptr<BlockReader> block_;
    std::unique_ptr<CompressedBodyReader> compressed_;
    std::unique_ptr<FolderStreamParser> parser_;
};

}  // namespace dorvane

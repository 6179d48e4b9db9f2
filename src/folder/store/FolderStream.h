#pragma once
// The plain folder stream, produced and taken element by element (no plain image of it is ever
// written to disk). Both encodings carry the same fields in the same order: the directory table,
// the file count (and, in the block body, the size in KB), then per file its directory number,
// name, attributes, three times and contents. Lengths are Integers in the block body and Longs in
// the compressed one; contents are counted chunks (block) or pieces of 16000 bytes, each with its
// length (compressed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "folder/store/FolderTree.h"
#include "folder/store/StreamTaker.h"
#include "platform/FileSystem.h"
#include "platform/OpenDirectory.h"

namespace dorvane {

enum class FolderEncoding { Compressed, Block };

inline constexpr std::size_t CompressedPieceSize = 16000;
// The longest stored path either encoding accepts (the block body's lengths are Integers).
inline constexpr std::size_t MaxStoredPathLength = 32767;

// Produces the stream of a tree. Each file is opened (never through a link) when its turn comes;
// its entry then takes the size, modification time, device and inode of what is stored.
class FolderStreamSource {
  public:
    FolderStreamSource(FolderTree& tree, FolderEncoding encoding, std::int64_t chunkSize);
    // What still holds a file's bytes is overwritten.
    ~FolderStreamSource();
    FolderStreamSource(const FolderStreamSource&) = delete;
    FolderStreamSource& operator=(const FolderStreamSource&) = delete;
    // The next element into element; false when the stream is over.
    bool Next(std::string& element);

  private:
    void Produce();  // the next group of elements into pending_
    void OpenFile(FolderTreeFile& file);

    FolderTree& tree_;
    FolderEncoding encoding_;
    std::int64_t chunk_;
    int stage_ = 0;          // 0 head, 1 directories, 2 counts, 3 files, 4 over
    std::size_t index_ = 0;  // directory or file being produced
    std::vector<std::string> pending_;
    // Storage of a piece handed back, which the next piece is read into: a file's bytes pass
    // through two buffers in turn, overwritten by each read and once at the end.
    std::string spare_;
    std::size_t next_ = 0;
    // The files of a directory follow one another: each is opened by its name in the directory.
    OpenDirectory folder_;
    std::optional<FileHandle> file_;
    std::int64_t offset_ = 0;
    std::int64_t size_ = 0;
};

struct StoredFileHead {
    int directory = 0;
    std::string storedName;
    std::string path;  // native, below the reader's drive
    long attributes = 0;
    FileTimes times;
    std::int64_t size = -1;   // block body: from its counts; compressed: -1 (CurrentSize)
    std::int64_t pieces = 0;  // chunks (block, the remainder included) or pieces (compressed)
};

// Takes the stream apart, checking every count, length and path against what may be stored:
// directory 1 is the folder itself, every other path lies below it with its parent stored, and
// every component is one safe name. A violation throws DamagedFolderFile.
class FolderStreamParser {
  public:
    FolderStreamParser(StreamTaker& taker, FolderEncoding encoding, std::int64_t chunkSize,
                       std::string folderName, std::string drive, int maxDirs, int maxFiles);
    void ReadHead();
    const std::vector<std::string>& StoredDirs() const { return storedDirs_; }
    const std::vector<std::string>& Dirs() const { return dirs_; }  // native
    std::int32_t FileCount() const { return fileCount_; }
    std::int32_t SizeKB() const { return sizeKB_; }  // block body only
    // The head of the next file; false after the last one (every file's contents must have been
    // taken first).
    bool NextFile(StoredFileHead& file);
    // The next piece of the current file's contents; false at its end.
    bool NextPiece(std::string_view& piece);
    // The bytes of the current file taken so far.
    std::int64_t CurrentSize() const { return currentSize_; }

  private:
    std::int32_t TakeInt();
    std::int32_t TakeLong();
    std::int32_t TakeLength();
    // components view into stored.
    void ReadPath(std::string& stored, std::vector<std::string_view>& components, std::string& key);

    StreamTaker& taker_;
    FolderEncoding encoding_;
    std::int64_t chunk_;
    std::string folderName_;
    std::string drive_;
    int maxDirs_;
    int maxFiles_;
    std::vector<std::string> storedDirs_;
    std::vector<std::string> dirs_;
    // The part after "?:\" of every directory (with its number) and file, for the parent checks.
    std::vector<std::string> dirKeys_;
    std::unordered_map<std::string, int> dirNumbers_;
    std::unordered_set<std::string> fileKeys_;
    std::int32_t fileCount_ = 0;
    std::int32_t sizeKB_ = 0;
    std::int32_t filesRead_ = 0;
    std::int64_t piecesLeft_ = 0;
    std::int64_t lastPiece_ = 0;  // block body: the remainder
    std::int64_t currentSize_ = 0;
};

}  // namespace dorvane

/*
 * Produces and takes apart the plain folder stream. FolderStreamSource moves through stages
 * (directory count, directory paths, file count and, in the block body, size in KB, then each
 * file's head and contents), and Produce fills pending_ with one group per call for Next to hand
 * out one element at a time. File bytes are read into spare_ and pass into pending_, and each
 * slot's storage is wiped before it is freed or reused. FolderStreamParser reads the same order:
 * ReadHead first, then NextFile, and NextPiece until it returns false before the next NextFile.
 * Every count and path is checked against the limits and the directories already read.
 */
#include "folder/store/FolderStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "core/Packing.h"
#include "folder/store/FolderFileErrors.h"
#include "folder/store/StoredPaths.h"
#include "platform/RuntimeError.h"
#include "platform/SecretBytes.h"
#include "platform/WipedBuffer.h"

namespace dorvane {

namespace {

// The block body writes lengths as 2-byte Integers and the compressed one as 4-byte Longs. The
// bound of 32767 keeps the cast valid for both.
std::string LengthField(FolderEncoding encoding, std::size_t length) {
    if (length > MaxStoredPathLength) throw RuntimeError(ErrOverflow, "path too long to store");
    return encoding == FolderEncoding::Block ? IntToStr2(static_cast<int>(length))
                                             : LongToStr4(static_cast<std::int32_t>(length));
}

// A value outside the signed 32-bit range throws instead of wrapping, because a wrapped count
// would be written without any error.
std::string LongField(std::int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) throw RuntimeError(ErrOverflow, "value too large to store");
    return LongToStr4(static_cast<std::int32_t>(value));
}

// Half 0 is the low 32 bits and half 1 the high ones. For example, 0x0000000100000002 gives 2,
// then 1. NextFile puts them back together in the same low-then-high order.
std::string HalfField(FileTime time, int half) {
    return LongToStr4(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(time) >> (32 * half))));
}

}  // namespace

// Integer division rounds down, with a floor of 1. So 0 or 999 bytes give 1, and 2500 bytes give
// 2.
std::int64_t FolderSizeKB(std::int64_t totalBytes) {
    return std::max<std::int64_t>(totalBytes / 1000, 1);
}

FolderStreamSource::FolderStreamSource(FolderTree& tree, FolderEncoding encoding, std::int64_t chunkSize)
    : tree_(tree), encoding_(encoding), chunk_(chunkSize) {
    // Produce divides the file size by chunk_ for the block counts, so zero must never get this
    // far.
    if (chunk_ <= 0) throw RuntimeError(ErrInvalidCall, "chunk size must be positive");
}

FolderStreamSource::~FolderStreamSource() {
    // pending_ can still hold file pieces when the stream is left early or an exception unwinds.
    for (std::string& element : pending_) WipeString(element);
    WipeString(spare_);
}

bool FolderStreamSource::Next(std::string& element) {
    // This is a loop because a Produce call can push nothing. The call that finds the last file
    // done only sets stage 4, and the next round returns false.
    while (next_ == pending_.size()) {
        // A move hands element's old storage (a file's piece before) to the pending slot it
        // came from. The largest is kept for the next piece; the others are overwritten before
        // they are freed.
        for (std::string& taken : pending_) {
            if (taken.capacity() > spare_.capacity()) taken.swap(spare_);
            WipeString(taken);
        }
        pending_.clear();
        next_ = 0;
        // This is checked after the wipe, so the storage of the final elements is overwritten too.
        if (stage_ == 4) return false;
        Produce();
    }
    element = std::move(pending_[next_++]);
    return true;
}

void FolderStreamSource::Produce() {
    const bool block = encoding_ == FolderEncoding::Block;
    switch (stage_) {
        case 0:
            // The count is written as a 2-byte Integer, so 32767 is the most it can hold. An empty
            // list has no folder directory to write first.
            if (tree_.dirs.empty() || tree_.dirs.size() > 32767)
                throw RuntimeError(ErrOverflow, "bad directory count");
            pending_.push_back(IntToStr2(static_cast<int>(tree_.dirs.size())));
            stage_ = 1;
            index_ = 0;
            return;
        case 1: {
            // Each call of stage 1 gives one directory as two elements: its length field, then its
            // stored path.
            const std::string stored = StoredPathOf(tree_.drive, tree_.dirs[index_]);
            pending_.push_back(LengthField(encoding_, stored.size()));
            pending_.push_back(stored);
            if (++index_ == tree_.dirs.size()) stage_ = 2;
            return;
        }
        case 2:
            pending_.push_back(LongField(static_cast<std::int64_t>(tree_.files.size())));
            if (block) pending_.push_back(LongField(FolderSizeKB(tree_.totalBytes)));
            stage_ = 3;
            index_ = 0;
            return;
        default:
            break;
    }
    // Files: the head of the next file, or the next piece of the current one.
    if (file_) {
        // Contents are cut into chunk_ pieces in the block body and 16000-byte pieces in the
        // compressed one. For example, 40000 bytes compressed become 16000, 16000 and 8000.
        const std::int64_t left = size_ - offset_;
        if (left > 0) {
            const std::int64_t piece = std::min<std::int64_t>(left, block ? chunk_ : CompressedPieceSize);
            // Into the storage of a piece before, which the read overwrites; it stays spare_
            // (wiped at the end) until it is pending, whatever fails on the way.
            ReserveWiped(spare_, static_cast<std::size_t>(piece));
            spare_.resize(static_cast<std::size_t>(piece));
            // A short read means the file shrank after OpenFile recorded size_. The index is
            // index_ - 1 because index_ moved on when the head was produced.
            if (file_->ReadAt(offset_, spare_.data(), spare_.size()) != spare_.size())
                throw RuntimeError(ErrInputPastEnd,
                                   tree_.files[index_ - 1].path + " became shorter while it was read");
            offset_ += piece;
            // Only compressed pieces carry their own length; block piece sizes follow from the
            // head's counts.
            if (!block) pending_.push_back(LongField(piece));
            pending_.push_back(std::move(spare_));
            // After the move, spare_ is emptied. Next gives it storage back from the handed-out
            // slots.
            spare_.clear();
            return;
        }
        // Once a file is fully read it is closed, and the same call goes on to the next file's
        // head or to the end.
        file_.reset();
    }
    if (index_ == tree_.files.size()) {
        stage_ = 4;
        return;
    }
    FolderTreeFile& file = tree_.files[index_++];
    // The file is opened before its head is written, so the counts below use the size of what was
    // opened.
    OpenFile(file);
    const std::string stored = StoredPathOf(tree_.drive, file.path);
    pending_.push_back(IntToStr2(file.directory));
    pending_.push_back(LengthField(encoding_, stored.size()));
    pending_.push_back(stored);
    pending_.push_back(LongField(file.attributes));
    for (const FileTime time : {file.times.creation, file.times.access, file.times.write}) {
        pending_.push_back(HalfField(time, 0));
        pending_.push_back(HalfField(time, 1));
    }
    if (block) {
        // For example, with chunk_ 4096 and 10000 bytes, this writes 2 and 1808. The parser turns
        // that into 3 pieces.
        pending_.push_back(LongField(size_ / chunk_));
        pending_.push_back(LongField(size_ % chunk_));
    } else {
        const auto piece = static_cast<std::int64_t>(CompressedPieceSize);
        // This rounds up: 40000 bytes give 2 + 1 = 3, and an empty file gives 0 pieces, so it has
        // a head only.
        pending_.push_back(LongField(size_ / piece + (size_ % piece != 0)));
    }
}

void FolderStreamSource::OpenFile(FolderTreeFile& file) {
    struct stat info {};
    const auto [at, name] = folder_.Of(file.path);
    file_ = FileHandle::OpenAt(at, name, file.path, FileHandle::Mode::Read, info);
    // What is stored is what was opened: the wipe later acts only on this very file, unchanged.
    size_ = info.st_size;
    offset_ = 0;
    // The entry's size, identity and modification time are replaced by those of the opened file.
    file.size = size_;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.mtime = info.st_mtim;
}

FolderStreamParser::FolderStreamParser(StreamTaker& taker, FolderEncoding encoding, std::int64_t chunkSize,
                                       std::string folderName, std::string drive, int maxDirs, int maxFiles)
    : taker_(taker),
      encoding_(encoding),
      chunk_(chunkSize),
      folderName_(std::move(folderName)),
      drive_(std::move(drive)),
      maxDirs_(maxDirs),
      maxFiles_(maxFiles) {}

std::int32_t FolderStreamParser::TakeInt() {
    // The cast to int16_t sign-extends, so 0xFFFF becomes -1 and fails the range checks that
    // follow.
    return static_cast<std::int16_t>(Str2ToInt(taker_.Take(2)));
}

std::int32_t FolderStreamParser::TakeLong() {
    return Str4ToLong(taker_.Take(4));
}

std::int32_t FolderStreamParser::TakeLength() {
    const std::int32_t length = encoding_ == FolderEncoding::Block ? TakeInt() : TakeLong();
    // A length of zero is refused as well as one over the 32767 bound.
    if (length < 1 || static_cast<std::size_t>(length) > MaxStoredPathLength)
        throw DamagedFolderFile("bad path length");
    return length;
}

void FolderStreamParser::ReadPath(std::string& stored, std::vector<std::string_view>& components,
                                  std::string& key) {
    stored = taker_.Take(static_cast<std::size_t>(TakeLength()));
    if (!SplitStoredPath(stored, components) || components.front() != folderName_)
        throw DamagedFolderFile("path not inside the folder");
    // The key drops the first three characters of the stored path; the parent checks compare only
    // what follows.
    key = stored.substr(3);
}

void FolderStreamParser::ReadHead() {
    const std::int32_t dirs = TakeInt();
    if (dirs < 0 || dirs > maxDirs_) throw DamagedFolderFile("bad directory count");
    std::vector<std::string_view> components;
    std::string key;
    // Numbers start at 1, matching the directory numbers stored in each file head.
    for (std::int32_t d = 1; d <= dirs; ++d) {
        std::string stored;
        ReadPath(stored, components, key);
        // Directory 1 must be the folder alone; every later one must lie at least one level below
        // it.
        if (d == 1 ? components.size() != 1 : components.size() < 2)
            throw DamagedFolderFile("directory out of place");
        // The parent key is the key up to its last backslash. Requiring it to be stored already
        // enforces the parent-first order the scan produces.
        if (d > 1 && !dirNumbers_.count(key.substr(0, key.rfind('\\'))))
            throw DamagedFolderFile("directory before its parent");
        if (!dirNumbers_.emplace(key, d).second) throw DamagedFolderFile("directory stored twice");
        dirs_.push_back(NativePathOf(drive_, components));
        storedDirs_.push_back(std::move(stored));
        dirKeys_.push_back(key);
    }
    fileCount_ = TakeLong();
    // Files with no directory to belong to are refused.
    if (fileCount_ < 0 || fileCount_ > maxFiles_ || (dirs == 0 && fileCount_ > 0))
        throw DamagedFolderFile("bad file count");
    if (encoding_ == FolderEncoding::Block) {
        sizeKB_ = TakeLong();
        if (sizeKB_ < 0) throw DamagedFolderFile("bad folder size");
    }
}

bool FolderStreamParser::NextFile(StoredFileHead& file) {
    // If a file's pieces were left untaken, the next head would be read from the middle of its
    // contents.
    if (piecesLeft_ > 0) throw RuntimeError(ErrInvalidCall, "contents of the previous file not taken");
    if (filesRead_ == fileCount_) return false;
    ++filesRead_;
    file.directory = TakeInt();
    if (file.directory < 1 || static_cast<std::size_t>(file.directory) > dirKeys_.size())
        throw DamagedFolderFile("bad directory number");
    std::vector<std::string_view> components;
    std::string key;
    ReadPath(file.storedName, components, key);
    // The file's parent key must equal the key of the directory its number names.
    if (components.size() < 2 ||
        key.substr(0, key.rfind('\\')) != dirKeys_[static_cast<std::size_t>(file.directory - 1)])
        throw DamagedFolderFile("file outside its directory");
    // A name clashing with a directory or with an earlier file is refused.
    if (dirNumbers_.count(key) || !fileKeys_.insert(key).second) throw DamagedFolderFile("file stored twice");
    file.path = NativePathOf(drive_, components);
    file.attributes = TakeLong();
    FileTime* times[] = {&file.times.creation, &file.times.access, &file.times.write};
    for (FileTime* time : times) {
        const auto low = static_cast<std::uint32_t>(TakeLong());
        const auto high = static_cast<std::uint32_t>(TakeLong());
        *time = static_cast<FileTime>(static_cast<std::uint64_t>(high) << 32 | low);
    }
    currentSize_ = 0;
    if (encoding_ == FolderEncoding::Block) {
        const std::int32_t chunks = TakeLong();
        const std::int32_t rest = TakeLong();
        // Since rest is below chunk_, the chunks and remainder split a size in only one way.
        if (chunks < 0 || rest < 0 || rest >= chunk_) throw DamagedFolderFile("bad contents count");
        lastPiece_ = rest;
        piecesLeft_ = chunks + (rest > 0);
        // Here chunk_ is int64_t, so the product cannot overflow 32 bits.
        file.size = chunks * chunk_ + rest;
    } else {
        const std::int32_t pieces = TakeLong();
        if (pieces < 0) throw DamagedFolderFile("bad piece count");
        piecesLeft_ = pieces;
        // The compressed head gives no byte count; CurrentSize gives the total once the last piece
        // is taken.
        file.size = -1;
    }
    file.pieces = piecesLeft_;
    return true;
}

bool FolderStreamParser::NextPiece(std::string_view& piece) {
    if (piecesLeft_ == 0) return false;
    std::size_t size = 0;
    if (encoding_ == FolderEncoding::Block) {
        // The last piece is short only when there is a remainder. With rest 0, every piece is a
        // full chunk.
        size = static_cast<std::size_t>(piecesLeft_ == 1 && lastPiece_ > 0 ? lastPiece_ : chunk_);
    } else {
        const std::int32_t length = TakeLong();
        // Every piece holds 16000 bytes but the last, which holds the rest.
        if (length < 1 || static_cast<std::size_t>(length) > CompressedPieceSize ||
            (piecesLeft_ > 1 && static_cast<std::size_t>(length) != CompressedPieceSize))
            throw DamagedFolderFile("bad piece length");
        size = static_cast<std::size_t>(length);
    }
    piece = taker_.Take(size);
    currentSize_ += static_cast<std::int64_t>(size);
    --piecesLeft_;
    return true;
}

}  // namespace dorvane

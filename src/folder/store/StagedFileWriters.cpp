#include "folder/store/StagedFileWriters.h"

#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/SecretBytes.h"

namespace dorvane {

namespace {

// A batch is handed over once it holds this much, so a thread's wake-up serves many small files.
constexpr std::size_t BatchBytes = 512 * 1024;
constexpr std::size_t BatchFiles = 256;

void FinishStagedFile(FileHandle& out, long attributes, const FileTimes& times) {
    SetFileAttributes(out, attributes);
    try {
        // Through the open descriptor: no second walk of the path.
        SetFileTimes(out, times.access, times.write);
    } catch (const RuntimeError&) {
    }
    out.Close();
}

struct StagedFile {
    std::string target;
    std::size_t offset = 0;
    std::size_t size = 0;
    long attributes = 0;
    FileTimes times;
};

// The plain contents of a batch's files, one after the other. A buffer that must grow is copied
// and the old one overwritten, so no plain bytes are freed as they are.
class FileBatch {
  public:
    FileBatch() { bytes_.reserve(BatchBytes + LargeStagedFileBytes); }
    ~FileBatch() { WipeString(bytes_); }
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    std::size_t Count() const { return count_; }
    std::size_t Bytes() const { return bytes_.size(); }
    const StagedFile& File(std::size_t i) const { return files_[i]; }
    std::string_view Contents(const StagedFile& file) const {
        return std::string_view(bytes_).substr(file.offset, file.size);
    }

    StagedFile& Begin(std::string target, const StoredFileHead& head) {
        if (count_ == files_.size()) files_.emplace_back();
        StagedFile& file = files_[count_++];
        file.target = std::move(target);
        file.offset = bytes_.size();
        file.size = 0;
        file.attributes = head.attributes;
        file.times = head.times;
        return file;
    }
    void Append(StagedFile& file, std::string_view piece) {
        if (bytes_.size() + piece.size() > bytes_.capacity()) Grow(bytes_.size() + piece.size());
        bytes_.append(piece);
        file.size += piece.size();
    }
    // Takes the last file out again (it goes on another road), its bytes overwritten.
    void Drop(const StagedFile& file) {
        explicit_bzero(bytes_.data() + file.offset, bytes_.size() - file.offset);
        bytes_.resize(file.offset);
        --count_;
    }
    // Overwrites the contents and empties the batch; the buffers stay for the next one.
    void Clear() {
        explicit_bzero(bytes_.data(), bytes_.size());
        bytes_.clear();
        count_ = 0;
    }

  private:
    void Grow(std::size_t needed) {
        std::string larger;
        larger.reserve(std::max(needed, 2 * bytes_.capacity()));
        larger.append(bytes_);
        WipeString(bytes_);
        bytes_.swap(larger);
    }

    std::string bytes_;
    std::vector<StagedFile> files_;
    std::size_t count_ = 0;
};

// Streams the rest of a large file, after the bytes already taken, on this thread.
void WriteLargeFile(FolderStreamParser& parser, const StagedFileMaker& makeFile, const std::string& target,
                    std::string_view taken, const StoredFileHead& head) {
    FileHandle out = makeFile(target);
    auto written = static_cast<std::int64_t>(taken.size());
    if (written > 0) out.WriteAt(0, taken);
    std::string_view piece;
    // The file is new: its pieces go one after the other from offset 0, with no seek each.
    while (parser.NextPiece(piece)) {
        out.WriteAt(written, piece);
        written += static_cast<std::int64_t>(piece.size());
    }
    FinishStagedFile(out, head.attributes, head.times);
}

// Fills batch with the next files of one directory; large ones met on the way are written at
// once. A batch keeps to one directory so that the threads, each on its own batch, seldom wait on
// each other for a directory. False when no file was left.
bool ReadBatch(FolderStreamParser& parser, const std::function<std::string(const StoredFileHead&)>& targetOf,
               const StagedFileMaker& makeFile, FileBatch& batch, StoredFileHead& head, bool& headRead) {
    constexpr auto Large = static_cast<std::int64_t>(LargeStagedFileBytes);
    batch.Clear();
    bool any = false;
    int directory = 0;
    while (batch.Bytes() < BatchBytes && batch.Count() < BatchFiles) {
        if (!headRead && !parser.NextFile(head)) break;
        if (any && head.directory != directory) {
            headRead = true;  // the first of the next batch
            break;
        }
        headRead = false;
        any = true;
        directory = head.directory;
        std::string target = targetOf(head);
        if (head.size >= Large) {
            WriteLargeFile(parser, makeFile, target, {}, head);
            continue;
        }
        StagedFile& file = batch.Begin(std::move(target), head);
        std::string_view piece;
        while (static_cast<std::int64_t>(file.size) < Large && parser.NextPiece(piece))
            batch.Append(file, piece);
        if (static_cast<std::int64_t>(file.size) >= Large) {
            // Larger than its head said it would be (a compressed body gives no size).
            WriteLargeFile(parser, makeFile, file.target, batch.Contents(file), head);
            batch.Drop(file);
        }
    }
    return any;
}

// Batches go from the calling thread to the writers and back empty; the first failure stops them.
class BatchWriters {
  public:
    BatchWriters(unsigned threads, const StagedFileMaker& makeFile) : makeFile_(makeFile) {
        for (unsigned t = 0; t <= threads; ++t) free_.push_back(&buffers_.emplace_back());
        for (unsigned t = 0; t < threads; ++t) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the threads already started do the work
            }
        }
    }
    // Lets no waiting batch start and waits for those under way.
    ~BatchWriters() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    BatchWriters(const BatchWriters&) = delete;
    BatchWriters& operator=(const BatchWriters&) = delete;

    // An empty batch to fill; rethrows a writer's failure.
    FileBatch& Free() {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return error_ || !free_.empty(); });
        if (error_) std::rethrow_exception(error_);
        FileBatch* batch = free_.back();
        free_.pop_back();
        return *batch;
    }
    void Hand(FileBatch& batch) {
        if (threads_.empty()) {
            Write(batch);
            const std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(&batch);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ready_list_.push_back(&batch);
        }
        ready_.notify_one();
    }
    // Waits until every batch handed over is written; rethrows the first failure.
    void Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return error_ || free_.size() == buffers_.size(); });
        if (error_) std::rethrow_exception(error_);
    }

  private:
    void Write(FileBatch& batch) {
        for (std::size_t i = 0; i < batch.Count(); ++i) {
            const StagedFile& file = batch.File(i);
            FileHandle out = makeFile_(file.target);
            const std::string_view contents = batch.Contents(file);
            if (!contents.empty()) out.WriteAt(0, contents);
            FinishStagedFile(out, file.attributes, file.times);
        }
        batch.Clear();
    }
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stop_ || error_ || !ready_list_.empty(); });
            if (stop_ || error_) return;
            FileBatch* batch = ready_list_.front();
            ready_list_.pop_front();
            lock.unlock();
            std::exception_ptr failed;
            try {
                Write(*batch);
            } catch (...) {
                failed = std::current_exception();
                batch->Clear();
            }
            lock.lock();
            free_.push_back(batch);
            if (failed && !error_) error_ = failed;
            returned_.notify_all();
            if (error_) ready_.notify_all();
        }
    }

    const StagedFileMaker& makeFile_;
    std::mutex mutex_;
    std::condition_variable ready_;     // a batch to write, or the writers must stop
    std::condition_variable returned_;  // a batch came back, or a writer failed
    std::deque<FileBatch> buffers_;
    std::vector<FileBatch*> free_;
    std::deque<FileBatch*> ready_list_;
    bool stop_ = false;
    std::exception_ptr error_;
    std::vector<std::thread> threads_;  // last: joined before what they use goes
};

}  // namespace

FileHandle MakeStagedFileExclusively(const std::string& target) {
    return FileHandle::Open(target, FileHandle::Mode::CreateExclusive);
}

void WriteStoredFiles(FolderStreamParser& parser,
                      const std::function<std::string(const StoredFileHead&)>& targetOf,
                      const StagedFileMaker& makeFile, unsigned threads) {
    BatchWriters writers(threads, makeFile);
    StoredFileHead head;
    bool headRead = false;
    for (;;) {
        FileBatch& batch = writers.Free();
        if (!ReadBatch(parser, targetOf, makeFile, batch, head, headRead)) {
            writers.Hand(batch);  // empty: back at once
            break;
        }
        writers.Hand(batch);
    }
    writers.Finish();
}

}  // namespace dorvane

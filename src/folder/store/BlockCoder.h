#pragma once
// The block body of a data file: the plain stream laid element by element into a buffer of S bytes
// (S a multiple of 3); a buffer that cannot take the next element is padded, enciphered by one of
// eight variants its own byte 2 selects, and written as a 4-byte coded used length followed by the
// S cipher bytes. Reading undoes it one record at a time. Positions in comments are 1-based.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventPacer.h"
#include "core/ParallelBlocks.h"
#include "core/Ui.h"
#include "core/state/Color.h"
#include "folder/store/StreamTaker.h"
#include "platform/FileSystem.h"
#include "platform/SecretBytes.h"
#include "platform/WipedBuffer.h"

namespace dorvane {

// Progress of a close, open or listing, counted per buffer in KB of 1000 bytes.
struct FolderProgress {
    std::int64_t ProgressTotalKB = 0;
    std::int64_t ProgressDoneKB = 0;
    std::int64_t ProgressDoneBytes = 0;
    Color BarColor = 0;
    // The time-left display, once per counted buffer, before the bar is painted.
    std::function<void(const FolderProgress&)> ShowTimeLeft;
};

// Counts a buffer of `bytes` (its used length when written, the position reached when read):
// nothing below 1000 bytes; otherwise the time-left display and the bar's first row.
void CountBuffer(Ui& ui, FolderProgress& progress, std::int64_t bytes);

// The coded used length: the four bytes of u (least significant first) each plus the key
// character of the same number, stored in the order 4, 2, 1, 3. key holds at least 4 characters.
std::string BlockLenRecord(std::int32_t used, std::string_view key);
std::int32_t DecodeBlockLenRecord(std::string_view record, std::string_view key);

// The tail after used (positions used + 1 to S) repeats positions 1 to used.
void PadBuffer(char* plain, std::size_t used, std::size_t size);
// cipher[1] = plain[2]; cipher[2..S] = every other plain position plus its key character, in the
// three passes of the variant plain[2] mod 8 selects. The key is indexed by plain position.
void EncipherBuffer(const char* plain, char* cipher, std::size_t size, std::string_view key);
void DecipherBuffer(const char* cipher, char* plain, std::size_t size, std::string_view key);
// The same for the plain triples from to `to` alone (positions 3 * from + 1 to 3 * to, with
// 0 <= from <= to <= S / 3) and the cipher bytes they give: ranges that cover 0..S / 3 give the
// whole buffer, so several threads can share a buffer without touching the same byte.
void EncipherTriples(const char* plain, char* cipher, std::size_t size, std::string_view key,
                     std::size_t from, std::size_t to);
void DecipherTriples(const char* cipher, char* plain, std::size_t size, std::string_view key,
                     std::size_t from, std::size_t to);

// Where the processor has vector byte shuffles, the passes use them; tests switch that off to
// check the portable loop gives the same bytes.
void UsePortableCipherOnly(bool portable);

// The smallest key the length record can use.
inline constexpr std::size_t MinBlockKeyLength = 4;

// Lays elements into buffers and writes a record whenever the next element does not fit. A full
// buffer is enciphered on a worker thread while the caller fills the next one, and written
// while the one after it is enciphered; the records reach the file in order.
class BlockWriter {
  public:
    // Writes at the end of out. The key holds 4 to 255 characters; size is a multiple of 3.
    BlockWriter(Ui& ui, FileHandle& out, std::string_view key, std::size_t size, FolderProgress& progress);
    // An element never straddles two buffers; one longer than S - 1 is refused.
    void Append(std::string_view element);
    // Writes the current buffer as one record (once more after the last element): when it returns,
    // every record so far is written.
    void Flush();
    std::size_t Pos() const { return pos_; }

  private:
    // Pads and counts the current buffer and starts enciphering it; the record before it is
    // written meanwhile.
    void HandOver();
    void WriteWaiting();

    Ui& ui_;
    FileHandle& out_;
    SecretBytes key_;
    std::size_t size_;
    FolderProgress& progress_;
    WipedBuffer plain_[2];
    std::vector<char> record_[2];  // the coded used length, then the S cipher bytes
    int current_ = 0;              // the buffer being filled
    bool waiting_ = false;         // the other buffer's record is not written yet
    std::size_t pos_ = 1;
    std::int64_t end_;        // where the next record goes in the file
    std::int64_t unstarted_;  // from here to end_, no writeback started yet
    ParallelBlocks pool_{1};  // last: its jobs end before the buffers go
};

// Takes elements back out of the records between start and end of a data file. Every used length
// and every take is checked, so a damaged body is refused, never followed past its bounds. The
// record after the current one is read and deciphered on a worker thread while it is taken.
class BlockReader : public StreamTaker {
  public:
    BlockReader(Ui& ui, const FileHandle& in, std::int64_t start, std::int64_t end, std::string_view key,
                std::size_t size, FolderProgress& progress);
    // The first record; before the first Take.
    void Refill();
    // size bytes, refilling first when the current record holds fewer than size unread bytes (the
    // writer flushed there, so nothing may be left unread in it).
    std::string_view Take(std::size_t size) override;
    // The stream is over: the last record must be read up to its used length and end exactly at
    // end.
    void Finish() const;

  private:
    void StartDeciphering(int into);

    Ui& ui_;
    const FileHandle& in_;
    std::int64_t offset_;  // just past the record being taken
    std::int64_t end_;
    SecretBytes key_;
    std::size_t size_;
    FolderProgress& progress_;
    WipedBuffer plain_[2];
    std::vector<char> cipher_;
    int current_ = 0;  // the buffer being taken; the other one is deciphered ahead
    bool ahead_ = false;
    char aheadLength_[4] = {};
    std::size_t pos_ = 1;
    std::size_t used_ = 0;
    ParallelBlocks pool_{1};  // last: its jobs end before the buffers go
};

}  // namespace dorvane

#include "fileenc/ArchiveDecoder.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/EventPacer.h"
#include "core/Files.h"
#include "core/ParallelBlocks.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Lzw.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/ArchiveProbe.h"
#include "platform/Attributes.h"
#include "platform/ErrorNumber.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecretBytes.h"
#include "platform/WipedBuffer.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr const char* DecodingTitle = "File Decoding";
constexpr const char* WrongFormatText = "Error: wrong file format !";
constexpr std::size_t BatchBlocks = 64;
constexpr std::size_t WindowChunks = 64;
constexpr std::size_t ChunksPerJob = 4;
// Empty members take no block: this bounds the records one batch reads ahead.
constexpr std::size_t MaxItemsPerBatch = 256;
// Plain bytes gathered before one write to a member's file.
constexpr std::size_t WriteBytes = 1 << 20;
// No encoder output for 16000 bytes comes near this: 16000 codes of at most 12 bits, plus a few
// control codes.
constexpr std::int32_t MaxCodedBlock = 32000;
const Color BlockBarColor = Rgb(255, 0, 0);

// The archive is damaged or crafted: the decoder says "wrong file format".
struct WrongFormat : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The plain stream, deciphered on demand: the full chunks in body order (which is stream order),
// then the tail, which the body holds first and which is deciphered up front.
class BodyReader {
  public:
    BodyReader(const FileHandle& file, std::int64_t offset, std::int64_t length, const ChunkKey& key,
               std::function<void(long, long)> progress)
        : file_(file), key_(key), progress_(std::move(progress)), remaining_(length) {
        const std::int64_t chunk = static_cast<std::int64_t>(ArchiveChunkSize);
        fullChunks_ = length / chunk;
        const auto tailLength = static_cast<std::size_t>(length % chunk);
        totalChunks_ = fullChunks_ + (tailLength > 0);
        fullOffset_ = offset + static_cast<std::int64_t>(tailLength);
        std::string raw(tailLength, '\0');
        if (file_.ReadAt(offset, raw.data(), tailLength) != tailLength) throw WrongFormat("body cut short");
        tail_.resize(tailLength);
        DecipherChunk(key_, raw.data(), tail_.data(), tailLength);
        // A window no larger than the body: a small archive would pay more for clearing the
        // buffers than for all its deciphering.
        const std::size_t window = static_cast<std::size_t>(std::min<std::int64_t>(
                                       static_cast<std::int64_t>(WindowChunks), fullChunks_)) *
                                   ArchiveChunkSize;
        raw_.resize(window);
        plain_.resize(window);
        nextPlain_.resize(window);
    }
    ~BodyReader() { WipeString(tail_); }
    BodyReader(const BodyReader&) = delete;
    BodyReader& operator=(const BodyReader&) = delete;

    std::int64_t Remaining() const { return remaining_; }

    // Deciphering on other threads. Prepare reads the window of chunks that comes after the one
    // being read, unless it is read already, and returns how many DecipherPrepared jobs it takes.
    // Those jobs must have run before anything is read again. A failure to read is kept for the
    // Refill that needs the window.
    std::size_t Prepare() {
        if (prepared_ || nextChunk_ >= fullChunks_) return 0;
        prepared_ = true;
        try {
            preparedChunks_ = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(WindowChunks), fullChunks_ - nextChunk_));
            const std::size_t bytes = preparedChunks_ * ArchiveChunkSize;
            const std::int64_t at = fullOffset_ + nextChunk_ * static_cast<std::int64_t>(ArchiveChunkSize);
            if (file_.ReadAt(at, raw_.data(), bytes) != bytes) throw WrongFormat("body cut short");
        } catch (...) {
            // Any error: thrown where the prepared chunks are taken, on the decoding thread.
            prepareFailure_ = std::current_exception();
            return 0;
        }
        return (preparedChunks_ + ChunksPerJob - 1) / ChunksPerJob;
    }

    void DecipherPrepared(std::size_t job) {
        const std::size_t last = std::min(preparedChunks_, (job + 1) * ChunksPerJob);
        for (std::size_t k = job * ChunksPerJob; k < last; ++k)
            DecipherChunk(key_, raw_.data() + k * ArchiveChunkSize, nextPlain_.data() + k * ArchiveChunkSize,
                          ArchiveChunkSize);
    }

    void Read(char* out, std::size_t size) {
        Take(size, [&](const char* from, std::size_t n) {
            std::copy_n(from, n, out);
            out += n;
        });
    }

    void Skip(std::size_t size) {
        Take(size, [](const char*, std::size_t) {});
    }

    std::int16_t ReadInt16() {
        char bytes[2];
        Read(bytes, 2);
        return ReadInt(bytes);
    }

    std::int32_t ReadInt32() {
        char bytes[4];
        Read(bytes, 4);
        return ReadLong(bytes);
    }

  private:
    template <typename Sink>
    void Take(std::size_t size, Sink sink) {
        if (static_cast<std::int64_t>(size) > remaining_)
            throw WrongFormat("field beyond the end of the stream");
        remaining_ -= static_cast<std::int64_t>(size);
        while (size > 0) {
            if (position_ == available_) Refill();
            const std::size_t n = std::min(size, available_ - position_);
            sink(current_ + position_, n);
            position_ += n;
            size -= n;
        }
    }

    void Refill() {
        position_ = 0;
        if (nextChunk_ < fullChunks_) {
            if (!prepared_) {
                const std::size_t jobs = Prepare();
                for (std::size_t job = 0; job < jobs; ++job) DecipherPrepared(job);
            }
            prepared_ = false;
            if (prepareFailure_) std::rethrow_exception(prepareFailure_);
            std::swap(plain_, nextPlain_);
            for (std::size_t k = 0; k < preparedChunks_; ++k)
                progress_(static_cast<long>(++nextChunk_), static_cast<long>(totalChunks_));
            current_ = plain_.data();
            available_ = preparedChunks_ * ArchiveChunkSize;
        } else if (!tailServed_) {
            tailServed_ = true;
            if (!tail_.empty()) progress_(static_cast<long>(totalChunks_), static_cast<long>(totalChunks_));
            current_ = tail_.data();
            available_ = tail_.size();
        } else {
            throw WrongFormat("stream exhausted");  // cannot happen: remaining_ is checked first
        }
    }

    const FileHandle& file_;
    const ChunkKey& key_;
    std::function<void(long, long)> progress_;
    std::int64_t remaining_;
    std::int64_t fullChunks_ = 0;
    std::int64_t totalChunks_ = 0;
    std::int64_t fullOffset_ = 0;
    std::int64_t nextChunk_ = 0;
    std::string tail_;
    bool tailServed_ = false;
    std::vector<char> raw_;
    WipedBuffer plain_;
    WipedBuffer nextPlain_;
    bool prepared_ = false;
    std::size_t preparedChunks_ = 0;
    std::exception_ptr prepareFailure_;
    const char* current_ = nullptr;
    std::size_t position_ = 0;
    std::size_t available_ = 0;
};

// One member's record as stored before its blocks.
struct MemberHead {
    std::string Name;
    long Attributes = 0;
    FileTime Creation = 0;
    FileTime Access = 0;
    FileTime Write = 0;
    std::int32_t Blocks = 0;
};

FileTime ReadFileTime(BodyReader& body) {
    const auto low = static_cast<std::uint32_t>(body.ReadInt32());
    const auto high = static_cast<std::uint32_t>(body.ReadInt32());
    return static_cast<FileTime>(static_cast<std::uint64_t>(high) << 32 | low);
}

MemberHead ReadMemberHead(BodyReader& body) {
    MemberHead head;
    const std::int16_t nameLength = body.ReadInt16();
    if (nameLength < 1) throw WrongFormat("bad name length");
    std::string coded(static_cast<std::size_t>(std::min<std::int64_t>(nameLength, body.Remaining())), '\0');
    body.Read(coded.data(), static_cast<std::size_t>(nameLength));
    const LzwDecoded name = LzwDecompress(coded, LzwLastChunk, ArchiveNameField);
    if (name.Truncated) throw WrongFormat("name cut short");
    head.Name = Trim(name.Text);
    if (!IsSafeMemberName(head.Name)) throw WrongFormat("name is not a file name");
    head.Attributes = body.ReadInt32();
    head.Creation = ReadFileTime(body);
    head.Access = ReadFileTime(body);
    head.Write = ReadFileTime(body);
    head.Blocks = body.ReadInt32();
    // Every block takes at least its length field and one coded byte.
    if (head.Blocks < 0 || head.Blocks > body.Remaining() / 5) throw WrongFormat("bad block count");
    return head;
}

std::int32_t ReadBlockLength(BodyReader& body) {
    const std::int32_t length = body.ReadInt32();
    if (length < 1 || length > MaxCodedBlock || length > body.Remaining())
        throw WrongFormat("bad block length");
    return length;
}

// The members' records and blocks, read ahead of the member being written. While the workers
// expand one batch of blocks (of one member or of many small ones) and decipher the chunks that
// come next, the batch before is written. Whatever is wrong in the stream is kept where it was
// found and raised only when the member that meets it is reached, so the members before it are
// written as they always were; a block that does not expand fails only when its member is written,
// never when it is skipped. Each block must expand to exactly 16000 bytes, the last one of a member
// to 1..16000, and end with its end code.
class MemberStream {
  public:
    MemberStream(Ui& ui, BodyReader& body, EventPacer& pacer, int members)
        : ui_(ui), body_(body), pacer_(pacer), membersLeft_(members) {
        Fill(batches_[0]);
        StartBatch(batches_[0]);
        inFlight_ = &batches_[0];
    }
    ~MemberStream() { WipeString(buffer_); }
    MemberStream(const MemberStream&) = delete;
    MemberStream& operator=(const MemberStream&) = delete;

    MemberHead NextHead() {
        const Item item = Next();
        if (item.kind != Item::Head) throw WrongFormat("record expected");
        return current_->heads[item.index];
    }

    void Skip(const MemberHead& head) {
        for (std::int32_t j = 0; j < head.Blocks; ++j) NextBlock();
    }

    void Write(FileHandle& out, const MemberHead& head) {
        std::int64_t offset = 0;
        buffer_.clear();
        const auto flush = [&] {
            out.WriteAt(offset, buffer_);
            offset += static_cast<std::int64_t>(buffer_.size());
            buffer_.clear();
            pacer_.Turn();
        };
        for (std::int32_t j = 0; j < head.Blocks; ++j) {
            const std::size_t k = NextBlock();
            if (current_->errors[k]) std::rethrow_exception(current_->errors[k]);
            const std::string& plain = current_->plain[k];
            ReserveWiped(buffer_, buffer_.size() + plain.size());
            buffer_ += plain;
            if (buffer_.size() >= WriteBytes) flush();
        }
        if (!buffer_.empty()) flush();
    }

  private:
    struct Item {
        enum Kind { Head, Block, Failure } kind;
        std::size_t index;  // into heads or the block slots
    };

    struct Batch {
        std::vector<Item> items;
        std::vector<MemberHead> heads;
        std::exception_ptr failure;
        std::vector<std::string> coded = std::vector<std::string>(BatchBlocks);
        std::vector<std::string> plain = std::vector<std::string>(BatchBlocks);
        std::vector<std::exception_ptr> errors = std::vector<std::exception_ptr>(BatchBlocks);
        bool last[BatchBlocks] = {};
        std::size_t count = 0;
        std::size_t nextItem = 0;

        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch() {
            for (std::string& text : plain) WipeString(text);
        }
    };

    std::size_t NextBlock() {
        const Item item = Next();
        if (item.kind != Item::Block) throw WrongFormat("block expected");
        return item.index;
    }

    Item Next() {
        while (!current_ || current_->nextItem == current_->items.size()) Advance();
        const Item item = current_->items[current_->nextItem++];
        if (item.kind == Item::Failure) std::rethrow_exception(current_->failure);
        return item;
    }

    void Advance() {
        if (!inFlight_) throw WrongFormat("stream exhausted");  // the counts were checked when read
        pool_.Wait();
        Batch* done = inFlight_;
        Batch* free = done == &batches_[0] ? &batches_[1] : &batches_[0];
        inFlight_ = nullptr;
        current_ = done;
        if (!ended_) {
            Fill(*free);
            StartBatch(*free);
            inFlight_ = free;
        }
    }

    void Fill(Batch& batch) {
        batch.items.clear();
        batch.heads.clear();
        batch.failure = nullptr;
        batch.count = 0;
        batch.nextItem = 0;
        while (batch.count < BatchBlocks && batch.items.size() < MaxItemsPerBatch) {
            try {
                if (blocksLeft_ == 0) {
                    if (membersLeft_ == 0) {
                        ended_ = true;
                        return;
                    }
                    batch.heads.push_back(ReadMemberHead(body_));
                    batch.items.push_back({Item::Head, batch.heads.size() - 1});
                    --membersLeft_;
                    memberBlocks_ = blocksLeft_ = batch.heads.back().Blocks;
                    blockNumber_ = 0;
                } else {
                    const std::size_t k = batch.count;
                    ++blockNumber_;
                    if (memberBlocks_ > 20) ui_.PaintBar(1, BlockBarColor, blockNumber_, memberBlocks_);
                    const std::int32_t length = ReadBlockLength(body_);
                    batch.coded[k].resize(static_cast<std::size_t>(length));
                    body_.Read(batch.coded[k].data(), batch.coded[k].size());
                    batch.last[k] = blockNumber_ == memberBlocks_;
                    batch.errors[k] = nullptr;
                    batch.items.push_back({Item::Block, k});
                    ++batch.count;
                    --blocksLeft_;
                }
            } catch (...) {
                // Any error: thrown when the decoding reaches this place in the batch.
                batch.failure = std::current_exception();
                batch.items.push_back({Item::Failure, 0});
                ended_ = true;
                return;
            }
        }
    }

    void StartBatch(Batch& batch) {
        const std::size_t blocks = batch.count;
        const std::size_t cipherJobs = ended_ ? 0 : body_.Prepare();
        pool_.Start(blocks + cipherJobs, [this, &batch, blocks](std::size_t k) {
            if (k >= blocks) {
                body_.DecipherPrepared(k - blocks);
                return;
            }
            try {
                // Into the slot's own string: no allocation per block, none freed on another thread.
                std::string& plain = batch.plain[k];
                if (LzwDecompressInto(batch.coded[k], batch.last[k], ArchiveBlockSize, plain))
                    throw WrongFormat("block cut short");
                if (plain.size() != ArchiveBlockSize && !(batch.last[k] && !plain.empty()))
                    throw WrongFormat("block of the wrong size");
            } catch (...) {
                // Any error: a worker thread cannot throw; the block's turn throws it.
                batch.errors[k] = std::current_exception();
            }
        });
    }

    Ui& ui_;
    BodyReader& body_;
    EventPacer& pacer_;
    int membersLeft_;
    std::int32_t blocksLeft_ = 0;
    std::int32_t memberBlocks_ = 0;
    std::int32_t blockNumber_ = 0;
    bool ended_ = false;
    Batch batches_[2];
    Batch* current_ = nullptr;
    Batch* inFlight_ = nullptr;
    std::string buffer_;
    // Last, so that it goes first: no job outlives the batches.
    ParallelBlocks pool_;
};

class Decoder {
  public:
    // request's folders end in "/".
    Decoder(State& st, Ui& ui, ArchiveUi& aui, const DecodeRequest& request)
        : st_(st),
          ui_(ui),
          aui_(aui),
          outFolder_(request.outFolder),
          archiveName_(request.archiveName),
          archivePath_(request.folder + request.archiveName),
          host_(request.host),
          pacer_(ui) {}

    DecodeOutcome Run() {
        RunSteps();
        if (cancelled_) return DecodeOutcome::Cancelled;
        if (passwordRefused_) return DecodeOutcome::PasswordRefused;
        return failed_ ? DecodeOutcome::Failed : DecodeOutcome::Decoded;
    }

  private:
    void RunSteps() {
        FileHandle archive;
        ArchiveProbe probe;
        try {
            archive = FileHandle::Open(archivePath_, FileHandle::Mode::Read);
            probe = ProbeArchive(st_, archive);
        } catch (const std::exception& e) {
            // Every error, not only the program's own: this command tells each one with its number.
            Refuse(ErrorText(e, archivePath_));
            return;
        }
        if (probe.TooShort) {
            Refuse("ERROR: not encoded file !");
            return;
        }
        DialogOf(st_).ArchiveKind = probe.Kind;
        if (probe.Standard == StandardNone) {
            Refuse(
                "ERROR:\nthe file has been encoded by a different password\notherwise the file is not a true "
                "Dorvane archive !");
            passwordRefused_ = true;
            return;
        }

        switch (DecodeOnHost(archive, probe)) {
            case Stop::Done:
                return;
            case Stop::WrongFormat:
                ui_.Beep();
                Refuse(WrongFormatText);
                return;
            case Stop::Error:
                Refuse(error_);
                return;
        }
    }

    enum class Stop { Done, WrongFormat, Error };

    // The members written while the host is locked; an error is told once it is unlocked again.
    Stop DecodeOnHost(const FileHandle& archive, const ArchiveProbe& probe) {
        const HostAtWork work(aui_, host_);
        try {
            Decode(archive, probe);
        } catch (const WrongFormat&) {
            return Stop::WrongFormat;
        } catch (const DamagedDataError&) {
            return Stop::WrongFormat;
        } catch (const std::exception& e) {
            // Every error, not only the program's own: this command tells each one with its number.
            error_ = ErrorText(e, failingPath_);
            return Stop::Error;
        }
        return Stop::Done;
    }

    static std::string ErrorText(const std::exception& e, const std::string& path) {
        return "Error: " + RuntimeErrorText(ErrorNumberOf(e)) + " !\n---> " + NameInText(path);
    }

    void Refuse(const std::string& text) {
        aui_.HideHost(host_);
        ui_.ShowWarningBox(DecodingTitle, text);
        failed_ = true;
        aui_.ShowHost(host_);
    }

    void Decode(const FileHandle& archive, const ArchiveProbe& probe) {
        failingPath_ = archivePath_;
        const std::int64_t bodyEnd = probe.FileLength - probe.TrailerLength;
        if (probe.Start < 1 || probe.Start - 1 > bodyEnd) throw WrongFormat("start outside the file");
        const ChunkKey key(probe.Key);
        BodyReader body(
            archive, probe.Start - 1, bodyEnd - (probe.Start - 1), key,
            [this](long k, long total) { ui_.PaintBar(0, LookOf(st_).ArchiveBarColor, k, total); });

        std::string header(ArchivePayloadHeader.size(), '\0');
        body.Read(header.data(), header.size());
        if (header != ArchivePayloadHeader) throw WrongFormat("not an archive stream");
        const std::int16_t count = body.ReadInt16();
        if (count < 0) throw WrongFormat("bad file count");
        ListsOf(st_).SelectedFileCount = count;

        const FileIdentity archiveIdentity = IdentityOf(archive);
        MemberStream members(ui_, body, pacer_, count);
        for (int i = 1; i <= count; ++i) {
            const MemberHead head = members.NextHead();
            ListsOf(st_).CurrentFileAttributes = head.Attributes;
            const std::string target = outFolder_ + head.Name;
            failingPath_ = target;

            // One status read answers both questions for the usual case, a name not yet taken:
            // when nothing is there, there is nothing to confirm either.
            const std::optional<FileIdentity> present = IdentityOf(target);
            if (present == archiveIdentity) {
                aui_.SetHostTopmost(host_, false);
                ui_.Beep();
                ui_.ShowInfoBox("---> " + NameInText(archiveName_),
                                "Error: Input File = Output File. Change output path !", true);
                aui_.SetHostTopmost(host_, true);
                failed_ = true;
                return;
            }
            if (present && FileExistsOrThrow(target)) {
                aui_.SetHostTopmost(host_, false);
                const OverwriteAnswer answer =
                    aui_.AskYesNoCancel("Confirm File Overwrite", OverwriteText(target, head));
                aui_.SetHostTopmost(host_, true);
                if (answer == OverwriteAnswer::Cancel) {
                    cancelled_ = true;
                    return;
                }
                if (answer == OverwriteAnswer::No) {
                    members.Skip(head);
                    continue;
                }
                WriteMember(members, target, head, true);
            } else {
                WriteMember(members, target, head, false);
            }
            pacer_.Turn();
        }
    }

    // replacing: the user agreed to replace the file at target. The member is then written beside
    // it first, made durable, and takes the old file's place in one rename: whatever fails (a
    // damaged archive, a full disk), target names either the file the user had or the new one.
    void WriteMember(MemberStream& members, const std::string& target, const MemberHead& head,
                     bool replacing) {
        std::string written = target;
        // O_EXCL and O_NOFOLLOW: whatever is in the way (a link, a directory, a file that could not be
        // removed) is reported, never followed or replaced.
        FileHandle out = replacing ? CreateWorkFile(outFolder_, written)
                                   : FileHandle::Open(target, FileHandle::Mode::CreateExclusive);
        // Known from the status read that setting the attributes takes; until then a failure reads it.
        std::optional<FileIdentity> ours;
        try {
            members.Write(out, head);
            // Only the read-only bit is taken from the stored attributes: never execute or set-id
            // bits. Attributes and times go through the handle that wrote, so no open can fail in
            // between and no name is looked up again.
            SetFileAttributes(out, head.Attributes, ours);
            if (!ours) ours = IdentityOf(out);
            SetTimes(out, head);
            if (replacing) out.Sync();
            out.Close();
        } catch (...) {
            // Any error: no part-written file of ours is left.
            if (!ours && out.IsOpen()) {
                try {
                    ours = IdentityOf(out);
                } catch (const RuntimeError&) {
                }
            }
            out = FileHandle();
            if (ours) RemoveOwnFile(written, *ours);
            throw;
        }
        if (!replacing) return;
        try {
            RenameReplacing(written, target);
        } catch (...) {
            // Any error: the written file goes, the one it was to replace stays.
            RemoveOwnFile(written, *ours);
            throw;
        }
        FsyncDirectory(outFolder_);
    }

    static void SetTimes(const FileHandle& out, const MemberHead& head) {
        try {
            SetFileTimes(out, head.Access, head.Write);
        } catch (const RuntimeError&) {
            // A stored time the file system cannot hold leaves the file's own times.
        }
    }

    std::string OverwriteText(const std::string& target, const MemberHead& head) const {
        FileTime existing = 0;
        try {
            existing = GetFileTimes(target).write;
        } catch (const RuntimeError&) {
        }
        return "Folder: " + NameInText(outFolder_) + "\n\nReplace file:\n" +
               DescribeArchivedFile(head.Name, existing) + "\n\nWith file:\n" +
               DescribeArchivedFile(head.Name, head.Write);
    }

    State& st_;
    Ui& ui_;
    ArchiveUi& aui_;
    std::string outFolder_;
    std::string archiveName_;
    std::string archivePath_;
    std::string failingPath_;
    std::string error_;  // the text of the error that stopped the decoding
    ArchiveHost host_;
    EventPacer pacer_;
    bool failed_ = false;
    bool passwordRefused_ = false;
    bool cancelled_ = false;
};

}  // namespace

std::string DescribeArchivedFile(const std::string& name, long long fileTime) {
    const SystemTime t = FileTimeToSystemTime(fileTime);
    std::string text = NameInText(Trim(name));
    text += "    ";
    text += MonthName(t.month);
    text += ' ';
    text += std::to_string(t.day);
    text += ",  ";
    text += std::to_string(t.year);
    text += "   ";
    text += std::to_string(t.hour);
    text += t.minute < 10 ? ".0" : ".";
    text += std::to_string(t.minute);
    return text;
}

DecodeOutcome DecodeArchive(State& st, Ui& ui, ArchiveUi& aui, const DecodeRequest& request) {
    aui.SetHostTopmost(request.host, true);
    DecodeRequest slashed = request;
    AddTrailingSlash(slashed.folder);
    AddTrailingSlash(slashed.outFolder);
    if (!PathsOf(st).TempFileName2.empty())
        KillFileSafe(st, ui, PathsOf(st).TempDir + PathsOf(st).TempFileName2);
    return Decoder(st, ui, aui, slashed).Run();
}

}  // namespace dorvane

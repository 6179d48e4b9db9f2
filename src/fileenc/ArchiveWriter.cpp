#include "fileenc/ArchiveWriter.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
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
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/Lzw.h"
#include "fileenc/ArchiveBody.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/CarrierRecord.h"
#include "fileenc/WipeFile.h"
#include "platform/Attributes.h"
#include "platform/CopyBetween.h"
#include "platform/ErrorNumber.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr const char* EncryptionTitle = "File Encryption";
// Blocks compressed together; the input and coded buffers of one batch are all the memory a
// writer holds, whatever the file sizes.
constexpr std::size_t BatchBlocks = 64;
// Empty files take no block: this bounds the records one batch gathers.
constexpr std::size_t MaxFilesPerBatch = 256;
const Color BlockBarColor = Rgb(255, 0, 0);

struct WriterKind {
    bool Carrier;
    int Standard;
};

struct InputFile {
    std::string Name;  // as stored in the archive: trimmed
    std::string Path;  // the file the user selected, by its exact name
};

std::string ErrorLine(long number) {
    return "Error: " + RuntimeErrorText(number) + " !";
}

// Pass 1: the plain stream of every selected file, enciphered on the fly. The blocks of one or of
// many small files form one batch. While the workers compress a batch (and encipher the chunks the
// batch before completed), the next one is read and the one before is appended to the stream, in
// the order of the files.
class StreamWriter {
  public:
    StreamWriter(State& st, Ui& ui, const WriterKind& kind, ArchiveHost host, BodyBuilder& body,
                 std::string& current)
        : st_(st), ui_(ui), kind_(kind), host_(host), body_(body), current_(current), pacer_(ui) {}

    void Write(const std::vector<InputFile>& inputs) {
        std::string head(ArchivePayloadHeader);
        AppendInt(head, static_cast<int>(inputs.size()));
        body_.Append(head);
        inputs_ = &inputs;
        BatchGuard guard(pool_);
        RunBatchesInTurns(
            pool_, batches_, [&](Batch& batch) { return Read(batch); }, [&](Batch& batch) { Start(batch); },
            [&](Batch& batch) { Emit(batch); });
        const std::size_t cipherJobs = body_.SealChunks();
        pool_.Run(cipherJobs, [this](std::size_t job) { body_.EncipherSealed(job); });
    }

  private:
    // The part of one file a batch holds: its record when the file starts there, and a run of its
    // blocks.
    struct FilePart {
        std::size_t index = 0;
        std::string record;
        std::int64_t firstBlock = 0;
        std::size_t blocks = 0;
        std::int64_t fullBlocks = 0;
        bool paintBlocks = false;
    };

    // Block k lies at k * ArchiveBlockSize in input, length[k] bytes long.
    struct Batch {
        std::unique_ptr<char[]> input =
            std::make_unique_for_overwrite<char[]>(BatchBlocks * ArchiveBlockSize);
        std::size_t length[BatchBlocks] = {};
        std::vector<std::string> coded = std::vector<std::string>(BatchBlocks);
        std::vector<FilePart> parts;
        std::size_t count = 0;

        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // The input holds the plain text of the files: overwritten before it goes back to the heap.
        ~Batch() { explicit_bzero(input.get(), BatchBlocks * ArchiveBlockSize); }
    };

    // The file being read: from its first block to its last it may span several batches.
    struct OpenFile {
        FileHandle handle;
        std::int64_t size = 0;
        std::int64_t blocks = 0;
        std::int64_t nextBlock = 0;
        FilePart part;  // without the record, for the batches that go on with the file
    };

    bool Read(Batch& batch) {
        batch.parts.clear();
        batch.count = 0;
        while (batch.count < BatchBlocks && batch.parts.size() < MaxFilesPerBatch) {
            if (open_.nextBlock >= open_.blocks) {
                open_ = OpenFile();
                if (nextInput_ >= inputs_->size()) break;
                batch.parts.push_back(OpenNext());
            } else {
                batch.parts.push_back(open_.part);
            }
            FilePart& part = batch.parts.back();
            part.firstBlock = open_.nextBlock;
            const auto take = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(BatchBlocks - batch.count), open_.blocks - open_.nextBlock));
            if (take == 0) continue;
            const std::int64_t offset = open_.nextBlock * static_cast<std::int64_t>(ArchiveBlockSize);
            const auto bytes = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(take * ArchiveBlockSize), open_.size - offset));
            if (open_.handle.ReadAt(offset, batch.input.get() + batch.count * ArchiveBlockSize, bytes) !=
                bytes)
                throw RuntimeError(ErrInputPastEnd, current_ + " became shorter while it was read");
            for (std::size_t k = 0; k < take; ++k)
                batch.length[batch.count + k] = std::min(ArchiveBlockSize, bytes - k * ArchiveBlockSize);
            batch.count += take;
            part.blocks = take;
            open_.nextBlock += static_cast<std::int64_t>(take);
        }
        return !batch.parts.empty();
    }

    FilePart OpenNext() {
        const InputFile& input = (*inputs_)[nextInput_];
        current_ = input.Path;
        // Attributes, times and size all of the file opened, read through its descriptor.
        struct stat status {};
        open_.handle = FileHandle::Open(input.Path, FileHandle::Mode::Read, status);
        ListsOf(st_).CurrentFileAttributes = FileAttributesOf(status.st_mode);
        const FileTimes times = GetFileTimes(open_.handle);
        open_.size = status.st_size;
        const std::int64_t fullBlocks = open_.size / static_cast<std::int64_t>(ArchiveBlockSize);
        open_.blocks = fullBlocks + (open_.size % static_cast<std::int64_t>(ArchiveBlockSize) != 0);
        if (open_.blocks > INT32_MAX) throw RuntimeError(ErrOverflow, input.Path + " is too large");

        FilePart part;
        part.index = nextInput_++;
        const std::string codedName = LzwCompress(ArchiveNameFieldOf(input.Name));
        std::string& record = part.record;
        AppendInt(record, static_cast<int>(codedName.size()));
        record += codedName;
        AppendLong(record, static_cast<std::int32_t>(ListsOf(st_).CurrentFileAttributes));
        for (const FileTime time : {times.creation, times.access, times.write}) {
            AppendLong(record, static_cast<std::int32_t>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu));
            AppendLong(record, static_cast<std::int32_t>(static_cast<std::uint64_t>(time) >> 32));
        }
        AppendLong(record, static_cast<std::int32_t>(open_.blocks));
        part.fullBlocks = fullBlocks;
        // The Normal regular writer has always painted the block row in the selection list only.
        part.paintBlocks = fullBlocks > 20 && (kind_.Carrier || kind_.Standard == StandardStrong ||
                                               host_ == ArchiveHost::FileSelectionList);
        open_.part = part;
        open_.part.record.clear();
        return part;
    }

    void Start(Batch& batch) {
        const std::size_t cipherJobs = body_.SealChunks();
        pool_.Start(batch.count + cipherJobs, [this, &batch](std::size_t k) {
            if (k < batch.count)
                LzwCompressInto(std::string_view(batch.input.get() + k * ArchiveBlockSize, batch.length[k]),
                                batch.coded[k]);
            else
                body_.EncipherSealed(k - batch.count);
        });
    }

    void Emit(const Batch& batch) {
        const long count = static_cast<long>(inputs_->size());
        std::size_t k = 0;
        for (const FilePart& part : batch.parts) {
            if (!part.record.empty()) {
                ui_.PaintBar(0, LookOf(st_).ArchiveBarColor, static_cast<long>(part.index) + 1, 2 * count);
                body_.Append(part.record);
            }
            for (std::size_t b = 0; b < part.blocks; ++b, ++k) {
                const std::int64_t j = part.firstBlock + static_cast<std::int64_t>(b) + 1;
                if (part.paintBlocks && j <= part.fullBlocks)
                    ui_.PaintBar(1, BlockBarColor, static_cast<long>(j), static_cast<long>(part.fullBlocks));
                std::string length;
                AppendLong(length, static_cast<std::int32_t>(batch.coded[k].size()));
                body_.Append(length);
                body_.Append(batch.coded[k]);
            }
            pacer_.Turn();
        }
    }

    State& st_;
    Ui& ui_;
    WriterKind kind_;
    ArchiveHost host_;
    BodyBuilder& body_;
    std::string& current_;
    EventPacer pacer_;
    const std::vector<InputFile>* inputs_ = nullptr;
    std::size_t nextInput_ = 0;
    OpenFile open_;
    Batch batches_[2];
    // Last, so that it goes first: no job outlives the batches.
    ParallelBlocks pool_;
};

std::vector<InputFile> SelectedInputs(const State& st) {
    const int count = ListsOf(st).SelectedFileCount;
    if (count < 1 || count > 32767 || ListsOf(st).SelectedFiles.size() <= static_cast<std::size_t>(count))
        throw RuntimeError(ErrSubscript, "no valid selection");
    std::vector<InputFile> inputs;
    for (int i = 1; i <= count; ++i) {
        // Opened by the exact name: "x " and "x" are two files, and trimming first would archive
        // (and later delete) the other one.
        const std::string& name = ListsOf(st).SelectedFiles[static_cast<std::size_t>(i)];
        inputs.push_back({Trim(name), JoinFolder(DialogOf(st).WorkFolder, name)});
    }
    return inputs;
}

bool IsOneOfInputs(const std::string& path, const std::vector<InputFile>& inputs) {
    const auto output = IdentityOf(path);
    if (!output) return false;
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const InputFile& input) { return IdentityOf(input.Path) == output; });
}

std::string MarkerOf(const State& st, const WriterKind& kind) {
    if (!kind.Carrier) return std::string(RegularArchiveMarker);
    if (kind.Standard == StandardNormal) return std::string(NormalCarrierMarker);
    const std::string& marker = ListsOf(st).CarrierMarker;
    if (marker.size() == 5 && marker != RegularArchiveMarker) return marker;
    return MakeCarrierMarker(Now());
}

// The carrier's mode and times before anything was appended, to give back after writing or after a
// failure.
struct CarrierState {
    long Attributes = 0;
    ExactFileTimes Times;
};

// The same through the handle that appended, before it is closed: nothing is opened again, so
// nothing can keep the carrier from its mode once the archive is in place.
void RestoreCarrier(const FileHandle& file, const CarrierState& carrier) {
    if (!SetFileAttributes(file, carrier.Attributes))
        throw RuntimeError(ErrPathFileAccess, "the carrier's mode cannot be restored");
    try {
        SetExactFileTimes(file, carrier.Times);
    } catch (const RuntimeError&) {
        // Times are restored where the file system allows it; the contents are what counts.
    }
}

void RestoreCarrier(const std::string& path, const CarrierState& carrier) {
    SetFileAttributes(path, carrier.Attributes);
    try {
        SetExactFileTimes(path, carrier.Times);
    } catch (const RuntimeError&) {
        // Times are restored where the file system allows it; the contents are what counts.
    }
}

// The archive a new one replaces. It is held open from the start, so that once the new archive
// has taken its name (and nothing names the old one any more) its contents can be overwritten as
// the erasing standard asks; until then it stays whole, whatever fails or is killed.
struct ReplacedArchive {
    FileHandle File;
    FileIdentity Identity;
};

std::optional<ReplacedArchive> HoldReplacedArchive(const std::string& outPath) {
    if (!PathExists(outPath)) return std::nullopt;
    FileHandle file = FileHandle::Open(outPath, FileHandle::Mode::Read);
    // The user may replace an archive that he could have overwritten in place.
    if (!file.MayMakeWritable()) throw RuntimeError(ErrPermissionDenied, outPath + " cannot be replaced");
    const FileIdentity identity = IdentityOf(file);
    return ReplacedArchive{std::move(file), identity};
}

// After the new archive took the name. An old file that still has a name elsewhere (a hard link)
// is someone's file, and is left alone; one that has none is overwritten, and no name ever sees
// its mode change.
void WipeReplacedArchive(State& st, Ui& ui, ReplacedArchive& replaced) {
    try {
        if (replaced.File.LinkCount() == 0 && SettingsOf(st).ErasingStandard > 0) {
            SetFileAttributes(replaced.File, LookOf(st).PlainFileAttributes);
            FileHandle file = replaced.File.Reopen(FileHandle::Mode::ReadWrite);
            WipeOpenFile(st, ui, file);
        }
    } catch (const RuntimeError&) {
        // The new archive is in place; the old contents are no file of the user's any more.
    }
    replaced.File = FileHandle();
}

// Gives the whole new archive the output name: over the old archive in one rename when there is
// one (still the file held since the start), else only where nothing has the name meanwhile.
void TakeArchiveName(const FileHandle& output, const std::string& outPath, const FileIdentity* replacing,
                     std::string& workPath) {
    const std::string folder = DirectoryOfFile(outPath);
    if (!replacing) {
        if (workPath.empty())
            output.LinkAs(outPath);
        else
            RenameNoReplace(workPath, outPath);
        return;
    }
    if (workPath.empty()) workPath = LinkToWorkFile(output, folder);
    if (IdentityOf(outPath) != *replacing)
        throw RuntimeError(ErrPathFileAccess, outPath + " was changed while the archive was written");
    RenameReplacing(workPath, outPath);
}

// One archive written: the inputs enciphered into an anonymous work file, then the archive copied
// into place (a new file that takes its name in one step, or the end of a carrier), each step
// undone by the next start or by Undo when it fails.
class ArchiveWrite {
  public:
    ArchiveWrite(State& st, Ui& ui, ArchiveUi& aui, std::string& name, ArchiveHost host,
                 const WriterKind& kind)
        : st_(st), ui_(ui), aui_(aui), name_(name), host_(host), kind_(kind) {}

    ArchiveWriteResult Run() {
        if (!PathsOf(st_).TempFileName2.empty())
            KillFileSafe(st_, ui_, PathsOf(st_).TempDir + PathsOf(st_).TempFileName2);
        if (!kind_.Carrier) name_ = WithArchiveExtension(name_);
        outPath_ = JoinFolder(DialogOf(st_).DialogFolder, name_);
        current_ = outPath_;
        if (const auto refused = RefusedInputs()) return *refused;

        outFolder_ = DirectoryOfFile(outPath_);
        if (const auto failure = WriteOnHost()) {
            ui_.ShowInfoBox(EncryptionTitle, ErrorLine(*failure) + "\n---> " + NameInText(current_), true);
            return ArchiveWriteResult::Failed;
        }
        aui_.UnloadHost(host_);
        return ArchiveWriteResult::Written;
    }

  private:
    // The archive written and put in place while the host is locked; the number of the error that
    // stopped it, once what was written is undone.
    std::optional<long> WriteOnHost() {
        const HostAtWork work(aui_, host_);
        try {
            Write();
        } catch (const std::exception& e) {
            // Every error, not only the program's own: what was written is undone and the error told
            // with its number.
            Undo(e);
            return ErrorNumberOf(e);
        }
        if (replaced_) WipeReplacedArchive(st_, ui_, *replaced_);
        return std::nullopt;
    }

    // The inputs, or the answer when there is nothing to write.
    std::optional<ArchiveWriteResult> RefusedInputs() {
        try {
            inputs_ = SelectedInputs(st_);
            // Never wipe or append to a file that is one of the inputs, whatever name leads to it.
            if (IsOneOfInputs(outPath_, inputs_)) {
                ui_.ShowInfoBox("---> " + NameInText(name_), "Error: Input File = Output File !", true);
                return ArchiveWriteResult::Refused;
            }
            if (kind_.Carrier && FileLength(outPath_) >= MaxArchiveStart) {
                ui_.ShowInfoBox(EncryptionTitle, "Error: the carrier file is too large !", true);
                return ArchiveWriteResult::Refused;
            }
        } catch (const std::exception& e) {
            // Every error, not only the program's own: this command tells each one with its number.
            ui_.ShowInfoBox(EncryptionTitle, ErrorLine(ErrorNumberOf(e)) + "\n---> " + NameInText(current_),
                            true);
            return ArchiveWriteResult::Failed;
        }
        return std::nullopt;
    }

    void Write() {
        const bool strong = kind_.Standard == StandardStrong;
        const SecretBytes key = strong ? StandardKey(KeysOf(st_).StrongKey, KeysOf(st_).StrongKeyLen)
                                       : StandardKey(KeysOf(st_).NormalKey, KeysOf(st_).NormalKeyLen);
        const SecretBytes& verifier = strong ? KeysOf(st_).StrongVerifier : KeysOf(st_).NormalVerifier;
        if (key.empty() || verifier.empty()) throw RuntimeError(ErrInvalidCall, "no file password in memory");

        if (kind_.Carrier)
            carrier_ = CarrierState{GetFileAttributes(outPath_), GetExactFileTimes(outPath_)};
        else
            replaced_ = HoldReplacedArchive(outPath_);

        const ChunkKey chunkKey(key);
        current_ = PathsOf(st_).TempDir;
        FileHandle work = CreateAnonymousWorkFile(PathsOf(st_).TempDir);
        BodyBuilder body(chunkKey, work);
        {
            StreamWriter writer(st_, ui_, kind_, host_, body, current_);
            writer.Write(inputs_);
        }
        body.Finish();

        current_ = outPath_;
        const auto trailerAt = [&](std::int64_t start) {
            if (start > MaxArchiveStart) throw RuntimeError(ErrOverflow, "carrier too large");
            return ArchiveTrailer(static_cast<int>(inputs_.size()), verifier,
                                  static_cast<std::int32_t>(start), MarkerOf(st_, kind_));
        };
        const std::int64_t start = OpenOutput(body.StreamLength(), trailerAt);
        const std::string trailer = trailerAt(start);
        // A carrier gets its trailer before its body: the start-up cuts back only a carrier that
        // ends with the trailer of an archive appended where its record says, whenever the writer
        // was stopped.
        if (kind_.Carrier) output_.WriteAt(start - 1 + body.StreamLength(), trailer);
        CopyBody(body, work, start);
        work.Close();
        KillPoint("archive.body-written");

        if (!kind_.Carrier) output_.WriteAt(start - 1 + body.StreamLength(), trailer);
        KillPoint("archive.trailer-written");
        ui_.LetEventsRun();
        PutInPlace();
    }

    // Opens where the archive goes; answers its first byte's position (1-based). A carrier's
    // record holds the fingerprint of the body of bodyLength bytes and the trailer to come.
    std::int64_t OpenOutput(std::int64_t bodyLength,
                            const std::function<std::string(std::int64_t)>& trailerAt) {
        if (kind_.Carrier) {
            carrierRecord_ = CarrierRecord::Write(PathsOf(st_).TempDir, outPath_, bodyLength, trailerAt);
            carrierTouched_ = true;
            if (!SetFileAttributes(outPath_, LookOf(st_).PlainFileAttributes))
                throw RuntimeError(ErrPathFileAccess, "the carrier cannot be made writable");
            output_ = FileHandle::Open(outPath_, FileHandle::Mode::ReadWrite);
            appendAt_ = output_.Size();
            if (*appendAt_ >= MaxArchiveStart) throw RuntimeError(ErrOverflow, "carrier too large");
            // Changed since its record was taken: the trailer recorded would not be the one written.
            if (*appendAt_ != carrierRecord_.Carrier().Length)
                throw RuntimeError(ErrPathFileAccess, "the carrier changed while it was being written");
            return *appendAt_ + 1;
        }
        if (auto unnamed = FileHandle::OpenUnnamed(outFolder_))
            output_ = std::move(*unnamed);
        else
            output_ = CreateUniqueFile(outFolder_, ".dorvane-", ".tmp", workPath_);
        workIdentity_ = IdentityOf(output_);
        return 1;
    }

    void CopyBody(BodyBuilder& body, FileHandle& work, std::int64_t start) {
        const std::int64_t n = body.FullChunks();
        const std::int64_t tailLength = body.StreamLength() - n * static_cast<std::int64_t>(ArchiveChunkSize);
        output_.WriteAt(start - 1, body.EncipheredTail());
        CopyBetween(work, 0, output_, start - 1 + tailLength, n * static_cast<std::int64_t>(ArchiveChunkSize),
                    [&](std::int64_t done) {
                        ui_.PaintBar(
                            0, LookOf(st_).ArchiveBarColor,
                            static_cast<long>(n + done / static_cast<std::int64_t>(ArchiveChunkSize)),
                            static_cast<long>(2 * n));
                        ui_.LetEventsRun();
                    });
    }

    void PutInPlace() {
        if (kind_.Carrier) {
            // The carrier keeps its mode and the dates it had before, although it grew.
            RestoreCarrier(output_, *carrier_);
            // The record of a carrier may go only once the whole archive, its mode and its times
            // are on the disk.
            output_.Sync();
        } else {
            output_.Sync();
            TakeArchiveName(output_, outPath_, replaced_ ? &replaced_->Identity : nullptr, workPath_);
            workPath_.clear();
            inPlace_ = true;
            FsyncDirectory(outFolder_);
            KillPoint("archive.in-place");
        }
        output_.Close();
        ui_.LetEventsRun();
        if (kind_.Carrier) {
            KillPoint("carrier.restored");
            carrierRecord_.Remove();
        }
    }

    // After a failure: the carrier cut back to its own length, or the new archive's work file gone.
    void Undo(const std::exception& e) {
        if (dynamic_cast<const WorkFileError*>(&e)) current_ = PathsOf(st_).TempDir;
        if (carrierTouched_) {
            bool cutBack = !appendAt_;
            if (appendAt_) {
                try {
                    // A failed close has already let the descriptor go, and the carrier may have
                    // its read-only mode back by then.
                    if (!output_.IsOpen()) {
                        SetFileAttributes(outPath_, LookOf(st_).PlainFileAttributes);
                        output_ = FileHandle::Open(outPath_, FileHandle::Mode::ReadWrite);
                    }
                    output_.Truncate(*appendAt_);
                    output_.Sync();
                    cutBack = true;
                } catch (const RuntimeError&) {
                }
            }
            output_ = FileHandle();
            RestoreCarrier(outPath_, *carrier_);
            // A carrier that could not be cut back keeps its record: the next start-up tries again.
            if (cutBack) {
                try {
                    SyncCarrier(outPath_);
                    carrierRecord_.Remove();
                } catch (const RuntimeError&) {
                }
            }
        } else {
            output_ = FileHandle();
            if (!workPath_.empty()) RemoveOwnFile(workPath_, workIdentity_);
            if (replaced_ && inPlace_)
                WipeReplacedArchive(st_, ui_, *replaced_);
            else if (!replaced_ && inPlace_)
                // A new name that may not survive a crash is no archive to report as written.
                RemoveOwnFile(outPath_, workIdentity_);
        }
    }

    State& st_;
    Ui& ui_;
    ArchiveUi& aui_;
    std::string& name_;
    const ArchiveHost host_;
    const WriterKind& kind_;
    std::string outPath_;
    std::string outFolder_;
    std::string current_;  // the file a failure is reported on
    std::vector<InputFile> inputs_;
    std::optional<CarrierState> carrier_;
    FileHandle output_;
    std::optional<ReplacedArchive> replaced_;
    // A new archive is written beside its place under a work name (or none at all) and takes its
    // name in one step once it is whole and on the disk.
    std::string workPath_;
    FileIdentity workIdentity_;  // the new archive's, whatever its name
    bool inPlace_ = false;
    // While it exists, a start-up after a crash gives the carrier back as it was.
    CarrierRecord carrierRecord_;
    bool carrierTouched_ = false;
    // The carrier's own length, once the carrier is open for appending.
    std::optional<std::int64_t> appendAt_;
};

ArchiveWriteResult WriteArchive(State& st, Ui& ui, ArchiveUi& aui, std::string& name, ArchiveHost host,
                                const WriterKind& kind) {
    return ArchiveWrite(st, ui, aui, name, host, kind).Run();
}

}  // namespace

std::string WithArchiveExtension(const std::string& name) {
    if (name.size() < 5 || LCase(name.substr(name.size() - 4)) != ".drx") return name + ".drx";
    return name;
}

ArchiveWriteResult WriteRegularStrong(State& st, Ui& ui, ArchiveUi& aui, std::string& outName,
                                      ArchiveHost host) {
    return WriteArchive(st, ui, aui, outName, host, {false, StandardStrong});
}

ArchiveWriteResult WriteRegularNormal(State& st, Ui& ui, ArchiveUi& aui, std::string& outName,
                                      ArchiveHost host) {
    return WriteArchive(st, ui, aui, outName, host, {false, StandardNormal});
}

ArchiveWriteResult WriteCarrierStrong(State& st, Ui& ui, ArchiveUi& aui, const std::string& carrierName,
                                      ArchiveHost host) {
    std::string name = carrierName;
    return WriteArchive(st, ui, aui, name, host, {true, StandardStrong});
}

ArchiveWriteResult WriteCarrierNormal(State& st, Ui& ui, ArchiveUi& aui, const std::string& carrierName,
                                      ArchiveHost host) {
    std::string name = carrierName;
    return WriteArchive(st, ui, aui, name, host, {true, StandardNormal});
}

}  // namespace dorvane

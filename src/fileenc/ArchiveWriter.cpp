#include "fileenc/ArchiveWriter.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "core/EventPacer.h"
#include "core/Files.h"
#include "core/ParallelBlocks.h"
#include "core/Text.h"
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
const Color BlockBarColor = Rgb(255, 0, 0);

struct WriterKind {
    bool Carrier;
    int Standard;
};

struct InputFile {
    std::string Name;  // trimmed
    std::string Path;
};

std::string ErrorLine(long number) {
    return "Error: " + RuntimeErrorText(number) + " !";
}

// Pass 1: the plain stream of every selected file, enciphered on the fly.
class StreamWriter {
  public:
    StreamWriter(State& st, Ui& ui, const WriterKind& kind, int listMode, BodyBuilder& body,
                 std::string& current)
        : st_(st), ui_(ui), kind_(kind), listMode_(listMode), body_(body), current_(current), pacer_(ui) {}

    void Write(const std::vector<InputFile>& inputs) {
        std::string head(ArchivePayloadHeader);
        AppendInt(head, static_cast<int>(inputs.size()));
        body_.Append(head);
        const long count = static_cast<long>(inputs.size());
        for (long i = 1; i <= count; ++i) {
            ui_.PaintBar(0, st_.Look.ArchiveBarColor, i, 2 * count);
            WriteFile(inputs[static_cast<std::size_t>(i - 1)]);
            pacer_.Turn();
        }
    }

  private:
    void WriteFile(const InputFile& input) {
        current_ = input.Path;
        st_.Lists.CurrentFileAttributes = GetFileAttributes(input.Path);
        const FileTimes times = GetFileTimes(input.Path);
        const FileHandle file = FileHandle::Open(input.Path, FileHandle::Mode::Read);
        const std::int64_t size = file.Size();
        const std::int64_t fullBlocks = size / static_cast<std::int64_t>(ArchiveBlockSize);
        const std::int64_t blocks = fullBlocks + (size % static_cast<std::int64_t>(ArchiveBlockSize) != 0);
        if (blocks > INT32_MAX) throw RuntimeError(ErrOverflow, input.Path + " is too large");

        const std::string codedName = LzwCompress(ArchiveNameFieldOf(input.Name));
        std::string record;
        AppendInt(record, static_cast<int>(codedName.size()));
        record += codedName;
        AppendLong(record, static_cast<std::int32_t>(st_.Lists.CurrentFileAttributes));
        for (const FileTime time : {times.creation, times.access, times.write}) {
            AppendLong(record, static_cast<std::int32_t>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu));
            AppendLong(record, static_cast<std::int32_t>(static_cast<std::uint64_t>(time) >> 32));
        }
        AppendLong(record, static_cast<std::int32_t>(blocks));
        body_.Append(record);

        // The Normal regular writer has always painted the block row in the selection list only.
        paintBlocks_ =
            fullBlocks > 20 && (kind_.Carrier || kind_.Standard == StandardStrong || listMode_ == 1);
        fullBlocks_ = fullBlocks;

        // Two batches in turn: while one is compressed, the next is read and the one before is
        // enciphered and written.
        BatchGuard guard(pool_);
        std::int64_t nextBlock = 0;
        const auto read = [&](Batch& batch) {
            if (nextBlock >= blocks) return false;
            batch.first = nextBlock;
            batch.count = static_cast<std::size_t>(std::min<std::int64_t>(BatchBlocks, blocks - nextBlock));
            const std::int64_t offset = nextBlock * static_cast<std::int64_t>(ArchiveBlockSize);
            batch.bytes = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(batch.count * ArchiveBlockSize), size - offset));
            if (file.ReadAt(offset, batch.input.data(), batch.bytes) != batch.bytes)
                throw RuntimeError(ErrInputPastEnd, input.Path + " became shorter while it was read");
            nextBlock += static_cast<std::int64_t>(batch.count);
            return true;
        };
        const auto start = [&](Batch& batch) {
            pool_.Start(batch.count, [&batch](std::size_t k) {
                const std::size_t from = k * ArchiveBlockSize;
                batch.coded[k] = LzwCompress(std::string_view(
                    batch.input.data() + from, std::min(ArchiveBlockSize, batch.bytes - from)));
            });
        };
        RunBatchesInTurns(pool_, batches_, read, start, [&](Batch& now) { Emit(now); });
    }

    struct Batch {
        std::vector<char> input = std::vector<char>(BatchBlocks * ArchiveBlockSize);
        std::vector<std::string> coded = std::vector<std::string>(BatchBlocks);
        std::int64_t first = 0;
        std::size_t count = 0;
        std::size_t bytes = 0;
    };

    void Emit(const Batch& batch) {
        for (std::size_t k = 0; k < batch.count; ++k) {
            const std::int64_t j = batch.first + static_cast<std::int64_t>(k) + 1;
            if (paintBlocks_ && j <= fullBlocks_)
                ui_.PaintBar(1, BlockBarColor, static_cast<long>(j), static_cast<long>(fullBlocks_));
            std::string length;
            AppendLong(length, static_cast<std::int32_t>(batch.coded[k].size()));
            body_.Append(length);
            body_.Append(batch.coded[k]);
        }
        pacer_.Turn();
    }

    State& st_;
    Ui& ui_;
    WriterKind kind_;
    int listMode_;
    BodyBuilder& body_;
    std::string& current_;
    EventPacer pacer_;
    bool paintBlocks_ = false;
    std::int64_t fullBlocks_ = 0;
    Batch batches_[2];
    // Last, so that it goes first: no job outlives the batches.
    ParallelBlocks pool_;
};

std::vector<InputFile> SelectedInputs(const State& st) {
    const int count = st.Lists.SelectedFileCount;
    if (count < 1 || count > 32767 || st.Lists.SelectedFiles.size() <= static_cast<std::size_t>(count))
        throw RuntimeError(ErrSubscript, "no valid selection");
    std::vector<InputFile> inputs;
    for (int i = 1; i <= count; ++i) {
        const std::string name = Trim(st.Lists.SelectedFiles[static_cast<std::size_t>(i)]);
        inputs.push_back({name, JoinFolder(st.Dialog.WorkFolder, name)});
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
    const std::string& marker = st.Lists.CarrierMarker;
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
    } catch (const std::exception&) {
        // Times are restored where the file system allows it; the contents are what counts.
    }
}

void RestoreCarrier(const std::string& path, const CarrierState& carrier) {
    SetFileAttributes(path, carrier.Attributes);
    try {
        SetExactFileTimes(path, carrier.Times);
    } catch (const std::exception&) {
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
        if (replaced.File.LinkCount() == 0 && st.Settings.ErasingStandard > 0) {
            SetFileAttributes(replaced.File, st.Look.PlainFileAttributes);
            FileHandle file = replaced.File.Reopen(FileHandle::Mode::ReadWrite);
            WipeOpenFile(st, ui, file);
        }
    } catch (const std::exception&) {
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

ArchiveWriteResult WriteArchive(State& st, Ui& ui, ArchiveUi& aui, std::string& name, int listMode,
                                const WriterKind& kind) {
    if (!st.Paths.TempFileName2.empty()) KillFileSafe(st, ui, st.Paths.TempDir + st.Paths.TempFileName2);
    if (!kind.Carrier) name = WithArchiveExtension(name);
    const std::string outPath = JoinFolder(st.Dialog.DialogFolder, name);
    std::string current = outPath;

    std::vector<InputFile> inputs;
    std::optional<CarrierState> carrier;
    try {
        inputs = SelectedInputs(st);
        // Never wipe or append to a file that is one of the inputs, whatever name leads to it.
        if (IsOneOfInputs(outPath, inputs)) {
            ui.ShowInfoBox("---> " + LCase(name), "Error: Input File = Output File !", true);
            return ArchiveWriteResult::Refused;
        }
        if (kind.Carrier && FileLength(outPath) >= MaxArchiveStart) {
            ui.ShowInfoBox(EncryptionTitle, "Error: the carrier file is too large !", true);
            return ArchiveWriteResult::Refused;
        }
    } catch (const std::exception& e) {
        ui.ShowInfoBox(EncryptionTitle, ErrorLine(ErrorNumberOf(e)) + "\n---> " + current, true);
        return ArchiveWriteResult::Failed;
    }

    ui.SetBusy(true);
    aui.LockHost(listMode);
    ui.LetEventsRun();

    FileHandle output;
    const std::string outFolder = DirectoryOfFile(outPath);
    std::optional<ReplacedArchive> replaced;
    // A new archive is written beside its place under a work name (or none at all) and takes its
    // name in one step once it is whole and on the disk.
    std::string workPath;
    FileIdentity workIdentity;  // the new archive's, whatever its name
    bool inPlace = false;
    // While it exists, a start-up after a crash gives the carrier back as it was.
    CarrierRecord carrierRecord;
    bool carrierTouched = false;
    // The carrier's own length, once the carrier is open for appending.
    std::optional<std::int64_t> appendAt;
    try {
        const bool strong = kind.Standard == StandardStrong;
        const SecretBytes key = strong ? StandardKey(st.Keys.StrongKey, st.Keys.StrongKeyLen)
                                       : StandardKey(st.Keys.NormalKey, st.Keys.NormalKeyLen);
        const SecretBytes& verifier = strong ? st.Keys.StrongVerifier : st.Keys.NormalVerifier;
        if (key.empty() || verifier.empty()) throw RuntimeError(ErrInvalidCall, "no file password in memory");

        if (kind.Carrier)
            carrier = CarrierState{GetFileAttributes(outPath), GetExactFileTimes(outPath)};
        else
            replaced = HoldReplacedArchive(outPath);

        const ChunkKey chunkKey(key);
        current = st.Paths.TempDir;
        FileHandle work = CreateAnonymousWorkFile(st.Paths.TempDir);
        BodyBuilder body(chunkKey, work);
        {
            StreamWriter writer(st, ui, kind, listMode, body, current);
            writer.Write(inputs);
        }
        body.Finish();

        current = outPath;
        std::int64_t start = 1;
        if (kind.Carrier) {
            carrierRecord = CarrierRecord::Write(st.Paths.TempDir, outPath);
            carrierTouched = true;
            if (!SetFileAttributes(outPath, st.Look.PlainFileAttributes))
                throw RuntimeError(ErrPathFileAccess, "the carrier cannot be made writable");
            output = FileHandle::Open(outPath, FileHandle::Mode::ReadWrite);
            appendAt = output.Size();
            if (*appendAt >= MaxArchiveStart) throw RuntimeError(ErrOverflow, "carrier too large");
            start = *appendAt + 1;
        } else {
            if (auto unnamed = FileHandle::OpenUnnamed(outFolder))
                output = std::move(*unnamed);
            else
                output = CreateUniqueFile(outFolder, ".dorvane-", ".tmp", workPath);
            workIdentity = IdentityOf(output);
        }

        const std::int64_t n = body.FullChunks();
        const std::int64_t tailLength = body.StreamLength() - n * static_cast<std::int64_t>(ArchiveChunkSize);
        output.WriteAt(start - 1, body.EncipheredTail());
        CopyBetween(work, 0, output, start - 1 + tailLength, n * static_cast<std::int64_t>(ArchiveChunkSize),
                    [&](std::int64_t done) {
                        ui.PaintBar(0, st.Look.ArchiveBarColor,
                                    static_cast<long>(n + done / static_cast<std::int64_t>(ArchiveChunkSize)),
                                    static_cast<long>(2 * n));
                        ui.LetEventsRun();
                    });
        work.Close();
        KillPoint("archive.body-written");

        output.WriteAt(start - 1 + body.StreamLength(),
                       ArchiveTrailer(static_cast<int>(inputs.size()), verifier,
                                      static_cast<std::int32_t>(start), MarkerOf(st, kind)));
        KillPoint("archive.trailer-written");
        ui.LetEventsRun();
        if (kind.Carrier) {
            // The carrier keeps its mode and the dates it had before, although it grew.
            RestoreCarrier(output, *carrier);
            // The record of a carrier may go only once the whole archive, its mode and its times
            // are on the disk.
            output.Sync();
        } else {
            output.Sync();
            TakeArchiveName(output, outPath, replaced ? &replaced->Identity : nullptr, workPath);
            workPath.clear();
            inPlace = true;
            FsyncDirectory(outFolder);
            KillPoint("archive.in-place");
        }
        output.Close();
        ui.LetEventsRun();
        if (kind.Carrier) {
            KillPoint("carrier.restored");
            carrierRecord.Remove();
        }
    } catch (const std::exception& e) {
        if (dynamic_cast<const WorkFileError*>(&e)) current = st.Paths.TempDir;
        if (carrierTouched) {
            bool cutBack = !appendAt;
            if (appendAt) {
                try {
                    // A failed close has already let the descriptor go, and the carrier may have
                    // its read-only mode back by then.
                    if (!output.IsOpen()) {
                        SetFileAttributes(outPath, st.Look.PlainFileAttributes);
                        output = FileHandle::Open(outPath, FileHandle::Mode::ReadWrite);
                    }
                    output.Truncate(*appendAt);
                    output.Sync();
                    cutBack = true;
                } catch (const std::exception&) {
                }
            }
            output = FileHandle();
            RestoreCarrier(outPath, *carrier);
            // A carrier that could not be cut back keeps its record: the next start-up tries again.
            if (cutBack) {
                try {
                    SyncCarrier(outPath);
                    carrierRecord.Remove();
                } catch (const std::exception&) {
                }
            }
        } else {
            output = FileHandle();
            if (!workPath.empty()) RemoveOwnFile(workPath, workIdentity);
            if (replaced && inPlace)
                WipeReplacedArchive(st, ui, *replaced);
            else if (!replaced && inPlace)
                // A new name that may not survive a crash is no archive to report as written.
                RemoveOwnFile(outPath, workIdentity);
        }
        ui.SetBusy(false);
        aui.UnlockHost(listMode);
        ui.ShowInfoBox(EncryptionTitle, ErrorLine(ErrorNumberOf(e)) + "\n---> " + current, true);
        return ArchiveWriteResult::Failed;
    }

    if (replaced) WipeReplacedArchive(st, ui, *replaced);
    ui.SetBusy(false);
    aui.UnlockHost(listMode);
    aui.UnloadHost(listMode);
    return ArchiveWriteResult::Written;
}

}  // namespace

std::string WithArchiveExtension(const std::string& name) {
    if (name.size() < 5 || LCase(name.substr(name.size() - 4)) != ".drx") return name + ".drx";
    return name;
}

ArchiveWriteResult WriteRegularStrong(State& st, Ui& ui, ArchiveUi& aui, std::string& outName, int listMode) {
    return WriteArchive(st, ui, aui, outName, listMode, {false, StandardStrong});
}

ArchiveWriteResult WriteRegularNormal(State& st, Ui& ui, ArchiveUi& aui, std::string& outName, int listMode) {
    return WriteArchive(st, ui, aui, outName, listMode, {false, StandardNormal});
}

ArchiveWriteResult WriteCarrierStrong(State& st, Ui& ui, ArchiveUi& aui, const std::string& carrierName,
                                      int listMode) {
    std::string name = carrierName;
    return WriteArchive(st, ui, aui, name, listMode, {true, StandardStrong});
}

ArchiveWriteResult WriteCarrierNormal(State& st, Ui& ui, ArchiveUi& aui, const std::string& carrierName,
                                      int listMode) {
    std::string name = carrierName;
    return WriteArchive(st, ui, aui, name, listMode, {true, StandardNormal});
}

}  // namespace dorvane

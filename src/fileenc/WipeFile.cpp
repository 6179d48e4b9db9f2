#include "fileenc/WipeFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/Messages.h"
#include "core/ParallelBlocks.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "fileenc/BatchFlush.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "platform/OpenDirectory.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr int MaxRenameAttempts = 1000;
// Flushes of a wiped batch under way at once.
constexpr unsigned FlushThreads = 8;
// Files each half of a batch holds at least before the halves take turns.
constexpr std::size_t MinTurnFiles = 16;

void RenameAndDelete(State& st, Ui& ui, const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const int nameLength = static_cast<int>(path.size() - folder.size());

    std::string newPath = folder + RandomAlnum(st, nameLength, 0);
    ui.LetEventsRun();
    for (int attempt = 1;; ++attempt) {
        try {
            RenameNoReplace(path, newPath);
            break;
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= MaxRenameAttempts) throw;
            // The generator was seeded from the clock; drawing on gives a different name.
            newPath = folder + DrawAlnum(RandomOf(st), nameLength);
        }
    }
    ui.LetEventsRun();
    try {
        UnlinkFile(newPath);
    } catch (const std::exception&) {
        // Not left under a random name the user would never find.
        try {
            RenameNoReplace(newPath, path);
        } catch (const RuntimeError&) {
        }
        throw;
    }
    ui.LetEventsRun();
}

int SettleWaitMs(int erasingStandard) {
    switch (erasingStandard) {
        case 1:
            return 1800;
        case 2:
            return 2800;
        case 3:
            return 3800;
        default:
            return 0;
    }
}

}  // namespace

void ReportAccessDenied(State& st, Ui& ui, const std::string& path) {
    ui.SetBusy(false);
    ShowMessage(
        st, ui,
        "\n---> " + NameInText(path) + "\nACCESS DENIED.\nREAD ONLY DEVICE OR FILE OPEN BY ANOTHER PROGRAM.");
    ui.SetBusy(true);  // the callers are in the middle of a long operation
}

void ForEachWipeWrite(std::int64_t length, int passes,
                      const std::function<void(std::int64_t offset, std::string_view pattern)>& write,
                      const std::function<void()>& blockDone) {
    const std::size_t bufferSize =
        static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, WipeBlockSize));
    const std::string patterns[] = {std::string(bufferSize, '\x55'), std::string(bufferSize, '\xAA'),
                                    std::string(bufferSize, '\x00')};
    for (int pass = 0; pass < passes; ++pass) {
        for (std::int64_t offset = 0; offset < length; offset += WipeBlockSize) {
            const std::size_t size = static_cast<std::size_t>(std::min(WipeBlockSize, length - offset));
            for (const std::string& pattern : patterns)
                write(offset, std::string_view(pattern).substr(0, size));
            blockDone();
        }
    }
}

void WipeOpenFile(State& st, Ui& ui, FileHandle& file) {
    ui.LetEventsRun();
    ForEachWipeWrite(
        file.Size(), SettingsOf(st).ErasingStandard,
        [&file](std::int64_t offset, std::string_view pattern) {
            file.WriteAt(offset, pattern);
            // Without the flush the page cache would keep only the last pattern.
            file.SyncData();
        },
        [&ui] { ui.LetEventsRun(); });
}

void WipeFile(State& st, Ui& ui, const std::string& path, int mode) {
    try {
        if (!PathExists(path)) return;
        if (!SetFileAttributes(path, LookOf(st).PlainFileAttributes)) {
            if (!PathExists(path)) return;
            try {
                FileHandle probe = FileHandle::Open(path, FileHandle::Mode::Read);
            } catch (const RuntimeError& e) {
                if (e.Number() == ErrPathFileAccess || e.Number() == ErrPermissionDenied)
                    ReportAccessDenied(st, ui, path);
            }
            return;
        }
        const int standard = SettingsOf(st).ErasingStandard;
        if (standard == 0) return;

        FileHandle file = FileHandle::Open(path, FileHandle::Mode::ReadWrite);
        WipeOpenFile(st, ui, file);
        file.Close();
        ui.LetEventsRun();

        if (mode == WipeAndDelete) {
            const int wait = SettleWaitMs(standard);
            if (wait > 0) ui.Sleep(wait);
            RenameAndDelete(st, ui, path);
        }
    } catch (const RuntimeError&) {
        // Callers go on with their next file; whatever was written stays written.
    }
}

std::size_t WipeBatchSize() {
    rlimit limit{};
    const std::size_t soft =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 1024;
    return std::clamp<std::size_t>(soft / 4, 1, 256);
}

ParallelBlocks& BatchWipeTools::Flushers() {
    if (!flushers_) flushers_.emplace(FlushThreads);
    return *flushers_;
}

const std::string* BatchWipeTools::Patterns(std::size_t length) {
    if (patterns_[0].size() < length) {
        const char bytes[] = {'\x55', '\xAA', '\x00'};
        for (int k = 0; k < 3; ++k) patterns_[k].assign(length, bytes[k]);
    }
    return patterns_;
}

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The folders of a batch's files by path, each opened once when the batch begins, so that every
// look at a file resolves its name alone and not its whole path again before each pattern.
using BatchFolders = std::unordered_map<std::string, OpenDirectory>;

std::pair<int, const char*> FolderAndName(BatchFolders& folders, const std::string& path) {
    return folders[path.substr(0, path.rfind('/'))].Of(path);
}

// A file of the batch between two patterns.
struct OpenWipe {
    std::size_t index = 0;
    int folder = AT_FDCWD;  // its name is looked up in this folder
    const char* name = nullptr;
    FileHandle file;
    struct stat known {};  // its status right after our last pattern (before the first: when opened)
};

class BatchWiper {
  public:
    BatchWiper(State& st, Ui& ui, const std::vector<WipeEntry>& entries, int passes,
               const std::function<void(std::size_t, WipeOutcome)>& fileDone, BatchWipeTools& tools)
        : st_(st),
          ui_(ui),
          entries_(entries),
          passes_(passes),
          fileDone_(fileDone),
          outcomes_(entries.size(), WipeOutcome::Failed),
          tools_(tools) {}

    std::vector<WipeOutcome> Run() {
        const std::size_t batch = WipeBatchSize();
        for (std::size_t first = 0; first < entries_.size(); first += batch) {
            const std::size_t end = std::min(entries_.size(), first + batch);
            BatchFolders folders;  // before the files, so that it closes after them
            std::vector<OpenWipe> open;
            for (std::size_t i = first; i < end; ++i) {
                OpenWipe wipe;
                wipe.index = i;
                std::tie(wipe.folder, wipe.name) = FolderAndName(folders, entries_[i].path);
                const WipeOutcome outcome = Open(entries_[i], wipe);
                if (wipe.file.IsOpen())
                    open.push_back(std::move(wipe));
                else
                    Done(i, outcome);
                ui_.LetEventsRun();
            }
            // Two halves in turns: one is written while the other is flushed. A batch too small for
            // its writing to hide a flush goes as one, each pattern written then flushed over all.
            std::vector<OpenWipe> halves[2];
            const std::size_t firstHalf =
                open.size() >= 2 * MinTurnFiles ? (open.size() + 1) / 2 : open.size();
            const auto split = open.begin() + static_cast<std::ptrdiff_t>(firstHalf);
            halves[0].assign(std::make_move_iterator(open.begin()), std::make_move_iterator(split));
            halves[1].assign(std::make_move_iterator(split), std::make_move_iterator(open.end()));
            WritePatternsInTurns(halves);
            for (std::vector<OpenWipe>& half : halves) {
                for (OpenWipe& wipe : half) {
                    try {
                        wipe.file.Close();
                    } catch (const RuntimeError&) {
                    }
                    Done(wipe.index, WipeOutcome::Overwritten);
                }
            }
        }
        return outcomes_;
    }

  private:
    void Done(std::size_t index, WipeOutcome outcome) {
        outcomes_[index] = outcome;
        if (fileDone_) fileDone_(index, outcome);
    }

    static bool Matches(const struct stat& info, const WipeExpectation& expected) {
        return info.st_dev == expected.device && info.st_ino == expected.inode &&
               info.st_size == expected.size && SameTime(info.st_mtim, expected.mtime);
    }

    // Made writable and opened as WipeFile does; the descriptor stays closed for any outcome but a
    // file to overwrite.
    WipeOutcome Open(const WipeEntry& entry, OpenWipe& wipe) {
        try {
            struct stat named {};
            if (SysFstatAt(wipe.folder, wipe.name, &named, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT ? WipeOutcome::Missing : WipeOutcome::LookFailed;
            // Without an expectation, anything but a regular file is refused below, as WipeFile does.
            if (entry.expected && (!S_ISREG(named.st_mode) || !Matches(named, *entry.expected)))
                return WipeOutcome::NotTheFile;
            // A regular file the look shows writable already is not looked at again to be made so.
            const long attributes = LookOf(st_).PlainFileAttributes;
            const bool writable =
                S_ISREG(named.st_mode) && (named.st_mode & S_IWUSR) != 0 && (attributes & AttrReadOnly) == 0;
            if (!writable && !SetFileAttributes(entry.path, attributes)) {
                if (!PathExists(entry.path)) return WipeOutcome::Missing;
                try {
                    FileHandle probe = FileHandle::Open(entry.path, FileHandle::Mode::Read);
                } catch (const RuntimeError& e) {
                    if (e.Number() == ErrPathFileAccess || e.Number() == ErrPermissionDenied)
                        return WipeOutcome::AccessDenied;
                }
                return WipeOutcome::Failed;
            }
            if (passes_ <= 0) return WipeOutcome::Overwritten;
            FileHandle file = FileHandle::OpenAt(wipe.folder, wipe.name, entry.path,
                                                 FileHandle::Mode::ReadWrite, wipe.known);
            // An expected file with a second name elsewhere is not ours to overwrite.
            if (wipe.known.st_dev != named.st_dev || wipe.known.st_ino != named.st_ino ||
                (entry.expected && (!Matches(wipe.known, *entry.expected) || wipe.known.st_nlink != 1)))
                return WipeOutcome::NotTheFile;
            wipe.file = std::move(file);
            return WipeOutcome::Overwritten;
        } catch (const RuntimeError& e) {
            return e.Number() == ErrPermissionDenied ? WipeOutcome::AccessDenied : WipeOutcome::Failed;
        }
    }

    // Overwritten when still the file opened, under its name in its folder, untouched since our
    // last pattern; NotTheFile when it is not; LookFailed when it cannot be told.
    static WipeOutcome StillTheFile(const OpenWipe& wipe) {
        struct stat now {};
        const struct stat& known = wipe.known;
        if (SysFstatAt(wipe.folder, wipe.name, &now, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? WipeOutcome::NotTheFile : WipeOutcome::LookFailed;
        const bool same = now.st_dev == known.st_dev && now.st_ino == known.st_ino &&
                          now.st_size == known.st_size && now.st_nlink == known.st_nlink &&
                          SameTime(now.st_mtim, known.st_mtim);
        return same ? WipeOutcome::Overwritten : WipeOutcome::NotTheFile;
    }

    void Drop(std::vector<OpenWipe>& open, std::size_t k, WipeOutcome outcome) {
        open[k].file = FileHandle();
        Done(open[k].index, outcome);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
    }

    // Every pattern over both halves, each half's pattern flushed before its next one is written.
    // While one half's flush runs on the flush threads, the calling thread writes the other half,
    // so that the disk's waits and our own writing overlap.
    void WritePatternsInTurns(std::vector<OpenWipe> (&halves)[2]) {
        if (halves[0].empty() && halves[1].empty()) return;
        ParallelBlocks& flushers = tools_.Flushers();
        // Files never grow between patterns: the longest one's length (up to a block) is enough.
        std::int64_t longest = 0;
        for (const std::vector<OpenWipe>& half : halves)
            for (const OpenWipe& wipe : half) longest = std::max<std::int64_t>(longest, wipe.known.st_size);
        const std::string* patterns =
            tools_.Patterns(static_cast<std::size_t>(std::min(longest, WipeBlockSize)));
        constexpr std::size_t PatternCount = 3;
        BatchFlush flushes[2];
        // After what the flushes write into: on the way out it waits for them first.
        const BatchGuard guard(flushers);
        // Step k writes pattern k / 2 of the cycle into half k % 2: the halves take turns.
        const std::size_t steps = 2 * PatternCount * static_cast<std::size_t>(passes_);
        std::size_t step = 0;
        const auto flushOf = [&](const std::vector<OpenWipe>& half) -> BatchFlush& {
            return flushes[&half == &halves[0] ? 0 : 1];
        };
        RunBatchesInTurns(
            flushers, halves,
            [&](std::vector<OpenWipe>& half) {
                if (step == steps) return false;
                WritePattern(half, patterns[(step / 2) % PatternCount]);
                ++step;
                return true;
            },
            [&](std::vector<OpenWipe>& half) { StartFlush(half, flushOf(half)); },
            [&](std::vector<OpenWipe>& half) { DropFailedFlushes(half, flushOf(half)); });
    }

    // The pattern over every file of open, each checked first and its writeback started at once,
    // so that the disk starts on it while the next ones are written. Only a hint: a failure there
    // would show again in the flush, which decides.
    void WritePattern(std::vector<OpenWipe>& open, const std::string& pattern) {
        for (std::size_t k = 0; k < open.size();) {
            if (const WipeOutcome still = StillTheFile(open[k]); still != WipeOutcome::Overwritten) {
                Drop(open, k, still);
                continue;
            }
            try {
                const std::int64_t length = open[k].known.st_size;
                for (std::int64_t offset = 0; offset < length; offset += WipeBlockSize)
                    open[k].file.WriteAt(
                        offset, std::string_view(pattern).substr(
                                    0, static_cast<std::size_t>(std::min(WipeBlockSize, length - offset))));
            } catch (const RuntimeError&) {
                Drop(open, k, WipeOutcome::Failed);
                continue;
            }
            SysSyncFileRange(open[k].file.Fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
            // What this pattern left, before anyone else can change it.
            if (SysFstat(open[k].file.Fd(), &open[k].known) != 0) {
                Drop(open, k, WipeOutcome::LookFailed);
                continue;
            }
            ui_.LetEventsRun();
            ++k;
        }
    }

    // Only the batch's own files are flushed, never the whole file system, so that none waits for
    // the dirty pages of other programs. open is left alone until DropFailedFlushes.
    void StartFlush(const std::vector<OpenWipe>& open, BatchFlush& flush) {
        std::vector<FlushedFile> files;
        files.reserve(open.size());
        for (const OpenWipe& wipe : open) files.push_back({wipe.file.Fd(), wipe.known.st_dev});
        flush.Start(tools_.Flushers(), std::move(files));
    }

    // Once the flush StartFlush began has ended: a file whose flush failed is dropped.
    void DropFailedFlushes(std::vector<OpenWipe>& open, const BatchFlush& flush) {
        const std::size_t flushed = open.size();
        for (std::size_t k = 0, was = 0; was < flushed; ++was) {
            if (flush.Failed(was))
                Drop(open, k, WipeOutcome::Failed);
            else
                ++k;
        }
    }

    State& st_;
    Ui& ui_;
    const std::vector<WipeEntry>& entries_;
    int passes_;
    const std::function<void(std::size_t, WipeOutcome)>& fileDone_;
    std::vector<WipeOutcome> outcomes_;
    BatchWipeTools& tools_;
};

}  // namespace

std::vector<WipeOutcome> WipeFiles(
    State& st, Ui& ui, const std::vector<WipeEntry>& entries,
    const std::function<void(std::size_t index, WipeOutcome outcome)>& fileDone) {
    return WipeFiles(st, ui, entries, SettingsOf(st).ErasingStandard, fileDone);
}

std::vector<WipeOutcome> WipeFiles(
    State& st, Ui& ui, const std::vector<WipeEntry>& entries, int passes,
    const std::function<void(std::size_t index, WipeOutcome outcome)>& fileDone, BatchWipeTools* tools) {
    if (tools != nullptr) return BatchWiper(st, ui, entries, passes, fileDone, *tools).Run();
    BatchWipeTools own;
    return BatchWiper(st, ui, entries, passes, fileDone, own).Run();
}

}  // namespace dorvane

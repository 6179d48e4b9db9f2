#include "folder/store/FolderOpen.h"
#include "folder/store/RecordedWipe.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/DecodeFolderName.h"
#include "folder/store/Book.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderFailureText.h"
#include "folder/store/FolderFileErrors.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/FolderWorkStart.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/OpeningRecord.h"
#include "folder/store/StagedFileWriters.h"
#include "folder/store/TimeLeftBox.h"
#include "folder/store/WipeRecord.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"

namespace dorvane {

const char* const OpenEmptyFolderMessage = "\n\nWARNING:  OPEN FOLDER IS EMPTY !";
const char* const OpenCorruptFileMessage =
    "\nPERHAPS PRIVATE FOLDER FILE IS CORRUPT.\n\nTRY RECOVERING AN OLDER SESSION !";

namespace {

constexpr const char* DecodingRateCaption = "Overall decoding rate : ";

constexpr const char* NotOpenedText = "\n\nERROR:  THE FOLDER HAS NOT BEEN OPENED:\n";

// A fresh owner-only directory beside the folder's place, named after it where the name fits. Its
// name is recorded before it is made, so no kill leaves a directory the next start does not know of.
std::string MakeStagingDirectory(const State& st, const std::string& drive, const std::string& name) {
    const std::string stem = drive + (name.size() + 16 <= 255 ? "." + name : std::string()) + ".opening-";
    constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0;; ++attempt) {
        const std::string staging = stem + SecureRandomText(Alphabet, 6);
        RecordPendingOpening(st, staging);
        if (SysMkdir(staging.c_str(), 0700) == 0) return staging;
        const int error = errno;
        ForgetOpening(st);
        if (error != EEXIST || attempt >= 100) ThrowErrno(error, "mkdir " + staging);
    }
}

class Open {
  public:
    Open(State& st, Ui& ui, FolderUi& fui) : st_(st), ui_(ui), fui_(fui) {}
    void Run();

  private:
    // False when the operation has ended on its own (window closed or faulty-file road).
    bool Body();
    void Build(const FileHandle& in, const FolderFileLayout& layout, FolderEncoding encoding);
    std::string Staged(const std::string& path) const { return staging_ + path.substr(folder_.size()); }
    void RemoveStaging();
    void Message(const std::string& text) { FolderMessage(st_, fui_, text); }

    State& st_;
    Ui& ui_;
    FolderUi& fui_;
    std::string folder_;
    std::string staging_;
    bool moved_ = false;
    TimeLeftBox timeLeft_{ui_, fui_, DecodingRateCaption};
};

void Open::Run() {
    ListsOf(st_).CurrentFileAttributes = 0;
    if (!FolderDriveAccepted(st_, ui_, fui_)) return;
    if (!NoWipePending(st_, ui_, fui_)) return;
    // What a failed open left is finished first: the record of this open would take its record's place.
    if (!SweepInterruptedOpening(st_, ui_, fui_, RecordMoment::AtCommand)) {
        Message(WipePendingMessage);
        return;
    }
    const LongWork longWork(st_);
    ui_.SetBusy(true);
    fui_.DisableFolderWindow();
    ui_.LetEventsRun();
    try {
        if (!Body()) return;
    } catch (const DamagedFolderFile&) {
        RemoveStaging();
        if (!moved_) ProcessOf(st_).OpenFolderFileBase.clear();
        ui_.SetBusy(false);
        Message(OpenCorruptFileMessage);
    } catch (const RuntimeError& error) {
        RemoveStaging();
        if (!moved_) ProcessOf(st_).OpenFolderFileBase.clear();
        ui_.SetBusy(false);
        Message(FailureText(error, NotOpenedText));
    }
    fui_.SetStatusCaption("");
    fui_.ShowProgressBar(false);
    fui_.HideTimeLeftBox();
    fui_.EnableFolderWindow();
}

bool Open::Body() {
    const std::string& drive = SettingsOf(st_).PrivateFolderDrive;
    const std::string path =
        JoinFolder(SettingsOf(st_).PrivateFolderLocation, KeysOf(st_).FolderFileBase + ".dat");
    // Read-only: an open never changes the data file.
    const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
    if (in.Size() < 3) EndForTruncatedDataFile(st_, ui_, path, PathsOf(st_).PrivateFolderTitle);
    std::optional<FolderFileLayout> layout;
    try {
        layout = ReadFolderFileLayout(CipherOf(st_), in);
    } catch (const CryptoError&) {
        // A whole name with a trailer that does not fit goes to the recovery; a name that cannot
        // be read is a damaged file. A read that fails is neither: it is told as what it is.
        if (!HasReadableFolderName(CipherOf(st_), in)) throw DamagedFolderFile("folder name");
    }
    if (layout) folder_ = drive + layout->name;
    if (layout && PathExists(folder_)) {
        ProcessOf(st_).OpenFolderFileBase.clear();
        ui_.SetBusy(false);
        Message(OpenFolderExistsMessage(st_, folder_));
        return true;
    }
    if (layout && layout->emptyForm) {
        if (SysMkdir(folder_.c_str(), 0777) != 0) ThrowErrno(errno, "mkdir " + folder_);
        try {
            NoteFolderOpened(st_, KeysOf(st_).FolderFileBase, folder_);
        } catch (const RuntimeError&) {
            SysRmdir(folder_.c_str());  // just made, still empty
            throw;
        }
        fui_.SetStatusCaption("");
        ui_.SetBusy(false);
        ProcessOf(st_).OpenFolderFileBase = KeysOf(st_).FolderFileBase;
        Message(OpenEmptyFolderMessage);
        fui_.MinimiseFolderWindow();
        return true;
    }
    const std::optional<FolderEncoding> encoding =
        layout ? EncodingByTrailer(*layout, KeysOf(st_)) : std::nullopt;
    if (!encoding) {
        EndThenRecoverFaultyDataFile(st_, ui_, fui_, FaultyFileUse::Opening);
        return false;
    }
    fui_.PlaceStatusCaption(false);
    fui_.ShowProgressBar(false);
    ui_.LetEventsRun();
    fui_.SetStatusCaption(OpeningCaption(layout->name));
    ui_.LetEventsRun();

    staging_ = MakeStagingDirectory(st_, drive, layout->name);
    RecordOpening(st_, staging_);
    Build(in, *layout, *encoding);
    // Noted before it takes its name (the note follows the directory): no kill leaves the whole
    // folder in place without it. A note that cannot be written ends the open.
    NoteFolderOpened(st_, KeysOf(st_).FolderFileBase, staging_);
    KillPoint("open.built");
    RenameDirectoryNoReplace(staging_, folder_);
    staging_.clear();
    moved_ = true;
    ForgetOpening(st_);
    // From here the folder is open on disk, whatever is still to fail (the log line, say).
    ProcessOf(st_).OpenFolderFileBase = KeysOf(st_).FolderFileBase;
    try {
        // The folder is whole in its place either way; the data file was never touched.
        FsyncDirectory(drive.size() > 1 && drive.back() == '/' ? drive.substr(0, drive.size() - 1) : drive);
    } catch (const RuntimeError&) {
    }
    KillPoint("open.moved");

    fui_.SetStatusCaption("");
    fui_.ShowProgressBar(false);
    fui_.HideTimeLeftBox();
    OpenBook(st_, ui_, fui_);
    ui_.SetBusy(false);
    ui_.LetEventsRun();
    ProcessOf(st_).OpenFolderFileBase = KeysOf(st_).FolderFileBase;
    Message(OpenedFolderMessage(st_, layout->name));
    fui_.MinimiseFolderWindow();
    return true;
}

void Open::Build(const FileHandle& in, const FolderFileLayout& layout, FolderEncoding encoding) {
    FolderProgress progress;
    progress.BarColor = LookOf(st_).RestoreBarColor;
    FolderBodyReader reader(st_, ui_, in, layout, encoding, progress);
    FolderStreamParser& parser = reader.Parser();
    // Directory 1 is the folder itself: the staging directory stands for it.
    const std::vector<std::string>& dirs = parser.Dirs();
    for (std::size_t d = 1; d < dirs.size(); ++d) {
        const std::string target = Staged(dirs[d]);
        if (SysMkdir(target.c_str(), 0777) != 0) ThrowErrno(errno, "mkdir " + target);
    }
    if (encoding == FolderEncoding::Block && parser.SizeKB() > 800) {
        fui_.PlaceStatusCaption(true);
        fui_.ShowProgressBar(true);
        ui_.LetEventsRun();
    }
    if (encoding == FolderEncoding::Block) timeLeft_.Start(progress, parser.SizeKB(), 1);
    // Each file is recorded in the opening record before it holds a byte; the writer threads
    // take their files from it one at a time.
    OpeningFiles files(st_, staging_);
    WriteStoredFiles(
        parser,
        [this](const StoredFileHead& head) {
            ListsOf(st_).CurrentFileAttributes = head.attributes;
            return Staged(head.path);
        },
        [&files](const std::string& target) { return files.Create(target); });
    reader.Finish();
}

// What a failed open wrote is wiped and removed; nothing is left at the folder's place. What the
// wipe cannot remove is recorded and moved aside, as a deleted folder is, or stays under the
// open's own record: either way the next start finishes it.
void Open::RemoveStaging() {
    if (staging_.empty()) return;
    try {
        ForgetNotesOfFolder(st_, staging_);
    } catch (const RuntimeError&) {
        // The note names a directory about to go: no folder made later is that one.
    }
    try {
        DeleteFolders(st_, ui_, fui_, staging_);
    } catch (const RuntimeError&) {
    }
    struct stat info {};
    if (SysLstat(staging_.c_str(), &info) == 0 && !PathExists(WipeRecordPath(st_))) {
        try {
            WipeDeletedFolder(st_, ui_, fui_, staging_);
        } catch (const RuntimeError&) {
            // Whole or part, it stays where the open's record names it.
        }
    }
    if (SysLstat(staging_.c_str(), &info) != 0 && errno == ENOENT) ForgetOpening(st_);
    staging_.clear();
}

}  // namespace

std::string OpenFolderExistsMessage(const State& st, const std::string& folder) {
    const std::string& drive = SettingsOf(st).PrivateFolderDrive;
    std::string t = LCase(folder.size() > drive.size() ? folder.substr(drive.size()) : folder);
    return "\n\n" + FormatFolderName(t) + " FOLDER EXISTS ALREADY ON DISK DRIVE !";
}

std::string OpenedFolderMessage(const State& st, const std::string& name) {
    std::string shown = name;
    std::string text = "\n";
    text += FormatFolderName(shown);
    return text + " FOLDER IS JUST OPEN ON " + SettingsOf(st).PrivateFolderDrive +
           " DISK DRIVE !\n\nUSE YOUR FAVORITE PROGRAMS TO MANAGE IT.";
}

std::string OpeningCaption(const std::string& name) {
    if (name.size() < 22) return "Opening Folder  \\" + Capitalised(name) + "...";
    return "Opening Your Folder...";
}

void OpenFolderFromDataFile(State& st, Ui& ui, FolderUi& fui) {
    Open(st, ui, fui).Run();
}

}  // namespace dorvane

#include "folder/backup/MakeBackup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "core/BrowseForFolder.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WorkFileRecord.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/backup/BackupSet.h"
#include "folder/store/Sessions.h"
#include "platform/CopyBetween.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr const char* BackupOkMessage = "\n\nBACKUP:     OK !";

// The folders of path that do not exist yet, made from the outermost in and recorded, so that a
// kill leaves none of them once the next start has run; listed in made.
void MakeMissingFolders(const std::string& dataFolder, const std::string& path,
                        std::vector<std::unique_ptr<RecordedWorkFolder>>& made) {
    std::vector<std::string> missing;
    for (std::string p = path; !p.empty() && p != "/" && !PathExists(p); p = DirectoryOfFile(p))
        missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        made.push_back(std::make_unique<RecordedWorkFolder>(dataFolder, *it));
}

// The innermost first, each only while it is still the empty folder made.
void RemoveFolders(std::vector<std::unique_ptr<RecordedWorkFolder>>& made) {
    while (!made.empty()) made.pop_back();
}

// Writes disk's file of the set into folder, durable before it returns; on failure nothing of it
// is left on the disk.
void WriteFloppyPiece(BackupJob& job, const FileHandle& data, const std::string& folder, std::int64_t disk,
                      std::int64_t count) {
    const std::string& base = KeysOf(job.st).FolderFileBase;
    const std::int64_t length = data.Size();
    const std::int64_t piece = FloppyPieceLength(length, disk);
    std::vector<std::unique_ptr<RecordedWorkFolder>> made;
    const std::string path = JoinFolder(folder, FloppyPieceName(base, disk));
    std::optional<FileIdentity> named;
    try {
        MakeMissingFolders(PathsOf(job.st).WinDir, folder, made);
        // Written under a recorded work name and named only once whole, so that a kill leaves no
        // piece that looks like one of the set, and nothing the next start does not know.
        RecordedWorkFile out(PathsOf(job.st).WinDir, folder, FloppyPieceName(base, disk) + ".", "");
        CopyBetween(data, (disk - 1) * FloppyPieceBytes, out.File(), 0, piece,
                    [&](std::int64_t) { job.ui.LetEventsRun(); });
        if (disk == 1) out.File().WriteAt(piece, LongToStr4(static_cast<std::int32_t>(count)));
        KillPoint("floppy-backup.piece-written");
        out.File().Sync();
        out.File().Close();
        RenameNoReplace(out.Path(), path);
        named = out.Identity();
        out.Release();
        FsyncDirectory(folder);
        // The folders hold the piece now: they are the set's.
        for (const auto& madeFolder : made) madeFolder->Release();
    } catch (...) {
        // Any error: nothing this piece made is left.
        try {
            if (named) RemoveOwnFile(path, *named);
        } catch (const RuntimeError&) {
        }
        RemoveFolders(made);
        throw;
    }
}

}  // namespace

BackupOutcome MakeDiskBackup(BackupJob& job, const std::string& dat, const std::string& target) {
    job.strip.Show("Making backup. Wait.....");
    try {
        if (FileLength(dat) == 0) {
            KillFileSafe(job.st, job.ui, dat, FillerRecord::Recorded);
            job.ui.Beep();
            job.strip.Hide();
            return BackupOutcome::Stopped;
        }
        // The previous backup keeps its name until the whole new one is durable beside it.
        CopySessionFile(dat, JoinFolder(target, DiskBackupName(KeysOf(job.st).FolderFileBase)));
    } catch (const RuntimeError&) {
        job.strip.Hide();
        job.Say(DiskFaultMessage, MessageKind::Ok);
        return BackupOutcome::Failed;
    }
    job.strip.Hide();
    job.Say(BackupOkMessage, MessageKind::Ok);
    return BackupOutcome::Done;
}

namespace {

// Asks for a disk of the set until the drive holds an empty formatted floppy; its folder, or
// nothing when the user gave up.
std::optional<std::string> AskForDisk(BackupJob& job, const MediaPlace& place, std::int64_t disk) {
    const std::string& base = KeysOf(job.st).FolderFileBase;
    job.Say("\n\nINSERT DISK NUMBER " + std::to_string(disk), MessageKind::Ok);
    std::optional<std::string> folder;
    for (;;) {
        folder = job.media.FolderNow(place);
        // The disk written last still in the drive.
        if (folder && PathExists(JoinFolder(*folder, FloppyPieceName(base, disk - 1)))) {
            if (job.Say("\nCHANGE DISK !\n\nDO YOU WANT TO PROCEED ?", MessageKind::YesActs) != Answer::Yes)
                return std::nullopt;
            continue;
        }
        if (!folder) {
            // Closing the box without OK is the one way out of a drive that stays empty.
            if (job.Say("\n\nDRIVE NOT READY", MessageKind::Ok) != Answer::Ok) return std::nullopt;
            continue;
        }
        break;
    }
    // A failed query counts as no room at all.
    const std::uint64_t free = job.media.FreeBytes(*folder).value_or(0);
    if (free > static_cast<std::uint64_t>(FloppyDiskBytes)) {
        job.strip.Hide();
        job.Say(DriveNotValidMessage, MessageKind::Ok);
        return std::nullopt;
    }
    if (free < static_cast<std::uint64_t>(FloppyDiskBytes)) {
        if (job.Say("\nYOU MUST FORMAT FLOPPY DISK !\n\nDO YOU WANT TO PROCEED ?",
                    MessageKind::YesDestroys) != Answer::Yes)
            return std::nullopt;
        job.Say("\nPLEASE, FORMAT THE FLOPPY DISK WITH YOUR SYSTEM'S DISK UTILITY !", MessageKind::Ok);
        folder = job.media.FolderNow(place);
        const std::uint64_t after = folder ? job.media.FreeBytes(*folder).value_or(0) : 0;
        if (after < static_cast<std::uint64_t>(FloppyDiskBytes)) {
            job.Say("\n\nSORRY: DEFECTIVE FLOPPY DISK !", MessageKind::Ok);
            return std::nullopt;
        }
    }
    return folder;
}

}  // namespace

BackupOutcome MakeFloppyBackup(BackupJob& job, const std::string& dat, const std::string& target) {
    FileHandle data;
    std::int64_t length = 0;
    try {
        data = FileHandle::Open(dat, FileHandle::Mode::Read);
        length = data.Size();
    } catch (const RuntimeError&) {
        job.Say(DiskFaultMessage, MessageKind::Ok);
        return BackupOutcome::Failed;
    }
    if (length == 0) {
        data.Close();
        KillFileSafe(job.st, job.ui, dat, FillerRecord::Recorded);
        job.ui.Beep();
        return BackupOutcome::Stopped;
    }
    const std::int64_t count = FloppyDiskCount(length);
    if (count > MaxFloppyDisks) {
        // Four digits cannot name the disks of the set.
        job.Say(DiskFaultMessage, MessageKind::Ok);
        return BackupOutcome::Failed;
    }
    const std::string question = "\nBACKUP ON 3.5 DRIVE:  " + std::to_string(count) + " DISK" +
                                 UCase(PluralS(count)) + "\n\nDO YOU WANT TO PROCEED ?";
    if (job.Say(question, MessageKind::YesActs) != Answer::Yes) return BackupOutcome::Stopped;
    job.strip.Show();

    const MediaPlace place = job.media.PlaceOf(target);
    for (std::int64_t disk = 1; disk <= count; ++disk) {
        const std::optional<std::string> folder = AskForDisk(job, place, disk);
        if (!folder) {
            job.strip.Hide();
            return BackupOutcome::Stopped;
        }
        job.ui.LetEventsRun();
        job.strip.SetText("Backup  ( " + std::to_string(disk) + " / " + std::to_string(count) + " ) ...");
        try {
            WriteFloppyPiece(job, data, *folder, disk, count);
        } catch (const RuntimeError&) {
            job.strip.Hide();
            job.Say(DiskFaultMessage, MessageKind::Ok);
            return BackupOutcome::Failed;
        }
    }
    data.Close();
    job.strip.Hide();
    job.Say(BackupOkMessage, MessageKind::Ok);
    return BackupOutcome::Done;
}

BackupOutcome MakeBackup(BackupJob& job) {
    State& st = job.st;
    const std::string& base = KeysOf(st).FolderFileBase;
    const std::string dat = JoinFolder(SettingsOf(st).PrivateFolderLocation, base + ".dat");
    // A data file that is there but cannot be read is a disk fault, told when it is copied.
    if (!IsRegularFile(dat)) {
        job.ui.Beep();
        job.Say("\n\nERROR:  FOLDER DOESN'T EXIST !", MessageKind::Ok);
        LogAttempt(st, job.ui, Attempt::MakingBackup);
        return BackupOutcome::Stopped;
    }
    WriteLogLine(st, job.ui, "MAKING BACKUP", base);
    DialogOf(st).BrowseFolder = DialogOf(st).WorkFolder;
    const std::string target =
        BrowseForFolder(st, job.ui, job.picker, "Please select folder to save backup data.");
    if (target.empty()) return BackupOutcome::Stopped;
    switch (BackupRoadOf(job.media.TypeOf(target), job.media.IsFloppySized(target))) {
        case BackupRoad::Disk:
            return MakeDiskBackup(job, dat, target);
        case BackupRoad::Floppy:
            return MakeFloppyBackup(job, dat, target);
        case BackupRoad::Invalid:
            break;
    }
    job.Say(DriveNotValidMessage, MessageKind::Ok);
    return BackupOutcome::Stopped;
}

}  // namespace dorvane

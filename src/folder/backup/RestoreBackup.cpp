/*
 * Restores a Private Folder backup from a disk backup file or a floppy set into a RestoringFile,
 * which takes the data file's name only on Commit. RestoreBackup picks the source folder and the
 * road, clears a restoring file a crash left, and hands over to RestoreDiskBackup or
 * RestoreFloppyBackup. Both raise every failed check as a RuntimeError, so that one catch shows
 * the disk fault message. Any early return drops the RestoringFile uncommitted, which removes what
 * it held.
 */
#include "folder/backup/RestoreBackup.h"

#include <memory>
#include <optional>

#include "core/BrowseForFolder.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/backup/BackupSet.h"
#include "folder/backup/RestoringFile.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

// Raised as a device I/O error so that a backup that fails a check ends in the same catch, and
// with the same message, as one that cannot be read.
[[noreturn]] void DiskFault(const std::string& what) {
    throw RuntimeError(ErrDeviceIo, what);
}

// The shared end of both roads when a RuntimeError reaches them.
BackupOutcome Failed(BackupJob& job) {
    job.strip.Hide();
    job.Say(DiskFaultMessage, MessageKind::Ok);
    return BackupOutcome::Failed;
}

}  // namespace

BackupOutcome RestoreDiskBackup(BackupJob& job, const std::string& source) {
    State& st = job.st;
    const std::string& base = KeysOf(st).FolderFileBase;
    job.strip.Show();
    const std::string backup = JoinFolder(source, DiskBackupName(base));
    if (!IsRegularFile(backup)) {
        job.strip.Hide();
        job.Say("\n\nINPUT FILE NOT FOUND !", MessageKind::Ok);
        // A missing file is logged as a restore attempt; the log line of the restore itself comes
        // only once the file is found.
        LogAttempt(st, job.ui, Attempt::RestoringBackup);
        return BackupOutcome::Stopped;
    }
    WriteLogLine(st, job.ui, "RESTORING BACKUP", base);
    job.strip.SetText("Restoring backup. Wait.....");
    try {
        const FileHandle in = FileHandle::Open(backup, FileHandle::Mode::Read);
        // An empty data file is no folder at all: it never takes the place of one.
        if (in.Size() == 0) DiskFault(backup + " is empty");
        // Throws when the restoring name exists; RestoreBackup removes a leftover first, so only a
        // name that appeared since then fails here.
        RestoringFile restoring(st, job.ui, RestoringPath(st, base), base);
        restoring.Append(in, 0, in.Size());
        restoring.Commit();
    } catch (const RuntimeError&) {
        return Failed(job);
    }
    job.strip.Hide();
    // The backup file is offered for removal only after Commit succeeded.
    if (job.Say("\nRESTORE:     OK !\n\nDO YOU WANT TO DELETE BACKUP FILE ?", MessageKind::YesDestroys) ==
        Answer::Yes)
        KillFileSafe(st, job.ui, backup, FillerRecord::Recorded);
    return BackupOutcome::Done;
}

namespace {

// The file of disk on the medium in the drive, asking for the disk until it is there; nothing
// when the user answers No.
std::optional<std::string> FindPiece(BackupJob& job, const MediaPlace& place, std::int64_t disk) {
    const std::string name = FloppyPieceName(KeysOf(job.st).FolderFileBase, disk);
    for (;;) {
        // No medium in the drive, no file, or an empty one all lead to the question; Yes looks
        // again.
        if (const std::optional<std::string> folder = job.media.FolderNow(place)) {
            const std::string path = JoinFolder(*folder, name);
            // One that is there but cannot be read is a disk fault, told as such when it is read.
            if (IsRegularFile(path) && FileLength(path) > 0) return path;
        }
        const std::string question =
            "\nINSERT BACKUP DISK NUMBER " + std::to_string(disk) + "\n\nDO YOU WANT TO PROCEED ?";
        if (job.Say(question, MessageKind::YesActs) != Answer::Yes) return std::nullopt;
    }
}

}  // namespace

BackupOutcome RestoreFloppyBackup(BackupJob& job, const std::string& source) {
    State& st = job.st;
    const std::string& base = KeysOf(st).FolderFileBase;
    job.strip.Show();
    // Kept so that each disk of the set is looked for at the same folder below the mount point of
    // whatever medium is in the drive.
    const MediaPlace place = job.media.PlaceOf(source);
    try {
        RestoringFile restoring(st, job.ui, RestoringPath(st, base), base);
        // Only disk 1 knows the set's size: starting at 1 runs the loop once, and disk 1's count
        // then extends it.
        std::int64_t count = 1;
        for (std::int64_t disk = 1; disk <= count; ++disk) {
            const std::optional<std::string> path = FindPiece(job, place, disk);
            if (!path) {
                job.strip.Hide();
                return BackupOutcome::Stopped;
            }
            job.ui.LetEventsRun();
            job.strip.SetText(disk == 1 ? std::string("Restoring disk  1 ...")
                                        : "Restoring disk  " + std::to_string(disk) + " / " +
                                              std::to_string(count) + " ...");
            const FileHandle in = FileHandle::Open(*path, FileHandle::Mode::Read);
            std::int64_t length = in.Size();
            if (disk == 1) {
                // The number of disks closes the first disk's file.
                const std::string tail = length >= 4 ? in.ReadAt(length - 4, 4) : std::string();
                if (tail.size() != 4) DiskFault(*path + " holds no disk count");
                // A set of 3 needs disk 1 to be exactly 1457664 bytes: 1457660 of data and the
                // count.
                const std::optional<std::int64_t> checked = CheckFirstDisk(length, Str4ToLong(tail));
                if (!checked) DiskFault(*path + " is not the first disk of a set");
                count = *checked;
                // The count is not data and is left out of the append.
                length -= 4;
            } else if (!PieceLengthFits(length, disk, count)) {
                DiskFault(*path + " is not a piece of this set");
            }
            // Pieces are appended in disk order; with whole pieces before the last, each lands at
            // (disk - 1) * FloppyPieceBytes.
            restoring.Append(in, 0, length);
        }
        restoring.Commit();
    } catch (const RuntimeError&) {
        return Failed(job);
    }
    WriteLogLine(st, job.ui, "RESTORING BACKUP", base);
    job.strip.Hide();
    job.Say("\n\nRESTORE:     OK !", MessageKind::Ok);
    return BackupOutcome::Done;
}

std::string RestoringPath(const State& st, const std::string& base) {
    return JoinFolder(SettingsOf(st).PrivateFolderLocation, base + ".dat.restoring");
}

BackupOutcome RestoreBackup(BackupJob& job) {
    State& st = job.st;
    DialogOf(st).BrowseFolder = DialogOf(st).WorkFolder;
    const std::string source =
        BrowseForFolder(st, job.ui, job.picker, "Please select folder containing backup data to restore.");
    if (source.empty()) return BackupOutcome::Stopped;

    BackupRoad road = BackupRoadOf(job.media.TypeOf(source), job.media.IsFloppySized(source));
    if (road == BackupRoad::Invalid) {
        job.Say(DriveNotValidMessage, MessageKind::Ok);
        return BackupOutcome::Stopped;
    }
    // A disk backup copied onto a floppy is restored as one.
    if (road == BackupRoad::Floppy &&
        IsRegularFile(JoinFolder(source, DiskBackupName(KeysOf(st).FolderFileBase))))
        road = BackupRoad::Disk;

    // A restore that a crash cut short left its file behind.
    const std::string leftover = RestoringPath(st, KeysOf(st).FolderFileBase);
    // Removed before either road builds its RestoringFile, whose constructor refuses a path that
    // exists.
    if (PathExists(leftover)) KillFileSafe(st, job.ui, leftover, FillerRecord::Recorded);
    return road == BackupRoad::Disk ? RestoreDiskBackup(job, source) : RestoreFloppyBackup(job, source);
}

}  // namespace dorvane

#pragma once
// Making a backup of the Private Folder data file of the password just entered: a byte copy on a
// fixed, removable or network drive, or a set of floppy disks.

#include <string>

#include "folder/backup/BackupJob.h"

namespace dorvane {

BackupOutcome MakeBackup(BackupJob& job);

// The two roads, once the data file dat and the folder picked for the backup are known.
BackupOutcome MakeDiskBackup(BackupJob& job, const std::string& dat, const std::string& target);
BackupOutcome MakeFloppyBackup(BackupJob& job, const std::string& dat, const std::string& target);

}  // namespace dorvane

#pragma once
// Restoring a backup over the Private Folder data file of the password just entered. The backup is
// put together in a file of its own beside the data file; only once it is complete and durable do
// the old sessions move on and does it take the data file's name. A restore that is answered No or
// fails changes nothing.

#include <string>

#include "folder/backup/BackupJob.h"

namespace dorvane {

struct State;

BackupOutcome RestoreBackup(BackupJob& job);

// The two roads, once the folder picked as the backup's source is known.
BackupOutcome RestoreDiskBackup(BackupJob& job, const std::string& source);
BackupOutcome RestoreFloppyBackup(BackupJob& job, const std::string& source);

// The file a restore is put together in: base + ".dat.restoring" in the encrypted-files location,
// a name no session list or move picks up.
std::string RestoringPath(const State& st, const std::string& base);

}  // namespace dorvane

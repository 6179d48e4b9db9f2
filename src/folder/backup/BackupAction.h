#pragma once
// The Backup submenu of the Private Folder window: Make backup and Restore backup.

#include "core/BrowseForFolder.h"
#include "core/FolderSubmenus.h"
#include "core/Ui.h"
#include "folder/backup/BackupJob.h"
#include "folder/backup/BackupMedia.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Asks for the folder's password, then makes or restores its backup with the window disabled.
// The folder browser is the window's, the drives the system's.
void BackupOrRestore(State& st, Ui& ui, FolderUi& fui, FolderBackupCommand command);
// The same over a given folder browser and drives; how it ended.
BackupOutcome BackupOrRestore(State& st, Ui& ui, FolderUi& fui, FolderPicker& picker, BackupMedia& media,
                              FolderBackupCommand command);

}  // namespace dorvane

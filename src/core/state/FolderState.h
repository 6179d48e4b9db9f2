#pragma once
// The Private Folder part of the shared state (see core/State.h).

namespace dorvane {

// What a Private Folder password that names no data file is for: the mismatch dialog's answer, by
// the index of its button.
enum class FolderPasswordUse {
    Cancel = 0,
    ChangingPassword = 1,       // the Private Folder is closed under a new password
    ClosingExistingFolder = 2,  // an ordinary folder of the drive becomes a Private Folder
};

// What the password manager window was left with: the command run on the chosen row's folder once
// the window is gone.
enum class ManagerFolderAction {
    None = 0,  // back, or the row's password copied to memory
    DeleteFolder = 1,
    ListFiles = 2,
    OpenFolder = 3,
    CloseFolder = 4,
};

// Private Folder sizes fixed for all runs, and the folder's window state.
struct FolderState {
    long FolderChunkSize = 0;
    long FolderBufferSize = 0;
    // The mismatch dialog's answer.
    FolderPasswordUse FolderPasswordChoice = FolderPasswordUse::Cancel;
    // The old-session picker: set after a session was swapped in, not after Cancel or a deletion.
    bool SessionRecovered = false;
    // Set during the pause that ends a close (the window asked to close waits it out).
    bool FolderClosePause = false;
    // What the password manager window was left with.
    ManagerFolderAction ManagerAction = ManagerFolderAction::None;
};

}  // namespace dorvane

#pragma once
// The Private Folder part of the shared state (see core/State.h).

namespace dorvane {

// Private Folder sizes fixed for all runs, and the folder's window state.
struct FolderState {
    long FolderChunkSize = 0;
    long FolderBufferSize = 0;
    // The mismatch choice: 0 cancel, 1 changing the folder password, 2 closing an existing folder.
    int FolderPasswordChoice = 0;
    // The old-session picker: set after a session was swapped in, not after Cancel or a deletion.
    bool SessionRecovered = false;
    // Set during the pause that ends a close (the window asked to close waits it out).
    bool FolderClosePause = false;
    // What the password manager window was left with: 0 none, 1 delete the plain folder, 2 file
    // list, 3 open, 4 close.
    int ManagerAction = 0;
};

}  // namespace dorvane

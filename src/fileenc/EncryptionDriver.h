#pragma once
// The driver of the file encryption window: a request from its button to the end. MakeEncryption
// starts encoding, decoding and erasing or goes back to the main window;
// RunFileSelectionAction takes over when the user confirms (mode 1) or cancels (mode 2) the file selection
// list, or confirms the dropped-file list (mode 3):
// archive kind, output, writer or decoder, the success question and the deletion of the
// inputs.

#include <string>

#include "core/Ui.h"
#include "fileenc/ArchiveUi.h"
#include "fileenc/EncryptionWindows.h"

namespace dorvane {

struct State;

// The file encryption window's File menu, in the menu's order.
enum class EncryptionCommand { Encode, Decode, Erase, WipeRecycleBin, Exit };

// Every command but WipeRecycleBin, which the window runs itself.
void MakeEncryption(State& st, Ui& ui, EncryptionWindows& windows, EncryptionCommand command);
void RunFileSelectionAction(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows, int mode);

// The source folder of an encoding or decoding: the list is hidden, the user picks a folder (a
// CD-ROM accepted for this pick only) and the list shows it; after a cancel the file encryption
// window comes back with ReturnToMain set. WorkFolder is the pick with its trailing "/", or "".
void BrowseSourceFolder(State& st, Ui& ui, EncryptionWindows& windows);
// The folder of an erasing: WorkFolder is the pick with its trailing "/", or "".
void SelectEncryptionFolder(State& st, Ui& ui, EncryptionWindows& windows);

// The question after a written archive, plural by SelectedFileCount.
std::string EncryptionDoneQuestion(int selectedCount);

}  // namespace dorvane

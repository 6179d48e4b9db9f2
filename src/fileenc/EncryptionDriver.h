#pragma once
// The driver of the file encryption window: a request from its button to the end. MakeEncryption
// starts encoding, decoding and erasing or goes back to the main window;
// RunFileSelectionAction takes over when the user confirms or cancels the file selection list, or
// confirms the dropped-file list: archive kind, output, writer or decoder, the success question and
// the deletion of the inputs.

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
// What the user did to the list that hands the request on.
enum class FileSelectionAction { ListConfirmed, ListCancelled, DroppedListConfirmed };

void RunFileSelectionAction(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows,
                            FileSelectionAction action);

// The source folder of an encoding or decoding: the list is hidden, the user picks a folder (a
// CD-ROM accepted for this pick only) and the list shows it; after a cancel the file encryption
// window comes back with ReturnToMain set. WorkFolder is the pick with its trailing "/", or "".
void BrowseSourceFolder(State& st, Ui& ui, EncryptionWindows& windows);
// The folder of an erasing: WorkFolder is the pick with its trailing "/", or "".
void SelectEncryptionFolder(State& st, Ui& ui, EncryptionWindows& windows);

// The question after a written archive, plural by SelectedFileCount.
std::string EncryptionDoneQuestion(int selectedCount);

}  // namespace dorvane

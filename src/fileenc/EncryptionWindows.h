#pragma once
// What the encode, decode and erase driver needs of the windows beyond the shared Ui and the
// archive host: the password dialog, the folder browser, the file encryption window, the file
// selection list, the two small choice dialogs, the file dialog and the wipe list. The windows
// implement it; tests answer it from a script.

#include <string>

#include "core/BrowseForFolder.h"
#include "core/PasswordDialog.h"
#include "fileenc/WipeAndSettle.h"

namespace dorvane {

class EncryptionWindows : public FolderPicker, public PasswordDialogHost {
  public:
    // The file encryption window: shown (loaded again when it was closed) or hidden.
    virtual void ShowEncryptionForm() = 0;
    virtual void HideEncryptionForm() = 0;
    // The file encryption window given over to work in it (a wipe, the wipe list): shown, moved
    // to the main window's place when placed, its text panel hidden until EndEncryptionFormWork.
    virtual void StartEncryptionFormWork(bool placed) = 0;
    virtual void EndEncryptionFormWork() = 0;
    // The centre of the file encryption window, for the wait window.
    virtual WaitCentre EncryptionFormCentre() = 0;
    // The main window, unless the program lives in the tray.
    virtual void ShowMainWindow() = 0;

    // The file selection list: shown and filled from WorkFolder (after "DRIVE NOT READY" it is
    // closed again and WorkFolder is empty), shown or hidden as it is, or closed.
    virtual void ShowAndFillList() = 0;
    virtual void ShowList() = 0;
    virtual void HideList() = 0;
    virtual void UnloadList() = 0;
    // Fills the shown list again from WorkFolder (after a failed decode).
    virtual void FillList() = 0;

    // The archive kind dialog: answers in ArchiveKind (None when closed without a button).
    virtual void ShowArchiveKindDialog() = 0;
    // A password the decode refused is forgotten with its keys and its memory slot, and the memory
    // picture shows the slot empty: the next password dialog offers it no more.
    virtual void ForgetRefusedPassword() = 0;
    // The input-file dialog after a decode; it acts itself.
    virtual void ShowInputFileDialog() = 0;
    // The open (action 1) or save (action 2) dialog owned by the list: the chosen name without its
    // folder, and its folder in DialogFolder; "" and DialogFolder "" when cancelled.
    virtual std::string OpenFile(const std::string& title, const std::string& filterName,
                                 const std::string& filterPattern, int action) = 0;
    // The wipe list, modal: answers in WipeDialogAnswer, with the names in SelectedFiles.
    virtual void ShowWipeList() = 0;

    // Dropped files. The main window hidden; the tray menu's items locked (false) or unlocked.
    virtual void HideMainWindow() = 0;
    virtual void SetTrayMenusEnabled(bool enabled) = 0;
    // What to do with the dropped files, modal: answers in DropActionChoice (Closed when closed).
    virtual void ShowDropChoice() = 0;
    // The dropped-file list, modal: returns when it closes. Encoding starts on its own once it is
    // shown.
    virtual void ShowDropList() = 0;
    // The open dropped-file list shown again, hidden, closed, or filled again (after a failed decode).
    virtual void ShowDropListAgain() = 0;
    virtual void HideDropList() = 0;
    virtual void UnloadDropList() = 0;
    virtual void FillDropList() = 0;
};

// The file encryption window at work for as long as this lives (EncryptionWindows::
// StartEncryptionFormWork).
class EncryptionFormAtWork {
  public:
    EncryptionFormAtWork(EncryptionWindows& windows, bool placed) : windows_(windows) {
        windows_.StartEncryptionFormWork(placed);
    }
    ~EncryptionFormAtWork() { windows_.EndEncryptionFormWork(); }
    EncryptionFormAtWork(const EncryptionFormAtWork&) = delete;
    EncryptionFormAtWork& operator=(const EncryptionFormAtWork&) = delete;

    // Where the wait window of the work stands.
    WaitCentre Centre() const { return windows_.EncryptionFormCentre(); }

  private:
    EncryptionWindows& windows_;
};

}  // namespace dorvane

#pragma once
// What the Private Folder storage needs of the user beyond the shared Ui: the password dialog, the
// two choices it asks for (answered in the FolderState cells), and the hooks of the Private Folder
// window. The window hooks have empty defaults, so that headless callers and tests implement only
// the dialogs.

#include <optional>
#include <string>
#include <vector>

#include "core/State.h"
#include "core/Ui.h"

namespace dorvane {

class FolderUi {
  public:
    virtual ~FolderUi() = default;

    // The password dialog in the settings the caller put into the exchange cells (PasswordKind 2);
    // true when a password was accepted and the key set holds its keys.
    virtual bool ShowPasswordDialog() = 0;
    // Asks what a password that names no data file is for; answers in FolderPasswordChoice
    // (0 cancel, 1 changing the password, 2 closing an existing folder).
    virtual void ShowMismatchChoice() = 0;
    // Lets the user pick an old session to take the data file's place; answers in SessionRecovered.
    virtual void ShowSessionPicker() = 0;

    // The folder browser: a folder the user picks, preselecting preselect; "" when he cancels.
    // Headless callers pick nothing.
    virtual std::string PickFolder(const std::string& /*title*/, const std::string& /*preselect*/) {
        return {};
    }

    // The Private Folder window around modal dialogs and long work.
    // The window's centre, where the wait window of a tree wipe stands; headless callers have none.
    virtual std::optional<WaitCentre> FolderWindowCentre() { return std::nullopt; }
    virtual void HideFolderWindow() {}
    virtual void ShowFolderWindow() {}
    virtual void DisableFolderWindow() {}
    virtual void EnableFolderWindow() {}
    virtual void MinimiseFolderWindow() {}
    virtual void UnloadFolderWindow() {}
    // The window's title bar text ("Private Folder" once no folder is open on disk).
    virtual void SetFolderWindowCaption(const std::string& /*text*/) {}
    // The status line above the progress bar ("" empties it); upper: the line's higher place.
    virtual void SetStatusCaption(const std::string& /*text*/) {}
    virtual void PlaceStatusCaption(bool /*upper*/) {}
    // The status line shown or hidden as a whole, whatever its text.
    virtual void ShowStatusCaption(bool /*shown*/) {}
    // The progress bar: laid out afresh and shown, or hidden.
    virtual void ShowProgressBar(bool /*shown*/) {}
    // The time-left box: shown with its text, or hidden.
    virtual void ShowTimeLeftBox(const std::string& /*text*/) {}
    virtual void HideTimeLeftBox() {}
    // Frame 0 to 4 of the book animation shown alone (-1 hides every frame).
    virtual void ShowBookFrame(int /*frame*/) {}
    // The file list of a listed data file, from the state's file list cells.
    virtual void ShowFileList() {}
    // Puts a message on the clipboard, for the user to keep once the box is gone.
    virtual void PutOnClipboard(const std::string& /*text*/) {}
    // The log viewer, modal, holding rows (one per log line) under the caption of the log of
    // FolderFileBase.
    virtual void ShowLogViewer(const std::vector<std::string>& /*rows*/) {}
};

// For the start-up's repairs, which run before any window: no dialog of the folder is there to
// answer, and none is asked. A wait window stands where the main window will come, at the centre
// of the screen.
class StartupFolderUi : public FolderUi {
  public:
    explicit StartupFolderUi(const State& st) : st_(st) {}
    bool ShowPasswordDialog() override { return false; }
    void ShowMismatchChoice() override {}
    void ShowSessionPicker() override {}
    std::optional<WaitCentre> FolderWindowCentre() override {
        return WaitCentre{st_.Look.MainFormLeft + st_.Look.MainFormWidth / 2,
                          st_.Look.MainFormTop + st_.Look.MainFormHeight / 2};
    }

  private:
    const State& st_;
};

}  // namespace dorvane

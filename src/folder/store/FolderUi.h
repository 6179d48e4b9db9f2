#pragma once
// The Private Folder window as the storage and the commands see it: its progress view, the dialogs
// it puts up, and the window itself. The window steps out of sight around its dialogs on its own;
// the engine only says when several steps in a row must happen with the window away.

#include <optional>
#include <string>
#include <vector>

#include "core/PasswordDialog.h"
#include "core/Ui.h"

namespace dorvane {

struct Look;
struct State;

// What long work shows in the Private Folder window: the status line, the progress bar, the
// time-left box and the book animation.
class FolderProgressView {
  public:
    virtual ~FolderProgressView() = default;

    // The status line above the progress bar ("" empties it); upper: the line's higher place.
    virtual void SetStatusCaption(const std::string& text) = 0;
    virtual void PlaceStatusCaption(bool upper) = 0;
    // The status line shown or hidden as a whole, whatever its text.
    virtual void ShowStatusCaption(bool shown) = 0;
    // The progress bar: laid out afresh and shown, or hidden.
    virtual void ShowProgressBar(bool shown) = 0;
    // The time-left box: shown with its text, or hidden.
    virtual void ShowTimeLeftBox(const std::string& text) = 0;
    virtual void HideTimeLeftBox() = 0;
    // Frame 0 to 4 of the book animation shown alone (-1 hides every frame).
    virtual void ShowBookFrame(int frame) = 0;
};

class FolderUi : public FolderProgressView, public PasswordDialogHost {
  public:
    // The dialogs that put the window out of sight while they are up; it comes back once they are
    // answered, unless the engine has put it away for longer (StepAside).
    // The password dialog (PasswordDialogHost), and:
    // The entry and the message dialog of the shared Ui, in the settings of the exchange cells.
    virtual void ShowEnterForm(DialogExchange& cells) = 0;
    virtual void ShowMessageForm(DialogExchange& cells) = 0;
    // What a password that names no data file is for; answers in FolderPasswordChoice.
    virtual void ShowMismatchChoice() = 0;
    // An old session to take the data file's place; answers in SessionRecovered.
    virtual void ShowSessionPicker() = 0;
    // The file list of a listed data file, from the state's file list cells.
    virtual void ShowFileList() = 0;

    // Several steps (dialogs among them) with the window out of sight, until ComeBack.
    virtual void StepAside() = 0;
    virtual void ComeBack() = 0;

    // Dialogs that stand over the window, which stays where it is.
    // The folder browser: a folder the user picks, preselecting preselect; "" when he cancels.
    virtual std::string PickFolder(const std::string& title, const std::string& preselect) = 0;
    // The log viewer, modal, holding rows (one per log line) under the caption of the log of
    // FolderFileBase.
    virtual void ShowLogViewer(const std::vector<std::string>& rows) = 0;
    // Puts a message on the clipboard, for the user to keep once the box is gone.
    virtual void PutOnClipboard(const std::string& text) = 0;

    // The window around long work. Its centre is where the wait window of a tree wipe stands.
    virtual std::optional<WaitCentre> FolderWindowCentre() = 0;
    virtual void DisableFolderWindow() = 0;
    virtual void EnableFolderWindow() = 0;
    virtual void MinimiseFolderWindow() = 0;
    virtual void UnloadFolderWindow() = 0;
    // The window's title bar text ("Private Folder" once no folder is open on disk).
    virtual void SetFolderWindowCaption(const std::string& text) = 0;
    // The memory picture, wherever it is drawn, shows the slots as they now are: a refused
    // password was just forgotten. Nothing where no picture is drawn.
    virtual void ShowMemorySlots() {}
};

// The window out of sight for as long as this lives.
class FolderWindowAside {
  public:
    explicit FolderWindowAside(FolderUi& fui) : fui_(fui) { fui_.StepAside(); }
    ~FolderWindowAside() { fui_.ComeBack(); }
    FolderWindowAside(const FolderWindowAside&) = delete;
    FolderWindowAside& operator=(const FolderWindowAside&) = delete;

  private:
    FolderUi& fui_;
};

// The folder storage with no Private Folder window: the shared Ui shows the entries and messages,
// the window's own dialogs answer Cancel, and nothing else is shown. Start-up repairs use it, and
// tests and benchmarks derive from it to script or record what they look at.
class WindowlessFolderUi : public FolderUi {
  public:
    explicit WindowlessFolderUi(Ui& ui) : ui_(ui) {}

    void SetStatusCaption(const std::string&) override {}
    void PlaceStatusCaption(bool) override {}
    void ShowStatusCaption(bool) override {}
    void ShowProgressBar(bool) override {}
    void ShowTimeLeftBox(const std::string&) override {}
    void HideTimeLeftBox() override {}
    void ShowBookFrame(int) override {}

    bool ShowPasswordDialog() override { return false; }
    void ShowEnterForm(DialogExchange& cells) override { ui_.ShowEnterForm(cells); }
    void ShowMessageForm(DialogExchange& cells) override { ui_.ShowMessageForm(cells); }
    void ShowMismatchChoice() override {}
    void ShowSessionPicker() override {}
    void ShowFileList() override {}
    void StepAside() override {}
    void ComeBack() override {}
    std::string PickFolder(const std::string&, const std::string&) override { return {}; }
    void ShowLogViewer(const std::vector<std::string>&) override {}
    void PutOnClipboard(const std::string&) override {}

    std::optional<WaitCentre> FolderWindowCentre() override { return std::nullopt; }
    void DisableFolderWindow() override {}
    void EnableFolderWindow() override {}
    void MinimiseFolderWindow() override {}
    void UnloadFolderWindow() override {}
    void SetFolderWindowCaption(const std::string&) override {}

  protected:
    Ui& ui_;
};

// For the start-up's repairs, which run before any window: a wait window stands where the main
// window will come, at the centre of the screen.
class StartupFolderUi : public WindowlessFolderUi {
  public:
    StartupFolderUi(const State& st, Ui& ui);
    std::optional<WaitCentre> FolderWindowCentre() override;

  private:
    const Look& look_;
};

}  // namespace dorvane

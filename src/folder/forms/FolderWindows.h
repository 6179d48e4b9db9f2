#pragma once
// The Private Folder window as the commands and the storage see it (their FolderUi): it loads the
// window when the main window or the tray opens it, runs the tray's automatic Open once the window
// is shown, and shows the dialogs the commands ask for. One lives for the whole program.

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "folder/FolderCommands.h"
#include "folder/SessionRecovery.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

class FormFolders;

class FolderWindows : public QObject, public FolderUi {
    Q_OBJECT
  public:
    using Command = std::function<void(State& state, Ui& ui, FolderUi& fui, FolderFileCommand command)>;
    using Utility = std::function<bool(State& state, Ui& ui, FolderUi& fui, FolderUtility utility)>;

    FolderWindows(State& state, Ui& ui, const Wiring& wiring, QObject* parent = nullptr);
    ~FolderWindows() override;

    // The opener has set FoldersFormActive, PasswordKind and AutoOpenRequest and locked the tray.
    void Open();
    // Closes the window (the program is ending, or the tray asks): once a running command returns.
    void Unload();
    FormFolders* Window() const;

    // The File menu's commands and the Utilities menu; tests replace them.
    Command FileCommand;
    Utility Utilities;

    // FolderUi. The window is hidden while one of its dialogs is up, and while the engine has it
    // step aside; it comes back when the last of them ends.
    bool ShowPasswordDialog() override;
    void ShowEnterForm(DialogExchange& cells) override;
    void ShowMessageForm(DialogExchange& cells) override;
    void ShowMismatchChoice() override;
    void ShowSessionPicker() override;
    void ShowFileList() override;
    void StepAside() override;
    void ComeBack() override;
    std::string PickFolder(const std::string& title, const std::string& preselect) override;
    std::optional<WaitCentre> FolderWindowCentre() override;
    void DisableFolderWindow() override;
    void EnableFolderWindow() override;
    void MinimiseFolderWindow() override;
    void UnloadFolderWindow() override;
    void SetFolderWindowCaption(const std::string& text) override;
    void ShowMemorySlots() override;
    void SetStatusCaption(const std::string& text) override;
    void PlaceStatusCaption(bool upper) override;
    void ShowStatusCaption(bool shown) override;
    void ShowProgressBar(bool shown) override;
    void ShowTimeLeftBox(const std::string& text) override;
    void HideTimeLeftBox() override;
    void ShowBookFrame(int frame) override;
    void PutOnClipboard(const std::string& text) override;
    void ShowLogViewer(const std::vector<std::string>& rows) override;

  private:
    void RunAutoOpen();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    QPointer<FormFolders> form_;
};

}  // namespace dorvane

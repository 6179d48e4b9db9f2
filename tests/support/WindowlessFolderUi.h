#pragma once
// The Private Folder window as engine tests stand in for it: the shared Ui shows the entries and
// messages (a ScriptedUi answers and records them), the window's own dialogs answer Cancel, and
// nothing else is shown. A test derives from it to script or record what it looks at.

#include <optional>
#include <string>
#include <vector>

#include "core/State.h"
#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane::testing {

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

}  // namespace dorvane::testing

#pragma once
// What the archive engine needs of the user beyond the shared Ui: the Yes/No/Cancel question of
// the decoder, and the selection window that hosts a writer or the decoder. A caller with no such
// window answers the host calls by doing nothing (ArchiveUiWithoutHost).

#include <string>

namespace dorvane {

enum class OverwriteAnswer { Yes, No, Cancel };

// The window the user chose the files in, which hosts the work on them.
enum class ArchiveHost { FileSelectionList, DroppedFileList };

class ArchiveUi {
  public:
    virtual ~ArchiveUi() = default;

    // The platform's message box with Yes, No and Cancel and the question icon. A box closed in any
    // other way answers Cancel.
    virtual OverwriteAnswer AskYesNoCancel(const std::string& title, const std::string& text) = 0;

    // The host's list and commands locked and its progress bar shown, for the length of the work.
    virtual void LockHost(ArchiveHost host) = 0;
    // The progress bar hidden, the commands shown and the list enabled again.
    virtual void UnlockHost(ArchiveHost host) = 0;
    // A writer closes its host when it is done.
    virtual void UnloadHost(ArchiveHost host) = 0;
    // The host is hidden while the decoder's message boxes are up.
    virtual void HideHost(ArchiveHost host) = 0;
    virtual void ShowHost(ArchiveHost host) = 0;
    virtual void SetHostTopmost(ArchiveHost host, bool on) = 0;
    // The folder scan of the lister is looking at entry number entry (zero-based).
    virtual void ShowScanning(long entry) = 0;
};

// For a caller with no host window (the wipe's scan, a list that locks itself): every host call
// does nothing.
class ArchiveUiWithoutHost : public ArchiveUi {
  public:
    void LockHost(ArchiveHost) override {}
    void UnlockHost(ArchiveHost) override {}
    void UnloadHost(ArchiveHost) override {}
    void HideHost(ArchiveHost) override {}
    void ShowHost(ArchiveHost) override {}
    void SetHostTopmost(ArchiveHost, bool) override {}
};

}  // namespace dorvane

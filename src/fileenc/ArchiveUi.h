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

    // The work on the host begins: the busy pointer on, the host's list and commands locked, its
    // progress bar shown and lent to PaintBar, and the host painted so. The engine says no more
    // about the windows until UnlockHost (HostAtWork pairs the two).
    virtual void LockHost(ArchiveHost host) = 0;
    // The work is over: the bar taken back and hidden, the commands shown, the list enabled again
    // and the pointer back to normal.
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

// The host locked for as long as this lives: every way out of the work unlocks it.
class HostAtWork {
  public:
    HostAtWork(ArchiveUi& aui, ArchiveHost host) : aui_(aui), host_(host) { aui_.LockHost(host_); }
    ~HostAtWork() { aui_.UnlockHost(host_); }
    HostAtWork(const HostAtWork&) = delete;
    HostAtWork& operator=(const HostAtWork&) = delete;

  private:
    ArchiveUi& aui_;
    ArchiveHost host_;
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

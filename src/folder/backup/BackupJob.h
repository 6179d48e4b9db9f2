#pragma once
// What the backup and restore workers share: the user, the drives, the small "working" strip that
// stands on the screen while they work, and the texts they show.

#include <string>

#include "core/Messages.h"
#include "core/Ui.h"
#include "folder/backup/BackupMedia.h"

namespace dorvane {

struct State;

class FolderPicker;

enum class BackupOutcome {
    Done,     // the backup or restore is complete and was reported
    Stopped,  // cancelled, answered No or refused before anything was changed
    Failed,   // an input/output failure, reported; what this run wrote is gone
};

inline constexpr const char* DiskFaultMessage = "\n\nINPUT/OUTPUT ERROR (DISK FAULT) !";
inline constexpr const char* DriveNotValidMessage = "\n\nABORT: DRIVE NOT VALID";

// The strip of the wait window: a white bar with one line of text, shown while the work runs and
// taken down around every message.
class WorkingStrip {
  public:
    WorkingStrip(State& st, Ui& ui) : st_(st), ui_(ui) {}
    ~WorkingStrip();
    WorkingStrip(const WorkingStrip&) = delete;
    WorkingStrip& operator=(const WorkingStrip&) = delete;

    // Shown with the line (empty unless given), hourglass pointer.
    void Show(const std::string& text = {});
    // Hidden, normal pointer.
    void Hide();
    // The strip's line; shown only while the strip is.
    void SetText(const std::string& text);
    bool Shown() const { return shown_; }
    const std::string& Text() const { return text_; }

  private:
    void Put();
    State& st_;
    Ui& ui_;
    bool shown_ = false;
    std::string text_;
};

struct BackupJob {
    State& st;
    Ui& ui;
    FolderPicker& picker;
    BackupMedia& media;
    WorkingStrip strip;

    BackupJob(State& state, Ui& u, FolderPicker& p, BackupMedia& m)
        : st(state), ui(u), picker(p), media(m), strip(state, u) {}

    // A message with the strip taken down meanwhile (and put back when it was up); the answer.
    Answer Say(const std::string& text, MessageKind kind);
};

}  // namespace dorvane

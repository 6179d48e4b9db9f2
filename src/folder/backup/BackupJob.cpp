/*
 * Keeps the wait window's strip and the messages of a backup run in step. Show, SetText and Hide
 * track whether the strip is up, and Say takes it down around a message and restores its line
 * afterwards.
 */
#include "folder/backup/BackupJob.h"

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/WaitWindow.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"

namespace dorvane {

WorkingStrip::~WorkingStrip() {
    if (shown_) Hide();
}

void WorkingStrip::Show(const std::string& text) {
    text_ = text;
    // The busy pointer is set only on the first Show; later calls just redraw the strip with the
    // new line.
    if (!shown_) ui_.SetBusy(true);
    shown_ = true;
    Put();
}

void WorkingStrip::Hide() {
    if (!shown_) return;
    shown_ = false;
    ui_.UnloadWaitForm();
    ui_.SetBusy(false);
    ui_.LetEventsRun();
}

void WorkingStrip::SetText(const std::string& text) {
    text_ = text;
    if (shown_) Put();
}

void WorkingStrip::Put() {
    ShowWaitWindow(ui_, DialogOf(st_), text_, WaitWindowStyle::Strip, MainWindowCentre(LookOf(st_)));
}

// The shown flag and the line are saved before Hide, because Hide clears the flag that decides
// whether to show the strip again.
Answer BackupJob::Say(const std::string& text, MessageKind kind) {
    const bool wasShown = strip.Shown();
    const std::string line = strip.Text();
    strip.Hide();
    const Answer answer = ShowMessage(st, ui, text, kind);
    if (wasShown) strip.Show(line);
    return answer;
}

}  // namespace dorvane

#include "folder/backup/BackupJob.h"

#include "core/Messages.h"
#include "core/State.h"

namespace dorvane {

WorkingStrip::~WorkingStrip() {
    if (shown_) Hide();
}

void WorkingStrip::Show(const std::string& text) {
    text_ = text;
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
    DialogExchange& cells = st_.Dialog;
    cells.WaitText = text_;
    cells.WaitStyle = 1;
    // The main window starts centred on the screen, so its start position gives the centre.
    cells.WaitCentreX = st_.Look.MainFormLeft + st_.Look.MainFormWidth / 2;
    cells.WaitCentreY = st_.Look.MainFormTop + st_.Look.MainFormHeight / 2;
    ui_.ShowWaitForm(cells);
    ui_.LetEventsRun();
}

int BackupJob::Say(const std::string& text, int buttons) {
    const bool wasShown = strip.Shown();
    const std::string line = strip.Text();
    strip.Hide();
    const int answer = ShowMessage(st, ui, text, buttons);
    if (wasShown) strip.Show(line);
    return answer;
}

}  // namespace dorvane

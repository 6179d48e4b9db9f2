/*
 * Overwrites a list of files with the wait window counting them, then pauses through the erasing
 * standard's settle steps. It optionally deletes each file and reports any that survive through
 * ReportAccessDenied.
 */
#include "fileenc/WipeAndSettle.h"

#include "core/DialogRules.h"
#include "core/Files.h"
#include "core/LongWork.h"
#include "core/StateParts.h"
#include "core/WaitWindow.h"
#include "core/state/DialogExchange.h"
#include "core/state/Settings.h"
#include "fileenc/WipeFile.h"
#include "platform/FileSystem.h"

namespace dorvane {

int SettlePause(int erasingStandard) {
    switch (erasingStandard) {
        case 1:
            return 350;
        case 2:
            return 700;
        case 3:
            return 1000;
        default:
            return 0;
    }
}

bool ReportFilesLeft(State& st, Ui& ui, const std::vector<std::string>& paths) {
    // Stays true for an empty list or when every path is gone.
    bool none = true;
    for (const std::string& path : paths) {
        if (!PathExists(path)) continue;
        none = false;
        ReportAccessDenied(st, ui, path);
    }
    return none;
}

void WipeAndSettle(State& st, Ui& ui, const std::vector<std::string>& paths, const std::string& waitText,
                   WaitCentre centre, bool deleteEach) {
    const LongWork work(st);
    DialogExchange& cells = DialogOf(st);
    ShowWaitWindow(ui, cells, waitText, WaitWindowStyle::Strip, centre);
    // The scale counts files: numerator 1 of N before the first, raised by one as each file
    // finishes.
    cells.WaitScaleDen = static_cast<long>(paths.size());
    ui.SetBusy(true);
    cells.WaitScaleNum = 1;
    std::vector<WipeEntry> entries;
    entries.reserve(paths.size());
    for (const std::string& path : paths) entries.push_back({path, std::nullopt});
    WipeFiles(st, ui, entries, [&](std::size_t index, WipeOutcome outcome) {
        // An access-denied file is reported at once; the wiping goes on with the next file.
        if (outcome == WipeOutcome::AccessDenied) ReportAccessDenied(st, ui, paths[index]);
        long percent = 76;
        ui.ShowWaitPercentage(WaitPercentageValue(st, percent));
        ui.LetEventsRun();
        ++cells.WaitScaleNum;
    });
    if (SettingsOf(st).ErasingStandard != 0) {
        cells.WaitScaleDen = 100;
        // Six steps, 80 to 100; at standard 2 that is 6 × 700 = 4200 ms of pausing.
        for (int p = 80; p <= 100; p += 4) {
            cells.WaitScaleNum = p;
            long percent = 100;
            ui.ShowWaitPercentage(WaitPercentageValue(st, percent));
            ui.LetEventsRun();
            ui.Sleep(SettlePause(SettingsOf(st).ErasingStandard));
        }
    }
    if (deleteEach) {
        // Removal comes only after the settle pause, so no file is deleted before every file has
        // been overwritten.
        for (const std::string& path : paths) KillFileSafe(st, ui, path);
    }
    ui.SetBusy(false);
    ui.UnloadWaitForm();
    if (deleteEach) ReportFilesLeft(st, ui, paths);
}

}  // namespace dorvane

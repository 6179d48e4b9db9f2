/*
 * Plays a five-frame book animation, forward for a close and backward for an open, and lets events
 * run after each frame so the window repaints during the sleeps. It then writes the matching line
 * in the folder's log.
 */
#include "folder/store/Book.h"

#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"

namespace dorvane {

namespace {

constexpr int FirstFrameMs = 200;
constexpr int FrameMs = 125;
constexpr int LastFrameMs = 300;

void Animate(Ui& ui, FolderProgressView& view, int first, int step) {
    view.ShowBookFrame(first);
    ui.LetEventsRun();
    ui.Sleep(FirstFrameMs);
    // The loop shows frames first + step through first + 4 * step, so a close shows 1 to 4 and an
    // open 3 down to 0. Together with the first frame this takes 200 + 4 * 125 + 300 = 1000 ms.
    for (int i = 1, frame = first + step; i <= 4; ++i, frame += step) {
        view.ShowBookFrame(frame);
        ui.LetEventsRun();
        ui.Sleep(FrameMs);
    }
    ui.Sleep(LastFrameMs);
    view.ShowBookFrame(-1);
    ui.LetEventsRun();
}

}  // namespace

void CloseBook(State& st, Ui& ui, FolderProgressView& view) {
    Animate(ui, view, 0, 1);
    WriteLogLine(st, ui, "CLOSING FOLDER", KeysOf(st).FolderFileBase);
}

void OpenBook(State& st, Ui& ui, FolderProgressView& view) {
    Animate(ui, view, 4, -1);
    WriteLogLine(st, ui, "OPENING FOLDER", KeysOf(st).FolderFileBase);
}

}  // namespace dorvane

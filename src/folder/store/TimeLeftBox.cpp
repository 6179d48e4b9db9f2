/*
 * Wraps the pure time-left arithmetic for one operation. Start resets the counters and limiter,
 * notes the start time, and hooks Show into the progress. Each later Show copies the progress
 * counters, asks ComputeTimeLeft for a step, and carries it out through the view and the event
 * loop.
 */
#include "folder/store/TimeLeftBox.h"

#include <utility>

namespace dorvane {

TimeLeftBox::TimeLeftBox(Ui& ui, FolderProgressView& view, std::string rateCaption)
    : ui_(ui), view_(view), rateCaption_(std::move(rateCaption)) {}

void TimeLeftBox::Start(FolderProgress& progress, std::int64_t sizeKB, std::int64_t startKB) {
    // Below 2000 KB the hook is still installed, but Show returns at once.
    off_ = sizeKB < 2000;
    limiter_ = {};
    counters_ = {};
    counters_.ProgressStartKB = startKB;
    started_ = std::chrono::steady_clock::now();
    progress.ProgressTotalKB = sizeKB;
    progress.ProgressDoneKB = 0;
    progress.ProgressDoneBytes = 0;
    // The hook captures this, so the box must outlive every call the progress makes through it.
    progress.ShowTimeLeft = [this](const FolderProgress& p) { Show(p); };
}

void TimeLeftBox::Show(const FolderProgress& progress) {
    if (off_) return;
    counters_.ProgressTotalKB = progress.ProgressTotalKB;
    counters_.ProgressDoneKB = progress.ProgressDoneKB;
    counters_.ProgressDoneBytes = progress.ProgressDoneBytes;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
    const TimeLeftStep step = ComputeTimeLeft(counters_, elapsed, limiter_);
    if (step.action == TimeLeftStep::Action::WorkDone) {
        view_.SetStatusCaption("");
        view_.HideTimeLeftBox();
        ui_.LetEventsRun();
        return;
    }
    if (step.action != TimeLeftStep::Action::Update) return;
    // Before 35 % is done an update changes no text; it only lets events run.
    if (step.showBox) view_.ShowTimeLeftBox(rateCaption_ + step.rateText + "\nTime left : " + step.timeText);
    // A zero estimate hides the box even if it was just shown in this same call.
    if (step.estimateZero) {
        view_.SetStatusCaption("");
        view_.ShowProgressBar(false);
        view_.HideTimeLeftBox();
    }
    ui_.LetEventsRun();
}

}  // namespace dorvane

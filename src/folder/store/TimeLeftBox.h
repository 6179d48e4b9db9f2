#pragma once
// The time-left box of a long close, open or listing: the counters are prepared once the folder's
// size is known, and each counted buffer shows the rate and the estimate through the Private
// Folder window. Below 2000 KB the box stays off.

#include <chrono>
#include <cstdint>
#include <string>

#include "core/Ui.h"
#include "folder/store/BlockCoder.h"
#include "folder/store/FolderUi.h"
#include "folder/store/TimeLeft.h"

namespace dorvane {

class TimeLeftBox {
  public:
    // rateCaption: "Overall encoding rate : " and the like.
    TimeLeftBox(Ui& ui, FolderProgressView& view, std::string rateCaption);
    TimeLeftBox(const TimeLeftBox&) = delete;
    TimeLeftBox& operator=(const TimeLeftBox&) = delete;

    // Work of sizeKB that counts from startKB (0 for a close, 1 for an open or a listing) begins
    // now; progress then calls the box once per counted buffer.
    void Start(FolderProgress& progress, std::int64_t sizeKB, std::int64_t startKB);
    void Show(const FolderProgress& progress);

  private:
    Ui& ui_;
    FolderProgressView& view_;
    std::string rateCaption_;
    TimeLeftCounters counters_;
    TimeLeftLimiter limiter_;
    bool off_ = true;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace dorvane

#pragma once
// The segmented progress bar the archive and Private Folder windows place along their bottom
// edge: two rows of 50 cells that are only ever shown, never repainted, as work progresses. The
// host sets BarWidth and BarSegmentHeight, sizes and places the control, and calls Initialize.

#include <QWidget>
#include <array>

#include "core/DialogRules.h"
#include "core/Ui.h"
#include "core/state/Color.h"
#include "core/state/Look.h"

namespace dorvane {

class PBarControl : public QWidget {
    Q_OBJECT
  public:
    explicit PBarControl(const Look& look, QWidget* parent = nullptr);

    void Initialize();
    void PaintBar(int barType, Color barColor, long value, long maximum);
    // This bar as the Ui paints it while it is lent (Ui::SetProgressBar); it paints nothing once
    // the bar is gone.
    ProgressBarPainter Painter();

    int CurrentBarType() const { return progress_.CurrentBarType; }
    long LitCount() const { return progress_.LitCount; }

    // The bar of type 0; it drops to the lower row when a bar of type 1 starts above it.
    std::array<QWidget*, BarCellTotal> firstBarCells{};
    // The bar of type 1, in the upper row.
    std::array<QWidget*, BarCellTotal> secondBarCells{};

  private:
    const Look& look_;
    BarProgress progress_;
};

}  // namespace dorvane

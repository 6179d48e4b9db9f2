/*
 * Writes the wait window's text, style and centre into the exchange cells, which the Ui reads when
 * it shows the form.
 */
#include "core/WaitWindow.h"

#include "core/state/DialogExchange.h"
#include "core/state/Look.h"

namespace dorvane {

WaitCentre MainWindowCentre(const Look& look) {
    return {look.MainFormLeft + look.MainFormWidth / 2, look.MainFormTop + look.MainFormHeight / 2};
}

void ShowWaitWindow(Ui& ui, DialogExchange& cells, const std::string& text, WaitWindowStyle style,
                    WaitCentre centre) {
    // All four cells are set before ShowWaitForm, which reads them from cells.
    cells.WaitText = text;
    cells.WaitStyle = style;
    cells.WaitCentreX = centre.X;
    cells.WaitCentreY = centre.Y;
    ui.ShowWaitForm(cells);
    ui.LetEventsRun();
}

}  // namespace dorvane

/*
 * Puts activation guarding on first and then stands the dialog above the program's windows, the
 * same pair for a stock dialog and for GuardedDialog itself.
 */
#include "core/forms/GuardedDialog.h"

#include "core/forms/StandAbove.h"
#include "core/forms/WindowFramework.h"

namespace dorvane {

void GuardDialog(QDialog* dialog) {
    GuardActivation(dialog);
    StandAboveProgramWindows(dialog);
}

GuardedDialog::GuardedDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    GuardDialog(this);
}

}  // namespace dorvane

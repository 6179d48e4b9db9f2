#include "core/forms/GuardedDialog.h"

#include "core/forms/StandAbove.h"
#include "core/forms/WindowFramework.h"

namespace dorvane {

GuardedDialog::GuardedDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    GuardActivation(this);
    StandAboveProgramWindows(this);
}

}  // namespace dorvane

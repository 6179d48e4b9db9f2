#include "core/forms/QtSettingsOffDisk.h"

#include <QSettings>

namespace dorvane {

void KeepQtSettingsOffDisk() {
    // A device is no folder: neither the settings file nor its folder can be made below it, for any
    // user, root included, so every write fails quietly and every read finds nothing. The
    // system-wide settings stay readable.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

}  // namespace dorvane

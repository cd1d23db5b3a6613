/*
 * Opens the per-user settings as an INI file, with organization and application both named r4irev.
 */
#include "mainwindow/user_settings.h"

namespace r4 {

QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("r4irev"),
                     QStringLiteral("r4irev"));
}

}  // namespace r4

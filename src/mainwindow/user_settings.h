#pragma once

#include <QSettings>

namespace r4 {

// The user's own settings file (the XDG config folder on Linux): recent files, the copy
// before a write.
QSettings userSettings();

}  // namespace r4

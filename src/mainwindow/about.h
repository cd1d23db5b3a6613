#pragma once

#include <QString>

namespace r4 {

// "О программе": the program's version from the build, the Qt version it runs with, the
// licence and the files it uses ("R4irev.ini" in the current folder; the journal of
// exchanges when there is one).
QString aboutText();

// Where the journal of exchanges lives: R4IREV_JOURNAL, else
// $XDG_DATA_HOME/r4irev/journal.sqlite3 (XDG_DATA_HOME defaulting to ~/.local/share).
QString journalPath();

}  // namespace r4

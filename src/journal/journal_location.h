#pragma once

#include <functional>
#include <string>

namespace r4 {

// Where the journal lives, from the environment:
//   R4IREV_JOURNAL=off           no journal
//   R4IREV_JOURNAL=PATH          that file
//   XDG_DATA_HOME (absolute)     $XDG_DATA_HOME/r4irev/journal.sqlite3
//   otherwise                    $HOME/.local/share/r4irev/journal.sqlite3
// `error` is set when none of these gives a place (no HOME).
struct JournalLocation {
    bool off = false;
    std::string path;
    std::string error;
};

using EnvironmentLookup = std::function<const char*(const char* name)>;

JournalLocation journalLocation(const EnvironmentLookup& environment);
// The same from the process's environment.
JournalLocation journalLocation();

}  // namespace r4

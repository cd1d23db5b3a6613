#pragma once

#include <string>

namespace r4 {

// Why the journal could not do what was asked.
enum class JournalFault {
    None,
    Off,          // R4IREV_JOURNAL=off, or a build without the journal
    CannotOpen,   // no such file (when not creating), no folder, no permission
    Locked,       // another program held it past the busy timeout
    Corrupt,      // not a database, or a damaged one
    DiskFull,     // no room left for the file
    ReadOnly,     // the file or its folder may only be read
    NewerSchema,  // written by a newer program: read only
    NoEntry,      // no entry with that number
    NoImage,      // the entry carries no image
    Failed,       // anything else SQLite or the system reported
};

// The outcome of one call on the journal: no fault, or the fault and the user's words for
// it (Russian, naming the file). Journal calls never raise; they answer with this.
struct JournalStatus {
    JournalFault fault = JournalFault::None;
    std::string message;

    bool ok() const { return fault == JournalFault::None; }
    explicit operator bool() const { return ok(); }
};

}  // namespace r4

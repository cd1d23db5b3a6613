#pragma once

#include <cstdint>
#include <string>

#include "journal/journal_status.h"

namespace r4 {

// The status for `fault` on the journal at `path`, in the user's words; `detail` (SQLite's
// or the system's words) is added where it tells more.
JournalStatus journalFault(JournalFault fault, const std::string& path,
                           const std::string& detail = "");

// The fault an SQLite result code stands for.
JournalFault faultOfSqliteCode(int code);

// For the entry-level faults: "В журнале обмена нет записи 12".
JournalStatus noEntry(std::int64_t id);
JournalStatus noImage(std::int64_t id);

}  // namespace r4

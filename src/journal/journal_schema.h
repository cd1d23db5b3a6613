#pragma once

#include <sqlite3.h>

namespace r4 {

// The schema this program writes, kept in PRAGMA user_version. A database of a lower
// version is brought up to it; one of a higher version is only read.
inline constexpr int kJournalSchemaVersion = 1;

// Brings the database from `version` to kJournalSchemaVersion, one step at a time, inside
// the caller's transaction. Raises SqliteError.
void migrateJournal(sqlite3* db, int version);

// The database's PRAGMA user_version. Raises SqliteError (SQLITE_NOTADB for a file that is
// no database).
int journalSchemaVersion(sqlite3* db);

}  // namespace r4

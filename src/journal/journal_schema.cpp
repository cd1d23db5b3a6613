#include "journal/journal_schema.h"

#include <string>

#include "journal/sqlite.h"

namespace r4 {

namespace {

// Step n takes a database from version n to n + 1. A new version adds a step here; none
// is ever changed once released.
constexpr const char* kSteps[] = {
    // 0 -> 1: entries and the images they carry, each distinct image stored once.
    "CREATE TABLE images ("
    "  sha256 TEXT PRIMARY KEY,"        // of all 32768 bytes, hexadecimal
    "  settings_sha256 TEXT NOT NULL,"  // of the settings: bytes 0x0000-0x2FFD
    "  bytes BLOB NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE INDEX images_by_settings ON images(settings_sha256);"
    "CREATE TABLE entries ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  time_utc INTEGER NOT NULL,"  // seconds since 1970-01-01 00:00:00 UTC
    "  operation TEXT NOT NULL,"    // read-panel, write-chip, backup-panel, ...
    "  port TEXT NOT NULL,"         // as the user named it
    "  device TEXT NOT NULL,"       // what was opened
    "  result TEXT NOT NULL,"       // ok, failed, cancelled, mismatch
    "  message TEXT NOT NULL,"
    "  file TEXT NOT NULL,"
    "  note TEXT NOT NULL,"
    "  image_sha256 TEXT REFERENCES images(sha256)"
    ");"
    "CREATE INDEX entries_by_device ON entries(device, id);"
    "CREATE INDEX entries_by_image ON entries(image_sha256);",
};

static_assert(std::size(kSteps) == kJournalSchemaVersion);

}  // namespace

int journalSchemaVersion(sqlite3* db) {
    SqliteStatement version(db, "PRAGMA user_version");
    return version.step() ? static_cast<int>(version.integer(0)) : 0;
}

void migrateJournal(sqlite3* db, int version) {
    for (int step = version; step < kJournalSchemaVersion; ++step) {
        execSql(db, kSteps[step]);
        execSql(db, ("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
    }
}

}  // namespace r4

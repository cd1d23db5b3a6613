/*
 * Builds the user-facing status for each journal fault, naming the file and appending SQLite's or
 * the system's detail, and maps SQLite result codes to faults. For None it returns an empty,
 * successful status whatever path or detail is passed. NoEntry, NoImage and Failed share one
 * generic text here, while noEntry and noImage give texts that name the entry's number instead of
 * the path.
 */
#include "journal/journal_faults.h"

#include <sqlite3.h>

namespace r4 {

JournalStatus journalFault(JournalFault fault, const std::string& path, const std::string& detail) {
    std::string text;
    switch (fault) {
        case JournalFault::None:
            return {};
        case JournalFault::Off:
            text = "Журнал обмена выключен";
            break;
        case JournalFault::CannotOpen:
            text = "Журнал обмена не открывается: " + path;
            break;
        case JournalFault::Locked:
            text = "Журнал обмена занят другой программой: " + path;
            break;
        case JournalFault::Corrupt:
            text = "Журнал обмена поврежден или не является базой данных: " + path;
            break;
        case JournalFault::DiskFull:
            text = "Нет места на диске для журнала обмена: " + path;
            break;
        case JournalFault::ReadOnly:
            text = "Журнал обмена доступен только для чтения: " + path;
            break;
        case JournalFault::NewerSchema:
            text =
                "Журнал обмена записан более новой версией программы и открыт только для "
                "чтения: " +
                path;
            break;
        case JournalFault::NoEntry:
        case JournalFault::NoImage:
        case JournalFault::Failed:
            text = "Ошибка журнала обмена: " + path;
            break;
    }
    // The detail goes in parentheses after the path only when there is one, so an empty detail
    // adds nothing.
    if (!detail.empty()) text += " (" + detail + ")";
    return {fault, text};
}

JournalFault faultOfSqliteCode(int code) {
    // Masking with 0xFF keeps SQLite's primary code, so an extended code such as
    // SQLITE_READONLY_DBMOVED still maps to ReadOnly.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return JournalFault::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return JournalFault::Corrupt;
        case SQLITE_FULL:
            return JournalFault::DiskFull;
        case SQLITE_READONLY:
            return JournalFault::ReadOnly;
        case SQLITE_CANTOPEN:
        // A permission or authorization refusal is shown to the user as a file that cannot be
        // opened.
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return JournalFault::CannotOpen;
        // Any code not listed, SQLITE_IOERR for one, becomes Failed.
        default:
            return JournalFault::Failed;
    }
}

JournalStatus noEntry(std::int64_t id) {
    return {JournalFault::NoEntry, "В журнале обмена нет записи " + std::to_string(id)};
}

JournalStatus noImage(std::int64_t id) {
    return {JournalFault::NoImage, "В записи " + std::to_string(id) + " журнала обмена нет образа"};
}

}  // namespace r4

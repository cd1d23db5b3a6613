#include "journal/journal.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "image/regions.h"
#include "journal/journal_faults.h"
#include "journal/journal_filter.h"
#include "journal/journal_schema.h"
#include "journal/sha256.h"
#include "journal/sqlite.h"

namespace r4 {

namespace {

constexpr const char* kEntryColumns =
    "e.id, e.time_utc, e.operation, e.port, e.device, e.result, e.message, e.file, e.note, "
    "e.image_sha256";

JournalEntry entryAt(const SqliteStatement& row) {
    JournalEntry e;
    e.id = row.integer(0);
    e.timeUtc = row.integer(1);
    e.operation = row.text(2);
    e.portName = row.text(3);
    e.device = row.text(4);
    e.result = row.text(5);
    e.message = row.text(6);
    e.file = row.text(7);
    e.note = row.text(8);
    e.imageSha256 = row.text(9);
    return e;
}

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The SQL list of the operations on one memory: "'read-panel','write-panel',...".
std::string operationsOf(JournalMemory memory) {
    std::string list;
    for (int i = 0; i <= static_cast<int>(JournalOperation::ComparePanel); ++i) {
        const auto operation = static_cast<JournalOperation>(i);
        if (operationMemory(operation) != memory) continue;
        if (!list.empty()) list += ',';
        list += std::string("'") + operationName(operation) + "'";
    }
    return list;
}

std::string earlierConditions(const EarlierQuery& query) {
    std::string where =
        " e.image_sha256 IS NOT NULL AND e.operation IN (" + operationsOf(query.memory) + ")";
    if (!query.device.empty()) where += " AND e.device = :device";
    if (query.beforeId > 0) where += " AND e.id < :before";
    if (query.succeededOnly) where += " AND e.result = 'ok'";
    return where;
}

void bindEarlier(SqliteStatement& statement, const EarlierQuery& query) {
    if (const int at = statement.parameter(":device"); at > 0) statement.bind(at, query.device);
    if (const int at = statement.parameter(":before"); at > 0) statement.bind(at, query.beforeId);
}

// A path as the path of a "file:" URI: every byte but letters, digits, "/-._~" as %XX.
std::string uriPath(const std::string& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string uri;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += ch;
        } else {
            uri += '%';
            uri += kDigits[c >> 4];
            uri += kDigits[c & 15];
        }
    }
    return uri;
}

}  // namespace

std::string settingsSha256(const Image& image) {
    return sha256Hex(image.data(), region::kArchivePointer);
}

Journal::Journal(const std::string& path, JournalOptions options)
    : path_(path), db_(nullptr, [](sqlite3* db) { return sqlite().close(db); }) {
    clock_ = options.clock ? options.clock : systemSeconds;
    open(options);
}

Journal::~Journal() = default;
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;

void Journal::open(JournalOptions& options) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!options.create && !fs::exists(path_, error)) {
        openStatus_ = journalFault(JournalFault::CannotOpen, path_, "файла нет");
        return;
    }
    const fs::path folder = fs::path(path_).parent_path();
    if (options.create && !folder.empty() && !fs::exists(folder, error) &&
        !fs::create_directories(folder, error) && error) {
        openStatus_ = journalFault(JournalFault::CannotOpen, path_, error.message());
        return;
    }
    const int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    if (!connect(path_, flags, options.busyTimeoutMs)) return;
    int version = 0;
    JournalStatus read = guarded([&] { version = journalSchemaVersion(db_.get()); });
    if (read.fault == JournalFault::ReadOnly || read.fault == JournalFault::CannotOpen) {
        // WAL needs its -shm file beside the journal; in a folder this user may not write,
        // the file is read as it stands.
        if (!connect("file:" + uriPath(path_) + "?immutable=1",
                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, options.busyTimeoutMs))
            return;
        read = guarded([&] { version = journalSchemaVersion(db_.get()); });
        if (read.ok()) read = journalFault(JournalFault::ReadOnly, path_);
    }
    if (read.fault != JournalFault::None && read.fault != JournalFault::ReadOnly) {
        openStatus_ = read;  // SQLITE_NOTADB for garbage
        db_.reset();
        return;
    }
    sqlite3* db = db_.get();
    if (version > kJournalSchemaVersion) {
        openStatus_ = journalFault(JournalFault::NewerSchema, path_);
        return;
    }
    if (!read.ok() || sqlite().db_readonly(db, "main") == 1) {
        openStatus_ = journalFault(JournalFault::ReadOnly, path_);
        return;
    }
    openStatus_ = guarded([&] {
        execSql(db, "PRAGMA journal_mode = WAL");
        // Every commit reaches the disk: the copy before a write must outlive a power cut.
        execSql(db, "PRAGMA synchronous = FULL");
        if (options.maxBytes > 0) {
            SqliteStatement pageSize(db, "PRAGMA page_size");
            const std::int64_t size = pageSize.step() ? pageSize.integer(0) : 4096;
            const std::int64_t pages = std::max<std::int64_t>(1, options.maxBytes / size);
            execSql(db, ("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
        }
        if (version < kJournalSchemaVersion) {
            SqliteTransaction transaction(db);
            // Another program may have brought it up meanwhile.
            migrateJournal(db, journalSchemaVersion(db));
            transaction.commit();
        }
    });
    // A journal that may only be read still lists its entries.
    if (!openStatus_.ok() && openStatus_.fault != JournalFault::ReadOnly) db_.reset();
}

bool Journal::connect(const std::string& target, int flags, int busyTimeoutMs) {
    std::string missing;
    if (sqliteLibrary(missing) == nullptr) {
        openStatus_ = journalFault(JournalFault::CannotOpen, path_, missing);
        return false;
    }
    sqlite3* handle = nullptr;
    const int code = sqlite().open_v2(target.c_str(), &handle, flags, nullptr);
    db_.reset(handle);
    if (code != SQLITE_OK) {
        const std::string words =
            handle != nullptr ? sqlite().errmsg(handle) : sqlite().errstr(code);
        db_.reset();
        openStatus_ = journalFault(JournalFault::CannotOpen, path_, words);
        return false;
    }
    sqlite().extended_result_codes(handle, 1);
    sqlite().busy_timeout(handle, busyTimeoutMs);
    return true;
}

template <class Work>
JournalStatus Journal::guarded(Work work) {
    try {
        work();
        return {};
    } catch (const SqliteError& e) {
        const JournalFault fault = faultOfSqliteCode(e.code());
        return journalFault(fault, path_, fault == JournalFault::Failed ? e.what() : "");
    } catch (const std::exception& e) {
        return journalFault(JournalFault::Failed, path_, e.what());
    }
}

JournalStatus Journal::refusal() const {
    if (openStatus_.ok() && db_ == nullptr) return journalFault(JournalFault::Failed, path_);
    return openStatus_;
}

JournalStatus Journal::append(const JournalRecord& record, std::int64_t* id) {
    if (!writable()) return refusal();
    std::string sha;
    std::string settingsSha;
    if (record.image != nullptr) {
        sha = sha256Hex(record.image->data(), Image::kSize);
        settingsSha = settingsSha256(*record.image);
    }
    const std::int64_t time = clock_();
    sqlite3* db = db_.get();
    return guarded([&] {
        SqliteTransaction transaction(db);
        if (record.image != nullptr) {
            SqliteStatement image(
                db, "INSERT OR IGNORE INTO images (sha256, settings_sha256, bytes) VALUES (?,?,?)");
            image.bind(1, sha);
            image.bind(2, settingsSha);
            image.bindBlob(3, record.image->data(), Image::kSize);
            image.step();
        }
        SqliteStatement insert(db,
                               "INSERT INTO entries (time_utc, operation, port, device, result, "
                               "message, file, note, image_sha256) VALUES (?,?,?,?,?,?,?,?,?)");
        insert.bind(1, time);
        insert.bind(2, std::string(operationName(record.operation)));
        insert.bind(3, record.portName);
        insert.bind(4, record.device);
        insert.bind(5, std::string(resultName(record.result)));
        insert.bind(6, record.message);
        insert.bind(7, record.file);
        insert.bind(8, record.note);
        if (record.image != nullptr)
            insert.bind(9, sha);
        else
            insert.bindNull(9);
        insert.step();
        const std::int64_t added = sqlite().last_insert_rowid(db);
        transaction.commit();
        if (id != nullptr) *id = added;
    });
}

JournalStatus Journal::list(const JournalFilter& filter, std::vector<JournalEntry>& entries) {
    entries.clear();
    if (!readable()) return refusal();
    return guarded([&] {
        const bool sqlLimit = filter.limit > 0 && filter.text.empty();
        const std::string sql = std::string("SELECT ") + kEntryColumns +
                                " FROM entries e ORDER BY e.id DESC" + (sqlLimit ? " LIMIT ?" : "");
        SqliteStatement rows(db_.get(), sql.c_str());
        if (sqlLimit) rows.bind(1, static_cast<std::int64_t>(filter.limit));
        const EntryMatcher matcher(filter.text);
        while (rows.step()) {
            JournalEntry e = entryAt(rows);
            if (!matcher.matches(e)) continue;
            entries.push_back(std::move(e));
            if (filter.limit > 0 && entries.size() == filter.limit) break;
        }
    });
}

JournalStatus Journal::entry(std::int64_t id, JournalEntry& entry) {
    if (!readable()) return refusal();
    bool found = false;
    const JournalStatus status = guarded([&] {
        const std::string sql =
            std::string("SELECT ") + kEntryColumns + " FROM entries e WHERE e.id = ?";
        SqliteStatement row(db_.get(), sql.c_str());
        row.bind(1, id);
        found = row.step();
        if (found) entry = entryAt(row);
    });
    if (!status.ok()) return status;
    return found ? JournalStatus{} : noEntry(id);
}

JournalStatus Journal::loadImage(std::int64_t id, Image& image) {
    if (!readable()) return refusal();
    JournalStatus answer;
    const JournalStatus status = guarded([&] {
        SqliteStatement row(db_.get(),
                            "SELECT e.image_sha256, i.bytes FROM entries e LEFT JOIN images i "
                            "ON i.sha256 = e.image_sha256 WHERE e.id = ?");
        row.bind(1, id);
        if (!row.step()) {
            answer = noEntry(id);
            return;
        }
        if (row.isNull(0)) {
            answer = noImage(id);
            return;
        }
        // A missing, short or altered image is damage, not an empty entry.
        if (row.isNull(1) || row.size(1) != Image::kSize ||
            sha256Hex(row.blob(1), Image::kSize) != row.text(0)) {
            answer = journalFault(JournalFault::Corrupt, path_,
                                  "образ записи " + std::to_string(id) + " поврежден");
            return;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(row.blob(1));
        std::copy(bytes, bytes + Image::kSize, image.data());
    });
    return status.ok() ? answer : status;
}

JournalStatus Journal::setNote(std::int64_t id, const std::string& note) {
    if (!writable()) return refusal();
    bool changed = false;
    const JournalStatus status = guarded([&] {
        SqliteTransaction transaction(db_.get());
        SqliteStatement update(db_.get(), "UPDATE entries SET note = ? WHERE id = ?");
        update.bind(1, note);
        update.bind(2, id);
        update.step();
        changed = sqlite().changes(db_.get()) > 0;
        transaction.commit();
    });
    if (!status.ok()) return status;
    return changed ? JournalStatus{} : noEntry(id);
}

JournalStatus Journal::nearestEarlier(const EarlierQuery& query,
                                      std::optional<JournalEntry>& found) {
    found.reset();
    if (!readable()) return refusal();
    return guarded([&] {
        const std::string sql = std::string("SELECT ") + kEntryColumns + " FROM entries e WHERE" +
                                earlierConditions(query) + " ORDER BY e.id DESC LIMIT 1";
        SqliteStatement row(db_.get(), sql.c_str());
        bindEarlier(row, query);
        if (row.step()) found = entryAt(row);
    });
}

JournalStatus Journal::equalEarlier(const Image& image, const EarlierQuery& query,
                                    std::optional<JournalEntry>& found) {
    found.reset();
    if (!readable()) return refusal();
    const std::string settings = settingsSha256(image);
    return guarded([&] {
        const std::string sql =
            std::string("SELECT ") + kEntryColumns +
            " FROM images i JOIN entries e ON e.image_sha256 = i.sha256"
            " WHERE i.settings_sha256 = :settings AND" +
            earlierConditions(query) +
            " ORDER BY e.operation IN ('write-panel', 'write-chip') DESC, e.id DESC LIMIT 1";
        SqliteStatement row(db_.get(), sql.c_str());
        row.bind(row.parameter(":settings"), settings);
        bindEarlier(row, query);
        if (row.step()) found = entryAt(row);
    });
}

}  // namespace r4

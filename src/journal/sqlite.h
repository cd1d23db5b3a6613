#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace r4 {

// The SQLite functions the journal calls, taken from libsqlite3 when the journal is first
// opened rather than linked: loading the library at every start would lengthen the window's
// start by a few per cent, though most runs never open the journal.
// clang-format off
#define R4IREV_SQLITE_FUNCTIONS(X) \
    X(bind_blob) \
    X(bind_int64) \
    X(bind_null) \
    X(bind_parameter_index) \
    X(bind_text) \
    X(busy_timeout) \
    X(changes) \
    X(close) \
    X(column_blob) \
    X(column_bytes) \
    X(column_int64) \
    X(column_text) \
    X(column_type) \
    X(db_readonly) \
    X(errmsg) \
    X(errstr) \
    X(exec) \
    X(extended_errcode) \
    X(extended_result_codes) \
    X(finalize) \
    X(last_insert_rowid) \
    X(open_v2) \
    X(prepare_v2) \
    X(step)
// clang-format on

struct SqliteLibrary {
#define R4IREV_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name = nullptr;
    R4IREV_SQLITE_FUNCTIONS(R4IREV_SQLITE_MEMBER)
#undef R4IREV_SQLITE_MEMBER
};

// Loads `file` (a shared library's name) and takes its functions; nullptr, with the reason in
// `error`, when it cannot be loaded or lacks one of them. The library stays loaded.
std::unique_ptr<SqliteLibrary> loadSqliteLibrary(const char* file, std::string& error);

// libsqlite3, loaded on the first call; nullptr, with the reason in `error`, when it cannot be.
const SqliteLibrary* sqliteLibrary(std::string& error);

// libsqlite3 once sqliteLibrary() has loaded it (every handle comes from there).
const SqliteLibrary& sqlite();

// A failed SQLite call: its extended result code and SQLite's words for it.
class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }            // extended result code
    int primary() const { return code_ & 0xFF; }  // SQLITE_BUSY, SQLITE_FULL, ...

  private:
    int code_;
};

// Raises SqliteError for `code` unless it is SQLITE_OK.
void checkSqlite(sqlite3* db, int code);

// Runs SQL statements that return no rows.
void execSql(sqlite3* db, const char* sql);

// One prepared statement, finalized when it goes. Parameters count from 1, columns from 0.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, std::int64_t value);
    void bind(int index, const std::string& text);
    void bindBlob(int index, const void* data, std::size_t size);
    void bindNull(int index);
    // The index of a named parameter (":device"), 0 when the statement has none by that name.
    int parameter(const char* name) const;

    // The next row: true while there is one.
    bool step();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    const void* blob(int column) const;
    std::size_t size(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// A transaction that rolls back unless committed: BEGIN IMMEDIATE takes the write lock at once,
// so a second writer waits on the busy timeout instead of failing half way.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(sqlite3* db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

  private:
    sqlite3* db_;
    bool open_ = true;
};

}  // namespace r4

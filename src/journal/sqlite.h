#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace r4 {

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

#include "journal/sqlite.h"

namespace r4 {

void checkSqlite(sqlite3* db, int code) {
    if (code == SQLITE_OK) return;
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    const char* words = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // A call's own code is the truth; the handle's may belong to an earlier call.
    throw SqliteError((extended & 0xFF) == (code & 0xFF) ? extended : code, words);
}

void execSql(sqlite3* db, const char* sql) {
    checkSqlite(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    checkSqlite(db_, sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(int index, std::int64_t value) {
    checkSqlite(db_, sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::bind(int index, const std::string& text) {
    checkSqlite(db_, sqlite3_bind_text(statement_, index, text.data(),
                                       static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlob(int index, const void* data, std::size_t size) {
    checkSqlite(db_,
                sqlite3_bind_blob(statement_, index, data, static_cast<int>(size), SQLITE_STATIC));
}

void SqliteStatement::bindNull(int index) {
    checkSqlite(db_, sqlite3_bind_null(statement_, index));
}

int SqliteStatement::parameter(const char* name) const {
    return sqlite3_bind_parameter_index(statement_, name);
}

bool SqliteStatement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    checkSqlite(db_, code);
    return false;
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes != nullptr
               ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

const void* SqliteStatement::blob(int column) const {
    return sqlite3_column_blob(statement_, column);
}

std::size_t SqliteStatement::size(int column) const {
    return static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(sqlite3* db) : db_(db) { execSql(db_, "BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    execSql(db_, "COMMIT");
    open_ = false;
}

}  // namespace r4

/*
 * Binds SQLite at run time through dlopen and wraps it for the journal. loadSqliteLibrary fills an
 * SqliteLibrary with one pointer per listed function, and loaded() does this once for
 * libsqlite3.so.0, keeping the result or its error for the process's life. sqliteLibrary() must
 * have succeeded before sqlite() is used, since sqlite() dereferences the library unchecked. The
 * wrappers turn non-OK codes into SqliteError through checkSqlite.
 */
#include "journal/sqlite.h"

#include <dlfcn.h>

namespace r4 {

std::unique_ptr<SqliteLibrary> loadSqliteLibrary(const char* file, std::string& error) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = dlerror();
        return nullptr;
    }
    auto library = std::make_unique<SqliteLibrary>();
    bool complete = true;
    // Only the first missing symbol is recorded in `error`, but every remaining member is still
    // looked up.
    const auto take = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (function == nullptr && complete) {
            complete = false;
            error = std::string(file) + ": нет функции " + name;
        }
    };
// Expands to one take() per entry of R4IREV_SQLITE_FUNCTIONS, looking up "sqlite3_" followed by
// the member's name.
#define R4IREV_SQLITE_TAKE(name) take(library->name, "sqlite3_" #name);
    R4IREV_SQLITE_FUNCTIONS(R4IREV_SQLITE_TAKE)
#undef R4IREV_SQLITE_TAKE
    if (!complete) {
        // A partly filled table is never returned: the handle is closed and the caller gets
        // nullptr.
        dlclose(handle);
        return nullptr;
    }
    return library;
}

namespace {

struct Loaded {
    std::unique_ptr<SqliteLibrary> library;
    std::string error;
};

const Loaded& loaded() {
    // A function-local static is initialised once, thread-safely, on the first call, so a failed
    // load is not retried and its error is repeated to every later caller.
    static const Loaded once = [] {
        Loaded l;
        l.library = loadSqliteLibrary("libsqlite3.so.0", l.error);
        return l;
    }();
    return once;
}

}  // namespace

const SqliteLibrary* sqliteLibrary(std::string& error) {
    if (loaded().library == nullptr) error = loaded().error;
    return loaded().library.get();
}

const SqliteLibrary& sqlite() { return *loaded().library; }

void checkSqlite(sqlite3* db, int code) {
    if (code == SQLITE_OK) return;
    const int extended = db != nullptr ? sqlite().extended_errcode(db) : code;
    const char* words = db != nullptr ? sqlite().errmsg(db) : sqlite().errstr(code);
    // A call's own code is the truth; the handle's may belong to an earlier call.
    throw SqliteError((extended & 0xFF) == (code & 0xFF) ? extended : code, words);
}

void execSql(sqlite3* db, const char* sql) {
    checkSqlite(db, sqlite().exec(db, sql, nullptr, nullptr, nullptr));
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    checkSqlite(db_, sqlite().prepare_v2(db_, sql, -1, &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite().finalize(statement_); }

void SqliteStatement::bind(int index, std::int64_t value) {
    checkSqlite(db_, sqlite().bind_int64(statement_, index, value));
}

void SqliteStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so `text` may go away once the call returns.
    checkSqlite(db_, sqlite().bind_text(statement_, index, text.data(),
                                        static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlob(int index, const void* data, std::size_t size) {
    // SQLITE_STATIC keeps only the pointer, so the bytes must stay valid until the statement is
    // stepped, rebound or finalized.
    checkSqlite(db_,
                sqlite().bind_blob(statement_, index, data, static_cast<int>(size), SQLITE_STATIC));
}

void SqliteStatement::bindNull(int index) {
    checkSqlite(db_, sqlite().bind_null(statement_, index));
}

int SqliteStatement::parameter(const char* name) const {
    return sqlite().bind_parameter_index(statement_, name);
}

bool SqliteStatement::step() {
    const int code = sqlite().step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    checkSqlite(db_, code);
    return false;
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite().column_int64(statement_, column);
}

std::string SqliteStatement::text(int column) const {
    const auto* bytes = sqlite().column_text(statement_, column);
    const int size = sqlite().column_bytes(statement_, column);
    // A NULL column gives an empty string. column_text is called before column_bytes, the order in
    // which the byte count describes that text.
    return bytes != nullptr
               ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

const void* SqliteStatement::blob(int column) const {
    return sqlite().column_blob(statement_, column);
}

std::size_t SqliteStatement::size(int column) const {
    return static_cast<std::size_t>(sqlite().column_bytes(statement_, column));
}

bool SqliteStatement::isNull(int column) const {
    return sqlite().column_type(statement_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(sqlite3* db) : db_(db) { execSql(db_, "BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
    // The rollback's result is ignored so the destructor cannot throw. open_ stays true when
    // COMMIT threw, so a failed commit is rolled back here.
    if (open_) sqlite().exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    execSql(db_, "COMMIT");
    open_ = false;
}

}  // namespace r4

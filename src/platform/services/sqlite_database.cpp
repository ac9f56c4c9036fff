/*
 * Wraps one SQLite connection and the statements prepared on it, turning result codes into bool
 * returns and stored messages. The database prepares a statement; the caller binds values, steps
 * through rows, reads columns and resets it before running it again. A statement that failed to
 * prepare ignores its binds and reports failure at step(), so a chain of binds needs no check in
 * between. Prepare and exec failures are recorded on the database, step failures on the statement.
 */
#include "platform/services/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

namespace platform {

SqliteStatement::~SqliteStatement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

// Leaves the source with a null handle, so exactly one object finalizes it.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      failed_(other.failed_),
      lastCode_(other.lastCode_),
      error_(std::move(other.error_)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        failed_ = other.failed_;
        lastCode_ = other.lastCode_;
        error_ = std::move(other.error_);
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}
SqliteStatement& SqliteStatement::bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
}
SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may point to a
    // temporary. A default-constructed view has a null pointer, which binds NULL and not an empty
    // string.
    if (stmt_)
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    return *this;
}
SqliteStatement& SqliteStatement::bindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}

bool SqliteStatement::step() {
    // No code or message is set here; the reason lies in the database's error().
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    failed_ = rc != SQLITE_DONE;
    if (failed_) {
        // The low byte is the primary code: 2067 (a unique constraint) gives 19,
        // SQLITE_CONSTRAINT.
        lastCode_ = rc & 0xff;
        error_ = sqlite3_errmsg(sqlite3_db_handle(stmt_));
    }
    return false;
}

bool SqliteStatement::run() {
    while (step()) {
    }
    // Read before reset(), which clears failed_ on a live statement.
    const bool ok = !failed_;
    reset();
    return ok;
}

void SqliteStatement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the old bindings; clearing them makes a parameter that is not bound
    // again NULL.
    sqlite3_clear_bindings(stmt_);
    failed_ = false;
}

std::int64_t SqliteStatement::integer(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}
double SqliteStatement::real(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0;
}
std::string SqliteStatement::text(int column) const {
    if (!stmt_) return {};
    const auto* p = sqlite3_column_text(stmt_, column);
    if (!p) return {};
    // The size is asked for after the text, because fetching the text may convert the value and
    // change its length.
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}
bool SqliteStatement::isNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteDatabase::~SqliteDatabase() {
    close();
}

bool SqliteDatabase::open(const std::filesystem::path& file, bool create) {
    close();
    // NOMUTEX leaves out the connection's own lock, so two threads must not use it or its
    // statements at the same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        errorCode_ = rc & 0xff;
        // A failed open can still hand back a handle, which must be closed, but only after its
        // message is copied.
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Another connection of this game (the progress screen reading while the writer writes)
    // waits a little instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 0);
    return true;
}

void SqliteDatabase::close() {
    // The v2 close waits for statements still alive: the connection is freed when the last is
    // finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteDatabase::exec(const char* sql) {
    if (!db_) return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error_ = message ? message : sqlite3_errstr(rc);
        errorCode_ = rc & 0xff;
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
    if (!db_) return {};
    sqlite3_stmt* stmt = nullptr;
    // Compiles only the first statement in sql. Blank text succeeds with a null handle, giving an
    // invalid statement and no recorded error.
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        noteFailure(rc);
        return {};
    }
    return SqliteStatement(stmt);
}

void SqliteDatabase::releaseMemory() {
    if (db_) sqlite3_db_release_memory(db_);
}

std::int64_t SqliteDatabase::lastInsertId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

// Takes the connection's present message, so call it before another SQLite call replaces that
// message.
void SqliteDatabase::noteFailure(int code) {
    errorCode_ = code & 0xff;
    error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
}

}  // namespace platform

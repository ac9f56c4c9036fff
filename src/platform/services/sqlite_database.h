// A thin owner of one SQLite connection and its prepared statements, so callers never build
// SQL from values: every value goes in through a bind. Errors are values (false, with the
// connection's message in error()), never exceptions, and a failed step leaves the connection
// usable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStatement {
  public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    // Parameters count from 1, as in SQL's ?1, ?2.
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bindNull(int index);
    SqliteStatement& bind(int index, std::optional<int> value) {
        return value ? bind(index, static_cast<std::int64_t>(*value)) : bindNull(index);
    }
    // True while there is a row to read; false at the end or on an error (see failed()).
    bool step();
    // Runs a statement that returns no rows; true when it finished without an error.
    bool run();
    // Ready to run again with new binds.
    void reset();
    bool failed() const { return failed_; }
    // The primary result code and message of the last failed step (kept over a reset).
    int errorCode() const { return lastCode_; }
    const std::string& error() const { return error_; }

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
    int lastCode_ = 0;
    std::string error_;
};

class SqliteDatabase {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (creating when `create`) the file; false with error() set when it cannot.
    bool open(const std::filesystem::path& file, bool create = true);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // For fixed SQL written in the code only (schema, pragmas): never with outside values.
    bool exec(const char* sql);
    SqliteStatement prepare(std::string_view sql);
    std::int64_t lastInsertId() const;
    // Hands back the page cache's unused pages (a whole-file check fills it; the pages are
    // read again from the file, or the system's cache of it, when next needed).
    void releaseMemory();

    const std::string& error() const { return error_; }
    // The primary result code of the last failure (SQLITE_FULL, SQLITE_CORRUPT, ...).
    int errorCode() const { return errorCode_; }
    void noteFailure(int code);

  private:
    sqlite3* db_ = nullptr;
    std::string error_;
    int errorCode_ = 0;
};

}  // namespace platform

// The grown-ups' progress record on disk: one SQLite file, progress.sqlite in the data folder,
// in WAL mode, with a schema version (PRAGMA user_version) and migrations from every earlier
// version. Every value goes in through a prepared statement. One question is one transaction,
// so a kill at any moment loses at most the question being written. A file that is not a
// database, or fails SQLite's check, is set aside as progress.sqlite.damaged-<n>.
//
// One object is one connection, used by one thread: the writer owns one, a reader (the
// Progress screen, the export) opens its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/question_record.h"
#include "platform/services/sqlite_database.h"

namespace progress {

// A question's identity for practice and the grids: the activity and its two numbers.
using QuestionKey = std::tuple<int, int, int>;

struct StoredQuestion {
    std::int64_t id = 0;
    app::FinishedQuestion question;
};

// What the Progress screen shows.
struct ProgressSummary {
    std::int64_t today = 0;                        // local day number (days since 1970-01-01)
    std::map<std::int64_t, double> playedSeconds;  // by local day, the last 30 days
    struct Activity {
        int answered = 0;
        int firstRight = 0;
    };
    std::map<int, Activity> byActivity;  // the last 30 days
    // By activity, then its numbers (a, b; b is 0 where an activity has one number): how
    // many were asked and how many right at the first try, the last 30 days.
    std::map<int, std::map<std::pair<int, int>, Activity>> grid;
};

class ProgressStore {
  public:
    static constexpr int kVersion = 2;
    static constexpr const char* kFileName = "progress.sqlite";

    enum class Opened { Ok, Fresh, SetAside, Failed };

    // Opens the file, setting a damaged one aside and starting anew, and brings the schema to
    // `version` (the newest unless a test asks for an older one). Failed: see problem().
    Opened open(const std::filesystem::path& file, int version = kVersion);
    // Opens an existing file to read, never creating or migrating it; false when absent.
    bool openToRead(const std::filesystem::path& file);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    int version();

    // The file may not grow past this (SQLite reports it as full).
    void limitSize(std::int64_t bytes);

    std::optional<std::int64_t> startRun(const platform::CalendarTime& at);
    bool endRun(std::int64_t run, const platform::CalendarTime& at);
    bool addQuestion(std::int64_t run, const app::FinishedQuestion& q);
    bool addPlayed(std::int64_t localDay, double seconds);
    double played(std::int64_t localDay);
    // Removes questions and runs older than keepDays days before `now`.
    bool prune(int keepDays, const platform::CalendarTime& now);

    // Reading.
    ProgressSummary summary(const platform::CalendarTime& now);
    // Every question, oldest first; the callback returns false to stop.
    bool eachQuestion(const std::function<bool(const StoredQuestion&)>& visit);
    // Questions missed at the first try since `sinceMs`, with when they were last missed.
    std::map<QuestionKey, std::int64_t> missedSince(std::int64_t sinceMs);

    // The database and its journal files, removed; true when none is left.
    static bool forget(const std::filesystem::path& file);

    const std::string& problem() const { return problem_; }
    // What a grown-up reading the log should know though nothing failed (a file set aside);
    // empty when nothing. Taking it clears it.
    std::string takeNotice() { return std::exchange(notice_, {}); }
    // Whether the last failure was the disk (or the size limit) being full.
    bool full() const { return code_ == 13; }  // SQLITE_FULL

  private:
    bool migrate(int from, int to);
    bool fail(const std::string& what);
    bool fail(const std::string& what, const platform::SqliteStatement& s);
    bool checkIntact();

    platform::SqliteDatabase db_;
    platform::SqliteStatement insertQuestion_, addPlayed_, endRun_;
    std::string problem_;
    std::string notice_;
    int code_ = 0;
};

}  // namespace progress

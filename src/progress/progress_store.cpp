/*
 * Keeps runs, questions and seconds played per day in one SQLite file, over a single connection.
 * open checks the file, replaces a damaged one, migrates the schema and prepares the three
 * statements that endRun, addQuestion and addPlayed reuse, so it has to succeed before any of
 * those is called. openToRead skips all that and serves the queries alone. Most failures pass
 * through fail, which leaves the reason in problem_ and code_ for the caller to collect; played,
 * summary and missedSince report none and return what they could read.
 */
#include "progress/progress_store.h"

#include <nlohmann/json.hpp>

#include <system_error>

#include "platform/services/damaged_file.h"

namespace progress {
namespace fs = std::filesystem;
using platform::CalendarTime;

namespace {

// Each entry takes the schema from the version before it to its own number. Version 1 kept
// runs and questions; version 2 added the time zone of each moment (for the times of the
// export), the question's own numbers (for the grids and practice), its right answer, the
// minutes played per day, and an index by time.
const char* const kMigrations[] = {
    // to 1
    "CREATE TABLE runs(id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL, ended_ms INTEGER);"
    "CREATE TABLE questions(id INTEGER PRIMARY KEY, run_id INTEGER, at_ms INTEGER NOT NULL,"
    " activity INTEGER NOT NULL, asked TEXT NOT NULL, answers TEXT NOT NULL,"
    " first_right INTEGER NOT NULL, seconds REAL NOT NULL);",
    // to 2
    "ALTER TABLE runs ADD COLUMN utc_offset INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE questions ADD COLUMN utc_offset INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE questions ADD COLUMN a INTEGER;"
    "ALTER TABLE questions ADD COLUMN b INTEGER;"
    "ALTER TABLE questions ADD COLUMN answer TEXT NOT NULL DEFAULT '';"
    "CREATE INDEX questions_at ON questions(at_ms);"
    "CREATE TABLE played(day INTEGER PRIMARY KEY, seconds REAL NOT NULL);",
};
// Entry v leads from version v to v + 1, so the count of entries is the newest version. Adding a
// step without raising kVersion, or the reverse, does not compile.
static_assert(std::size(kMigrations) == ProgressStore::kVersion);

constexpr std::int64_t kDayMs = 86400000;

// JSON keeps the choices apart even when one contains a space, comma or quote: 7 and 9 are stored
// as ["7","9"].
std::string choicesText(const std::vector<std::string>& choices) {
    return nlohmann::json(choices).dump();
}

// Parsing without exceptions makes bad text a value that is not an array, so a spoilt row gives an
// empty list and does not stop the reading of the others.
std::vector<std::string> choicesFrom(const std::string& text) {
    std::vector<std::string> out;
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) return out;
    for (auto& v : doc)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace

// Returns false in every case, so callers can write `return fail(...)` or `done || fail(...)`.
// Call it before anything else uses the connection: a close or ROLLBACK in between could replace
// the error it reads.
bool ProgressStore::fail(const std::string& what) {
    problem_ = what + ": " + db_.error();
    code_ = db_.errorCode();
    return false;
}

bool ProgressStore::fail(const std::string& what, const platform::SqliteStatement& s) {
    if (s.errorCode() == 0) return fail(what);  // never prepared: the connection knows why
    problem_ = what + ": " + s.error();
    code_ = s.errorCode();
    return false;
}

// SQLite does not read a file's contents on opening it, so a file that is no database shows itself
// only when this first statement is prepared or stepped. A sound file gives the single row "ok";
// otherwise the first row describes the damage, and only that one is kept.
bool ProgressStore::checkIntact() {
    auto check = db_.prepare("PRAGMA quick_check");
    if (!check.valid()) return fail("not a database");
    if (!check.step()) return fail("not a database");
    if (check.text(0) != "ok") {
        problem_ = "damaged: " + check.text(0);
        return false;
    }
    return true;
}

ProgressStore::Opened ProgressStore::open(const fs::path& file, int version) {
    problem_.clear();
    code_ = 0;
    std::error_code ec;
    const auto type = fs::symlink_status(file, ec).type();
    bool setAside = false;
    // A directory, link, FIFO or device in its place, or a file that is no database or fails
    // the check, is kept for a look later and the record starts anew. A file that cannot be
    // opened at all (no permission, a folder that is not one) is left alone.
    bool usable = false;
    if (type == fs::file_type::not_found || type == fs::file_type::regular) {
        if (!db_.open(file)) {
            fail("cannot open");
            return Opened::Failed;
        }
        usable = checkIntact();
        // The check read every page into the cache, which the record's small writes never need.
        db_.releaseMemory();
    } else {
        problem_ = "not a regular file";
    }
    if (!usable) {
        // The connection has to let go of the file before it is moved away, and the new one is
        // opened under the old name afterwards.
        db_.close();
        const auto aside = platform::DamagedFile::setAside(file);
        if (!aside) {
            problem_ = "damaged (" + problem_ + ") and could not be set aside";
            return Opened::Failed;
        }
        notice_ = file.filename().string() + " is damaged (" + problem_ + "); kept as " +
                  aside->filename().string() + ", starting empty";
        // SQLite finds these files by the database's name. Left behind, they would be taken for
        // the journals of the new, empty file.
        for (const char* journal : {"-wal", "-shm", "-journal"}) {
            fs::path j = file;
            j += journal;
            fs::remove(j, ec);
        }
        setAside = true;
        if (!db_.open(file)) {
            fail("cannot create");
            return Opened::Failed;
        }
    }

    // WAL: a writer never blocks the screen that reads, and a kill never leaves half a
    // transaction. NORMAL: a kill loses nothing committed (only a power cut may lose the last).
    if (!db_.exec("PRAGMA journal_mode=WAL") || !db_.exec("PRAGMA synchronous=NORMAL")) {
        fail("cannot set the journal");
        db_.close();
        return Opened::Failed;
    }
    const int from = this->version();
    // A newer schema is refused and not set aside: the file is whole, but the statements here may
    // not fit its tables.
    if (from > kVersion) {
        problem_ = "written by a newer version (" + std::to_string(from) + ")";
        db_.close();
        return Opened::Failed;
    }
    if (from < version && !migrate(from, version)) {
        db_.close();
        return Opened::Failed;
    }
    // Prepared only after the migration, because the statements name columns and a table that
    // version 2 adds; on an older file they would not compile.
    insertQuestion_ = db_.prepare(
        "INSERT INTO questions(run_id, at_ms, utc_offset, activity, asked, answer, answers,"
        " first_right, seconds, a, b) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // The day is the primary key, so a second call for it adds to its row: 30 and then 12.5
    // seconds leave 42.5.
    addPlayed_ = db_.prepare(
        "INSERT INTO played(day, seconds) VALUES(?1, ?2)"
        " ON CONFLICT(day) DO UPDATE SET seconds = seconds + excluded.seconds");
    endRun_ = db_.prepare("UPDATE runs SET ended_ms = ?2 WHERE id = ?1");
    // Tested first because the replacement file also starts at version 0 and would otherwise be
    // reported as Fresh, hiding that a record was lost.
    if (setAside) return Opened::SetAside;
    return from == 0 ? Opened::Fresh : Opened::Ok;
}

// Nothing is migrated here, so only a file at exactly kVersion is accepted; an older one has to go
// through open first. The write statements stay unprepared, and a refusal leaves problem_ unset,
// so callers word their own message.
bool ProgressStore::openToRead(const fs::path& file) {
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular) return false;
    if (!db_.open(file, false)) return false;
    if (version() != kVersion) {
        db_.close();
        return false;
    }
    return true;
}

// A new database has user_version 0, and a failed read gives 0 too. In the second case the
// migration stops at CREATE TABLE if the tables exist, and is rolled back.
int ProgressStore::version() {
    auto v = db_.prepare("PRAGMA user_version");
    return v.step() ? static_cast<int>(v.integer(0)) : 0;
}

// Runs the steps one at a time: from 0 to 2 uses both entries, from 1 to 2 only kMigrations[1].
bool ProgressStore::migrate(int from, int to) {
    for (int v = from; v < to; ++v) {
        // Each step and its version number in one transaction: a kill leaves either.
        const std::string setVersion = "PRAGMA user_version=" + std::to_string(v + 1);
        if (!db_.exec("BEGIN IMMEDIATE")) return fail("cannot migrate");
        if (!db_.exec(kMigrations[v]) || !db_.exec(setVersion.c_str())) {
            // The reason is noted before the ROLLBACK, which would otherwise overwrite the
            // connection's error.
            fail("cannot migrate to version " + std::to_string(v + 1));
            db_.exec("ROLLBACK");
            return false;
        }
        // Steps already committed stay when a later one fails, and the next open carries on from
        // there. If COMMIT itself fails, open closes the connection, which undoes what is still
        // pending.
        if (!db_.exec("COMMIT")) return fail("cannot migrate");
    }
    return true;
}

// Caps the file in whole pages: 64 MiB at 4096 bytes a page is 16384 pages. Once the cap is
// reached, writes that need a new page fail as if the disk were full. SQLite keeps the cap per
// connection, not in the file, so it has to be set again after each open. The inner max rules out
// a division by zero, the outer one a cap of no pages.
void ProgressStore::limitSize(std::int64_t bytes) {
    auto pageSize = db_.prepare("PRAGMA page_size");
    const std::int64_t page = pageSize.step() ? pageSize.integer(0) : 4096;
    const std::string sql =
        "PRAGMA max_page_count=" +
        std::to_string(std::max<std::int64_t>(1, bytes / std::max<std::int64_t>(page, 512)));
    auto limit = db_.prepare(sql);
    limit.step();
}

// The end time stays null until endRun fills it in, so a run that was killed can be told by its
// missing end. The id returned is what endRun and addQuestion expect.
std::optional<std::int64_t> ProgressStore::startRun(const CalendarTime& at) {
    auto insert = db_.prepare("INSERT INTO runs(started_ms, utc_offset) VALUES(?1, ?2)");
    insert.bind(1, at.unixMs).bind(2, static_cast<std::int64_t>(at.utcOffset));
    if (!insert.run()) {
        fail("cannot record the start", insert);
        return std::nullopt;
    }
    return db_.lastInsertId();
}

bool ProgressStore::endRun(std::int64_t run, const CalendarTime& at) {
    endRun_.bind(1, run).bind(2, at.unixMs);
    return endRun_.run() || fail("cannot record the end", endRun_);
}

// The positions follow the column list of the INSERT prepared in open; change both together.
// first_right is stored as 1 or 0 so that summary can count right answers with SUM.
bool ProgressStore::addQuestion(std::int64_t run, const app::FinishedQuestion& q) {
    auto& s = insertQuestion_;
    s.bind(1, run)
        .bind(2, q.at.unixMs)
        .bind(3, static_cast<std::int64_t>(q.at.utcOffset))
        .bind(4, static_cast<std::int64_t>(q.question.activity))
        .bind(5, q.question.asked)
        .bind(6, q.question.answer)
        .bind(7, choicesText(q.choices))
        .bind(8, static_cast<std::int64_t>(q.firstRight ? 1 : 0))
        .bind(9, q.seconds)
        .bind(10, q.question.a)
        .bind(11, q.question.b);
    return s.run() || fail("cannot record a question", s);
}

// Adds to the day's total, so pass only the seconds not handed over before; passing a running
// total would count time twice.
bool ProgressStore::addPlayed(std::int64_t localDay, double seconds) {
    addPlayed_.bind(1, localDay).bind(2, seconds);
    return addPlayed_.run() || fail("cannot record the time played", addPlayed_);
}

double ProgressStore::played(std::int64_t localDay) {
    auto q = db_.prepare("SELECT seconds FROM played WHERE day = ?1");
    q.bind(1, localDay);
    return q.step() ? q.real(0) : 0;
}

// Questions and runs go by moment, played time by local day: with keepDays 365 on day 20000,
// played rows below day 19635 are deleted. Questions go first so that an old run whose last
// question has just gone is removed in the same pass, while an old run that still has questions is
// kept.
bool ProgressStore::prune(int keepDays, const CalendarTime& now) {
    const std::int64_t before = now.unixMs - static_cast<std::int64_t>(keepDays) * kDayMs;
    auto questions = db_.prepare("DELETE FROM questions WHERE at_ms < ?1");
    // Without the IS NOT NULL test a single question with no run would make NOT IN yield null for
    // every run not in the list, and no run would ever be deleted.
    auto runs = db_.prepare(
        "DELETE FROM runs WHERE started_ms < ?1 AND id NOT IN (SELECT run_id FROM questions"
        " WHERE run_id IS NOT NULL)");
    auto played = db_.prepare("DELETE FROM played WHERE day < ?1");
    questions.bind(1, before);
    runs.bind(1, before);
    played.bind(1, now.localDay() - keepDays);
    if (!db_.exec("BEGIN IMMEDIATE")) return fail("cannot prune");
    if (!questions.run() || !runs.run() || !played.run()) {
        // Picks the first statement that carries an error. If none does, played is passed with
        // code 0 and fail asks the connection instead.
        fail("cannot prune", questions.errorCode() ? questions : runs.errorCode() ? runs : played);
        db_.exec("ROLLBACK");
        return false;
    }
    return db_.exec("COMMIT") || fail("cannot prune");
}

ProgressSummary ProgressStore::summary(const CalendarTime& now) {
    ProgressSummary out;
    out.today = now.localDay();
    // Thirty days counting today: on day 20000 the first is 19971.
    const std::int64_t firstDay = out.today - 29;
    auto played = db_.prepare("SELECT day, seconds FROM played WHERE day >= ?1");
    played.bind(1, firstDay);
    while (played.step()) out.playedSeconds[played.integer(0)] = played.real(1);

    // The local day of each question is its own (its offset), so a trip across time zones
    // still puts a question on the day the child saw.
    auto counts = db_.prepare(
        "SELECT activity, a, b, COUNT(*), SUM(first_right) FROM questions"
        " WHERE (at_ms + utc_offset * 1000) >= ?1 GROUP BY activity, a, b");
    // Both sides are in local milliseconds. At an offset of 3600 seconds, a question at 23:30 UTC
    // counts as 00:30 on the next day.
    counts.bind(1, firstDay * kDayMs);
    while (counts.step()) {
        const int activity = static_cast<int>(counts.integer(0));
        const int n = static_cast<int>(counts.integer(3));
        const int right = static_cast<int>(counts.integer(4));
        auto& total = out.byActivity[activity];
        total.answered += n;
        total.firstRight += right;
        // Questions without a first number count towards the activity's total but have no cell in
        // the grid.
        if (counts.isNull(1)) continue;
        auto& cell =
            out.grid[activity][{static_cast<int>(counts.integer(1)),
                                counts.isNull(2) ? 0 : static_cast<int>(counts.integer(2))}];
        // Adding matters here: SQL groups a null b apart from b = 0, yet both land in the same
        // cell.
        cell.answered += n;
        cell.firstRight += right;
    }
    return out;
}

// False means only that reading failed; a visitor that stops early still gets true. Sorting by id
// after the time keeps questions of the same millisecond in a fixed order.
bool ProgressStore::eachQuestion(const std::function<bool(const StoredQuestion&)>& visit) {
    auto all = db_.prepare(
        "SELECT id, at_ms, utc_offset, activity, asked, answer, answers, first_right, seconds,"
        " a, b FROM questions ORDER BY at_ms, id");
    if (!all.valid()) return fail("cannot read");
    while (all.step()) {
        StoredQuestion s;
        s.id = all.integer(0);
        auto& q = s.question;
        q.at.unixMs = all.integer(1);
        q.at.utcOffset = static_cast<int>(all.integer(2));
        q.question.activity = static_cast<int>(all.integer(3));
        q.question.asked = all.text(4);
        q.question.answer = all.text(5);
        q.choices = choicesFrom(all.text(6));
        q.firstRight = all.integer(7) != 0;
        q.seconds = all.real(8);
        if (!all.isNull(9)) q.question.a = static_cast<int>(all.integer(9));
        if (!all.isNull(10)) q.question.b = static_cast<int>(all.integer(10));
        if (!visit(s)) return true;
    }
    // step ends the loop both after the last row and on an error, and failed() tells the two
    // apart.
    return !all.failed() || fail("cannot read");
}

// Gives the time of the latest miss for each question since `sinceMs`. A right answer given later
// does not take the question off the map.
std::map<QuestionKey, std::int64_t> ProgressStore::missedSince(std::int64_t sinceMs) {
    std::map<QuestionKey, std::int64_t> out;
    auto missed = db_.prepare(
        "SELECT activity, a, IFNULL(b, 0), MAX(at_ms) FROM questions"
        " WHERE at_ms >= ?1 AND first_right = 0 AND a IS NOT NULL GROUP BY activity, a, b");
    missed.bind(1, sinceMs);
    while (missed.step())
        out[{static_cast<int>(missed.integer(0)), static_cast<int>(missed.integer(1)),
             static_cast<int>(missed.integer(2))}] = missed.integer(3);
    return out;
}

// Close every connection to the file first, as ProgressRecorder::forgetAll does by dropping its
// writer; an open one could go on using the removed file. All the names are tried even after one
// fails, and the result rests on whether anything is still there, so a file that never existed
// counts as gone.
bool ProgressStore::forget(const fs::path& file) {
    bool gone = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path f = file;
        f += suffix;
        std::error_code ec;
        fs::remove(f, ec);
        if (fs::symlink_status(f, ec).type() != fs::file_type::not_found) gone = false;
    }
    return gone;
}

}  // namespace progress

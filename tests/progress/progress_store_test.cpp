// The progress record's file: migrations from every earlier schema, a damaged file set aside,
// a file that cannot be opened left alone, a full disk, pruning, and the CSV read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/services/cache_budget.h"
#include "platform/services/sqlite_database.h"
#include "platform/services/temp_folder.h"
#include "progress/progress_export.h"
#include "progress/progress_store.h"

namespace {

using progress::ProgressExport;
using progress::ProgressStore;
namespace fs = std::filesystem;

// A 64-bit type makes age * kDayMs a 64-bit product. In 32 bits it would overflow from 25 days on:
// 25 * 86400000 is 2160000000, above 2147483647.
constexpr std::int64_t kDayMs = 86400000;
// 2026-12-25 10:00 at UTC+01:00.
const platform::CalendarTime kNow{1798189200000LL, 3600};

// Builds a finished question from the choices in the order they were made, the last one being the
// right answer. So choices must not be empty: {"5", "7"} gives answer "7" and firstRight false,
// {"4"} gives firstRight true.
app::FinishedQuestion question(int activity, std::string asked, std::vector<std::string> choices,
                               std::int64_t atMs, std::optional<int> a = std::nullopt,
                               std::optional<int> b = std::nullopt) {
    app::FinishedQuestion q;
    q.question.activity = activity;
    q.question.asked = std::move(asked);
    q.question.answer = choices.back();
    q.question.a = a;
    q.question.b = b;
    // The size and the last choice are read before the next line moves the vector away.
    q.firstRight = choices.size() == 1;
    q.choices = std::move(choices);
    q.seconds = 1.5;
    q.at = {atMs, 3600};
    return q;
}

// Reads one number through a connection of its own, so a test sees what is in the file and not
// what the store remembers. -1 stands for a file that does not open or a query without a row,
// which keeps a failure apart from a true count of 0.
int count(const fs::path& file, const char* sql) {
    platform::SqliteDatabase db;
    if (!db.open(file, false)) return -1;
    auto s = db.prepare(sql);
    return s.step() ? static_cast<int>(s.integer(0)) : -1;
}

TEST(ProgressStore, MigratesARecordOfVersionOneKeepingItsQuestions) {
    testing_support::TempFolder dir;
    const fs::path file = dir.path() / ProgressStore::kFileName;
    {
        // Both connections live in this block, so they are closed before the store below opens the
        // file and migrates it.
        ProgressStore v1;
        ASSERT_EQ(v1.open(file, 1), ProgressStore::Opened::Fresh);
        EXPECT_EQ(v1.version(), 1);
        platform::SqliteDatabase raw;
        ASSERT_TRUE(raw.open(file, false));
        // Written in plain SQL, with the columns named, because the row has to look as version 1
        // left it, without the two numbers that addQuestion is given further down.
        auto insert = raw.prepare(
            "INSERT INTO questions(run_id, at_ms, activity, asked, answers, first_right, seconds)"
            " VALUES(1, ?1, 1, '3 + 4', '[\"5\",\"7\"]', 0, 2.5)");
        // A day before the question added after the migration, which is why the old row is
        // expected first.
        insert.bind(1, kNow.unixMs - kDayMs);
        ASSERT_TRUE(insert.run());
    }
    ProgressStore now;
    ASSERT_EQ(now.open(file), ProgressStore::Opened::Ok);
    EXPECT_EQ(now.version(), ProgressStore::kVersion);
    ASSERT_TRUE(now.addQuestion(1, question(1, "2 + 2", {"4"}, kNow.unixMs, 2, 2)));
    std::vector<progress::StoredQuestion> rows;
    ASSERT_TRUE(now.eachQuestion([&](const progress::StoredQuestion& s) {
        rows.push_back(s);
        return true;
    }));
    // Asserted, not just expected, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].question.question.asked, "3 + 4");
    EXPECT_EQ(rows[0].question.choices, (std::vector<std::string>{"5", "7"}));
    EXPECT_FALSE(rows[0].question.firstRight);
    EXPECT_FALSE(rows[0].question.question.a);  // version 1 kept no numbers
    EXPECT_EQ(rows[1].question.question.a, 2);
    // A question of version 1 counts in its activity, though in no grid.
    auto summary = now.summary(kNow);
    EXPECT_EQ(summary.byActivity[1].answered, 2);
    EXPECT_EQ(summary.grid[1].size(), 1u);
}

TEST(ProgressStore, SetsADamagedFileAsideAndStartsAnew) {
    const char* const kDamaged[] = {"this is no database at all, just text a hand wrote",
                                    "SQLite format 3"};
    for (const char* contents : kDamaged) {
        // A new folder for each text, so that the copy set aside is damaged-1 both times.
        testing_support::TempFolder dir;
        const fs::path file = dir.path() / ProgressStore::kFileName;
        std::string text(contents);
        // Pads with the letter Z to 8192 bytes, well past the 100 bytes of SQLite's header, so the
        // second file starts much like a database but holds nothing readable after that.
        text.resize(8192, '\x5a');
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(file, std::ios::binary) << text;
        ProgressStore store;
        ASSERT_EQ(store.open(file), ProgressStore::Opened::SetAside) << contents;
        EXPECT_TRUE(fs::exists(dir.path() / "progress.sqlite.damaged-1"));
        EXPECT_TRUE(store.addQuestion(1, question(3, "find 2", {"1", "2"}, kNow.unixMs, 2)));
        store.close();
        EXPECT_EQ(count(file, "SELECT COUNT(*) FROM questions"), 1);
    }
}

TEST(ProgressStore, SetsAsideWhatIsNoFileInItsPlace) {
    testing_support::TempFolder dir;
    const fs::path file = dir.path() / ProgressStore::kFileName;
    fs::create_directory(file);  // a folder where the file should be
    ProgressStore store;
    EXPECT_EQ(store.open(file), ProgressStore::Opened::SetAside);
    EXPECT_TRUE(fs::is_directory(dir.path() / "progress.sqlite.damaged-1"));
    store.close();
    // Opening made a new database where the folder had been. It has to go first, because
    // create_symlink fails on a name that is taken.
    fs::remove(file);
    fs::create_symlink(dir.path() / "elsewhere.sqlite", file);  // a link is never followed
    EXPECT_EQ(store.open(file), ProgressStore::Opened::SetAside);
    // The link points at a file that does not exist. Opening a database through it would have
    // created that file, so its absence shows the link was not followed.
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.sqlite"));
    // The folder already holds damaged-1, so the link gets the next number.
    EXPECT_NE(store.takeNotice().find("kept as progress.sqlite.damaged-2"), std::string::npos);
}

TEST(ProgressStore, LeavesAFileItCannotOpenAlone) {
    testing_support::TempFolder dir;
    std::ofstream(dir.path() / "blocker") << "a file where the folder should be";
    ProgressStore store;
    // The path runs through a regular file, so neither the folder nor the database can be made
    // there.
    EXPECT_EQ(store.open(dir.path() / "blocker" / ProgressStore::kFileName),
              ProgressStore::Opened::Failed);
    EXPECT_FALSE(store.problem().empty());
    // The first letter of the text written above. A blocker that was removed or emptied would give
    // end of file here.
    EXPECT_EQ(std::ifstream(dir.path() / "blocker").peek(), 'a');
}

TEST(ProgressStore, AFullDiskFailsTheWriteAndSaysSo) {
    testing_support::TempFolder dir;
    ProgressStore store;
    ASSERT_NE(store.open(dir.path() / ProgressStore::kFileName), ProgressStore::Opened::Failed);
    // Set after opening, so the limit meets the added questions and not the making of the tables.
    store.limitSize(32 * 1024);
    bool failed = false;
    // At 200 bytes of text each, 164 questions already exceed 32768 bytes. The 5000 just ends the
    // loop if no write fails, and stopping at the first failure lets full() speak of that very
    // write.
    for (int i = 0; i < 5000 && !failed; ++i)
        failed = !store.addQuestion(1, question(1, std::string(200, 'x'), {"1"}, kNow.unixMs));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(store.full()) << store.problem();
}

TEST(ProgressStore, PrunesWhatIsOlderThanItsDays) {
    testing_support::TempFolder dir;
    const fs::path file = dir.path() / ProgressStore::kFileName;
    ProgressStore store;
    ASSERT_NE(store.open(file), ProgressStore::Opened::Failed);
    // With 365 days kept, the questions aged 400 and 366 go and those aged 364, 2 and 0 stay,
    // hence the count of 3.
    for (int age : {400, 366, 364, 2, 0})
        ASSERT_TRUE(store.addQuestion(1, question(1, "1 + 1", {"2"}, kNow.unixMs - age * kDayMs)));
    ASSERT_TRUE(store.addPlayed(kNow.localDay() - 400, 60));
    ASSERT_TRUE(store.addPlayed(kNow.localDay(), 60));
    // A second entry for the same day adds to the first: 60 and 30 become one row of 90.
    ASSERT_TRUE(store.addPlayed(kNow.localDay(), 30));
    ASSERT_TRUE(store.prune(365, kNow));
    EXPECT_EQ(count(file, "SELECT COUNT(*) FROM questions"), 3);
    EXPECT_EQ(count(file, "SELECT COUNT(*) FROM played"), 1);
    EXPECT_DOUBLE_EQ(store.played(kNow.localDay()), 90);
}

// A small CSV reader, as a spreadsheet reads it: quoted fields, doubled quotes, CRLF rows.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    // Starts with one row of one empty field, so rows.back().back() is valid from the first
    // character on.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote must be tested before the single one, or its first half would end
            // the field. In "star, ""big""" the last three quotes are one quote of text and then
            // the closing one.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The line end after the last row has opened another row with one empty field, which is
    // dropped. Empty text therefore gives no rows.
    if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
    return rows;
}

TEST(ProgressExport, TheCsvReadsBackToTheRecordedQuestions) {
    testing_support::TempFolder dir;
    const fs::path file = dir.path() / ProgressStore::kFileName;
    // The times rise by a second from one question to the next, so the rows can be compared in the
    // order recorded.
    std::vector<app::FinishedQuestion> recorded = {
        question(1, "3 + 4", {"5", "7"}, kNow.unixMs - 3000, 3, 4),
        question(6, "star, \"big\"", {"star, \"big\""}, kNow.unixMs - 2000, 1),
        question(4, "2 3 _ 5 6", {"4"}, kNow.unixMs - 1000, 4, 2),
    };
    // -19800 seconds, or -05:30. The moment is 08:59:58 UTC, so the row must read 03:29:58, in the
    // question's own offset and not that of its neighbours.
    recorded[1].at.utcOffset = -5 * 3600 - 1800;
    {
        ProgressStore store;
        ASSERT_NE(store.open(file), ProgressStore::Opened::Failed);
        for (auto& q : recorded) ASSERT_TRUE(store.addQuestion(1, q));
    }
    const fs::path target = dir.path() / "out.csv";
    std::string error;
    ASSERT_TRUE(ProgressExport::write(file, target, &error)) << error;
    std::stringstream text;
    text << std::ifstream(target, std::ios::binary).rdbuf();
    auto rows = parseCsv(text.str());
    ASSERT_EQ(rows.size(), recorded.size() + 1);
    EXPECT_EQ(rows[0].size(), 7u);
    // Two choices make the sixth field "no" and the fifth "5 7". The numbers 3 and 4 have no
    // column.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2026-12-25T09:59:57+01:00", "adding", "3 + 4",
                                                 "7", "5 7", "no", "1.5"}));
    EXPECT_EQ(rows[2][0], "2026-12-25T03:29:58-05:30");
    EXPECT_EQ(rows[2][2], "star, \"big\"");
    EXPECT_EQ(rows[2][5], "yes");
    EXPECT_EQ(rows[3][1], "missing number");
}

TEST(ProgressExport, ADatedNameNeverReplacesAFile) {
    testing_support::TempFolder dir;
    const fs::path record = dir.path() / ProgressStore::kFileName;  // none yet: the header only
    std::string error;
    const auto first = ProgressExport::saveDated(record, dir.path(), "2026-12-25", &error);
    EXPECT_EQ(first.filename(), "little-parrot-progress-2026-12-25.csv") << error;
    // Marks the first file, so that a later save writing over it would show.
    std::ofstream(first) << "kept";
    const auto second = ProgressExport::saveDated(record, dir.path(), "2026-12-25", &error);
    EXPECT_EQ(second.filename(), "little-parrot-progress-2026-12-25-2.csv") << error;
    EXPECT_EQ(ProgressExport::datedName("2026-12-25", 3),
              "little-parrot-progress-2026-12-25-3.csv");

    std::stringstream kept;
    kept << std::ifstream(first).rdbuf();
    EXPECT_EQ(kept.str(), "kept");

    // A file named on the command line is what the caller asked for: it is replaced whole.
    EXPECT_TRUE(ProgressExport::write(record, first, &error)) << error;
    std::stringstream text;
    text << std::ifstream(first).rdbuf();
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // with the header.
    EXPECT_EQ(text.str().rfind(ProgressExport::kHeader, 0), 0u);
}

TEST(ProgressStore, IsSavedStateNeverACache) {
    // The -wal file can hold commits not yet copied into the database, so clearing it as a cache
    // could lose answers.
    for (const char* name : {"progress.sqlite", "progress.sqlite-wal", "progress.sqlite-shm",
                             "progress.sqlite.damaged-1"})
        EXPECT_FALSE(platform::CacheBudget::isCache(name)) << name;
}

TEST(ProgressStore, ForgetRemovesTheDatabaseAndItsJournals) {
    testing_support::TempFolder dir;
    const fs::path file = dir.path() / ProgressStore::kFileName;
    ProgressStore store;
    ASSERT_NE(store.open(file), ProgressStore::Opened::Failed);
    ASSERT_TRUE(store.addQuestion(1, question(1, "1 + 1", {"2"}, kNow.unixMs)));
    // Shows that a journal really exists while the store is open, so the empty folder at the end
    // means something.
    EXPECT_TRUE(fs::exists(dir.path() / "progress.sqlite-wal"));
    store.close();
    EXPECT_TRUE(ProgressStore::forget(file));
    EXPECT_TRUE(fs::is_empty(dir.path()));  // the database, its WAL and its shared memory
}

}  // namespace

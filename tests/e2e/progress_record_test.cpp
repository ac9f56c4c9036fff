// End-to-end: the real binary keeps the grown-ups' progress record. A seeded bot run of every
// activity leaves one row per question of its trace, in order, with the answers the trace
// shows; killed at any moment, the record is never damaged and keeps what was written; the
// command line saves it as CSV.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/binary_run.h"
#include "platform/services/sqlite_database.h"
#include "progress/progress_store.h"

namespace {

namespace fs = std::filesystem;

const std::string kQuiet = " --set net.offline=true --set ads.enabled=false";

struct Row {
    int activity;
    std::string asked, answers;
    bool firstRight;
};

std::vector<Row> rows(const fs::path& file) {
    std::vector<Row> out;
    progress::ProgressStore store;
    if (!store.openToRead(file)) return out;
    store.eachQuestion([&out](const progress::StoredQuestion& s) {
        std::string answers;
        for (auto& c : s.question.choices) answers += (answers.empty() ? "" : " ") + c;
        out.push_back({s.question.question.activity, s.question.question.asked, answers,
                       s.question.firstRight});
        return true;
    });
    return out;
}

// The trace's own line for each finished question: question 1 asked "3 + 4" answers "5 7"
// first wrong.
std::vector<Row> traced(const BinaryRun& run) {
    std::vector<Row> out;
    for (auto& l : run.starting("question ")) {
        Row r{};
        const auto a = l.find(" asked \""), b = l.find("\" answers \""), c = l.rfind("\" first ");
        if (a == std::string::npos || b == std::string::npos || c == std::string::npos) continue;
        r.activity = std::stoi(l.substr(9, a - 9));
        r.asked = l.substr(a + 8, b - a - 8);
        r.answers = l.substr(b + 11, c - b - 11);
        r.firstRight = l.substr(c + 8) == "right";
        out.push_back(r);
    }
    return out;
}

std::string integrity(const fs::path& file) {
    platform::SqliteDatabase db;
    if (!db.open(file, false)) return "cannot open: " + db.error();
    auto check = db.prepare("PRAGMA integrity_check");
    return check.step() ? check.text(0) : "no answer: " + db.error();
}

TEST(ProgressRecord, EveryQuestionOfASeededRunIsARow) {
    for (int activity = 0; activity <= 6; ++activity) {
        SCOPED_TRACE("activity " + std::to_string(activity));
        BinaryFolder folder("progress-" + std::to_string(activity));
        const auto run = runBinary(
            "--headless --autoplay --trace --seconds 150 --seed " + std::to_string(20 + activity) +
            " --activity " + std::to_string(activity) + kQuiet + " --data-dir " + folder.dataDir());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto want = traced(run);
        const auto got = rows(fs::path(folder.dataDir()) / "progress.sqlite");
        ASSERT_GE(want.size(), 8u);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].activity, want[i].activity) << i;
            EXPECT_EQ(got[i].asked, want[i].asked) << i;
            EXPECT_EQ(got[i].answers, want[i].answers) << i;
            EXPECT_EQ(got[i].firstRight, want[i].firstRight) << i;
        }
        // The answers are the trace's own: one wrong answer message, from the question's start
        // ("not to ads") to its right answer, for each answer before the right one (counting
        // has steps, not wrong answers). Pieces let go after the right answer are no answers.
        size_t next = 0;
        int wrongMessages = 0;
        for (auto& l : run.lines) {
            if (l == "not to ads") wrongMessages = 0;
            if (l.rfind("msg WRONGANSWER", 0) == 0) ++wrongMessages;
            if (l.rfind("question ", 0) != 0 || next >= got.size()) continue;
            const Row& r = got[next++];
            const int before =
                r.activity == 3
                    ? 0
                    : static_cast<int>(std::count(r.answers.begin(), r.answers.end(), ' '));
            EXPECT_EQ(wrongMessages, before) << "question " << next << ": " << l;
            EXPECT_EQ(r.firstRight, before == 0);
        }
        int wrongAnswers = 0;
        for (auto& r : got) wrongAnswers += r.firstRight ? 0 : 1;
        if (activity != 0 && activity != 3) {
            EXPECT_GT(wrongAnswers, 0);
            for (auto& r : got) EXPECT_EQ(r.activity, activity);
        }
        EXPECT_EQ(integrity(fs::path(folder.dataDir()) / "progress.sqlite"), "ok");
    }
}

TEST(ProgressRecord, AKillAtAnyMomentNeverDamagesTheRecord) {
    BinaryFolder folder("progress-kill");
    const fs::path file = fs::path(folder.dataDir()) / "progress.sqlite";
    int before = 0;
    // Killed after 0.1 to 1.6 s of a run that plays as fast as it can (hundreds of questions a
    // second): at any point of a write, a start, a prune or a migration.
    for (int i = 0; i < 16; ++i) {
        const double after = 0.1 + 0.1 * i;
        const auto run =
            runBinary("--headless --autoplay --trace --seconds 100000 --activity 0 --seed " +
                          std::to_string(i) + kQuiet + " --data-dir " + folder.dataDir(),
                      "timeout --signal=KILL " + std::to_string(after));
        ASSERT_EQ(run.exitCode, 128 + 9) << run.output;
        if (!fs::exists(file)) {  // killed before the record was made
            ASSERT_EQ(before, 0);
            continue;
        }
        ASSERT_EQ(integrity(file), "ok") << "after kill " << i;
        const int now = static_cast<int>(rows(file).size());
        // Nothing written before is lost, and every question the run told of is there but
        // the one being written when the kill came.
        EXPECT_GE(now, before + static_cast<int>(traced(run).size()) - 1) << "kill " << i;
        for (auto& l : run.starting("warning: progress")) ADD_FAILURE() << l;
        before = now;
    }
    EXPECT_GT(before, 0);  // however loaded the machine, questions were written between kills
}

TEST(ProgressRecord, ADamagedRecordIsSetAsideAndTheGamePlaysOn) {
    BinaryFolder folder("progress-damaged");
    folder.write("data/progress.sqlite", std::string(5000, '#'));
    const auto run = runBinary("--headless --autoplay --trace --seconds 60 --activity 1 --seed 3" +
                               kQuiet + " --data-dir " + folder.dataDir());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fs::exists(fs::path(folder.dataDir()) / "progress.sqlite.damaged-1"));
    EXPECT_EQ(run.count("warning: progress.sqlite is damaged"), 1) << run.output;
    EXPECT_EQ(run.count("warning: progress"), 1);
    EXPECT_EQ(rows(fs::path(folder.dataDir()) / "progress.sqlite").size(), traced(run).size());
}

TEST(ProgressRecord, AFullDiskTurnsRecordingOffWithOneWarning) {
    BinaryFolder folder("progress-full");
    // The record's own size limit stands in for the disk: SQLite answers the same way.
    const auto run =
        runBinary("--headless --autoplay --trace --seconds 900 --activity 0 --seed 4" + kQuiet +
                  " --set progress.maxKilobytes=24 --data-dir " + folder.dataDir());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.count("warning: progress record"), 1) << run.output;
    EXPECT_EQ(run.count("the disk is full; recording is off"), 1);
    // The game played on to the end.
    EXPECT_GE(run.count("msg QUESTIONOVER"), 80);
    const auto kept = rows(fs::path(folder.dataDir()) / "progress.sqlite").size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, traced(run).size());
    EXPECT_EQ(integrity(fs::path(folder.dataDir()) / "progress.sqlite"), "ok");
}

TEST(ProgressRecord, TheCommandLineSavesItAsCsv) {
    BinaryFolder folder("progress-export");
    runBinary("--headless --autoplay --seconds 120 --activity 2 --seed 5" + kQuiet +
              " --data-dir " + folder.dataDir());
    const fs::path csv = folder.path() / "progress.csv";
    const auto saved =
        runBinary("--export-progress " + csv.string() + " --data-dir " + folder.dataDir());
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    std::stringstream text;
    text << std::ifstream(csv, std::ios::binary).rdbuf();
    const std::string csvText = text.str();
    EXPECT_EQ(csvText.rfind("time,activity,asked,", 0), 0u);
    const auto lines = std::count(csvText.begin(), csvText.end(), '\n');
    EXPECT_EQ(lines,
              static_cast<long>(rows(fs::path(folder.dataDir()) / "progress.sqlite").size()) + 1);
    EXPECT_NE(csvText.find(",taking away,"), std::string::npos);

    const auto failed =
        runBinary("--export-progress " + (folder.path() / "no" / "such.csv").string() +
                  " --data-dir " + folder.dataDir());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.has("export-progress")) << failed.output;
}

}  // namespace

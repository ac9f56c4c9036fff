// The progress record of one run of the game: it opens progress.sqlite in the data folder at
// the start (pruning what is older than progress.keepDays), records the run's start and end,
// every finished question (from QuestionRecord) and the time played per day, and hands all
// writing to a ProgressWriter so that no frame waits for the disk. When the record cannot be
// written (a full disk, a file that cannot be opened) recording is off for the run with one
// warning and the game plays on. Made by the launcher; the grown-ups' screens find it through
// get().
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "app/question_record.h"
#include "platform/core/engine.h"
#include "progress/progress_store.h"
#include "progress/progress_writer.h"

namespace progress {

class ProgressRecorder : public platform::EngineSystem {
  public:
    struct Options {
        std::filesystem::path folder;  // the data folder
        bool threaded = true;          // write on a worker thread (wall-clock runs)
        bool write = true;             // false: count play time in memory only, keep no file
        int keepDays = 365;
        std::int64_t maxBytes = 64ll << 20;
    };
    ProgressRecorder(platform::Engine& engine, Options options);
    ~ProgressRecorder() override;  // records the end of the run and what is still counted

    static ProgressRecorder* get();
    std::filesystem::path file() const { return options_.folder / ProgressStore::kFileName; }
    bool recording() const { return writer_ && writer_->writing(); }

    // Seconds of play counted for a local day, stored and not yet stored. Only game time in
    // the child's scenes counts: the grown-ups' screens do not.
    double playedOn(std::int64_t localDay) const;
    double playedToday() const { return playedOn(platform::Calendar::now().localDay()); }

    // Every write posted so far is on disk (before reading the file whole).
    void flush();
    // Forgets every recorded question, run and minute, and starts the record anew.
    bool forgetAll();

    void beginFrame() override;

  private:
    void record(const app::FinishedQuestion& q);
    void storePlayed();
    void startWriter();
    void reportProblems();

    platform::Engine& engine_;
    Options options_;
    std::unique_ptr<ProgressWriter> writer_;
    std::shared_ptr<std::int64_t> run_ = std::make_shared<std::int64_t>(0);
    std::map<std::int64_t, double> storedPlayed_;  // read at the start, by local day
    std::map<std::int64_t, double> pending_;       // counted, not yet handed to the writer
    double lastTime_ = -1;
    double sinceStore_ = 0;
    bool warned_ = false;
};

}  // namespace progress

// Writes to the progress record without holding up a frame: jobs queue up and a worker thread
// of its own runs them against its own connection, one transaction each. On virtual time
// (tests, headless runs) the jobs run in place instead, so a run gives the same results every
// time. The first failure turns writing off; what went wrong is kept for the main thread to log.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "progress/progress_store.h"

namespace progress {

class ProgressWriter {
  public:
    using Job = std::function<bool(ProgressStore&)>;  // false: the store failed

    // `open` runs first (on the worker when threaded); false from it turns writing off.
    ProgressWriter(bool threaded, Job open);
    ~ProgressWriter();  // runs what is queued, then closes
    ProgressWriter(const ProgressWriter&) = delete;
    ProgressWriter& operator=(const ProgressWriter&) = delete;

    void post(Job job);
    // Waits until every job posted so far has run (the export, forgetting, tests).
    void flush();
    // Runs `job` on the writer's connection and waits for it (a reset of the whole record).
    bool runNow(Job job);

    // Main thread: a failure not yet reported, with whether it was a full disk.
    struct Problem {
        std::string text;
        bool full = false;
    };
    std::optional<Problem> takeProblem();
    // Main thread: what the store had to say though nothing failed, oldest first.
    std::vector<std::string> takeNotices();
    bool writing() const;

  private:
    void work();
    bool runJob(const Job& job);

    ProgressStore store_;
    bool threaded_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool off_ = false;
    std::optional<Problem> problem_;
    std::vector<std::string> notices_;
    std::thread thread_;
};

}  // namespace progress

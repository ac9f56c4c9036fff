/*
 * Runs jobs one at a time, in posting order, against a single store, either on a worker thread or
 * directly in the caller. The mutex guards the queue, the flags and the messages, but a queued job
 * runs with it released, so posting never waits for a write. A job run on demand instead borrows
 * the store while the worker is idle, holding the mutex throughout.
 */
#include "progress/progress_writer.h"

#include <utility>

namespace progress {

ProgressWriter::ProgressWriter(bool threaded, Job open) : threaded_(threaded) {
    queue_.push_back(std::move(open));
    if (threaded_) {
        thread_ = std::thread([this] { work(); });
    } else {
        Job first = std::move(queue_.front());
        queue_.clear();
        runJob(first);
    }
}

ProgressWriter::~ProgressWriter() {
    if (threaded_) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // The worker empties the queue before it heeds stopping_, and the join must precede the
        // close because jobs use the store.
        wake_.notify_all();
        thread_.join();
    }
    store_.close();
}

bool ProgressWriter::runJob(const Job& job) {
    {
        std::lock_guard lock(mutex_);
        if (off_) return false;
    }
    const bool ok = job(store_);
    std::lock_guard lock(mutex_);
    if (auto notice = store_.takeNotice(); !notice.empty()) notices_.push_back(std::move(notice));
    if (ok) return true;
    off_ = true;
    problem_ = Problem{store_.problem(), store_.full()};
    return false;
}

void ProgressWriter::post(Job job) {
    if (!threaded_) {
        runJob(job);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Jobs queued before the failure are still popped, but runJob skips them, so a flush still
        // ends.
        if (off_) return;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ProgressWriter::flush() {
    if (!threaded_) return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

bool ProgressWriter::runNow(Job job) {
    if (!threaded_) return runJob(job);
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    // The worker is idle and waits for the lock: the connection is ours until we let go.
    if (off_) return false;
    // The mutex is held here: when threaded, a job that called back into this writer would
    // deadlock.
    const bool ok = job(store_);
    if (!ok) {
        off_ = true;
        problem_ = Problem{store_.problem(), store_.full()};
    }
    return ok;
}

void ProgressWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, with nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the pop, so no waiter sees an empty queue while its last job
        // still runs.
        busy_ = true;
        lock.unlock();
        runJob(job);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

std::vector<std::string> ProgressWriter::takeNotices() {
    std::lock_guard lock(mutex_);
    return std::exchange(notices_, {});
}

std::optional<ProgressWriter::Problem> ProgressWriter::takeProblem() {
    std::lock_guard lock(mutex_);
    // Taking the problem leaves off_ set, so writing stays off.
    return std::exchange(problem_, std::nullopt);
}

bool ProgressWriter::writing() const {
    std::lock_guard lock(mutex_);
    return !off_;
}

}  // namespace progress

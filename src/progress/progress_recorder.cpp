#include "progress/progress_recorder.h"

#include <algorithm>
#include <utility>

#include "app/messages.h"
#include "app/play_time.h"
#include "app/practice.h"
#include "platform/core/calendar.h"
#include "platform/core/log.h"

namespace progress {
namespace {

ProgressRecorder* gRecorder = nullptr;

constexpr std::int64_t kDayMs = 86400000;
// Time played goes to disk about twice a minute, so a kill loses at most that much of it.
constexpr double kStoreEverySeconds = 30;
// A frame longer than this was a stall (a suspended machine), not play.
constexpr double kLongestFrame = 1.0;

}  // namespace

ProgressRecorder::ProgressRecorder(platform::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {
    gRecorder = this;
    if (!options_.write) return;
    const auto now = platform::Calendar::now();
    // What the grown-ups' settings need from earlier runs (today's minutes, what was hard)
    // is read once here, before the first frame, from a connection of its own.
    {
        ProgressStore reader;
        if (reader.openToRead(file())) {
            storedPlayed_[now.localDay()] = reader.played(now.localDay());
            app::Practice::setMissed(
                reader.missedSince(now.unixMs - app::Practice::kDays * kDayMs));
        }
    }
    startWriter();
    app::QuestionRecord::setListener([this](const app::FinishedQuestion& q) { record(q); });
}

ProgressRecorder::~ProgressRecorder() {
    app::QuestionRecord::setListener(nullptr);
    storePlayed();
    if (writer_) {
        const auto end = platform::Calendar::now();
        writer_->post(
            [run = run_, end](ProgressStore& s) { return *run == 0 || s.endRun(*run, end); });
        writer_.reset();  // waits for the queue
    }
    if (gRecorder == this) gRecorder = nullptr;
}

// The play-time limit in app asks this record how long the child has played today.
const bool kPlayedTodayHooked = (
    app::PlayTime::playedTodaySource =
        [] {
            auto* recorder = ProgressRecorder::get();
            return recorder ? recorder->playedToday() : 0.0;
        },
    true);

ProgressRecorder* ProgressRecorder::get() {
    return gRecorder;
}

void ProgressRecorder::startWriter() {
    const auto file = this->file();
    const int keepDays = options_.keepDays;
    const std::int64_t maxBytes = options_.maxBytes;
    const auto now = platform::Calendar::now();
    auto run = run_;
    writer_ = std::make_unique<ProgressWriter>(
        options_.threaded, [file, keepDays, maxBytes, now, run](ProgressStore& s) {
            const auto opened = s.open(file);
            if (opened == ProgressStore::Opened::Failed) return false;
            s.limitSize(maxBytes);
            if (!s.prune(keepDays, now)) return false;
            auto id = s.startRun(now);
            if (!id) return false;
            *run = *id;
            return true;
        });
    reportProblems();
}

void ProgressRecorder::reportProblems() {
    if (!writer_) return;
    for (auto& notice : writer_->takeNotices()) platform::Log::warning(notice);
    auto problem = writer_->takeProblem();
    if (!problem || warned_) return;
    warned_ = true;
    platform::Log::warning(std::string("progress record ") + ProgressStore::kFileName + ": " +
                           (problem->full ? "the disk is full" : problem->text) +
                           "; recording is off for this run, the game plays on");
}

void ProgressRecorder::record(const app::FinishedQuestion& q) {
    if (!q.firstRight && q.question.a)
        app::Practice::noteMissed({q.question.activity, *q.question.a, q.question.b.value_or(0)},
                                  q.at.unixMs);
    if (!writer_) return;
    writer_->post([run = run_, q](ProgressStore& s) { return s.addQuestion(*run, q); });
    reportProblems();
}

double ProgressRecorder::playedOn(std::int64_t localDay) const {
    double total = 0;
    if (auto it = storedPlayed_.find(localDay); it != storedPlayed_.end()) total += it->second;
    if (auto it = pending_.find(localDay); it != pending_.end()) total += it->second;
    return total;
}

void ProgressRecorder::beginFrame() {
    // Game time only: it stands still while the game is paused, and never runs backwards.
    const double t = engine_.time();
    const std::string& scene = engine_.currentSceneName();
    const bool grownUps = scene == app::scene::Setting || scene == app::scene::GrownUpSettings ||
                          scene == app::scene::Progress || scene == app::scene::TimeUp;
    if (lastTime_ >= 0 && !grownUps) {
        const double dt = std::clamp(t - lastTime_, 0.0, kLongestFrame);
        if (dt > 0) {
            const std::int64_t day = platform::Calendar::now().localDay();
            pending_[day] += dt;
            sinceStore_ += dt;
        }
    }
    lastTime_ = t;
    if (sinceStore_ >= kStoreEverySeconds) storePlayed();
    reportProblems();
}

void ProgressRecorder::storePlayed() {
    sinceStore_ = 0;
    for (auto& [day, seconds] : pending_) {
        storedPlayed_[day] += seconds;
        if (writer_)
            writer_->post([day = day, seconds = seconds](ProgressStore& s) {
                return s.addPlayed(day, seconds);
            });
    }
    pending_.clear();
}

void ProgressRecorder::flush() {
    storePlayed();
    if (writer_) writer_->flush();
    reportProblems();
}

bool ProgressRecorder::forgetAll() {
    pending_.clear();
    storedPlayed_.clear();
    app::Practice::setMissed({});
    sinceStore_ = 0;
    writer_.reset();  // closes its connection once what is queued is written
    const bool gone = ProgressStore::forget(file());
    if (!gone) platform::Log::warning("progress record: could not remove every file");
    warned_ = false;
    if (options_.write) startWriter();
    return gone;
}

}  // namespace progress

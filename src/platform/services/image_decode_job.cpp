#include "platform/services/image_decode_job.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/engine.h"

namespace platform {

// A few threads that take jobs in order; they live until the program ends.
struct DecodeWorkers {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<ImageDecodeJob>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;

    static DecodeWorkers& get() {
        static DecodeWorkers workers;
        return workers;
    }

    void add(std::shared_ptr<ImageDecodeJob> job) {
        std::lock_guard lock(mutex);
        if (threads.empty()) {
            // SDL_image sets itself up on first use; do that here, once, not in two threads.
            IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
            unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            unsigned count = std::min(4u, cores - 1);
            for (unsigned i = 0; i < count; ++i) threads.emplace_back([this] { work(); });
        }
        queue.push_back(std::move(job));
        wake.notify_one();
    }

    // Pixels being decoded at once, in bytes: a picture is decoded whole before it is made
    // smaller, so four workers on 4096 x 4096 pictures would hold 256 MiB together. A job
    // waits while others hold this much (one runs whatever its size).
    static constexpr std::uint64_t kDecodingBytes = 96ull * 1024 * 1024;
    std::uint64_t decoding = 0;

    void work() {
        for (;;) {
            std::shared_ptr<ImageDecodeJob> job;
            std::uint64_t cost = 0;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] {
                    return stopping ||
                           (!queue.empty() &&
                            (decoding == 0 || decoding + queue.front()->cost_ <= kDecodingBytes));
                });
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
                cost = job->cost_;
                decoding += cost;
            }
            job->run();
            {
                std::lock_guard lock(mutex);
                decoding -= cost;
            }
            wake.notify_all();
        }
    }

    ~DecodeWorkers() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : threads) t.join();
    }
};

namespace {
std::optional<bool> threadedChoice;
std::atomic<std::uint64_t> started{0};
}  // namespace

std::shared_ptr<ImageDecodeJob> ImageDecodeJob::start(std::vector<std::uint8_t> bytes,
                                                      bool reencodePng, ImageSize fit,
                                                      ImageSize keep) {
    return start(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), reencodePng,
                 fit, keep);
}

std::shared_ptr<ImageDecodeJob> ImageDecodeJob::start(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes, bool reencodePng, ImageSize fit,
    ImageSize keep) {
    ++started;
    auto job = std::make_shared<ImageDecodeJob>();
    job->bytes_ = bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>();
    job->reencode_ = reencodePng;
    job->fit_ = fit;
    job->keep_ = keep;
    if (auto size = ImageCodec::declaredSize(*job->bytes_))
        job->cost_ = static_cast<std::uint64_t>(size->w) * static_cast<std::uint64_t>(size->h) * 4;
    job->limits_ = ImageLimits::forDownloads();  // settings are read here, never on a worker
    if (threaded()) {
        DecodeWorkers::get().add(job);
    } else {
        job->run();
    }
    return job;
}

std::uint64_t ImageDecodeJob::startedCount() {
    return started.load();
}

void ImageDecodeJob::run() {
    image_ = ImageCodec::decode(*bytes_, limits_, &error_);
    bytes_.reset();
    const ImageSize whole = image_ ? ImageSize{image_->w, image_->h} : ImageSize{};
    if (image_ && reencode_ && keep_.w > 0 && keep_.h > 0) {
        // The whole picture goes as soon as the copy for the disk is made from it.
        DecodedImage kept = ImageCodec::shrinkToFit(std::move(*image_), keep_.w, keep_.h);
        image_ = fit_.w > 0 && fit_.h > 0 ? ImageCodec::shrinkToFit(kept, fit_.w, fit_.h) : kept;
        encodeKept(std::move(kept));
    } else if (image_ && fit_.w > 0 && fit_.h > 0) {
        image_ = ImageCodec::shrinkToFit(std::move(*image_), fit_.w, fit_.h);
    }
    if (image_ && reencode_ && png_.empty()) png_ = ImageCodec::encodePng(*image_);
    // What a cache of it may later be fetched again for: the picture whole is larger.
    if (!png_.empty()) ImageCodec::markWhole(png_, whole);
    done_.store(true, std::memory_order_release);
}

// The copy for the disk, within the byte cap a later start reads it back under: a noisy
// picture's PNG is about 4 bytes a pixel, so one that comes out past the cap is made smaller
// by what it is over (twice at most), never below the picture kept in memory. None (the kept
// picture's own PNG is made instead) when even that is too large.
void ImageDecodeJob::encodeKept(DecodedImage kept) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        png_ = ImageCodec::encodePng(kept);
        if (png_.size() <= limits_.maxBytes) return;
        if (kept.w <= image_->w && kept.h <= image_->h) break;
        const double scale = std::sqrt(0.9 * limits_.maxBytes / static_cast<double>(png_.size()));
        kept = ImageCodec::shrinkToFit(std::move(kept),
                                       std::max(image_->w, static_cast<int>(kept.w * scale)),
                                       std::max(image_->h, static_cast<int>(kept.h * scale)));
    }
    png_.clear();
}

void ImageDecodeJob::setThreaded(std::optional<bool> threaded) {
    threadedChoice = threaded;
}

bool ImageDecodeJob::threaded() {
    if (threadedChoice) return *threadedChoice;
    Engine* engine = Engine::current();
    return engine && engine->wallClock();
}

}  // namespace platform

#include "platform/services/image_decode_job.h"

#include <SDL_image.h>

#include <algorithm>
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
}

std::shared_ptr<ImageDecodeJob> ImageDecodeJob::start(std::vector<std::uint8_t> bytes,
                                                      bool reencodePng, ImageSize fit) {
    auto job = std::make_shared<ImageDecodeJob>();
    job->bytes_ = std::move(bytes);
    job->reencode_ = reencodePng;
    job->fit_ = fit;
    if (auto size = ImageCodec::declaredSize(job->bytes_))
        job->cost_ = static_cast<std::uint64_t>(size->w) * static_cast<std::uint64_t>(size->h) * 4;
    job->limits_ = ImageLimits::forDownloads();  // settings are read here, never on a worker
    if (threaded()) {
        DecodeWorkers::get().add(job);
    } else {
        job->run();
    }
    return job;
}

void ImageDecodeJob::run() {
    image_ = ImageCodec::decode(bytes_, limits_, &error_);
    bytes_ = {};
    if (image_ && fit_.w > 0 && fit_.h > 0)
        image_ = ImageCodec::shrinkToFit(std::move(*image_), fit_.w, fit_.h);
    if (image_ && reencode_) png_ = ImageCodec::encodePng(*image_);
    done_.store(true, std::memory_order_release);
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

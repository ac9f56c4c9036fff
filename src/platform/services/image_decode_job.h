// Decoding a picture (and, when asked, re-encoding it as PNG) away from the main thread, so a
// screen that loads many pictures at once keeps its frames short. Game code starts a job and
// awaits it like a download:
//
//   auto job = ImageDecodeJob::start(std::move(bytes));
//   if (!job->done()) co_await WaitFor<ImageDecodeJob>{job};
//   if (job->image()) use(*job->image());
//
// With a window (real time) jobs run on a few worker threads. On virtual time (headless runs
// and tests) a job is done inside start(), so such runs give the same frames every time.
// done() and the results are read on the main thread only; the results never change once
// done() is true. Only PNG and JPEG are decoded (ImageCodec), within the caps for pictures
// from outside (ImageLimits::forDownloads, read when the job starts).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/decoded_image.h"
#include "platform/services/image_codec.h"

namespace platform {

class ImageDecodeJob {
  public:
    // reencodePng: also make the PNG file bytes of the decoded picture (for a cache). fit: the
    // largest size the picture is drawn at; a larger one is made smaller on the worker
    // (ImageCodec::shrinkToFit), so only that size is kept. 0 x 0 keeps it whole. keep: the
    // size of the PNG when it is to be larger than the picture kept (a copy on disk for a
    // window that may grow; 0 x 0: the PNG is of the picture kept). A PNG that would be past
    // the picture byte cap is made smaller until it is within it, never below fit.
    static std::shared_ptr<ImageDecodeJob> start(std::vector<std::uint8_t> bytes,
                                                 bool reencodePng = false, ImageSize fit = {},
                                                 ImageSize keep = {});
    // The same from a file that stays shared with its holder (no copy is made).
    static std::shared_ptr<ImageDecodeJob> start(
        std::shared_ptr<const std::vector<std::uint8_t>> bytes, bool reencodePng = false,
        ImageSize fit = {}, ImageSize keep = {});
    // Jobs started in this process, for tests and benches that count decodes.
    static std::uint64_t startedCount();

    bool done() const { return done_.load(std::memory_order_acquire); }
    // After done(): the picture, or none and why.
    const std::optional<DecodedImage>& image() const { return image_; }
    const std::string& error() const { return error_; }
    // After done(): the PNG bytes when asked for and the picture decoded (empty otherwise),
    // marked with the size of the picture whole (ImageCodec::markWhole).
    const std::vector<std::uint8_t>& png() const { return png_; }

    // Where jobs run: true on worker threads, false inside start(). Unset (the default), a run
    // with a window or a real-time clock uses threads.
    static void setThreaded(std::optional<bool> threaded);
    static bool threaded();

  private:
    friend struct DecodeWorkers;
    void run();

    void encodeKept(DecodedImage kept);

    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    ImageLimits limits_;
    bool reencode_ = false;
    ImageSize fit_, keep_;
    std::uint64_t cost_ = 0;  // bytes of pixels while it decodes (the declared size)
    std::optional<DecodedImage> image_;
    std::string error_;
    std::vector<std::uint8_t> png_;
    std::atomic<bool> done_{false};
};

}  // namespace platform

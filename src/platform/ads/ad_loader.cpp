#include "platform/ads/ad_loader.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>

#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_throttle.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/camera.h"
#include "platform/media/picture_budget.h"
#include "platform/services/image_codec.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"

namespace platform {
namespace {

double now() {
    Engine* e = Engine::current();
    return e ? e->time() : 0;
}

// A banner's file up to this size is kept as it came; a larger one as a PNG of the largest
// size it is drawn at here, when that is smaller.
constexpr std::size_t kKeptFileBytes = 256 * 1024;

}  // namespace

std::shared_ptr<AdLoader> AdLoader::make(std::string network, std::string format) {
    std::shared_ptr<AdLoader> loader(new AdLoader(std::move(network), std::move(format)));
    AdSystem::addTicker(loader);
    return loader;
}

AdLoader::AdLoader(std::string network, std::string format)
    : network_(std::move(network)), format_(std::move(format)) {}

bool AdLoader::load(std::string address, double defaultMinSeconds, bool test, Done done) {
    if (busy()) return false;
    address_ = std::move(address);
    defaultMinSeconds_ = defaultMinSeconds;
    test_ = test;
    done_ = std::move(done);
    stage_ = Stage::Waiting;
    return true;
}

void AdLoader::cancel() {
    stage_ = Stage::Idle;
    done_ = nullptr;
    download_.reset();
    decode_.reset();
    decoding_.reset();
}

void AdLoader::finish(Result result) {
    if (result.outcome == Result::Outcome::Loaded)
        AdThrottle::succeeded(key());
    else
        AdThrottle::failed(key(), now());
    if (Log::tracing()) {
        using O = Result::Outcome;
        std::string line = std::string("ad ") +
                           (result.outcome == O::Loaded  ? "loaded "
                            : result.outcome == O::Empty ? "empty "
                                                         : "failed ") +
                           network_ + " " + format_;
        // Frame times differ from run to run, so a seeded trace only has them on demand.
        if (Settings::getBool("ads.traceFrameTimes", false)) {
            char times[64];
            std::snprintf(times, sizeof times, ": %d frames, longest %.1f ms", frames_, longestMs_);
            line += times;
        }
        Log::trace(line);
    }
    stage_ = Stage::Idle;
    download_.reset();
    decode_.reset();
    decoding_.reset();
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

void AdLoader::fail(std::string message) {
    Log::info("ad load failed " + network_ + " " + format_ + ": " + message);
    Result r;
    r.outcome = Result::Outcome::Failed;
    r.message = std::move(message);
    finish(std::move(r));
}

std::shared_ptr<AdCreative> AdLoader::makeCreative() const {
    auto creative = std::make_shared<AdCreative>();
    creative->network = network_;
    creative->format = format_;
    creative->address = answer_.creative;
    creative->click = answer_.click;
    creative->minSeconds = answer_.minSeconds;
    creative->test = test_;
    return creative;
}

void AdLoader::tick() {
    if (stage_ != Stage::Idle && stage_ != Stage::Waiting) {
        ++frames_;
        longestMs_ = std::max(longestMs_, AdSystem::lastFrameMs());
    }
    switch (stage_) {
        case Stage::Idle:
            return;
        case Stage::Waiting:
            if (now() < AdThrottle::nextAllowed(key())) return;
            frames_ = 0;
            longestMs_ = 0;
            Log::trace("ad request " + network_ + " " + format_ + " " + address_);
            download_ = Web::get(address_);
            stage_ = Stage::Answer;
            [[fallthrough]];
        case Stage::Answer: {
            if (!download_->done()) return;
            // An answer without a body ("204 No Content", or 200 and nothing) is the usual
            // "no fill"; the web layer counts it as no answer, the ad server means no ad.
            const int status = download_->httpStatus();
            const bool noBody = status >= 200 && status <= 299 && download_->bytes().empty();
            if (!download_->succeeded() && !noBody) return fail("ad server: " + download_->error());
            std::string body = noBody ? std::string() : download_->text();
            answer_ = format_ == "video" ? AdServer::parseVast(body, address_, defaultMinSeconds_)
                                         : AdServer::parseJson(body, address_, defaultMinSeconds_);
            if (answer_.kind == AdAnswer::Kind::Empty) {
                Result r;
                r.outcome = Result::Outcome::Empty;
                r.message = "no ad to give";
                return finish(std::move(r));
            }
            if (answer_.kind == AdAnswer::Kind::Bad) return fail(answer_.error);
            if (AdThrottle::dropped(answer_.creative))
                return fail("ad creative did not show earlier in this run");
            // Only a banner is decoded as soon as it is loaded; a full-screen picture waits as
            // its file and is decoded when it is shown (AdLayer).
            download_ = Web::get(answer_.creative);
            stage_ = Stage::Creative;
            return;
        }
        case Stage::Decoding: {
            if (!decode_->done()) return;
            auto job = std::move(decode_);
            auto creative = std::move(decoding_);
            if (!job->image() || job->image()->empty()) return fail("ad creative: " + job->error());
            if (!job->png().empty() && job->png().size() < creative->encoded->size())
                creative->encoded = std::make_shared<const std::vector<std::uint8_t>>(job->png());
            creative->picture = Sprite::fromImage(*job->image(), answer_.creative);
            if (!creative->picture) return fail("ad creative: picture cannot be shown");
            creative->aspect = answer_.width > 0 && answer_.height > 0
                                   ? static_cast<float>(answer_.width) / answer_.height
                                   : creative->picture->aspect();
            job.reset();
            malloc_trim(0);  // the worker's decoding pages, handed back (see below)
            Result r;
            r.outcome = Result::Outcome::Loaded;
            r.creative = std::move(creative);
            return finish(std::move(r));
        }
        case Stage::Creative: {
            if (!download_->done()) return;
            if (!download_->succeeded()) return fail("ad creative: " + download_->error());
            auto creative = makeCreative();
            if (format_ != "video") {
                float aspect = 1;
                if (format_ == "banner") {
                    // Decoded away from the drawing thread, no larger than the banner strip is
                    // drawn on this window (the design's banner height times the window's
                    // scale, the view's width), within the budget of all outside pictures.
                    // Its file is kept to decode again from when the window grows: a large
                    // one as a PNG of the size the strip has on the largest window here.
                    const Camera& cam = Camera::main();
                    const float wide = cam.viewMax().x - cam.viewMin().x;
                    ImageSize box = PictureBudget::drawnBox(wide, AdLayer::kMaxBannerHeight);
                    box = PictureBudget::fit(creative.get(), {box}, "ads").front();
                    creative->encoded =
                        std::make_shared<const std::vector<std::uint8_t>>(download_->bytes());
                    const bool large = creative->encoded->size() > kKeptFileBytes;
                    decode_ = ImageDecodeJob::start(
                        creative->encoded, large, box,
                        large ? PictureBudget::largestBox(wide, AdLayer::kMaxBannerHeight)
                              : ImageSize{});
                    decoding_ = std::move(creative);
                    download_.reset();
                    stage_ = Stage::Decoding;
                    return tick();  // done at once on virtual time
                } else {
                    // Checked as a file (limits, a PNG's chunks); decoded at the show.
                    std::string why;
                    auto size =
                        ImageCodec::check(download_->bytes(), ImageLimits::forDownloads(), &why);
                    if (!size) return fail("ad creative: " + why);
                    aspect = static_cast<float>(size->w) / static_cast<float>(size->h);
                    creative->encoded =
                        std::make_shared<const std::vector<std::uint8_t>>(download_->bytes());
                }
                download_.reset();
                // The decoded picture (3 MiB for a 1024 x 768 one) was made in a decoding
                // thread's heap, where freed pages stay resident until handed back: handed back
                // now, or a still menu carries them for the whole run.
                malloc_trim(0);
                creative->aspect =
                    answer_.width > 0 ? static_cast<float>(answer_.width) / answer_.height : aspect;
                Result r;
                r.outcome = Result::Outcome::Loaded;
                r.creative = std::move(creative);
                return finish(std::move(r));
            }
            // A video is only checked to be a WebM or MP4 file here and kept as its bytes:
            // decoding it needs FFmpeg, which is loaded when the video is shown (AdLayer), not
            // for as long as the ad waits. One that does not play then fails to show.
            std::string why;
            auto clip = VideoClip::open(download_->bytes(), &why);
            download_.reset();
            if (!clip) return fail("ad video: " + why);
            creative->video = std::move(clip);
            // Until the file is opened at the show, the size the answer declares (or a wide
            // screen's); the picture's own once it is known.
            creative->aspect = answer_.width > 0 && answer_.height > 0
                                   ? static_cast<float>(answer_.width) / answer_.height
                                   : 16.f / 9.f;
            Result r;
            r.outcome = Result::Outcome::Loaded;
            r.creative = std::move(creative);
            return finish(std::move(r));
        }
    }
}

}  // namespace platform

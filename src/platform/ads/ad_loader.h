// One ad load, in stages: Waiting for its turn (AdThrottle), the request to the ad server
// (Answer), then the creative it names (Creative): a picture through the capped image decoder
// (a banner decoded on a worker straight to the size the banner strip draws it at, within the
// pictures' budget: Decoding), or a video file whose first bytes show a WebM or MP4 container
// (VideoClip::open). A video is kept as its bytes and decoded only when it is shown (AdLayer), so
// FFmpeg is not in the process while the ad waits. Bodies are capped by the web layer
// (web.maxBodyBytes). Everything is a download polled on the main thread, so no frame waits on a
// load. A load that starts while another of the same loader is running is refused, and the next
// request after a failed or empty load waits its turn before it leaves. With --trace: "ad request
// <network> <format> <address>", then "ad loaded|empty|failed <network> <format>", with
// ads.traceFrameTimes also ": <frames> frames, longest <ms> ms" (the main-thread CPU time of
// the longest frame the load spanned).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_server.h"
#include "platform/ads/ad_system.h"
#include "platform/services/download.h"
#include "platform/services/image_decode_job.h"

namespace platform {

class AdLoader : public AdSystem::Ticker, public std::enable_shared_from_this<AdLoader> {
  public:
    struct Result {
        enum class Outcome { Loaded, Empty, Failed };
        Outcome outcome = Outcome::Failed;
        std::string message;  // why it failed
        std::shared_ptr<AdCreative> creative;
    };
    using Done = std::function<void(const Result&)>;

    // network "general"/"kids"; format "banner"/"interstitial"/"video" (videos answer in VAST).
    static std::shared_ptr<AdLoader> make(std::string network, std::string format);

    // Starts a load from the request address; false (and nothing changes) while one is
    // running. `done` is called on the main thread at the start of a frame.
    bool load(std::string address, double defaultMinSeconds, bool test, Done done);
    bool busy() const { return stage_ != Stage::Idle; }
    void cancel();

    void tick() override;

  private:
    enum class Stage { Idle, Waiting, Answer, Creative, Decoding };
    AdLoader(std::string network, std::string format);
    void finish(Result result);
    void fail(std::string message);
    std::shared_ptr<AdCreative> makeCreative() const;
    std::string key() const { return network_ + "/" + format_; }

    std::string network_, format_;
    Stage stage_ = Stage::Idle;
    std::string address_;
    double defaultMinSeconds_ = 0;
    bool test_ = false;
    Done done_;
    AdAnswer answer_;
    std::shared_ptr<Download> download_;
    std::shared_ptr<ImageDecodeJob> decode_;  // a banner's picture
    std::shared_ptr<AdCreative> decoding_;    // the banner it is for
    int frames_ = 0;
    double longestMs_ = 0;
};

}  // namespace platform

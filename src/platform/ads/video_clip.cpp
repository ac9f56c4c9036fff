#include "platform/ads/video_clip.h"

#include <algorithm>
#include <cstring>

#include "platform/ads/ffmpeg_library.h"
#include "platform/ads/video_file.h"
#include "platform/core/engine.h"
#include "platform/media/pcm_stream.h"

namespace platform {
namespace {

// Pictures are shown no larger than this; a bigger video is scaled down while decoding.
constexpr int kShowWidth = 1280;
constexpr int kShowHeight = 720;

}  // namespace

VideoClip::~VideoClip() {
    stop();
}

void VideoClip::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (sound_) sound_->close();
    if (soundThread_.joinable()) soundThread_.join();
    decoder_.reset();
    library_.reset();
    soundLibrary_.reset();
}

bool VideoClip::looksLikeVideo(const std::vector<std::uint8_t>& bytes, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.empty()) return fail("empty video file");
    // WebM and Matroska are EBML documents: they open with its magic number.
    static constexpr std::uint8_t kEbml[] = {0x1a, 0x45, 0xdf, 0xa3};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kEbml, 4) == 0) return true;
    // MP4 and QuickTime open with an 'ftyp' box: a big-endian size, the type, a brand, a
    // version and a few more brands. A size that cannot be one is a file of something else.
    if (bytes.size() >= 16 && std::memcmp(bytes.data() + 4, "ftyp", 4) == 0) {
        std::uint32_t size = static_cast<std::uint32_t>(bytes[0]) << 24 |
                             static_cast<std::uint32_t>(bytes[1]) << 16 |
                             static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        if (size >= 16 && size <= 4096 && size <= bytes.size()) return true;
    }
    return fail("not a WebM or MP4 file");
}

std::shared_ptr<VideoClip> VideoClip::open(std::vector<std::uint8_t> bytes, std::string* error) {
    if (!looksLikeVideo(bytes, error)) return nullptr;
    std::shared_ptr<VideoClip> clip(new VideoClip());
    clip->file_ = std::make_unique<VideoFile>(std::move(bytes));
    return clip;
}

// Opening the picture decoder from the file's headers, and what it tells about the video.
std::string VideoClip::openStep() {
    decoder_ = std::make_unique<VideoDecoder>();
    if (std::string why = decoder_->open(std::move(library_), *file_, true); !why.empty())
        return why;
    double scale = std::min({1.0, static_cast<double>(kShowWidth) / decoder_->width(),
                             static_cast<double>(kShowHeight) / decoder_->height()});
    std::lock_guard<std::mutex> lock(mutex_);
    width_ = std::max(2, static_cast<int>(decoder_->width() * scale) & ~1);
    height_ = std::max(2, static_cast<int>(decoder_->height() * scale) & ~1);
    // Reading the whole file for its length would keep the veil up for seconds on a long ad:
    // the headers say it, and playback stops at the cap whatever they said.
    double seconds = decoder_->headerSeconds();
    duration_ = seconds > 0 ? std::min(seconds, kMaxSeconds) : kMaxSeconds;
    hasSound_ = decoder_->hasSound();
    soundLibrary_ = decoder_->library();
    return {};
}

// The slot is Empty: the decoder's next picture into it. False at the end of the video.
bool VideoClip::fill(double wanted) {
    double time = 0;
    bool got = decoder_->nextPicture(wanted, picture_, width_, height_, &time);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!got) {
        ended_ = true;
        return false;
    }
    slot_ = Slot::Full;
    slotTime_ = time;
    return true;
}

// The worker: every step of getting ready, then a picture each time the last one was taken,
// until the end of the video or stop(). Its decoder (and its hold on FFmpeg) goes with it.
void VideoClip::work() {
    std::string why;
    library_ = FfmpegLibrary::hold();
    if (!library_) why = "video library unavailable";
    if (why.empty()) why = openStep();
    // A file whose first picture does not decode fails before anything is shown.
    if (why.empty() && !fill(0)) why = "video does not decode";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        phase_ = why.empty() ? Phase::Ready : Phase::Failed;
        error_ = why;
        if (!why.empty()) soundLibrary_.reset();
    }
    while (why.empty()) {
        double wanted = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || slot_ == Slot::Empty; });
            if (stopping_) break;
            wanted = wanted_;
        }
        if (!fill(wanted)) break;
    }
    decoder_.reset();
    library_.reset();
}

VideoClip::Step VideoClip::result(std::string* error) {
    if (phase_ == Phase::Ready) return Step::Ready;
    if (phase_ != Phase::Failed) return Step::Working;
    if (error) *error = error_;
    return Step::Failed;
}

// On a wall clock the worker does it all; on virtual time one phase per call, as FFmpeg's
// loading, the open (the headers and the first packets) and the first picture.
VideoClip::Step VideoClip::prepare(std::string* error) {
    if (!started_) {
        started_ = true;
        Engine* engine = Engine::current();
        threaded_ = engine && engine->wallClock();
        if (threaded_) worker_ = std::thread([this] { work(); });
    }
    if (threaded_) {
        std::lock_guard<std::mutex> lock(mutex_);
        return result(error);
    }
    // No worker: nothing here is shared.
    if (phase_ == Phase::Ready || phase_ == Phase::Failed) return result(error);
    std::string why;
    if (phase_ == Phase::Library) {
        library_ = FfmpegLibrary::hold();
        if (!library_) why = "video library unavailable";
    } else if (phase_ == Phase::Open) {
        why = openStep();
    } else if (!fill(0)) {
        why = "video does not decode";
    }
    if (!why.empty()) {
        phase_ = Phase::Failed;
        error_ = why;
        decoder_.reset();
        library_.reset();
        soundLibrary_.reset();
    } else {
        phase_ = phase_ == Phase::Library ? Phase::Open
                 : phase_ == Phase::Open  ? Phase::First
                                          : Phase::Ready;
    }
    return result(error);
}

std::shared_ptr<PcmStream> VideoClip::startSound() {
    std::shared_ptr<const FfmpegApi> api;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (phase_ != Phase::Ready || !hasSound_ || sound_ || stopping_) return nullptr;
        api = soundLibrary_;
    }
    sound_ = std::make_shared<PcmStream>(static_cast<std::size_t>(kSoundAheadSeconds * kSoundRate));
    // The worker opens a decoder of its own over the same file (it never changes while the
    // clip lives) and holds FFmpeg while it runs.
    soundThread_ = std::thread([stream = sound_, file = file_.get(), api = std::move(api)] {
        VideoDecoder d;
        if (d.open(api, *file, false).empty()) d.streamSound(*stream);
        stream->finish();
    });
    return sound_;
}

const DecodedImage* VideoClip::pictureAt(double t) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_ || phase_ != Phase::Ready || stopping_) return nullptr;
    wanted_ = t;
    if (slot_ == Slot::Taken) {
        slot_ = Slot::Empty;
        if (threaded_) {
            lock.unlock();
            wake_.notify_one();
            lock.lock();
        } else if (!ended_) {
            lock.unlock();
            fill(t);
            lock.lock();
        }
    }
    if (slot_ == Slot::Full && slotTime_ <= t) {
        slot_ = Slot::Taken;
        return &picture_;
    }
    if (slot_ == Slot::Empty && ended_) finished_ = true;
    return nullptr;
}

}  // namespace platform

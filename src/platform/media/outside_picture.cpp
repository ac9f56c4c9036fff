#include "platform/media/outside_picture.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/image_decode_job.h"

namespace platform {
namespace {

// Less than this much larger is not worth decoding again: scaled up by a few percent, a
// picture looks the same.
constexpr double kWorthGrowing = 1.05;

}  // namespace

// One side is enough: from 100 x 100, 104 x 100 does not grow but 106 x 100 does.
bool OutsidePicture::grows(ImageSize to, ImageSize from) {
    return to.w > from.w * kWorthGrowing || to.h > from.h * kWorthGrowing;
}

void OutsidePicture::setFile(File file, ImageSize size, ImageSize box, std::string name) {
    clear();
    file_ = std::move(file);
    fileSize_ = size;
    name_ = std::move(name);
    want(box, false);
}

void OutsidePicture::setDecoded(std::shared_ptr<Sprite> sprite, File file, ImageSize size,
                                std::string name) {
    clear();
    file_ = std::move(file);
    fileSize_ = size;
    name_ = std::move(name);
    sprite_ = std::move(sprite);
    if (sprite_) size_ = {sprite_->naturalWidth(), sprite_->naturalHeight()};
    decoded_ = sprite_ != nullptr;
}

// Assigning a fresh object also drops a running job and the remembered failed size, so neither
// carries over to the next file.
void OutsidePicture::clear() {
    *this = OutsidePicture{};
}

bool OutsidePicture::want(ImageSize box, bool decode) {
    if (!file_ || fileSize_.w <= 0 || fileSize_.h <= 0) return false;
    const ImageSize target =
        box.w > 0 && box.h > 0 ? ImageCodec::fittedSize(fileSize_, box.w, box.h) : fileSize_;
    if (!decoded_ && !decode) {
        if (!job_ && (target.w != size_.w || target.h != size_.h || !sprite_)) {
            sprite_ = Sprite::fromEncoded(file_, target.w, target.h, name_);
            size_ = target;
        }
        return false;
    }
    if (decoded_ && !grows(target, size_)) return false;  // never for a smaller window
    if (job_ && !grows(target, jobSize_)) return false;   // on its way already
    if (job_) return false;  // a smaller one is on its way: the next ask, after it, grows it
    // Only this exact size is refused; another target may still be tried.
    if (target.w == failed_.w && target.h == failed_.h) return false;
    start(target);
    return true;
}

void OutsidePicture::letGo(ImageSize box) {
    if (!decoded_ || job_) return;
    decoded_ = false;
    sprite_.reset();
    want(box, false);
}

void OutsidePicture::start(ImageSize target) {
    jobSize_ = target;
    job_ = ImageDecodeJob::start(file_, false, target);
}

bool OutsidePicture::poll() {
    if (!job_ || !job_->done()) return false;
    // Taking the job out first ends decoding() whether it succeeded or not.
    auto job = std::move(job_);
    if (!job->image() || job->image()->empty()) {
        failed_ = jobSize_;
        Log::warning("picture " + Log::printable(name_, Log::kMaxAddress) +
                     " does not decode: " + job->error());
        return false;
    }
    auto sprite = Sprite::fromImage(*job->image(), name_);
    if (!sprite) return false;
    sprite_ = std::move(sprite);
    size_ = {sprite_->naturalWidth(), sprite_->naturalHeight()};
    decoded_ = true;
    return true;
}

}  // namespace platform

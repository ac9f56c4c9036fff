// One picture from outside as its holder keeps it: its file (the copy kept for the largest
// window this display can give, PictureBudget::largestBox) and the sprite drawn now. Until it is
// decoded the sprite is a stand-in that holds only the file; decodeAt decodes it on a worker at
// the size its box is given on this window. When the window grows past that, the next decodeAt
// decodes it again from the file, once, and the sprite is replaced when that is done; a smaller
// box decodes nothing (the larger pixels stay). Main thread only; decoding is ImageDecodeJob's
// (done at once on virtual time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/sprite.h"
#include "platform/services/image_codec.h"

namespace platform {

class ImageDecodeJob;

class OutsidePicture {
  public:
    using File = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Only the file (of `size` pixels) so far: the sprite is its stand-in at the size `box`
    // (0 x 0: the file's own) gives it.
    void setFile(File file, ImageSize size, ImageSize box, std::string name);
    // Pixels decoded already (a banner, decoded as it loaded), and the file to decode again from.
    void setDecoded(std::shared_ptr<Sprite> sprite, File file, ImageSize size, std::string name);
    void clear();

    // The picture is to be drawn in `box`. decode: have its pixels for that size (a decode
    // starts when none are held yet, or when those held are smaller by more than a rounding
    // and the file has more); otherwise only a stand-in's size follows. True when a decode
    // started.
    bool want(ImageSize box, bool decode);
    // Lets its pixels go, back to a stand-in of its file for `box` (nothing while decoding).
    void letGo(ImageSize box);
    // Each frame: true once when a decode has finished and sprite() is new.
    bool poll();

    // Whether pixels of size `to` are worth having over those of `from` (more than a rounding).
    static bool grows(ImageSize to, ImageSize from);

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    const File& file() const { return file_; }
    bool decoded() const { return decoded_; }
    bool decoding() const { return job_ != nullptr; }
    ImageSize fileSize() const { return fileSize_; }
    // The pixels' size: those held, or those the stand-in stands for.
    ImageSize size() const { return size_; }
    double bytes() const { return 4.0 * size_.w * size_.h; }

  private:
    void start(ImageSize target);

    File file_;
    ImageSize fileSize_;
    std::string name_;
    std::shared_ptr<Sprite> sprite_;
    ImageSize size_;
    bool decoded_ = false;
    std::shared_ptr<ImageDecodeJob> job_;
    ImageSize jobSize_;
    ImageSize failed_;  // a size whose decode failed, not tried again
};

}  // namespace platform

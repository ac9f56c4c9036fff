// The bridge from a DecodedImage to SDL, for the media layer only: game code never needs it,
// which is why it lives apart from ImageCodec and keeps SDL out of that header.
#pragma once

#include "platform/services/decoded_image.h"

struct SDL_Surface;

namespace platform {

class ImageSurface {
  public:
    // A new RGBA32 surface holding a copy of the pixels (caller frees it with SDL_FreeSurface),
    // or nullptr for an empty image or when SDL cannot make one.
    static SDL_Surface* create(const DecodedImage& image);
};

}  // namespace platform

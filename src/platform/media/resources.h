// Loads assets by resource path (no extension) once and shares them. Sprites try .svg, then
// .png and .jpg; clips .ogg then .wav; fonts .ttf. A missing asset gives nullptr and one log
// line per path ("warning: missing asset <path>") per engine; it never throws.
#pragma once

#include <memory>
#include <string_view>

#include "platform/media/audio_clip.h"
#include "platform/media/font.h"
#include "platform/media/sprite.h"

namespace platform {

class Resources {
  public:
    static constexpr std::string_view kDefaultFont = "fonts/Andika-Regular";

    static std::shared_ptr<Sprite> sprite(std::string_view path);   // "images/fruits/apple"
    static std::shared_ptr<AudioClip> clip(std::string_view path);  // "audio/questions/how-many"
    // A font by resource path ("fonts/Andika-Regular") at a pixel size. Falls back to the
    // default font when the path is missing.
    static std::shared_ptr<Font> font(std::string_view path, int pixelSize);

    // Drops every cached entry (textures the renderer made from them go with their sprites).
    static void clear();
};

}  // namespace platform

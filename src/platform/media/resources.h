// Loads assets by resource path (no extension) once and shares them. Sprites try .svg, then
// .png and .jpg; clips .ogg then .wav; fonts .ttf. A missing asset gives nullptr and one log
// line per path ("warning: missing asset <path>") per engine; it never throws.
#pragma once

#include <cstddef>
#include <functional>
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
    // Whether that font is open, and closing it (it opens again when next asked for): the
    // renderer closes the fonts it opened only to make texts ahead, which draw from their
    // textures.
    static bool fontOpen(std::string_view path, int pixelSize);
    static void closeFont(std::string_view path, int pixelSize);

    // Drops every cached entry (textures the renderer made from them go with their sprites).
    static void clear();

    // A short clip keeps its PCM from its first play (about 176 KB a second of sound), and a
    // game's sentences, numbers and praise add up as it is played. The PCM of clips nobody
    // holds any more (the screen that had them is gone) goes, except for the last played of
    // them up to `keepBytes`; they are decoded again when they next play. The runtime calls it
    // at every scene load (kIdleClipBytes) and every few seconds while a scene plays
    // (kPlayingClipBytes: the sentences, numbers and praise heard in the last minute or so).
    static void trimClips(std::size_t keepBytes);
    static constexpr std::size_t kIdleClipBytes = 512 << 10;
    static constexpr std::size_t kPlayingClipBytes = 2 << 20;

    // An open font holds its glyphs (a few hundred KiB at a big size, and a text that grows or
    // shrinks opens one a pixel size): the fonts nobody else holds and `keep` does not want (by
    // path and pixel size) are closed; they open again when next asked for. The renderer calls
    // it when a scene's texts have gone.
    static void releaseFonts(const std::function<bool(std::string_view path, int pixelSize)>& keep);
};

}  // namespace platform

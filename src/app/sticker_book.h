// The sticker book: every sticker the child has earned, kept between runs in "stickers.json"
// in the data folder (one count per sticker and which one came last). The file is written
// atomically on every new sticker; a damaged file is set aside and the book starts empty, and
// a file that cannot be read leaves an empty book in memory: the game never stops over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

class StickerBook {
  public:
    static constexpr const char* kFileName = "stickers.json";
    static constexpr const char* kPictureFolder = "images/stickers/";

    // Every sticker there is to collect, by name (the picture is kPictureFolder + name), in a
    // fixed order: the pages of the book.
    static std::vector<std::string> allStickers();

    // One more of this sticker; it becomes the newest. Names outside allStickers() are refused.
    static bool add(std::string_view name);
    // How many of this sticker the child has (0 for none, or for a count the file spoils).
    static int count(std::string_view name);
    // The sticker earned last, or "" before the first one.
    static std::string newest();
    // How many different stickers the child has.
    static int collected();
};

}  // namespace app

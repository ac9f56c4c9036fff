/*
 * Opens a TrueType font through SDL_ttf at one pixel size, starting the library on first need and
 * closing the font with its last owner.
 */
#include "platform/media/font.h"

#include <SDL_ttf.h>

namespace platform {

Font::~Font() {
    // A font that outlives the library's shutdown is not closed, since SDL_ttf must be running for
    // that.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

std::shared_ptr<Font> Font::open(const std::filesystem::path& file, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    if (pixelSize < 1) pixelSize = 1;
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!f) return nullptr;
    auto font = std::shared_ptr<Font>(new Font());
    font->font_ = f;
    font->size_ = pixelSize;
    return font;
}

int Font::lineHeight() const {
    return font_ ? TTF_FontLineSkip(font_) : size_;
}

}  // namespace platform

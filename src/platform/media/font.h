// A TrueType font opened at one pixel size. Text is rendered at the pixel size it is drawn, so
// the renderer asks Resources for the font at each size it needs (they are cached).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace platform {

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static std::shared_ptr<Font> open(const std::filesystem::path& file, int pixelSize);

    TTF_Font* handle() const { return font_; }
    int pixelSize() const { return size_; }
    int lineHeight() const;

  private:
    Font() = default;
    TTF_Font* font_ = nullptr;
    int size_ = 0;
};

}  // namespace platform

/*
 * Turns files, bytes, SVG text and decoded pixels into shared pictures, and makes RGBA32 surfaces
 * from them on request. A sprite holds one kind of source: SVG text, a bitmap, or encoded bytes
 * that the first bitmap() call decodes; rasterize() chooses its path by which one is set. Loaded
 * bitmaps pass through fromSurface, which takes over the surface and settles the pixel format. The
 * factories return null on failure and fill in a sprite before handing it out; after that only
 * setPixels and the one-time decode change it.
 */
#include "platform/media/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/media/raster_limits.h"
#include "platform/services/image_codec.h"
#include "platform/services/image_surface.h"

namespace platform {
namespace {
// Atomic, so sprites made on different threads still get distinct ids; counting starts at 1, so no
// sprite has id 0.
std::atomic<std::uint64_t> nextId{1};

// Only the first 2048 bytes are searched, so a large bitmap costs little to rule out; SVG text
// whose root tag starts later is tried as a bitmap.
bool looksLikeSvg(std::string_view bytes) {
    auto head = bytes.substr(0, 2048);
    return head.find("<svg") != std::string_view::npos;
}

// Attribute `name` of a start tag: the span from the whitespace before it to the closing quote,
// and the quoted value. A hand-written scan: this runs for every picture on the way to the
// first frame, where building regular expressions costs more than reading the file.
struct AttributeSpan {
    // Half-open range: `end` is one past the closing quote, so end - begin is the length to erase.
    size_t begin = 0, end = 0;
    // Points into the tag that was searched, so it is valid only while that string lives
    // unchanged.
    std::string_view value;
};

// In `<svg width="48"`, asking for "width" gives begin 4 (the space), end 15 and value "48".
// Nullopt when the attribute is missing or its quote is never closed.
std::optional<AttributeSpan> findAttribute(std::string_view tag, std::string_view name) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t pos = tag.find(name); pos != std::string_view::npos;
         pos = tag.find(name, pos + name.size())) {
        // The name must follow whitespace, otherwise "width" would also match inside
        // "stroke-width".
        if (pos == 0 || !space(tag[pos - 1])) continue;
        size_t p = pos + name.size();
        while (p < tag.size() && space(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && space(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        // The closing quote must be the same character as the opening one, so the other kind may
        // appear inside the value.
        size_t close = tag.find(tag[p], p + 1);
        if (close == std::string_view::npos) return std::nullopt;
        size_t begin = pos;
        while (begin > 0 && space(tag[begin - 1])) --begin;
        return AttributeSpan{begin, close + 1, tag.substr(p + 1, close - p - 1)};
    }
    return std::nullopt;
}

// A length in user units ("48" or "48px"); 0 for anything else (percentages, ems).
float plainLength(std::string_view text) {
    std::string value(text);
    char* rest = nullptr;
    // strtof leaves `rest` at the first unread character; if that is still the start, no number
    // was read and the result is 0.
    float f = std::strtof(value.c_str(), &rest);
    std::string_view unit(rest);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.front())))
        unit.remove_prefix(1);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back())))
        unit.remove_suffix(1);
    return rest != value.c_str() && (unit.empty() || unit == "px") ? f : 0;
}

// Natural size from the root element: width/height attributes, else the viewBox.
bool svgSize(const std::string& svg, int& w, int& h) {
    auto start = svg.find("<svg");
    if (start == std::string::npos) return false;
    auto end = svg.find('>', start);
    // The tag is copied without its '>'; when there is none, at most 2048 characters are taken.
    std::string tag = svg.substr(start, end == std::string::npos ? 2048 : end - start);
    float fw = 0, fh = 0;
    auto width = findAttribute(tag, "width"), height = findAttribute(tag, "height");
    if (width && height) {
        fw = plainLength(width->value);
        fh = plainLength(height->value);
    }
    // One unusable length discards both: width="100%" with height="50" falls through to the
    // viewBox rather than mixing two sources.
    if (fw <= 0 || fh <= 0) {
        fw = fh = 0;
        if (auto box = findAttribute(tag, "viewBox")) {
            // A viewBox may separate its numbers with commas, which sscanf's format would stop at:
            // "0,0,24,24" becomes "0 0 24 24".
            std::string numbers(box->value);
            for (char& c : numbers)
                if (c == ',') c = ' ';
            float x = 0, y = 0;
            // A partial match may already have written fw, so both are cleared again unless all
            // four numbers were read.
            if (std::sscanf(numbers.c_str(), "%f %f %f %f", &x, &y, &fw, &fh) != 4) fw = fh = 0;
        }
    }
    // Written as a negated test so that NaN, which fails every comparison, is rejected along with
    // zero, negative and infinite sizes.
    if (!(fw > 0 && fh > 0 && std::isfinite(fw) && std::isfinite(fh))) return false;
    // Only the aspect of a huge natural size matters (pictures are rasterised at their drawn
    // size): bring it within int, keeping the aspect.
    constexpr float kLargest = 1e6f;
    if (float largest = std::max(fw, fh); largest > kLargest) {
        // `largest` is fixed before either side changes, so both shrink by the same factor:
        // 2000000 x 1000 becomes 1000000 x 500. The floor of 1 keeps a very thin side from
        // rounding to 0.
        fw = std::max(1.f, fw * (kLargest / largest));
        fh = std::max(1.f, fh * (kLargest / largest));
    }
    w = static_cast<int>(fw + 0.5f);
    h = static_cast<int>(fh + 0.5f);
    return w > 0 && h > 0;
}

// The SVG with its root element sized w x h and the viewBox stretched to fill it (the
// rasteriser keeps the aspect otherwise), so a picture drawn squashed is rasterised squashed,
// at the drawn size, instead of being scaled on every draw.
std::string stretched(const std::string& svg, int naturalW, int naturalH, int w, int h) {
    auto start = svg.find("<svg");
    auto end = start == std::string::npos ? start : svg.find('>', start);
    if (end == std::string::npos) return svg;
    std::string tag = svg.substr(start, end - start);
    // Each name is removed until none is left, so the attributes added below are the only ones of
    // their kind; a duplicate attribute would make the XML malformed.
    for (std::string_view name : {"width", "height", "preserveAspectRatio"})
        while (auto span = findAttribute(tag, name))
            tag.erase(span->begin, span->end - span->begin);
    // Without a viewBox a new width and height would resize the canvas but not the drawing, so the
    // natural size becomes the coordinate system to stretch.
    if (!findAttribute(tag, "viewBox"))
        tag += " viewBox=\"0 0 " + std::to_string(naturalW) + " " + std::to_string(naturalH) + "\"";
    tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\"";
    // `end` is the position of the '>', so the tail brings back the bracket that `tag` lacks.
    return svg.substr(0, start) + tag + svg.substr(end);
}

// A name for rasters of pictures that have no file: their bytes' hash and length.
std::string contentKey(std::string_view kind, std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    // Unsigned arithmetic wraps, so the hash is the same on every run. Changing either constant
    // renames every content key, and rasters kept under the old names no longer match.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(kind) + "|" + hex + "|" + std::to_string(bytes.size());
}

std::shared_ptr<Sprite> builtin(const char* name, const char* svg) {
    auto s = Sprite::fromSvg(svg, name);
    return s;
}
}  // namespace

Sprite::Sprite() : id_(nextId++) {}

// Every bitmap belongs to its sprite alone, which is why rasterize() hands out copies.
Sprite::~Sprite() {
    if (bitmap_) SDL_FreeSurface(bitmap_);
}

std::shared_ptr<Sprite> Sprite::fromFile(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    auto s = fromBytes(bytes, name.empty() ? file.string() : std::move(name));
    // Rasters of it may be kept between runs: they are valid while the file is unchanged.
    std::error_code ec;
    // The error_code overload does not throw; if the time cannot be read, the sprite keeps the key
    // fromBytes gave it: a hash for SVG text, empty for a bitmap.
    auto mtime = std::filesystem::last_write_time(file, ec);
    if (s && !ec)
        s->cacheKey_ = s->name_ + "|" + std::to_string(bytes.size()) + "|" +
                       std::to_string(mtime.time_since_epoch().count());
    return s;
}

std::shared_ptr<Sprite> Sprite::fromSvg(std::string svgText, std::string name) {
    int w = 0, h = 0;
    if (!svgSize(svgText, w, h)) {
        // No size on the root element: let the rasteriser tell us its natural size.
        SDL_RWops* rw = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
        // The stream reads svgText in place, so the text must not be moved away before the stream
        // is closed. This loader leaves closing to its caller.
        SDL_Surface* probe = rw ? IMG_LoadSVG_RW(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!probe) return nullptr;
        w = probe->w;
        h = probe->h;
        SDL_FreeSurface(probe);
        if (w <= 0 || h <= 0) return nullptr;
    }
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->name_ = std::move(name);
    s->svg_ = std::move(svgText);
    // The same text is the same picture (fromFile names a file's instead).
    s->cacheKey_ = contentKey("svg", s->svg_);
    s->width_ = w;
    s->height_ = h;
    return s;
}

std::shared_ptr<Sprite> Sprite::fromBytes(std::string_view bytes, std::string name) {
    if (bytes.empty()) return nullptr;
    if (looksLikeSvg(bytes)) return fromSvg(std::string(bytes), std::move(name));
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close the stream, on failure too, so closing it here as well would
    // free it twice.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) return nullptr;
    return fromSurface(surface, std::move(name));
}

std::shared_ptr<Sprite> Sprite::fromImage(const DecodedImage& image, std::string name) {
    return fromSurface(ImageSurface::create(image), std::move(name));
}

std::shared_ptr<Sprite> Sprite::live(int w, int h, std::string name) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Filled with alpha 255, so the picture is opaque black rather than see-through before its
    // first frame.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    // The surface is non-null and already RGBA32, so fromSurface keeps it as it is and cannot
    // return null here.
    auto s = fromSurface(surface, std::move(name));
    s->live_ = true;
    return s;
}

void Sprite::setPixels(const DecodedImage& image) {
    // The size check comes before the copy because the rows are written straight into the existing
    // surface; surplus bytes in the image are ignored.
    if (!live_ || image.w != width_ || image.h != height_ ||
        image.rgba.size() < static_cast<size_t>(image.w) * image.h * 4)
        return;
    SDL_LockSurface(bitmap_);
    const size_t row = static_cast<size_t>(image.w) * 4;
    auto* dst = static_cast<std::uint8_t*>(bitmap_->pixels);
    // Copied row by row because the surface's pitch may be larger than w * 4 bytes.
    for (int y = 0; y < image.h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * bitmap_->pitch, image.rgba.data() + y * row,
                    row);
    SDL_UnlockSurface(bitmap_);
    // Counted after the copy, so a new number means that the new pixels are in place.
    ++frame_;
}

// The caller must not use or free the surface afterwards, even when null is returned: a failed
// conversion has already freed it.
std::shared_ptr<Sprite> Sprite::fromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->name_ = std::move(name);
    s->bitmap_ = rgba;
    // At least 1, so aspect() never divides by zero.
    s->width_ = rgba->w > 0 ? rgba->w : 1;
    s->height_ = rgba->h > 0 ? rgba->h : 1;
    return s;
}

std::shared_ptr<Sprite> Sprite::fromEncoded(std::vector<std::uint8_t> bytes, int w, int h,
                                            std::string name) {
    return fromEncoded(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), w, h,
                       std::move(name));
}

std::shared_ptr<Sprite> Sprite::fromEncoded(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                            int w, int h, std::string name) {
    if (!bytes || bytes->empty() || w <= 0 || h <= 0) return nullptr;
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->name_ = std::move(name);
    s->encoded_ = std::move(bytes);
    s->width_ = w;
    s->height_ = h;
    return s;
}

SDL_Surface* Sprite::bitmap() const {
    if (!encoded_) return bitmap_;
    // Threads that arrive during the decode wait for it and then see its result. A failed decode
    // also counts as done: bitmap_ stays null and later calls do not try again.
    std::call_once(decodeOnce_, [this] {
        auto image = ImageCodec::decode(*encoded_);
        if (image) *image = ImageCodec::shrinkToFit(std::move(*image), width_, height_);
        // The pixels must match the size announced at creation, since layout has used that size
        // already; otherwise the sprite has no bitmap.
        if (image && image->w == width_ && image->h == height_)
            bitmap_ = ImageSurface::create(*image);  // RGBA32, as fromSurface keeps them
    });
    return bitmap_;
}

SDL_Surface* Sprite::rasterize(int w, int h) const {
    if (encoded_) {
        SDL_Surface* b = bitmap();
        return b ? SDL_DuplicateSurface(b) : nullptr;
    }
    if (bitmap_) return SDL_DuplicateSurface(bitmap_);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (!RasterLimits::fits(w, h)) return nullptr;  // the renderer reports it
    // Another aspect than the picture's own (more than rounding): stretch it to fit.
    const std::string* svg = &svg_;
    std::string squashed;
    // The scale at which the whole picture fits. A 64 x 64 picture asked for at 100 x 50 fits at
    // 0.78, giving 50 x 50; the width is 50 short, so it is stretched. At 100 x 101 it is 1 short,
    // which passes as rounding.
    float fit = std::min(static_cast<float>(w) / width_, static_cast<float>(h) / height_);
    if (std::abs(width_ * fit - w) > 1.5f || std::abs(height_ * fit - h) > 1.5f) {
        squashed = stretched(svg_, width_, height_, w, h);
        svg = &squashed;
    }
    // The stream reads the string in place, which is why `squashed` is declared outside the branch
    // and lives until the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
    if (!rw) return nullptr;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    if (raw->format->format == SDL_PIXELFORMAT_RGBA32) return raw;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

std::shared_ptr<Sprite> Sprite::whiteSquare() {
    // A function-local static is built once, on first use and thread-safely; each call returns the
    // same sprite, so its id and cached textures are shared.
    static auto s = builtin("builtin/square",
                            R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                            R"(<rect width="64" height="64" fill="#fff"/></svg>)");
    return s;
}

std::shared_ptr<Sprite> Sprite::flatSquare() {
    static auto s = [] {
        DecodedImage white;
        white.w = white.h = 4;
        // 4 x 4 pixels of 4 bytes each, all 255: opaque white.
        white.rgba.assign(4 * 4 * 4, 255);
        return fromImage(white, "builtin/flat");
    }();
    return s;
}

std::shared_ptr<Sprite> Sprite::circle() {
    static auto s = builtin("builtin/circle",
                            R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                            R"(<circle cx="32" cy="32" r="32" fill="#fff"/></svg>)");
    return s;
}

std::shared_ptr<Sprite> Sprite::roundedRect() {
    static auto s =
        builtin("builtin/rounded-rect",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="120">)"
                R"(<rect width="160" height="120" rx="24" ry="24" fill="#fff"/></svg>)");
    return s;
}

std::shared_ptr<Sprite> Sprite::star() {
    static auto s =
        builtin("builtin/star",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                R"(<path d="M32 2 L40 24 L63 24 L44 38 L51 61 L32 47 L13 61 L20 38 L1 24 L24 24 Z")"
                R"( fill="#fff"/></svg>)");
    return s;
}

}  // namespace platform

/*
 * Loads sprites, sound clips and fonts on first request and hands out shared pointers to the
 * cached copy. Paths that fail go into one set common to all three kinds, which stops further
 * lookups and log lines until an engine reset or clear() empties it. The cache's own pointer is
 * one use, so trimming takes a count of one to mean that nobody else holds the object.
 */
#include "platform/media/resources.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"

namespace platform {
namespace {
struct Cache {
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
    std::set<std::string, std::less<>> missing;  // paths already reported this engine
};
// Built on the first call, so it is ready whatever order static objects are initialised in.
Cache& cache() {
    static Cache c;
    return c;
}
// A new engine hears about missing assets again (each test sees its own log lines).
const bool registered = ClassState::onReset([] { cache().missing.clear(); });

void reportMissing(std::string_view path) {
    (void)registered;
    auto& m = cache().missing;
    if (m.find(path) != m.end()) return;
    m.emplace(path);
    Log::warning("missing asset " + std::string(path));
}
}  // namespace

std::shared_ptr<Sprite> Resources::sprite(std::string_view path) {
    auto& c = cache();
    if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second;
    if (c.missing.find(path) != c.missing.end()) return nullptr;
    std::shared_ptr<Sprite> s;
    if (auto file = Assets::resolve(path, {".svg", ".png", ".jpg", ".jpeg"}))
        s = Sprite::fromFile(*file, std::string(path));
    if (!s) {
        reportMissing(path);
        return nullptr;  // asked again after the next engine starts
    }
    c.sprites.emplace(std::string(path), s);
    return s;
}

std::shared_ptr<AudioClip> Resources::clip(std::string_view path) {
    auto& c = cache();
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    if (c.missing.find(path) != c.missing.end()) return nullptr;
    std::shared_ptr<AudioClip> clip;
    if (auto file = Assets::resolve(path, {".ogg", ".wav"}))
        clip = AudioClip::fromFile(*file, std::string(path));
    if (!clip) {
        reportMissing(path);
        return nullptr;
    }
    c.clips.emplace(std::string(path), clip);
    return clip;
}

std::shared_ptr<Font> Resources::font(std::string_view path, int pixelSize) {
    auto& c = cache();
    auto key = std::make_pair(std::string(path), pixelSize);
    if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;
    std::shared_ptr<Font> f;
    // A missing path falls back to the default font; the default itself gives null, which ends the
    // recursion. The fallback is cached under the default's key, so fontOpen stays false for the
    // missing path.
    if (c.missing.find(path) != c.missing.end())
        return path != kDefaultFont ? font(kDefaultFont, pixelSize) : nullptr;
    if (auto file = Assets::resolve(path, {".ttf", ".otf", ""})) f = Font::open(*file, pixelSize);
    if (!f) {
        reportMissing(path);
        if (path != kDefaultFont) return font(kDefaultFont, pixelSize);
        return nullptr;
    }
    c.fonts.emplace(std::move(key), f);
    return f;
}

bool Resources::fontOpen(std::string_view path, int pixelSize) {
    return cache().fonts.count(std::make_pair(std::string(path), pixelSize)) > 0;
}

void Resources::closeFont(std::string_view path, int pixelSize) {
    cache().fonts.erase(std::make_pair(std::string(path), pixelSize));
}

void Resources::trimClips(std::size_t keepBytes) {
    std::vector<AudioClip*> idle;
    for (auto& [path, clip] : cache().clips)
        if (clip.use_count() == 1 && clip->pcmBytes() > 0) idle.push_back(clip.get());
    std::sort(idle.begin(), idle.end(),
              [](const AudioClip* a, const AudioClip* b) { return a->lastUse() > b->lastUse(); });
    // Highest lastUse first: with keepBytes 100 and clips of 60, 50 and 10, the total runs 60,
    // 110, 120 and the last two are released. A released clip still counts, so all after it go
    // too; their entries stay cached.
    std::size_t kept = 0;
    for (AudioClip* clip : idle) {
        kept += clip->pcmBytes();
        if (kept > keepBytes) clip->releasePcm();
    }
}

void Resources::releaseFonts(
    const std::function<bool(std::string_view path, int pixelSize)>& keep) {
    // A font held elsewhere stays whatever keep would say.
    std::erase_if(cache().fonts, [&](const auto& entry) {
        return entry.second.use_count() == 1 && !keep(entry.first.first, entry.first.second);
    });
}

// Objects that callers still hold live on, but the next request for their path loads a second
// copy.
void Resources::clear() {
    auto& c = cache();
    c.sprites.clear();
    c.clips.clear();
    c.fonts.clear();
    c.missing.clear();
}

}  // namespace platform

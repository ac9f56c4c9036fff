#include "app/sticker_book.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "platform/core/assets.h"
#include "platform/core/class_state.h"
#include "platform/services/store_file.h"

namespace app {
namespace {

platform::StoreFile& store() {
    static platform::StoreFile s(StickerBook::kFileName);
    return s;
}

// Each engine (each test, each run) reads the file afresh.
const bool kReset = platform::ClassState::onReset([] { store().unload(); });

constexpr std::string_view kNewestKey = "newest";
std::string countKey(std::string_view name) {
    return "sticker." + std::string(name);
}

bool known(std::string_view name) {
    const auto all = StickerBook::allStickers();
    return std::find(all.begin(), all.end(), name) != all.end();
}

}  // namespace

std::vector<std::string> StickerBook::allStickers() {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& entry :
         std::filesystem::directory_iterator(platform::Assets::root() / kPictureFolder, ec))
        if (entry.path().extension() == ".svg" || entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {

// A count as written: a number, or a number written as text ("3", as another writer or a
// hand edit may leave it). None for anything else.
std::optional<long long> countIn(const platform::StoreFile::Value& v) {
    if (const auto* n = std::get_if<long long>(&v)) return *n;
    const auto& text = std::get<std::string>(v);
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

// Another copy of the game, or the child's older file, may have written the book since it was
// read: it is read again before a sticker goes in, and no count goes below what either held.
void mergeWithDisk() {
    std::map<std::string, int> mine;
    for (auto& name : StickerBook::allStickers()) mine[name] = StickerBook::count(name);
    store().unload();
    for (auto& [name, n] : mine)
        if (StickerBook::count(name) < n) store().set(countKey(name), static_cast<long long>(n));
}

}  // namespace

int StickerBook::count(std::string_view name) {
    const auto* v = store().find(countKey(name));
    if (!v) return 0;
    auto n = countIn(*v);
    if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) {
        store().reportUnusable(countKey(name), "not a count");
        return 0;
    }
    return static_cast<int>(*n);
}

bool StickerBook::add(std::string_view name) {
    if (!known(name)) return false;
    mergeWithDisk();
    const int now = count(name);
    store().set(countKey(name),
                static_cast<long long>(now == std::numeric_limits<int>::max() ? now : now + 1));
    store().set(kNewestKey, std::string(name));
    return true;
}

std::string StickerBook::newest() {
    const auto* v = store().find(kNewestKey);
    const auto* name = v ? std::get_if<std::string>(v) : nullptr;
    // Only a sticker of the book: the name picks a picture.
    if (!name || !known(*name) || count(*name) == 0) return "";
    return *name;
}

int StickerBook::collected() {
    int n = 0;
    for (auto& name : allStickers()) n += count(name) > 0;
    return n;
}

}  // namespace app

/*
 * Shares a byte budget for decoded pixels among holders, each known only by its address. fit()
 * drops the caller's old share, asks the others to give back when room is short, scales the boxes
 * and records the new share; hold() overwrites that share with what is really kept. The box
 * functions turn design sizes into pixels for this window and for the largest one, and onDisk()
 * applies the same scaling to stored files.
 */
#include "platform/media/picture_budget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/media/camera.h"
#include "platform/media/screen.h"
#include "platform/services/settings.h"

namespace platform {
namespace {

// A function-local static exists from its first use, whatever order the files' static objects are
// set up in.
std::map<const void*, double>& shares() {
    static std::map<const void*, double> s;
    return s;
}

std::map<const void*, std::function<void()>>& givers() {
    static std::map<const void*, std::function<void()>> g;
    return g;
}

// Both maps are emptied together, so no callback outlives a reset while its share is gone.
const bool registered = ClassState::onReset([] {
    shares().clear();
    givers().clear();
});

double bytesOf(ImageSize s) {
    // The cast comes first so that the product is not computed in int: 40000 x 40000 x 4 would
    // overflow it.
    return static_cast<double>(s.w) * s.h * 4;
}

}  // namespace

double PictureBudget::budget() {
    return Settings::getFloat("images.outsideBudget", 64.0 * 1024 * 1024, 1024 * 1024,
                              4096.0 * 1024 * 1024);
}

double PictureBudget::held() {
    double total = 0;
    for (auto& [holder, bytes] : shares()) total += bytes;
    return total;
}

void PictureBudget::release(const void* holder) {
    (void)registered;
    // The callback goes with the share. A holder must release itself before whatever its callback
    // uses is destroyed.
    shares().erase(holder);
    givers().erase(holder);
}

void PictureBudget::canGiveBack(const void* holder, std::function<void()> giveBack) {
    givers()[holder] = std::move(giveBack);
}

std::vector<ImageSize> PictureBudget::fit(const void* holder, const std::vector<ImageSize>& boxes,
                                          const std::string& what) {
    // The holder's previous share must not count against its new request.
    shares().erase(holder);
    double asked = 0;
    for (auto b : boxes) asked += bytesOf(b);
    // What the other holders leave (after those keeping larger pictures than they need now
    // have let them go); a holder never gets less than an eighth of the budget, so the last to
    // ask still shows its pictures (smaller), never none.
    const double all = budget();
    if (asked > all - held()) {
        auto others = givers();  // a copy: a giver may release itself
        // A callback reports its smaller size through hold(), so held() is read again below for
        // the room that is left.
        for (auto& [other, giveBack] : others)
            if (other != holder && giveBack) giveBack();
    }
    const double room = std::max(all - held(), all / 8);
    // Bytes grow with the area, so each side takes the square root. With a 64 MiB budget, 48 held
    // by others and 32 asked for, 16 are left: the factor is about 0.707 and a 1000 x 1000 box
    // becomes 707 x 707.
    const double factor = asked > room ? std::sqrt(room / asked) : 1.0;
    if (factor < 1.0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "%s: pictures kept at %.0f%% of their drawn size, within %.0f MiB of pixels",
                      what.c_str(), factor * 100, all / (1024 * 1024));
        Log::info(line);
    }
    std::vector<ImageSize> out;
    out.reserve(boxes.size());
    double kept = 0;
    for (auto b : boxes) {
        // Rounding down keeps the sum within the room, while the minimum of 1 stops a thin picture
        // from vanishing.
        ImageSize s = b.w > 0 && b.h > 0 ? ImageSize{std::max(1, static_cast<int>(b.w * factor)),
                                                     std::max(1, static_cast<int>(b.h * factor))}
                                         : ImageSize{};
        kept += bytesOf(s);
        out.push_back(s);
    }
    shares()[holder] = kept;
    return out;
}

ImageSize PictureBudget::drawnBox(float designW, float designH) {
    // A density below 1 counts as 1. At 100 pixels per unit and density 2, a width of 1.5 units
    // gives 300 pixels.
    const float perUnit = Camera::main().pixelsPerUnit() * std::max(1.f, Screen::pixelDensity());
    return {std::max(1, static_cast<int>(std::ceil(designW * perUnit))),
            std::max(1, static_cast<int>(std::ceil(designH * perUnit)))};
}

ImageSize PictureBudget::largestBox(float designW, float designH) {
    // The camera shows the whole design at any shape, so the design's scale on a w x h window
    // is the smaller of its two ratios; the largest window's over this one's.
    auto designScale = [](int w, int h, float density) {
        return std::min(w / float(Screen::kDesignWidth), h / float(Screen::kDesignHeight)) *
               std::max(1.f, density);
    };
    const float now = designScale(Screen::width(), Screen::height(), Screen::pixelDensity());
    const float largest =
        designScale(Screen::largestWidth(), Screen::largestHeight(), Screen::largestDensity());
    const ImageSize drawn = drawnBox(designW, designH);
    // If the scale is 0.5 now and 1 on the largest window, a drawn width of 300 becomes 600. A
    // ratio below 1 is raised to 1, so the box never shrinks.
    const float grow = std::max(1.f, largest / now);
    return {std::max(drawn.w, static_cast<int>(std::ceil(drawn.w * grow))),
            std::max(drawn.h, static_cast<int>(std::ceil(drawn.h * grow)))};
}

std::vector<ImageSize> PictureBudget::onDisk(const std::vector<ImageSize>& largest,
                                             const std::vector<ImageSize>& atLeast) {
    const double room =
        Settings::getFloat("cache.maxBytes", 64.0 * 1024 * 1024, 0, 1024.0 * 1024 * 1024 * 1024) /
        2;
    double asked = 0;
    for (auto b : largest) asked += bytesOf(b);
    // Dividing is fine even with a room of 0, as asked is then above 0. Two 4096 x 2048 boxes ask
    // for 64 MiB; with 32 MiB of room each becomes 2896 x 1448.
    const double factor = asked > room ? std::sqrt(room / asked) : 1.0;
    std::vector<ImageSize> out;
    out.reserve(largest.size());
    for (size_t i = 0; i < largest.size(); ++i) {
        ImageSize b = largest[i];
        // A missing entry sets no lower bound. One that is present wins over the scaled size, even
        // if the total then passes the room.
        ImageSize floor = i < atLeast.size() ? atLeast[i] : ImageSize{};
        if (b.w <= 0 || b.h <= 0) {
            out.push_back({});
            continue;
        }
        out.push_back({std::max(floor.w, std::max(1, static_cast<int>(b.w * factor))),
                       std::max(floor.h, std::max(1, static_cast<int>(b.h * factor)))});
    }
    return out;
}

void PictureBudget::hold(const void* holder, double bytes) {
    // Replaces the share rather than adding to it, so callers pass their whole total.
    shares()[holder] = bytes;
}

}  // namespace platform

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

std::map<const void*, double>& shares() {
    static std::map<const void*, double> s;
    return s;
}

const bool registered = ClassState::onReset([] { shares().clear(); });

double bytesOf(ImageSize s) {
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
    shares().erase(holder);
}

std::vector<ImageSize> PictureBudget::fit(const void* holder, const std::vector<ImageSize>& boxes,
                                          const std::string& what) {
    release(holder);
    double asked = 0;
    for (auto b : boxes) asked += bytesOf(b);
    // What the other holders leave; a holder never gets less than an eighth of the budget, so
    // the last to ask still shows its pictures (smaller), never none.
    const double all = budget();
    const double room = std::max(all - held(), all / 8);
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
    const float perUnit = Camera::main().pixelsPerUnit() * std::max(1.f, Screen::pixelDensity());
    return {std::max(1, static_cast<int>(std::ceil(designW * perUnit))),
            std::max(1, static_cast<int>(std::ceil(designH * perUnit)))};
}

}  // namespace platform

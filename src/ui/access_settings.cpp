/*
 * Keeps each choice as text in Preferences and pushes it into AudioMix, CalmMotion and the current
 * KeyFocus. Getters hold no copy: they read the stored text again on each call and turn bad text
 * into a usable value. Setters store first and then push, and the scan setters depend on that
 * order because applyScan() reads both values back through the getters.
 */
#include "ui/access_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/media/input.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/tween/calm_motion.h"

namespace ui {

using platform::AudioMix;
using platform::Preferences;
using platform::ScanMode;
using platform::Settings;

namespace {

const char* volumeKey(AudioMix::Group group) {
    switch (group) {
        case AudioMix::Group::Voice:
            return "access.voiceVolume";
        case AudioMix::Group::Effects:
            return "access.effectsVolume";
        case AudioMix::Group::Music:
            return "access.musicVolume";
    }
    return "access.voiceVolume";
}

// A saved number, else the setting, else the fallback; nothing outside [min, max] is taken.
double saved(const char* key, double fallback, double min, double max) {
    // The whole text must parse as a number: "40x" stops strtod before the end, so it is passed
    // over like an empty or out-of-range value.
    const std::string text = Preferences::getString(key);
    if (!text.empty()) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end && *end == 0 && std::isfinite(v) && v >= min && v <= max) return v;
    }
    return Settings::getFloat(key, fallback, min, max);
}

void save(const char* key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    Preferences::setString(key, text);
}

// Without a current KeyFocus nothing is pushed, but the choice stays stored for a later apply().
void applyScan() {
    if (auto* focus = platform::KeyFocus::current())
        focus->setScan(AccessSettings::scanMode(), AccessSettings::scanSeconds());
}

}  // namespace

void AccessSettings::apply() {
    for (auto g : {AudioMix::Group::Voice, AudioMix::Group::Effects, AudioMix::Group::Music})
        AudioMix::setVolume(g, volumePercent(g) / 100.0f);
    platform::CalmMotion::set(calm());
    applyScan();
}

int AccessSettings::volumePercent(AudioMix::Group group) {
    const double v = saved(volumeKey(group), 100, 0, 100);
    // A value between steps goes to the nearest ten: 44 gives 40, 45 gives 50.
    return static_cast<int>(std::lround(v / 10) * 10);
}

void AccessSettings::setVolumePercent(AudioMix::Group group, int percent) {
    // Integer division does the rounding, and clamping comes last: 97 becomes 102 / 10 * 10 = 100,
    // and -20 becomes -10, then 0.
    percent = std::clamp((percent + 5) / 10 * 10, 0, 100);
    save(volumeKey(group), percent);
    AudioMix::setVolume(group, percent / 100.0f);
}

bool AccessSettings::calm() {
    const std::string text = Preferences::getString("access.reduceMotion");
    if (text == "true" || text == "false") return text == "true";
    return Settings::getBool("access.reduceMotion", false);
}

void AccessSettings::setCalm(bool calm) {
    Preferences::setString("access.reduceMotion", calm ? "true" : "false");
    platform::CalmMotion::set(calm);
}

ScanMode AccessSettings::scanMode() {
    const std::string text = Preferences::getString("access.scan");
    if (text == "one") return ScanMode::OneSwitch;
    if (text == "two") return ScanMode::TwoSwitch;
    // "off", empty and unknown text all end here; unlike the other getters, this one asks no
    // setting.
    return ScanMode::Off;
}

void AccessSettings::setScanMode(ScanMode mode) {
    Preferences::setString("access.scan", mode == ScanMode::OneSwitch   ? "one"
                                          : mode == ScanMode::TwoSwitch ? "two"
                                                                        : "off");
    applyScan();
}

double AccessSettings::scanSeconds() {
    const double v = saved("access.scanSeconds", platform::KeyFocus::kDefaultScanSeconds,
                           kMinScanSeconds, kMaxScanSeconds);
    return std::round(v / kScanStep) * kScanStep;
}

void AccessSettings::setScanSeconds(double seconds) {
    // Both limits are multiples of the step, so clamping keeps the value on it: 1.3 / 0.5 = 2.6
    // rounds to 3, giving 1.5, while 12 is cut to 10.
    seconds =
        std::clamp(std::round(seconds / kScanStep) * kScanStep, kMinScanSeconds, kMaxScanSeconds);
    save("access.scanSeconds", seconds);
    applyScan();
}

}  // namespace ui

#include "scenes/access_rows.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/media/screen.h"
#include "ui/access_settings.h"

namespace scenes {

using platform::AudioMix;
using platform::ScanMode;
using ui::AccessSettings;

namespace {

void addVolumeRow(GrownUpsPage& page, const std::string& name, std::string label,
                  AudioMix::Group group) {
    std::vector<std::string> steps;
    for (int p = 0; p <= 100; p += 10) steps.push_back(std::to_string(p) + " %");
    page.addChoiceRow(
        name, std::move(label), std::move(steps),
        [group] { return AccessSettings::volumePercent(group) / 10; },
        [group](int i) { AccessSettings::setVolumePercent(group, i * 10); });
}

}  // namespace

void addAccessRows(GrownUpsPage& page) {
    page.addSwitchRow(
        "FullScreen", "Full screen", [] { return platform::Screen::fullScreen(); },
        [](bool on) { platform::Screen::setFullScreen(on); });
    addVolumeRow(page, "VoiceVolume", "Voice volume", AudioMix::Group::Voice);
    addVolumeRow(page, "EffectsVolume", "Sound effects volume", AudioMix::Group::Effects);
    addVolumeRow(page, "MusicVolume", "Music volume", AudioMix::Group::Music);
    page.addSwitchRow(
        "CalmMotion", "Calm: no confetti or shaking", [] { return AccessSettings::calm(); },
        [](bool on) { AccessSettings::setCalm(on); });
    page.addChoiceRow(
        "Scanning", "Switch scanning", {"Off", "One switch", "Two switches"},
        [] { return static_cast<int>(AccessSettings::scanMode()); },
        [](int i) { AccessSettings::setScanMode(static_cast<ScanMode>(i)); });
    std::vector<std::string> times;
    for (double s = AccessSettings::kMinScanSeconds; s <= AccessSettings::kMaxScanSeconds + 1e-9;
         s += AccessSettings::kScanStep) {
        char text[16];
        std::snprintf(text, sizeof text, "%g s", s);
        times.emplace_back(text);
    }
    page.addChoiceRow(
        "ScanSeconds", "Scanning step", std::move(times),
        [] {
            return static_cast<int>(
                (AccessSettings::scanSeconds() - AccessSettings::kMinScanSeconds) /
                    AccessSettings::kScanStep +
                0.5);
        },
        [](int i) {
            AccessSettings::setScanSeconds(AccessSettings::kMinScanSeconds +
                                           i * AccessSettings::kScanStep);
        });
    // A parent can always leave; a child would need the gate first.
    page.addButtonRow("Quit", "Quit the game", "Quit", [] { platform::Engine::get().quit(); });
}

}  // namespace scenes

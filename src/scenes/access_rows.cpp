/*
 * Fills the grown-ups page with rows that read and write the settings directly through a getter
 * and a setter, so no state is kept here. A choice row deals only in indexes: its list of texts,
 * its getter and its setter must agree on what index i stands for, or the page shows one value and
 * stores another.
 */
#include "scenes/access_rows.h"

#include <string>
#include <vector>

#include "platform/media/screen.h"
#include "platform/services/translation.h"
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
    // The index is the volume in tens: 70 % is index 7, and a value between steps, such as 75,
    // shows as the step below.
    page.addChoiceRow(
        name, std::move(label), std::move(steps),
        [group] { return AccessSettings::volumePercent(group) / 10; },
        [group](int i) { AccessSettings::setVolumePercent(group, i * 10); });
}

}  // namespace

void addAccessRows(GrownUpsPage& page) {
    page.addSwitchRow(
        "FullScreen", platform::N_("Full screen"), [] { return platform::Screen::fullScreen(); },
        [](bool on) { platform::Screen::setFullScreen(on); });
    addVolumeRow(page, "VoiceVolume", platform::N_("Voice volume"), AudioMix::Group::Voice);
    addVolumeRow(page, "EffectsVolume", platform::N_("Sound effects volume"),
                 AudioMix::Group::Effects);
    addVolumeRow(page, "MusicVolume", platform::N_("Music volume"), AudioMix::Group::Music);
    page.addSwitchRow(
        "CalmMotion", platform::N_("Calm: no confetti or shaking"),
        [] { return AccessSettings::calm(); }, [](bool on) { AccessSettings::setCalm(on); });
    // The texts must stay in the order of ScanMode's numeric values, since the index is cast to
    // and from it.
    page.addChoiceRow(
        "Scanning", platform::N_("Switch scanning"),
        {platform::N_("Off"), platform::N_("One switch"), platform::N_("Two switches")},
        [] { return static_cast<int>(AccessSettings::scanMode()); },
        [](int i) { AccessSettings::setScanMode(static_cast<ScanMode>(i)); });
    // Halves written as "1½ s": the same in every language, no decimal point or comma to choose.
    std::vector<std::string> times;
    // Repeated adding may overshoot the maximum by a rounding error; the 1e-9 keeps the last step
    // in the list.
    for (double s = AccessSettings::kMinScanSeconds; s <= AccessSettings::kMaxScanSeconds + 1e-9;
         s += AccessSettings::kScanStep) {
        // 1.5 gives whole 1 and a half, "1½ s"; 0.5 gives "½ s" with no leading zero. The 1e-9
        // keeps a sum just under 2 from being cut to 1.
        const int whole = static_cast<int>(s + 1e-9);
        const bool half = s - whole > 0.25;
        times.push_back((whole > 0 || !half ? std::to_string(whole) : std::string()) +
                        (half ? "½" : "") + " s");
    }
    page.addChoiceRow(
        "ScanSeconds", platform::N_("Scanning step"), std::move(times),
        [] {
            // Adding 0.5 before the cast picks the nearest step: a quotient of 2.9999 gives index
            // 3, not 2.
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
    page.addButtonRow("Quit", platform::N_("Quit the game"), platform::N_("Quit"),
                      [] { platform::Engine::get().quit(); });
}

}  // namespace scenes

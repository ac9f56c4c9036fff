// The grown-ups' settings for how a child plays and hears the game, saved in the preferences:
// the volumes of voice, effects and music (0 to 100 % in steps of 10), calm motion
// (access.reduceMotion), and switch scanning (off, one switch or two) with its step time
// (access.scanSeconds, 0.5 to 10 s in steps of 0.5). assets/settings.json gives the defaults;
// a saved choice wins. apply() hands them to the engine at start; each set applies at once.
#pragma once

#include "platform/media/audio_mix.h"
#include "platform/media/key_focus.h"

namespace ui {

class AccessSettings {
  public:
    static constexpr double kMinScanSeconds = 0.5, kMaxScanSeconds = 10, kScanStep = 0.5;

    static void apply();

    static int volumePercent(platform::AudioMix::Group group);
    static void setVolumePercent(platform::AudioMix::Group group, int percent);
    static bool calm();
    static void setCalm(bool calm);
    static platform::ScanMode scanMode();
    static void setScanMode(platform::ScanMode mode);
    static double scanSeconds();
    static void setScanSeconds(double seconds);
};

}  // namespace ui

// The grown-ups' three volumes: voice, effects and music, each 0 to 1. A source belongs to one
// of them (AudioSource::group) and is heard at its own volume times its group's, so the
// volumes the game sets itself (music 0.3 while playing) keep their proportions. Changes apply
// at once to what is playing. Saving them is the settings page's business.
#pragma once

namespace platform {

class AudioMix {
  public:
    enum class Group { Voice, Effects, Music };
    static float volume(Group group);
    static void setVolume(Group group, float volume);  // clamped to 0..1
};

}  // namespace platform

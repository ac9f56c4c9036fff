// The drop-down layout of the grown-ups' screen: a settings panel ("SettingBG") and an info
// panel ("InfoBG") that slide in from above and away again, a play button to the level screen,
// and a music switch with its own saved flag "music" (0 on, 1 off) that only its label reads;
// the music itself still follows "musicCheck" at the next start.
//
// Slides are tweens of a panel's vertical position to a y given in screen pixels from the
// bottom of the screen, where H is the screen height: 5 x H is far above it, H/2 its middle,
// 0 its bottom edge. The panels are laid out for that (the settings panel stands on its
// origin, the info panel is centred on it).
//
// Its link names open their addresses directly, without the parent gate; so the scene binds no
// control of a child's reach to them (the grown-ups' links live on the gated settings panel).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace ui {

class SettingScript : public platform::Behaviour<SettingScript> {
  public:
    static constexpr const char* kMusicKey = "music";

    platform::SceneObject* info = nullptr;     // "InfoBG"
    platform::SceneObject* setting = nullptr;  // "SettingBG"
    platform::SceneObject* musicManager = nullptr;
    platform::SceneObject* musicText = nullptr;  // "MusicText"
    std::string gameTitle;
    std::string GplayAppBundleID;
    int musicOn = 0;  // as saved under "music": 0 on, 1 off

    void BtnTapped(std::string_view btnName);
    void dropDownSettings();
    void closeDropDownSettings();
    void dropDownInfo();
    void closeDropDownInfo();
    void playBtn();
    static std::string MyEscapeURL(std::string_view url);

    // The world y of a height in screen pixels from the bottom of the screen.
    static float worldY(float pixelsFromBottom);

  protected:
    void onCreate() override;
    void onStart() override;
    // A resized or rotated window: each panel is put at once where its last slide was taking
    // it, measured on the new window, so an open drop-down never ends up off the screen.
    void onLateUpdate() override;

  private:
    void slide(platform::SceneObject* panel, float pixels, float seconds, bool linear = false);
    void toggleMusic();
    void setLabel(const char* text);
    // Where each panel's last slide takes it, in pixels from the bottom of the screen.
    float settingTarget_ = 0;
    float infoTarget_ = 0;
    platform::Vec2 laidView_{};
};

}  // namespace ui

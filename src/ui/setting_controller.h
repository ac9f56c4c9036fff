// The gated settings panel of the grown-ups' screen: the music switch (saved as "musicCheck"),
// the credits panel, the version, and six ways out (the maker's social page, developer page,
// privacy page and web site, this app's store page, a feedback e-mail). Every way out asks the
// parent gate first and opens only when the gate's answer comes back as PARENTGATERETURN;
// answers from anyone else (the rating popup) are opened the same way. The button "grownups"
// opens the page "Settings for grown-ups" the same way, behind the gate key "GROWNUPS".
#pragma once

#include <string>
#include <string_view>

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/text.h"

namespace ui {

class SettingController : public platform::Behaviour<SettingController> {
  public:
    platform::SceneObject* settingObj = nullptr;
    platform::SceneObject* creditObj = nullptr;
    std::string titleApp;       // product name, set when enabled
    std::string GplayBundleId;  // app identifier, set when enabled
    platform::SceneObject* musicManager = nullptr;
    platform::SceneObject* musicText = nullptr;  // carries the "On"/"Off" label
    platform::Text* vertext = nullptr;

    // Every button of the panels calls this with its own name.
    void BtnTapped(std::string_view btnName);
    void OnParentGateReturn(const platform::Message& message);

    // Form-urlencodes the text (UTF-8), then writes every "+" as "%20", so mail programs show
    // spaces as spaces.
    static std::string MyEscapeURL(std::string_view url);
    // "mailto:<support>?subject=<escaped "Feedback for <title> Gplay">&body=<escaped body>".
    static std::string feedbackAddress(std::string_view title, std::string_view body);

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void toggleMusic();
    void setLabel(const char* text);
};

}  // namespace ui

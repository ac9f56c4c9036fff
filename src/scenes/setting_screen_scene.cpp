// The grown-ups' screen: the music switch, the version and the credits, and ways back to
// playing. It opens no outside links (those wait behind the parent gate).
#include <fstream>
#include <sstream>

#include "app/home_btn_pressed.h"
#include "app/messages.h"
#include "platform/core/assets.h"
#include "platform/media/layout_rect.h"
#include "platform/services/app_info.h"
#include "scenes/music_toggle.h"
#include "scenes/parent_gate_panel.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {

// The friendly opening of the credits file: everything before its first "## " heading that
// follows the title, as plain lines.
std::string creditsSummary() {
    std::ifstream in(Assets::root() / "CREDITS.md");
    std::string line, out;
    int lines = 0;
    while (std::getline(in, line) && lines < 9) {
        if (line.rfind("# ", 0) == 0 || line.empty()) continue;
        if (line.rfind("## ", 0) == 0) {
            if (lines > 0) break;
            continue;
        }
        for (auto strip : {"**", "*", "`"})
            for (size_t p; (p = line.find(strip)) != std::string::npos;) line.erase(p, std::string(strip).size());
        if (line.rfind("- ", 0) == 0) line = line.substr(2);
        out += line + "\n";
        ++lines;
    }
    return out.empty() ? std::string("Made with love for little learners.") : out;
}

}  // namespace

void buildSettingScreen(Engine& e) {
    makeBackground(e, "images/backgrounds/level");
    auto& title = makeLabel(e, "Title", "For grown-ups", {0, 3.15f, 0}, 0.55f);
    title.outlineWidth = 0.05f;

    auto& home = makeButton(e, "HomeButton", "images/ui/home", {-4.3f, 3.05f, 0}, {0.9f, 0.9f},
                            nullptr);
    home.object().add<app::HomeBtnPressed>();

    auto& musicLabel = makeLabel(e, "MusicLabel", "", {-2.2f, 1.05f, 0}, 0.3f);
    auto& music = makeButton(e, "MusicButton", "images/ui/music-on", {-2.2f, 1.9f, 0},
                             {1.1f, 1.1f}, nullptr);
    auto& toggle = music.object().add<MusicToggle>();
    toggle.label = &musicLabel;
    music.onClick.addListener(HandlerKey::owned(&toggle), [&toggle] { toggle.toggle(); });

    makeButton(e, "PlayButton", "images/ui/play", {2.2f, 1.9f, 0}, {1.1f, 1.1f},
               [] { SceneManager::loadScene(app::scene::LevelScreenAlt); });
    makeLabel(e, "PlayLabel", "Play", {2.2f, 1.05f, 0}, 0.3f);

    // The credits wrap inside a panel below the controls.
    auto& credits = makeLabel(e, "Credits", creditsSummary(), {0, -1.15f, 0}, 0.19f);
    credits.color = Color::rgb(60, 60, 90);
    credits.object().add<LayoutRect>(Vec2{9.2f, 3.4f});
    auto& version = makeLabel(e, "Version", AppInfo::productName() + " " + AppInfo::version(),
                              {0, -3.35f, 0}, 0.2f);
    version.color = Color::rgb(90, 90, 120);

    // The year question in front of this screen's ways out.
    addParentGate(e);
}

}  // namespace scenes

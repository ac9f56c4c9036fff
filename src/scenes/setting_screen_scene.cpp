// The grown-ups' screen: the music switch, the version and the credits, and ways back to
// playing. It opens no outside links (those wait behind the parent gate).
#include <fstream>
#include <sstream>

#include "app/home_btn_pressed.h"
#include "app/messages.h"
#include "platform/ads/no_banner_here.h"
#include "platform/core/assets.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/key_role.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/services/app_info.h"
#include "platform/services/translation.h"
#include "scenes/parent_gate_panel.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"
#include "ui/rate_popup.h"
#include "ui/setting_controller.h"
#include "ui/setting_script.h"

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
            for (size_t p; (p = line.find(strip)) != std::string::npos;)
                line.erase(p, std::string(strip).size());
        if (line.rfind("- ", 0) == 0) line = line.substr(2);
        out += line + "\n";
        ++lines;
    }
    return out.empty() ? std::string(N_("Made with love for little learners.")) : out;
}

// The settings panel (gated links, music, credits, version) and the credits panel.
ui::SettingController& buildSettingsPanel(Engine& e) {
    constexpr int kSorting = 200;
    auto& holder = e.createObject("SettingController");
    auto& controller = holder.add<ui::SettingController>();
    auto tapped = [&controller](const char* name) {
        return [&controller, name] { controller.BtnTapped(name); };
    };

    auto& panel = makeCard(e, "SettingPanel", {0, 0, 0}, {9.6f, 5.2f}, nullptr, kSorting);
    controller.settingObj = &panel;
    makeButton(e, app::object::MusicSwitch, "images/ui/music-on", {-3.9f, 1.85f, 0}, {0.95f, 0.95f},
               tapped(app::object::MusicSwitch), &panel, kSorting + 1);
    auto& musicLabel =
        makeLabel(e, "MusicLabel", "", {-2.75f, 1.85f, 0}, 0.34f, &panel, kSorting + 1);
    controller.musicText = &musicLabel.object();
    makeLabel(e, "MusicCaption", N_("Music"), {-3.9f, 1.15f, 0}, 0.24f, &panel, kSorting + 1);
    makeWordButton(e, app::object::CreditsButton, N_("Credits"), {-1.1f, 1.85f, 0}, {2.0f, 0.75f},
                   &panel, kSorting + 1, tapped(app::object::CreditsButton));
    // The settings a child must not change are one page further, behind the year question.
    makeWordButton(e, app::link::GrownUps, N_("Settings for grown-ups"), {1.95f, 1.85f, 0},
                   {3.6f, 0.75f}, &panel, kSorting + 1, tapped(app::link::GrownUps));
    // No "Rate us" star here: "Rate the game" below is the one way to the store page, behind
    // the year question like every link; the rating popup (RATEUSPOPUP) stays for the game.
    makeButton(e, app::object::CloseSettings, "images/ui/close", {4.2f, 2.1f, 0}, {0.7f, 0.7f},
               tapped(app::object::CloseSettings), &panel, kSorting + 2);

    // The ways out, each behind the year question.
    const struct {
        const char* name;
        const char* word;
        Vec3 at;
    } links[] = {
        {app::link::RateMe, N_("Rate the game"), {-3.0f, 0.45f, 0}},
        {app::link::ContactUs, N_("Write to us"), {0, 0.45f, 0}},
        {app::link::Privacy, N_("Privacy"), {3.0f, 0.45f, 0}},
        {app::link::LikeUs, N_("Like us"), {-3.0f, -0.5f, 0}},
        {app::link::MoreGames, N_("More games"), {0, -0.5f, 0}},
        {app::link::MoreApps, N_("Our website"), {3.0f, -0.5f, 0}},
    };
    for (auto& link : links)
        makeWordButton(e, link.name, link.word, link.at, {2.8f, 0.75f}, &panel, kSorting + 1,
                       tapped(link.name));
    auto& note =
        makeLabel(e, "LinksNote", N_("Links leave the game: a grown-up answers a question first."),
                  {0, -1.45f, 0}, 0.22f, &panel, kSorting + 1);
    note.color = Color::rgb(90, 90, 120);
    // One line, "Little Parrot version 1.0.0": the caption ends where the number starts.
    auto& caption = makeLabel(e, "VersionCaption", N_("Little Parrot version"), {0.72f, -2.15f, 0},
                              0.22f, &panel, kSorting + 1);
    caption.color = Color::rgb(90, 90, 120);
    caption.alignment = TextAlign::Right;
    auto& version = makeLabel(e, "Version", "", {0.8f, -2.15f, 0}, 0.22f, &panel, kSorting + 1);
    version.color = Color::rgb(90, 90, 120);
    version.alignment = TextAlign::Left;
    controller.vertext = &version;

    auto& credits = makeCard(e, "CreditPanel", {0, 0, 0}, {9.6f, 5.2f}, nullptr, kSorting);
    controller.creditObj = &credits;
    auto& text =
        makeLabel(e, "Credits", creditsSummary(), {0, 0.1f, 0}, 0.19f, &credits, kSorting + 1);
    text.color = Color::rgb(60, 60, 90);
    text.object().add<LayoutRect>(Vec2{8.8f, 4.4f});
    makeButton(e, app::object::CloseCredits, "images/ui/close", {4.2f, 2.1f, 0}, {0.7f, 0.7f},
               tapped(app::object::CloseCredits), &credits, kSorting + 2);

    // The gear opens the settings panel, the one way it opens (it is hidden when the screen
    // starts).
    makeButton(e, app::object::SettingOpen, "images/ui/settings", {4.3f, 3.05f, 0}, {0.9f, 0.9f},
               tapped(app::object::SettingOpen));
    return controller;
}

// The rating popup: five stars, rate, close.
void buildRatePopup(Engine& e) {
    constexpr int kSorting = 600;
    auto& holder = e.createObject("RatePopup");
    auto& popup = holder.add<ui::RatePopup>();
    popup.fillStar = Resources::sprite("images/ui/star-filled");
    popup.emptyStar = Resources::sprite("images/ui/star-empty");
    auto& panel = e.createObject("RateUsPanel", &holder);
    popup.RateUsPanel = &panel;
    // The popup asks one thing at a time: the screen behind it waits, dimmed.
    makeVeil(e, "RateUsVeil", panel, kSorting - 1, Color::rgb(30, 30, 50, 110));
    makeCard(e, "RateUsCard", {0, 0, 0}, {6.6f, 3.9f}, &panel, kSorting).get<Image>()->color =
        Color::rgb(255, 251, 240);
    makeLabel(e, "RateQuestion", N_("How do you like Little Parrot?"), {0, 1.25f, 0}, 0.32f, &panel,
              kSorting + 1);
    for (int i = 0; i < 5; ++i) {
        auto& star = makeButton(
            e, "Star" + std::to_string(i + 1), "images/ui/star-empty", {-2.2f + 1.1f * i, 0.2f, 0},
            {0.95f, 0.95f}, [&popup, i] { popup.goRateStar(i); }, &panel, kSorting + 1);
        popup.stars[i] = &star.object();
    }
    makeWordButton(e, "RateButton", N_("Rate"), {0, -1.15f, 0}, {2.2f, 0.75f}, &panel, kSorting + 1,
                   [&popup] { popup.RateBtn(); });
    makeButton(
        e, "RateClose", "images/ui/close", {3.0f, 1.65f, 0}, {0.65f, 0.65f},
        [&popup] { popup.hideRatePopup(); }, &panel, kSorting + 2)
        .object()
        .add<KeyRole>();
}

// The drop-down: music with its own flag, the credits with the game's title, close. Its panels
// start far above the screen and slide in.
void buildDropDown(Engine& e) {
    constexpr int kSorting = 400;
    constexpr Color kDropDownTint = Color::rgb(234, 243, 255);
    auto& holder = e.createObject("DropDown");
    auto& script = holder.add<ui::SettingScript>();
    script.gameTitle = AppInfo::productName();
    script.GplayAppBundleID = AppInfo::identifier();

    // Stands on its origin, the bottom edge of the screen once it has come down, in the
    // corner right of the play button: clear of every control of the screen and of the
    // settings panel above it, at any window shape.
    auto& setting = e.createObject(app::object::SettingBG);
    setting.setPosition({0, 40, 0});
    // Tinted apart from the settings panel.
    makeCard(e, "SettingBGCard", {3.5f, 0.64f, 0}, {3.1f, 1.1f}, &setting, kSorting)
        .get<Image>()
        ->color = kDropDownTint;
    // Its "music" flag has no control here, as its link names have none: the settings panel's
    // switch (saved as "musicCheck") is the screen's one music switch, so a parent never sees
    // two that disagree.
    makeWordButton(e, "DropDownCredits", N_("About"), {3.25f, 0.64f, 0}, {2.0f, 0.7f}, &setting,
                   kSorting + 1, [&script] { script.BtnTapped(app::object::CreditsButton); });
    makeButton(
        e, "DropDownClose", "images/ui/close", {4.65f, 0.64f, 0}, {0.5f, 0.5f},
        [&script] { script.BtnTapped("close"); }, &setting, kSorting + 2)
        .object()
        .add<KeyRole>();

    auto& info = e.createObject(app::object::InfoBG);
    info.setPosition({0, 40, 0});
    makeCard(e, "InfoBGCard", {0, 0, 0}, {9.8f, 5.4f}, &info, kSorting + 3).get<Image>()->color =
        kDropDownTint;
    auto& title =
        makeLabel(e, app::object::InfoTitle, "", {0, 1.6f, 0}, 0.55f, &info, kSorting + 4);
    title.color = Color::rgb(255, 140, 40);
    auto& about = makeLabel(e, "InfoText",
                            N_("Six little games for counting, adding, taking away,\n"
                               "finding the missing number, sizes and shapes.\n"
                               "Every link out of the game waits for a grown-up."),
                            {0, 0.1f, 0}, 0.24f, &info, kSorting + 4);
    about.color = Color::rgb(60, 60, 90);
    makeButton(
        e, "InfoClose", "images/ui/close", {3.4f, 1.9f, 0}, {0.6f, 0.6f},
        [&script] { script.closeDropDownInfo(); }, &info, kSorting + 5)
        .object()
        .add<KeyRole>();

    // On the screen itself: open the drop-down, and play.
    makeWordButton(e, "DropDownOpen", N_("More"), {-1.4f, -3.2f, 0}, {2.2f, 0.75f}, nullptr, 50,
                   [&script] { script.dropDownSettings(); });
    makeButton(e, app::object::PlayButton, "images/ui/play", {1.4f, -3.2f, 0}, {0.95f, 0.95f},
               [&script] { script.playBtn(); });
}

}  // namespace

void buildSettingScreen(Engine& e) {
    makeBackground(e, "images/backgrounds/level");
    // Its buttons sit at the very bottom, where the ad banner would go.
    e.createObject("NoBannerHere").add<NoBannerHere>();
    auto& title = makeLabel(e, "Title", N_("For grown-ups"), {0, 3.15f, 0}, 0.55f);
    title.outlineWidth = 0.05f;

    auto& home = makeButton(e, app::object::HomeButton, "images/ui/home", {-4.3f, 3.05f, 0},
                            {0.9f, 0.9f}, nullptr);
    home.object().add<app::HomeBtnPressed>();
    home.object().add<KeyRole>();  // Escape does what home does

    buildSettingsPanel(e);
    buildDropDown(e);
    buildRatePopup(e);
    // The year question in front of this screen's ways out.
    addParentGate(e);
}

}  // namespace scenes

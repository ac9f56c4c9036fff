// The grown-ups' screen: the gated settings panel, the drop-down layout with its own music flag,
// the rating popup, and the addresses they open.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/media/audio_source.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/media/screen.h"
#include "platform/media/text.h"
#include "platform/services/app_info.h"
#include "platform/services/save_store.h"
#include "platform/services/url.h"
#include "support/game_harness.h"
#include "ui/parent_lock.h"
#include "ui/rate_popup.h"
#include "ui/setting_controller.h"
#include "ui/setting_script.h"

namespace {

using platform::Bus;
using platform::Url;
using ui::SettingController;

// The text is already percent-encoded, so it is compared as it stands. The address that
// SettingScript opens for the same button ends in one more encoded space, so this constant does
// not fit there.
const char* kFeedback =
    "mailto:placeholder@example.org?subject=Feedback%20for%20Little%20Parrot%20Gplay"
    "&body=Your%20Message%3A";

// Form encoding turns a space into "+" and a real plus into %2B, so replacing "+" afterwards
// touches only former spaces: "1+1 = 2" becomes "1%2B1+%3D+2", then "1%2B1%20%3D%202".
TEST(MyEscapeURL, FormEncodesThenWritesPlusAsPercent20) {
    // Text outside ASCII is encoded by its UTF-8 bytes, so "â" takes two escapes, %C3%A2, while
    // hyphen, underscore, dot and star pass unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Feedback for Ab Cd Gplay", "Feedback%20for%20Ab%20Cd%20Gplay"},
        {"Your Message:", "Your%20Message%3A"},
        {"Your Message: ", "Your%20Message%3A%20"},
        {"1+1 = 2", "1%2B1%20%3D%202"},  // a "+" of the input stays a plus
        {"a&b?c#d/e", "a%26b%3Fc%23d%2Fe"},
        {"Pâte à sel", "P%C3%A2te%20%C3%A0%20sel"},
        {"小鹦鹉", "%E5%B0%8F%E9%B9%A6%E9%B9%89"},
        {"keep-these_.*", "keep-these_.*"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // SettingController and SettingScript each have a function of this name. One table holds
        // both to the same result.
        EXPECT_EQ(SettingController::MyEscapeURL(c.in), c.out) << c.in;
        EXPECT_EQ(ui::SettingScript::MyEscapeURL(c.in), c.out) << c.in;
    }
}

// Fixture that starts each test on the settings scene with the panel already open. Its helpers
// look objects up by name at the moment of the call, so they still work after a test loads the
// scene again.
class GrownUpsScreen : public ::testing::Test {
  protected:
    GameHarness game{-1, "SettingScreen"};
    SettingController* settings = nullptr;

    // A fatal failure in here keeps the test body from running, so the tests may use settings
    // without a null check.
    void SetUp() override {
        game.step(2);
        settings = game.component<SettingController>("SettingController");
        ASSERT_NE(settings, nullptr);
        ASSERT_FALSE(shown("SettingPanel")) << "hidden until the gear opens it";
        tap("settingOpen");
        game.step();
        ASSERT_TRUE(shown("SettingPanel")) << "the gear opens it";
        // Drops the messages of the opening tap, so a test that counts log lines counts only its
        // own.
        game.clearLog();
    }
    // A missing object counts as hidden, so a false result alone does not prove that an object of
    // that name exists.
    bool shown(const char* name) const {
        auto* o = game.engine.find(name);
        return o && o->activeInHierarchy();
    }
    std::string label(const char* name) const {
        auto* t = game.component<platform::Text>(name);
        return t ? t->text : "(none)";
    }
    // Clicks the world position of the object, while other tests call BtnTapped directly. The
    // assertion leaves only this helper, so the calling test runs on after a missing name.
    void tap(const char* name) {
        auto* o = game.find(name);
        ASSERT_NE(o, nullptr) << name;
        game.clickWorld(o->position());
    }
    // Answers a gate that must already be asking; a link button or RateBtn has to come first. The
    // default year is accepted and "2019" is refused. The wait runs 0.3 s past ShakeTime, so
    // callers look at the outcome only after that delay.
    void passGate(const char* year = "1980") {
        auto* gate = game.component<ui::ParentLock>("ParentGate");
        ASSERT_TRUE(gate->asking());
        gate->textInput->setText(year);
        gate->checkYearBirth();
        game.advance(gate->ShakeTime + 0.3);
    }
    platform::AudioSource* music() const {
        return game.component<platform::AudioSource>("MusicManager");
    }
};

TEST_F(GrownUpsScreen, PanelsOpenAndCloseByName) {
    EXPECT_TRUE(shown("SettingPanel")) << "the gear opened it";
    EXPECT_FALSE(shown("CreditPanel"));
    EXPECT_EQ(label("Version"), platform::AppInfo::version());
    settings->BtnTapped("credits");
    EXPECT_TRUE(shown("CreditPanel"));
    EXPECT_FALSE(shown("SettingPanel"));
    settings->BtnTapped("closeCredits");
    EXPECT_FALSE(shown("CreditPanel"));
    EXPECT_TRUE(shown("SettingPanel"));
    settings->BtnTapped("closeSettings");
    EXPECT_FALSE(shown("SettingPanel"));
    // An unknown name still pops, so it counts in the total below.
    settings->BtnTapped("nothing");
    settings->BtnTapped("settingOpen");
    EXPECT_TRUE(shown("SettingPanel"));
    // Five direct calls were made: credits, closeCredits, closeSettings, nothing and settingOpen.
    // The tap in SetUp is not among them because the log was cleared after it.
    EXPECT_EQ(game.count("msg PopButton int 1"), 5) << "every button pops";
}

// A link button asks the gate and opens nothing by itself; the answer opens its address.
TEST_F(GrownUpsScreen, EveryLinkGoesThroughTheGate) {
    // The gate key is not always the button name in capitals: moreApps asks with QZSITE and rateme
    // with RATING. Two buttons share one address, so the key column is what tells them apart.
    const struct {
        const char* button;
        const char* key;
        std::string address;
    } cases[] = {
        {"likeus", "LIKEUS", "https://placeholder.example.org/littleparrot/social"},
        {"moregames", "MOREGAMES", "appstream://org.littleparrot.game"},
        {"privacy", "PRIVACY", "https://placeholder.example.org/littleparrot/privacy"},
        {"contactus", "CONTACTUS", kFeedback},
        {"moreApps", "QZSITE", "https://placeholder.example.org/littleparrot"},
        {"rateme", "RATING", "appstream://org.littleparrot.game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        game.clearLog();
        // The list of opened addresses grows through the loop, so each row checks for growth by
        // exactly one rather than for a fixed size.
        const size_t before = Url::opened().size();
        tap(c.button);
        EXPECT_TRUE(game.saw("press " + std::string(c.button)));
        EXPECT_TRUE(game.saw("msg PARENTGATE string " + std::string(c.key)));
        EXPECT_EQ(Url::opened().size(), before) << "nothing opens before the gate answers";
        passGate();
        ASSERT_EQ(Url::opened().size(), before + 1);
        EXPECT_EQ(Url::opened().back(), c.address);
        EXPECT_TRUE(game.saw("fired PGreturn"));
    }
}

TEST_F(GrownUpsScreen, AWrongYearOpensNothing) {
    tap("rateme");
    passGate("2019");
    EXPECT_TRUE(Url::opened().empty());
    EXPECT_TRUE(game.saw("Year Entered Wrong"));
}

// Sends the gate's answer straight over the bus, with no gate involved. Matching is exact about
// spaces, as "qzsite " shows, and a button name such as RATEME is not a key.
TEST_F(GrownUpsScreen, ReturnKeysOutsideTheTableOpenNothing) {
    for (const char* key : {"RATEME", "", "qzsite "}) {
        Bus::send(nullptr, app::msg::PARENTGATERETURN, std::string(key));
    }
    // A number in place of a string must be ignored too.
    Bus::send(nullptr, app::msg::PARENTGATERETURN, 3);
    EXPECT_TRUE(Url::opened().empty());
    // Proves that the handler was listening all along, so the silence above means rejection. The
    // key is lower case here although the gate is asked with CONTACTUS.
    Bus::send(nullptr, app::msg::PARENTGATERETURN, std::string("contactus"));
    ASSERT_EQ(Url::opened().size(), 1u);
    EXPECT_EQ(Url::opened()[0], kFeedback);
}

// The settings panel's switch follows the music source and saves "musicCheck".
TEST_F(GrownUpsScreen, MusicSwitchFollowsTheSourceAndSavesMusicCheck) {
    ASSERT_NE(music(), nullptr);
    ASSERT_TRUE(music()->isPlaying());
    EXPECT_EQ(label("MusicLabel"), "On");
    EXPECT_FLOAT_EQ(music()->volume, 1);
    tap("music");
    EXPECT_FALSE(music()->isPlaying());
    EXPECT_EQ(label("MusicLabel"), "Off");
    // The saved value is 2 for stopped and 1 for playing, not 0 and 1.
    EXPECT_EQ(platform::SaveStore::getInt("musicCheck"), 2);
    // Stopped from elsewhere: the switch reads the source, so the next press plays.
    tap("music");
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(label("MusicLabel"), "On");
    EXPECT_EQ(platform::SaveStore::getInt("musicCheck"), 1);
}

// The drop-down keeps its own flag "music" (saved 0 at the first start, flipped by its "music"
// name), but the screen binds no control to it: the settings panel's switch is the one music
// switch a parent sees.
TEST_F(GrownUpsScreen, DropDownMusicFlagIsItsOwnAndHasNoControl) {
    // The fallback of -1 differs from the expected 0, so this passes only if the 0 was really
    // saved.
    EXPECT_EQ(platform::SaveStore::getInt("music", -1), 0);
    EXPECT_EQ(label("InfoTitle"), "Little Parrot");
    for (const char* name : {"DropDownMusic", "MusicText", "DropDownMusicCaption"})
        EXPECT_EQ(game.find(name), nullptr) << name;
    std::vector<std::string> switches;
    for (auto* o : game.engine.objects()) {
        std::string name = o->name();
        // The names are compared in lower case so that "DropDownMusic" would be caught as well.
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (o->get<platform::Button>() && name.find("music") != std::string::npos)
            switches.push_back(o->name());
    }
    // Comparing the whole list checks both the number of switches and the name of the one found.
    EXPECT_EQ(switches, std::vector<std::string>{"music"}) << "one music switch on the screen";

    auto* script = game.component<ui::SettingScript>("DropDown");
    script->BtnTapped("music");
    // The flag goes from 0 to 1 and the music stops, so 1 goes with silence here.
    EXPECT_EQ(script->musicOn, 1);
    EXPECT_EQ(platform::SaveStore::getInt("music"), 1);
    EXPECT_FALSE(music()->isPlaying());
    EXPECT_EQ(platform::SaveStore::getInt("musicCheck"), 1) << "the player's switch is untouched";

    // Back on the screen later: the one switch follows the music source.
    platform::SaveStore::reload();
    // The pointers settings and script belong to the scene being left, so nothing below uses them.
    game.engine.loadScene("SettingScreen");
    game.step(2);
    tap("settingOpen");
    game.step();
    // The label is Off although musicCheck is still 1, because the drop-down stopped the source
    // itself.
    EXPECT_EQ(label("MusicLabel"), "Off");
}

// The panels park at five screen heights, 3840 for a window 768 high, and slide to 0 or 384. The
// waits differ because moves that send a panel away or bring it back are given 5.2 s, the first
// drop only 1.2 s.
TEST_F(GrownUpsScreen, DropDownSlidesByScreenHeight) {
    auto* script = game.component<ui::SettingScript>("DropDown");
    auto* setting = game.find("SettingBG");
    auto* info = game.find("InfoBG");
    const float H = static_cast<float>(platform::Screen::height());
    game.advance(0.7);
    EXPECT_NEAR(setting->position().y, ui::SettingScript::worldY(5 * H), 1e-3);
    EXPECT_NEAR(info->position().y, ui::SettingScript::worldY(5 * H), 1e-3);
    script->dropDownSettings();
    game.advance(1.2);
    EXPECT_NEAR(setting->position().y, ui::SettingScript::worldY(0), 1e-3);
    // One call moves both panels: the info panel comes down while the settings one goes back up.
    // Closing it reverses that for the settings panel.
    script->dropDownInfo();
    game.advance(5.2);
    EXPECT_NEAR(info->position().y, ui::SettingScript::worldY(384), 1e-3);
    EXPECT_NEAR(setting->position().y, ui::SettingScript::worldY(5 * H), 1e-3);
    script->closeDropDownInfo();
    game.advance(5.2);
    EXPECT_NEAR(setting->position().y, ui::SettingScript::worldY(0), 1e-3)
        << "back where it came down, not over the settings panel in the middle";
    // The bottom edge and the middle of the screen in the world.
    EXPECT_NEAR(ui::SettingScript::worldY(0), -3.84f, 1e-4);
    EXPECT_NEAR(ui::SettingScript::worldY(384), 0, 1e-4);
}

// The open drop-down lies over no control of the screen (the settings panel open too), both
// when it comes down and when it comes back after "About", and a resized or turned window
// keeps it whole on the screen.
TEST_F(GrownUpsScreen, TheDropDownCoversNoControlAndStaysOnScreen) {
    auto* script = game.component<ui::SettingScript>("DropDown");
    auto* card = game.find("SettingBG")->findChild("SettingBGCard");
    ASSERT_NE(card, nullptr);
    // Treats the position as the centre and applies the full parent scale: a width of 2 at scale
    // 0.5 around x = 1 spans 0.5 to 1.5. Without a LayoutRect it returns false and leaves lo and
    // hi unset, so callers must test the result.
    auto rectOf = [](platform::SceneObject& o, platform::Vec2& lo, platform::Vec2& hi) {
        auto* r = o.get<platform::LayoutRect>();
        if (!r) return false;
        const platform::Vec3 p = o.position(), s = o.lossyScale();
        lo = {p.x - r->size.x * s.x / 2, p.y - r->size.y * s.y / 2};
        hi = {p.x + r->size.x * s.x / 2, p.y + r->size.y * s.y / 2};
        return true;
    };
    // The camera bounds are read on every call because a resize changes them. The ASSERT ends only
    // this lambda, not the test.
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        platform::Vec2 lo, hi;
        ASSERT_TRUE(rectOf(*card, lo, hi));
        const platform::Vec2 vlo = platform::Camera::main().viewMin(),
                             vhi = platform::Camera::main().viewMax();
        EXPECT_TRUE(lo.x >= vlo.x && lo.y >= vlo.y && hi.x <= vhi.x && hi.y <= vhi.y)
            << "the drop-down is off the screen: " << lo.y << ".." << hi.y;
        for (auto* o : game.engine.objects()) {
            if (!o->get<platform::Button>() || !o->activeInHierarchy()) continue;
            bool own = false;
            // Walks up the parents to leave out the drop-down's own buttons, which naturally lie
            // on it.
            for (auto* p = o; p; p = p->parent()) own |= p->name() == "SettingBG";
            platform::Vec2 blo, bhi;
            if (own || !rectOf(*o, blo, bhi)) continue;
            // Two boxes overlap only if they do so on both axes. The strict comparisons let edges
            // touch.
            const bool overlap = blo.x < hi.x && bhi.x > lo.x && blo.y < hi.y && bhi.y > lo.y;
            EXPECT_FALSE(overlap) << o->name() << " lies under the drop-down";
        }
    };
    const std::pair<int, int> shapes[] = {{1024, 768}, {600, 1024}, {1920, 1080}};
    for (auto [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        game.runtime.resize(w, h);
        game.step(2);
        script->dropDownSettings();
        game.advance(1.2);
        check("down");
        script->dropDownInfo();
        game.advance(5.2);
        script->closeDropDownInfo();
        game.advance(5.2);
        check("back after About");
        // The drop-down is open while width and height swap, and no method is called on it
        // afterwards, so it has to follow the resize by itself.
        game.runtime.resize(h, w);  // turned
        game.step(2);
        check("turned");
        // Parks the drop-down again, since the same scene serves the next shape.
        script->closeDropDownSettings();
        game.advance(5.2);
    }
}

// The drop-down's link names open at once: that is why no control of the screen is bound to
// them (its buttons are music, about, close and play).
TEST_F(GrownUpsScreen, DropDownLinkNamesOpenDirectlyAndNoControlCallsThem) {
    auto* script = game.component<ui::SettingScript>("DropDown");
    script->BtnTapped("link");
    ASSERT_EQ(Url::opened().size(), 1u);
    EXPECT_EQ(Url::opened()[0], "https://placeholder.example.org/littleparrot");
    script->BtnTapped("contactus");
    // The body here is "Your Message: " with a trailing space, hence the final %20 that kFeedback
    // lacks.
    EXPECT_EQ(Url::opened().back(),
              "mailto:placeholder@example.org?subject=Feedback%20for%20Little%20Parrot%20Gplay"
              "&body=Your%20Message%3A%20");
    script->BtnTapped("rateme");
    EXPECT_EQ(Url::opened().back(), "appstream://org.littleparrot.game");
    // Comes last because it leaves the settings scene.
    script->playBtn();
    EXPECT_EQ(game.engine.currentSceneName(), "LevelScreen");
}

TEST_F(GrownUpsScreen, RatePopupAsksTheGateForTheRightLink) {
    auto* popup = game.component<ui::RatePopup>("RatePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(shown("RateUsPanel"));
    const auto fill = platform::Resources::sprite("images/ui/star-filled");
    // Draws the row of stars as text, "*" for the filled sprite and "." for any other, so a
    // failure shows the whole row.
    auto filled = [&] {
        std::string out;
        for (auto* star : popup->stars)
            out += star->get<platform::Image>()->sprite == fill ? '*' : '.';
        return out;
    };
    // Star numbers start at 0, so a tap on 3 fills four stars. The last tap decides: 4 then 0
    // leaves one star and leads to the feedback mail, while 3 and 4 lead to the rating page. All
    // rows share one popup, and the row without taps comes first, before any star is chosen.
    const struct {
        std::vector<int> taps;
        const char* stars;
        const char* key;  // gate key asked for, "" none
        const char* opens;
    } cases[] = {
        {{}, ".....", "CONTACTUS", kFeedback},  // no star yet counts as one
        {{2, 4}, "*****", "RATING", "appstream://org.littleparrot.game"},
        {{4, 0}, "*....", "CONTACTUS", kFeedback},
        {{3}, "****.", "RATING", "appstream://org.littleparrot.game"},
        {{1, 7}, "**...", "", ""},  // outside 0..4: stored, pictures kept, nothing sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        game.clearLog();
        Bus::send(nullptr, app::msg::RATEUSPOPUP);
        game.step();
        EXPECT_TRUE(shown("RateUsPanel"));
        EXPECT_TRUE(game.saw("msg PARENTGATEHIDE int 0"));
        for (int t : c.taps) popup->goRateStar(t);
        // Without taps the pictures are not compared; the stars text then only labels the trace.
        if (!c.taps.empty()) {
            EXPECT_EQ(filled(), c.stars);
        }
        const size_t before = Url::opened().size();
        popup->RateBtn();
        game.step();
        EXPECT_EQ(Url::opened().size(), before) << "nothing opens before the gate";
        if (*c.key) {
            EXPECT_TRUE(game.saw("msg PARENTGATE string " + std::string(c.key)));
            passGate();
            ASSERT_EQ(Url::opened().size(), before + 1);
            EXPECT_EQ(Url::opened().back(), c.opens);
        } else {
            // Opening the popup logs PARENTGATEHIDE with an int, which this text does not match,
            // so only a real request to the gate would fail here.
            EXPECT_FALSE(game.saw("msg PARENTGATE string"));
        }
        EXPECT_TRUE(shown("RateUsPanel")) << "only its close control hides it";
        // Hides the popup so that the next row proves it is opened again by the message.
        popup->hideRatePopup();
        EXPECT_FALSE(shown("RateUsPanel"));
    }
}

TEST_F(GrownUpsScreen, OpeningTheRatePopupClosesAnAskingGate) {
    tap("privacy");
    auto* gate = game.component<ui::ParentLock>("ParentGate");
    ASSERT_TRUE(gate->asking());
    // This message carries a 0 and the one in the test above carries nothing; the popup opens for
    // both.
    Bus::send(nullptr, app::msg::RATEUSPOPUP, 0);
    game.step();
    EXPECT_FALSE(gate->asking());
    EXPECT_TRUE(shown("RateUsPanel"));
}

}  // namespace

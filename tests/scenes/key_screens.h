// The screens of the game as keys meet them, for the keyboard tests: each with the controls
// keys reach in order and what Escape presses, and how to open it in a headless game.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/question_activity.h"
#include "platform/core/bus.h"
#include "platform/media/input.h"
#include "platform/media/key_focus.h"
#include "support/game_harness.h"

namespace key_screens {

using platform::Input;
using platform::Key;
using platform::KeyFocus;
using platform::SceneObject;
using platform::Vec2;

inline KeyFocus& focus() {
    return *KeyFocus::current();
}

inline std::vector<std::string> names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->name());
    return out;
}

inline std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& n : v) s += (s.empty() ? "" : " ") + n;
    return s;
}

inline void press(GameHarness& game, Key key, int digit = 0) {
    Input::injectKey(key, digit);
    game.step(2);  // the key, then the pointer events it made
}

struct Screen {
    const char* scene;
    int activity;
    const char* opener;  // a button that opens a panel on it, or ""
    const char* order;   // the controls keys reach, in order
    const char* back;    // what Escape presses, or "" for nothing
};

inline const Screen kScreens[] = {
    {"MainMenuScene", -1, "",
     "btnReady SettingsButton PlayButton StickerBookButton Activity0 Activity1 Activity2 "
     "Activity3 Activity4 Activity5 Activity6",
     ""},
    {"MainMenuScene", -1, "StickerBookButton", "StickerBookClose", "StickerBookClose"},
    // The cross-promotion panel (the shipped list and pictures, no network): the close control
    // in the header, the featured game's download button, then the two rows of games.
    {"MainMenuScene", -1, "btnReady",
     "PromoClose PromoLink5 PromoLink9 PromoLink11 PromoLink13 PromoLink15 PromoLink17 "
     "PromoLink19 PromoLink21 PromoLink23 PromoLink25 PromoLink27 PromoLink29 PromoLink31",
     "PromoClose"},
    {"LevelScreenScene", -1, "",
     "HomeButton Activity1 Activity2 Activity3 Activity4 Activity5 Activity6 Activity0",
     "HomeButton"},
    {"SettingScreen", -1, "", "HomeButton settingOpen DropDownOpen PlayButton", "HomeButton"},
    {"SettingScreen", -1, "DropDownOpen",
     "HomeButton settingOpen DropDownOpen PlayButton DropDownCredits DropDownClose",
     "DropDownClose"},
    {"SettingScreen", -1, "settingOpen rateme",
     "ParentGateClose Key1 Key2 Key3 ParentGateYear Key4 Key5 Key6 Key7 Key8 Key9 ParentGateOk "
     "KeyDelete Key0 KeyOk",
     "ParentGateClose"},
    {"SettingScreen", -1, app::msg::RATEUSPOPUP,
     "RateClose Star1 Star2 Star3 Star4 Star5 RateButton", "RateClose"},
    // Its rows are the features' own and come and go with them: the way back leads.
    {"GrownUpSettings", -1, "", "BackButton ...", "BackButton"},
    {"StickerScene", 1, "", "HomeButton StickerBookButton PlayAgainButton", "HomeButton"},
    {"GameScene", 1, "",
     "Choice0 Choice1 Choice2 Choice3 SpeakerButton Character BackButton HomeButton", "HomeButton"},
    {"GameScene", 2, "",
     "Choice0 Choice1 Choice2 Choice3 SpeakerButton Character BackButton HomeButton", "HomeButton"},
    {"GameScene", 3, "", "Parrot* SpeakerButton BackButton HomeButton", "HomeButton"},
    {"GameScene", 4, "",
     "MissingNumberPiece0 MissingNumberPiece1 MissingNumberPiece2 MissingNumberPiece3 "
     "SpeakerButton Character BackButton HomeButton",
     "HomeButton"},
    {"GameScene", 5, "", "FirstShape SecondShape SpeakerButton Character BackButton HomeButton",
     "HomeButton"},
    {"GameScene", 6, "",
     "MatchingPiece0 MatchingPiece1 MatchingPiece2 MatchingPiece3 SpeakerButton Character "
     "BackButton HomeButton",
     "HomeButton"},
};

inline std::string label(const Screen& s) {
    return std::string(s.scene) + " " + std::to_string(s.activity) + " " + s.opener;
}

inline void openScreen(GameHarness& game, const Screen& s) {
    game.advance(6);  // the screen comes in, a game asks its first question
    if (std::string(s.opener) == app::msg::RATEUSPOPUP) {
        platform::Bus::send(nullptr, app::msg::RATEUSPOPUP, 0);  // no button on the screens
        game.advance(2);
    } else {
        // Each button named in turn (a panel first, then what is on it).
        std::istringstream names(s.opener);
        for (std::string name; names >> name;) {
            SceneObject* o = game.find(name);
            ASSERT_NE(o, nullptr) << name;
            game.clickWorld(o->position());
            game.advance(2);
        }
    }
    game.clearLog();
}

}  // namespace key_screens

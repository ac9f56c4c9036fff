// Every message name the game sends over the bus, in one place. Use these, never literals.
#pragma once

namespace app::msg {

// Answers: int 1.
inline constexpr const char* CORRECTANSWER = "CORRECTANSWER";
inline constexpr const char* WRONGANSWER = "WRONGANSWER";
// A burst at a world position (Vec3).
inline constexpr const char* OnParticle = "OnParticle";
// Points toward the next full-screen ad: float 1.0.
inline constexpr const char* QUESTIONOVER = "QUESTIONOVER";
inline constexpr const char* OnSceneOver = "OnSceneOver";
// The button sound: int 1.
inline constexpr const char* PopButton = "PopButton";
// Parent gate: requests and answers carry a text key; signals carry int 0.
inline constexpr const char* PARENTGATE = "PARENTGATE";
inline constexpr const char* PARENTGATERETURN = "PARENTGATERETURN";
inline constexpr const char* PARENTGATEHIDE = "PARENTGATEHIDE";
inline constexpr const char* OnShakeParent = "OnShakeParent";
inline constexpr const char* OnGoToLink = "OnGoToLink";
// Network reachability: bool.
inline constexpr const char* OnNetWorkCheck = "OnNetWorkCheck";
inline constexpr const char* RATEUSPOPUP = "RATEUSPOPUP";
// Ads shown: int 1, nobody listens.
inline constexpr const char* ADMOBINTERSTITIALSHOWN = "ADMOBINTERSTITIALSHOWN";
inline constexpr const char* SUPERAWESOMEINTERSTITIALSHOWN = "SUPERAWESOMEINTERSTITIALSHOWN";
inline constexpr const char* SUPERAWESOMEVIDEOSHOWN = "SUPERAWESOMEVIDEOSHOWN";

}  // namespace app::msg

namespace app::scene {
inline constexpr const char* MainMenu = "MainMenuScene";
inline constexpr const char* LevelScreen = "LevelScreenScene";
inline constexpr const char* Game = "GameScene";
inline constexpr const char* Sticker = "StickerScene";
inline constexpr const char* Setting = "SettingScreen";
inline constexpr const char* LevelScreenAlt = "LevelScreen";
// The grown-ups' record of play, reached from their settings behind the parent gate.
inline constexpr const char* Progress = "ProgressScreen";
// The calm screen once the day's play time is used up; it stays until a grown-up passes the
// gate or the day ends.
inline constexpr const char* TimeUp = "TimeUpScene";
// "Settings for grown-ups", opened from the grown-ups' screen through the parent gate.
inline constexpr const char* GrownUpSettings = "GrownUpSettings";
}  // namespace app::scene

// Scene objects that other folders reach by name (SceneObject::find, the bot's taps, the
// settings script), so that the one who makes an object and those who look for it spell it
// once. The ad layer's own objects are named in platform::AdLayer.
namespace app::object {
// Long-lived, made with the main menu.
inline constexpr const char* MainAppManager = "MainAppManager";
inline constexpr const char* MusicManager = "MusicManager";
inline constexpr const char* AdManager = "AdManager";
inline constexpr const char* AudioManager = "AudioManager";  // the button sound
inline constexpr const char* PlayTime = "PlayTime";
// The game scene's.
inline constexpr const char* GameManager = "GameManager";  // the loop and every activity
inline constexpr const char* GameBoard = "GameBoard";
inline constexpr const char* QuestionAudio = "QuestionAudio";
inline constexpr const char* SoundEffectsAudio = "SoundEffectsAudio";
inline constexpr const char* CharacterController = "CharacterController";
inline constexpr const char* PromptRepeat = "PromptRepeat";
inline constexpr const char* Character = "Character";  // the parrot
inline constexpr const char* Score = "Score";
inline constexpr const char* Instruction = "Instruction";
// Buttons of several screens, which the bot taps.
inline constexpr const char* HomeButton = "HomeButton";
inline constexpr const char* BackButton = "BackButton";
inline constexpr const char* PlayButton = "PlayButton";
inline constexpr const char* PlayAgainButton = "PlayAgainButton";
inline constexpr const char* GrownUpsButton = "GrownUpsButton";
// The level screen's buttons: this and the activity's number ("Activity3").
inline constexpr const char* ActivityButton = "Activity";
// The calm screen's parrot, resting.
inline constexpr const char* RestingParrot = "RestingParrot";
// The settings screen's pages and the music switch's label, found by its script.
inline constexpr const char* SettingBG = "SettingBG";
inline constexpr const char* InfoBG = "InfoBG";
inline constexpr const char* InfoTitle = "InfoTitle";
inline constexpr const char* MusicText = "MusicText";
// The settings screen's buttons: the scene names them, and the name is what its script and
// controller are told was tapped (BtnTapped).
inline constexpr const char* SettingOpen = "settingOpen";  // the gear
inline constexpr const char* MusicSwitch = "music";
inline constexpr const char* CreditsButton = "credits";
inline constexpr const char* CloseSettings = "closeSettings";
inline constexpr const char* CloseCredits = "closeCredits";
}  // namespace app::object

// The settings panel's ways out, each behind the parent gate: the button's name, what the
// panel's script and controller are told was tapped, and the answer the gate gives back.
namespace app::link {
inline constexpr const char* RateMe = "rateme";
inline constexpr const char* ContactUs = "contactus";
inline constexpr const char* Privacy = "privacy";
inline constexpr const char* LikeUs = "likeus";
inline constexpr const char* MoreGames = "moregames";
inline constexpr const char* MoreApps = "moreApps";
inline constexpr const char* GrownUps = "grownups";  // the page "Settings for grown-ups"
}  // namespace app::link

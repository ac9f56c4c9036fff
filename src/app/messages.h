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

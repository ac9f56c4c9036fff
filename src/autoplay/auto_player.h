// A player bot that plays the way a small child does: it looks at the loaded scene (which
// objects are shown, where, and whether a finger would hit them) and touches or drags through
// injected pointer events, with a child's pauses. It never calls the game: everything it knows
// comes from scene objects and the platform's input hit test.
// Hooked into the frame as an engine system: at the end of each frame it decides, and its finger
// injects at most one pointer event, which Input dispatches at the start of the next frame.
// It can play without a finger too (Options::with): by keys (Tab to what it wants, Enter or
// Space; a piece carried to its place), with a game controller (SDL's virtual controller,
// plugged in at the start and plugged in again in the middle of the second question; the d-pad
// towards what it wants, A), or with one switch (scanning on: it waits for the ring, then
// presses Space). What it chooses is the same in every way; only the hands differ.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/messages.h"
#include "autoplay/finger.h"
#include "platform/core/engine.h"

namespace platform {
class Text;
}

namespace autoplay {

class AutoPlayer : public platform::EngineSystem {
  public:
    enum class Hands { Touch, Keys, Controller, Switch };
    struct Options {
        int activity = 0;   // the activity button it picks, 0 (play all) to 6
        unsigned seed = 1;  // its own choices only; the game's draws are the game's
        Hands with = Hands::Touch;
        // The game controller's hands, given by the launcher (which owns the runtime): plug
        // the virtual controller in (again), and hold or let go the button for a key.
        std::function<bool()> plugPad{};
        std::function<void(int key, bool down)> padKey{};
    };
    static Hands handsNamed(const std::string& name);
    // When nothing a child would notice (scene, question, counter) changes for this long, the
    // game is stuck and the bot says so with a warning.
    static constexpr double kStuckSeconds = 45;

    AutoPlayer(platform::Engine& engine, Options options);

    void endFrame() override;

  private:
    void newScene();
    void act();
    // Full-screen ads, the banner and the grown-ups' question over them; false when none is up
    // and the banner was left alone.
    bool actOnAd();
    void actOnMainMenu();
    void actOnLevelScreen();
    void actInGame();
    void actOnSticker();
    void watchQuestion();
    void watchProgress();

    // A touch on the named (or given) object where a finger would hit it; false when it is not
    // shown or something covers it.
    bool tap(const std::string& name);
    bool tap(platform::SceneObject* object);
    void tapEmptySpot();
    void dragPiece(platform::SceneObject& piece, platform::SceneObject* target);
    bool tried(const platform::SceneObject* object) const;
    // Without a finger: the control it is after, pressed (or, a piece, carried to its place)
    // one key at a time.
    bool aimKeys(platform::SceneObject* object, bool carry);
    void stepKeys();
    void pressKey(int key);
    void plugController();

    double pause(double from = 0.4, double to = 2.0);
    bool chance(double p);
    template <class T>
    T& pick(std::vector<T>& list) {
        return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng_)];
    }

    platform::Engine& engine_;
    Options options_;
    std::mt19937 rng_;
    Finger finger_;
    int sceneId_ = -1;
    double nextActionAt_ = 0;
    // The question on show ("3/5 How many pears are there?") and what was touched for it.
    std::string question_;
    // The labels it is read from, looked up again only when the engine's objects changed (a
    // lookup by name every frame was a good part of a headless frame).
    struct Label {
        const char* name;
        std::uint64_t version = 0;
        const platform::Text* text = nullptr;
    };
    Label score_{app::object::Score}, instruction_{app::object::Instruction};
    std::string textOf(Label& label);
    std::vector<platform::ObjectRef> tried_;
    bool solved_ = false;     // praise was heard for it
    std::string adYear_;      // keys still to press in the grown-ups' question ('!' is OK)
    bool closeSeen_ = false;  // the ad's close control has been noticed
    // Stuck watch: what the child sees, and since when.
    std::string seen_;
    double seenSince_ = 0;
    bool stuckWarned_ = false;
    // Without a finger.
    platform::ObjectRef goal_;
    platform::ObjectRef cameFrom_;  // the control the d-pad last left
    bool goalCarry_ = false;
    int goalSteps_ = 0;
    double goalSince_ = 0;
    int heldButton_ = -1;  // a virtual controller button down since the last frame
    int questionsSeen_ = 0;
};

}  // namespace autoplay

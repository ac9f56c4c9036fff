// Game controllers through SDL's game controller API, plugged in and out at any time (also in
// the middle of a question): the d-pad or the left stick moves the focus, A chooses, B goes
// back (as Escape), X says the question again (as R), Start chooses too. Each press becomes the
// same key event the keyboard sends, so KeyFocus treats both alike. The stick counts as one
// push each time it leaves the middle past half way, and repeats while held.
// With --trace: "controller added <name>" and "controller removed".
#pragma once

#include <cstdint>
#include <map>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace platform {

class Input;
class Engine;

class GamePads {
  public:
    static constexpr float kStickPush = 0.5f;       // of the stick's full travel
    static constexpr float kStickRelease = 0.3f;    // back within this counts as let go
    static constexpr double kRepeatSeconds = 0.45;  // a held stick moves again after this

    GamePads(Engine& engine, Input& input);
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Starts SDL's controller subsystem and opens what is plugged in; false when SDL cannot.
    bool start();
    bool started() const { return started_; }
    int count() const { return static_cast<int>(pads_.size()); }

    // An SDL event; true when it was a controller's.
    bool handle(const SDL_Event& e);
    // Without a window nobody polls SDL's events: this takes the controllers' own.
    void poll();
    // Held sticks repeat (each frame).
    void update();

    // SDL's virtual controller, for tests and the bot: plugged in (started first when needed),
    // a button held or let go, an axis set (-1..1), unplugged. False when SDL cannot.
    bool plugVirtual();
    void setVirtualButton(int button, bool down);
    void setVirtualAxis(int axisIndex, float value);
    void unplugVirtual();
    bool virtualPlugged() const { return virtual_ != nullptr; }

    // The key a controller button means (SDL_GameControllerButton), for the bot too; -1 none.
    static int keyOf(int button);

  private:
    void open(int deviceIndex);
    void axis(int axisIndex, float value);
    Engine& engine_;
    Input& input_;
    bool started_ = false;
    std::map<std::int32_t, _SDL_GameController*> pads_;  // by joystick instance id
    _SDL_Joystick* virtual_ = nullptr;
    int virtualIndex_ = -1;
    int stickX_ = 0, stickY_ = 0;  // -1, 0, 1: where the stick is pushed
    double stickSince_ = 0;
};

}  // namespace platform

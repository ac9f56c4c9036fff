/*
 * Turns SDL's controller events into key presses queued on Input. start() opens the controllers
 * present; after that handle() takes events one by one, from its caller or from poll(), and keeps
 * pads_ in step with what is plugged in. Buttons send a key at once, while the left stick first
 * goes through axis(), which remembers a push so that update() can repeat it by the engine's
 * clock. That stick state is shared by all controllers.
 */
#include "platform/backend/game_pads.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/input.h"

namespace platform {

GamePads::GamePads(Engine& engine, Input& input) : engine_(engine), input_(input) {}

GamePads::~GamePads() {
    // The virtual joystick and the controllers are closed while SDL's subsystem still runs;
    // quitting it comes last.
    unplugVirtual();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamePads::start() {
    // SDL counts each start of a subsystem, so it is started once here to match the single quit in
    // the destructor.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("no game controllers: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    // Those already plugged in arrive as "added" events too; opening twice is harmless, as
    // open() keeps one per instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
    return true;
}

void GamePads::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index can shift as controllers come and go, and the removal event carries the
    // instance id, so the map is keyed by that id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (pads_.count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::trace(std::string("controller added ") + (name ? name : "(unnamed)"));
}

bool GamePads::plugVirtual() {
    if (virtual_) return true;
    if (!start()) return false;
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return false;
    // This handle serves to set the virtual buttons and axes. The same device joins pads_ through
    // open(), when its "added" event is handled.
    virtual_ = SDL_JoystickOpen(index);
    virtualIndex_ = index;
    return virtual_ != nullptr;
}

void GamePads::setVirtualButton(int button, bool down) {
    if (virtual_) SDL_JoystickSetVirtualButton(virtual_, button, down ? 1 : 0);
}

// `value` must lie within -1..1 to fit 16 bits. 0.5 becomes 16384, which handle() turns back into
// slightly more than 0.5, enough for a push.
void GamePads::setVirtualAxis(int axisIndex, float value) {
    if (virtual_)
        SDL_JoystickSetVirtualAxis(virtual_, axisIndex,
                                   static_cast<Sint16>(std::lround(value * 32767)));
}

void GamePads::unplugVirtual() {
    if (!virtual_) return;
    // Close the handle before the device behind it is detached.
    SDL_JoystickClose(virtual_);
    virtual_ = nullptr;
    SDL_JoystickDetachVirtual(virtualIndex_);
    virtualIndex_ = -1;
}

int GamePads::keyOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(Key::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(Key::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(Key::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(Key::Right);
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(Key::Enter);
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(Key::Escape);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(Key::Replay);
        default:
            return -1;
    }
}

// Two thresholds keep a trembling stick from sending several keys: 0.6 sends one, 0.4 still counts
// as held, and 0.29 lets go, after which a new push can count.
void GamePads::axis(int axisIndex, float value) {
    int& held = axisIndex == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
    const float mag = std::abs(value);
    if (held != 0 && mag < kStickRelease) {
        held = 0;
        return;
    }
    if (held != 0 || mag < kStickPush) return;
    held = value > 0 ? 1 : -1;
    // Both directions share this time, so a push on one also restarts the other's wait to repeat.
    stickSince_ = engine_.time();
    // SDL's stick y grows downwards, as the screen's does.
    if (axisIndex == SDL_CONTROLLER_AXIS_LEFTX)
        input_.enqueueKey(held > 0 ? Key::Right : Key::Left);
    else
        input_.enqueueKey(held > 0 ? Key::Down : Key::Up);
}

bool GamePads::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is the instance id, while in the "added" event it is a device index.
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // A controller that is gone sends no return to the middle, so without this a held
                // stick would repeat forever.
                stickX_ = stickY_ = 0;
                Log::trace("controller removed");
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            // A button without a key gives -1 and sends nothing, yet the event still counts as a
            // controller's.
            if (int key = keyOf(e.cbutton.button); key >= 0)
                input_.enqueueKey(static_cast<Key>(key));
            return true;
        case SDL_CONTROLLERBUTTONUP:
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                axis(e.caxis.axis, e.caxis.value / 32767.0f);
            return true;
        default:
            return false;
    }
}

void GamePads::poll() {
    if (!started_) return;
    SDL_PumpEvents();
    SDL_Event events[16];
    int n = 0;
    // Takes only the controller range of event types, up to 16 at a time until none is left;
    // events outside it stay queued.
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                               SDL_CONTROLLERDEVICEREMAPPED)) > 0)
        for (int i = 0; i < n; ++i) handle(events[i]);
    // The joysticks' own events are not ours to keep.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

void GamePads::update() {
    if ((stickX_ == 0 && stickY_ == 0) || engine_.time() - stickSince_ < kRepeatSeconds) return;
    // The next wait counts from this frame, not from the exact due time: a push at 10.00 s
    // repeated at 10.46 s repeats again from 10.91 s.
    stickSince_ = engine_.time();
    if (stickX_) input_.enqueueKey(stickX_ > 0 ? Key::Right : Key::Left);
    if (stickY_) input_.enqueueKey(stickY_ > 0 ? Key::Down : Key::Up);
}

}  // namespace platform

// Scripted input: a plain-text file of timed taps, drags, typed text and keys, replayed through
// the same pointer and keyboard injection a finger and the autoplay bot use, so a test or a bug
// report repeats exactly what a hand did. One event a line, `#` starts a comment:
//
//   1.0 tap SettingsButton        centre of the named object's touch area (first active match)
//   1.5 tap 512 384               a point in 1024x768 design pixels (origin top-left, y down)
//   2.0 drag 300 400 700 400 0.5  from, to, seconds
//   2.5 type 1984                 text into the focused field
//   2.6 key Return                Return (or Enter), Space, Escape, Backspace, Tab, ShiftTab,
//                                 Up, Down, Left, Right, R, F11, or a digit 0-9
//
// Times are seconds of game time from the start and never go backwards. An event starts on the
// first frame at or after its time once the previous one has finished; a name is looked up then.
// Design pixels map to the world the way the 1024x768 design screen does (100 px a unit, the
// centre at 512,384), so a script means the same thing at every window size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autoplay/finger.h"
#include "platform/core/engine.h"
#include "platform/media/input.h"

namespace autoplay {

struct ScriptEvent {
    enum class Kind { TapName, TapPoint, Drag, Type, Key };
    int line = 0;
    double time = 0;
    Kind kind = Kind::TapPoint;
    std::string text;             // the object's name, or the text to type
    platform::Vec2 from{}, to{};  // design pixels
    double seconds = 0;           // drag length
    platform::Key key = platform::Key::Other;
    int digit = 0;  // a digit key's number
};

struct ScriptParse {
    std::vector<ScriptEvent> events;
    std::string error;  // "LINE: problem" for the first line that cannot be read
    bool ok() const { return error.empty(); }
};

class InputScript : public platform::EngineSystem {
  public:
    // Reads a script; a line that cannot be parsed stops the reading with its line number.
    static ScriptParse parse(const std::string& text);
    // Reads the file (a regular file of at most 1 MiB).
    static ScriptParse load(const std::string& path);

    // The world point of a design pixel.
    static platform::Vec3 designToWorld(platform::Vec2 designPx);
    // The centre of an object's touch area: its collider, else its layout rectangle, else its
    // picture, else its origin.
    static platform::Vec3 touchCentre(const platform::SceneObject& object);

    InputScript(platform::Engine& engine, std::string source, std::vector<ScriptEvent> events);

    void endFrame() override;

    // A named object was missing when its time came: the run is asked to stop.
    bool failed() const { return failed_; }
    bool finished() const { return next_ >= events_.size() && !finger_.busy(); }

  private:
    void start(const ScriptEvent& e);

    platform::Engine& engine_;
    std::string source_;  // file name for the messages
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    Finger finger_;
    bool failed_ = false;
};

}  // namespace autoplay

/*
 * Turns a script's text into timed events, then plays them against the running engine. Reading is
 * all or nothing: load() hands the file's text to parse(), which gives either the full list of
 * events or one error. During play endFrame() starts events in order as their times come, and
 * start() turns each into work for the finger or into injected text or a key. Taps and drags last
 * several frames, so a busy finger holds back the events behind them; these start late rather than
 * being skipped.
 */
#include "autoplay/input_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/log.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/camera.h"
#include "platform/media/graphic.h"
#include "platform/media/layout_rect.h"
#include "platform/media/screen.h"
#include "platform/services/regular_file.h"

namespace autoplay {

using platform::Log;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr std::size_t kMaxScriptBytes = 1 << 20;
constexpr double kMaxDragSeconds = 60;

// A string of nothing but blanks is emptied by the first erase; the npos check then turns the
// second into erase(0), which is valid on an empty string.
std::string trim(std::string s) {
    const char* space = " \t\r\n";
    s.erase(0, s.find_first_not_of(space));
    const auto end = s.find_last_not_of(space);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The whole token has to be used up, so "1.5s" is refused, and "inf" and "nan", which from_chars
// accepts, fail the finite check. After a refusal `out` may still hold the part that was read
// ("1.5s" leaves 1.5), so callers use it only on true.
bool number(const std::string& token, double& out) {
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, out);
    // Bounded too: a point of 1e300 design pixels does not fit the float it becomes.
    return ec == std::errc{} && p == end && std::isfinite(out) && std::fabs(out) <= 1e9;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// `digit` counts only with Key::Digit and is 0 for the named keys.
struct NamedKey {
    platform::Key key;
    int digit;
};

// Matching is case-sensitive: "Tab" is found, "tab" is not. A single character 0 to 9 becomes
// Key::Digit with its value, so "7" gives 7 while "12" gives nothing.
std::optional<NamedKey> keyNamed(const std::string& name) {
    using platform::Key;
    static const std::pair<const char*, Key> kNames[] = {{"Return", Key::Enter},
                                                         {"Enter", Key::Enter},
                                                         {"Backspace", Key::Backspace},
                                                         {"BackSpace", Key::Backspace},
                                                         {"Escape", Key::Escape},
                                                         {"Space", Key::Space},
                                                         {"Tab", Key::Tab},
                                                         {"ShiftTab", Key::BackTab},
                                                         {"Up", Key::Up},
                                                         {"Down", Key::Down},
                                                         {"Left", Key::Left},
                                                         {"Right", Key::Right},
                                                         {"R", Key::Replay},
                                                         {"F11", Key::FullScreen}};
    for (const auto& [n, key] : kNames)
        if (name == n) return NamedKey{key, 0};
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return NamedKey{Key::Digit, name[0] - '0'};
    return std::nullopt;
}

// One line, without its comment, into an event; the problem otherwise.
std::string parseLine(const std::string& raw, ScriptEvent& e) {
    // The cut is made at the first '#' anywhere in the line, so an object name or typed text
    // cannot contain one.
    std::string line = trim(raw.substr(0, raw.find('#')));
    const auto firstSpace = line.find_first_of(" \t");
    if (firstSpace == std::string::npos) return "wants: TIME ACTION ...";
    if (!number(line.substr(0, firstSpace), e.time) || e.time < 0)
        return "the time is not a number of seconds";
    std::string rest = trim(line.substr(firstSpace));
    const auto actionEnd = rest.find_first_of(" \t");
    const std::string action = rest.substr(0, actionEnd);
    // Kept whole beside the split words, because object names and typed text may have spaces
    // inside; only the outer blanks are lost.
    const std::string args = actionEnd == std::string::npos ? "" : trim(rest.substr(actionEnd));
    const auto a = words(args);
    if (action == "tap") {
        double x, y;
        // Exactly two numbers make a point; anything else is a name. "tap 512 384" is a point,
        // while "tap Level 3" and "tap 512" look for objects of those names.
        if (a.size() == 2 && number(a[0], x) && number(a[1], y)) {
            e.kind = ScriptEvent::Kind::TapPoint;
            e.from = {static_cast<float>(x), static_cast<float>(y)};
            return {};
        }
        if (args.empty()) return "tap wants an object name or X Y";
        e.kind = ScriptEvent::Kind::TapName;
        e.text = args;
        return {};
    }
    if (action == "drag") {
        double v[5];
        if (a.size() != 5) return "drag wants X1 Y1 X2 Y2 SECONDS";
        for (int i = 0; i < 5; ++i)
            if (!number(a[i], v[i])) return "drag wants X1 Y1 X2 Y2 SECONDS";
        if (v[4] < 0 || v[4] > kMaxDragSeconds) return "a drag lasts 0 to 60 seconds";
        e.kind = ScriptEvent::Kind::Drag;
        e.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
        e.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
        e.seconds = v[4];
        return {};
    }
    if (action == "type") {
        if (args.empty()) return "type wants the text to type";
        e.kind = ScriptEvent::Kind::Type;
        e.text = args;
        return {};
    }
    if (action == "key") {
        auto key = a.size() == 1 ? keyNamed(a[0]) : std::nullopt;
        if (!key)
            return "key wants Return, Space, Escape, Backspace, Tab, ShiftTab, Up, Down, Left, "
                   "Right, R, F11 or a digit";
        e.kind = ScriptEvent::Kind::Key;
        e.key = key->key;
        e.digit = key->digit;
        return {};
    }
    return "unknown action \"" + action + "\" (tap, drag, type, key)";
}

}  // namespace

ScriptParse InputScript::parse(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string raw;
    double last = 0;
    for (int n = 1; std::getline(in, raw); ++n) {
        // Blank and comment-only lines are skipped but still counted by n, so the reported line
        // number matches the file.
        if (trim(raw.substr(0, raw.find('#'))).empty()) continue;
        ScriptEvent e;
        e.line = n;
        std::string problem = parseLine(raw, e);
        // Equal times are allowed and keep their order in the file; 2.0 followed by 1.5 is
        // refused. endFrame() looks only at the next event, so it relies on this order.
        if (problem.empty() && e.time < last) problem = "the time goes backwards";
        if (!problem.empty()) {
            out.error = std::to_string(n) + ": " + problem;
            // Lines read before the bad one are dropped too, so an error never comes with half a
            // script.
            out.events.clear();
            return out;
        }
        last = e.time;
        out.events.push_back(std::move(e));
    }
    return out;
}

ScriptParse InputScript::load(const std::string& path) {
    auto file = platform::RegularFile::read(path, kMaxScriptBytes);
    if (!file.ok()) {
        ScriptParse out;
        // ScriptParse::ok() means an empty error, so a failure without a message needs one here,
        // or it would pass for a script with no events.
        out.error = file.problem.empty() ? "cannot read the file" : file.problem;
        return out;
    }
    return parse(file.data);
}

// The origin moves from the top-left corner to the centre and y turns to point up: on the 1024x768
// design screen (612, 284) becomes (1, 1) and (0, 0) becomes (-5.12, 3.84).
Vec3 InputScript::designToWorld(Vec2 p) {
    constexpr float kPixelsPerUnit = 100;
    return {(p.x - platform::Screen::kDesignWidth * 0.5f) / kPixelsPerUnit,
            (platform::Screen::kDesignHeight * 0.5f - p.y) / kPixelsPerUnit, 0};
}

// The first candidate that applies wins. Colliders that cannot be hit and disabled graphics are
// passed over, and local centres go through localToWorld, so an off-centre collider is touched at
// its own middle and not at the object's origin.
Vec3 InputScript::touchCentre(const platform::SceneObject& o) {
    for (auto* collider : o.getAll<platform::BoxCollider2D>())
        if (collider->isHittable())
            return o.localToWorld({collider->offset.x, collider->offset.y, 0});
    if (auto* rect = o.get<platform::LayoutRect>()) {
        const Vec2 c = rect->localCenter();
        return o.localToWorld({c.x, c.y, 0});
    }
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<platform::Graphic*>(c.get());
        Vec2 centre, size;
        if (g && c->isEnabled() && g->localBounds(centre, size))
            return o.localToWorld({centre.x, centre.y, 0});
    }
    return o.position();
}

InputScript::InputScript(platform::Engine& engine, std::string source,
                         std::vector<ScriptEvent> events)
    : engine_(engine), source_(std::move(source)), events_(std::move(events)) {}

// Text and keys leave the finger idle, so several that are due go out in one frame; a tap or drag
// makes it busy and ends the loop.
void InputScript::endFrame() {
    // Times are compared with a little slack so "1.0" is the frame at one second, not the one
    // after it when the frame times add up to 0.99999.
    while (!failed_ && !finger_.busy() && next_ < events_.size() &&
           engine_.time() + 1e-6 >= events_[next_].time)
        start(events_[next_++]);
    // Stepping after the loop sends a new tap's down in the very frame it starts, and its up one
    // frame later.
    finger_.step();
}

void InputScript::start(const ScriptEvent& e) {
    // Positions are converted once, when the event starts; a drag does not follow a camera that
    // moves during it.
    auto screen = [](Vec3 world) { return platform::Camera::main().worldToScreen(world); };
    switch (e.kind) {
        case ScriptEvent::Kind::TapName: {
            platform::SceneObject* o = engine_.find(e.text);
            if (!o) {
                Log::error("input " + source_ + ":" + std::to_string(e.line) +
                           ": no active object named \"" + e.text + "\"");
                // Set along with quit() so that no later event starts in any frame that still
                // runs.
                failed_ = true;
                engine_.quit();
                return;
            }
            finger_.tap(screen(touchCentre(*o)));
            break;
        }
        case ScriptEvent::Kind::TapPoint:
            finger_.tap(screen(designToWorld(e.from)));
            break;
        case ScriptEvent::Kind::Drag: {
            // The finger makes one move a frame, so half a second at 60 frames a second is 30
            // moves, plus a frame each for the down and the up. A drag of 0 seconds still gets one
            // move. The length is exact only while the engine keeps its target rate.
            const int moves =
                std::max(1, static_cast<int>(std::lround(e.seconds * engine_.targetFrameRate())));
            finger_.drag(screen(designToWorld(e.from)), screen(designToWorld(e.to)), moves, 0);
            break;
        }
        case ScriptEvent::Kind::Type:
            platform::Input::injectText(e.text);
            break;
        case ScriptEvent::Kind::Key:
            platform::Input::injectKey(e.key, e.digit);
            break;
    }
}

}  // namespace autoplay

// Input scripts (--input FILE): any text is a list of events or one error with its line, and
// the events are replayable: times finite and in order, drags of a bounded length.
#include <cmath>
#include <string>

#include "autoplay/input_script.h"
#include "fuzz_support.h"

using autoplay::InputScript;
using autoplay::ScriptEvent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = InputScript::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok()) {
        fuzz::require(parsed.events.empty(), "a script with an error gives no events");
        return 0;
    }
    double last = 0;
    for (const auto& e : parsed.events) {
        fuzz::require(std::isfinite(e.time) && e.time >= last, "times are in order");
        last = e.time;
        fuzz::require(std::isfinite(e.from.x) && std::isfinite(e.from.y) && std::isfinite(e.to.x) &&
                          std::isfinite(e.to.y),
                      "points are finite");
        if (e.kind == ScriptEvent::Kind::Drag)
            fuzz::require(e.seconds >= 0 && e.seconds <= 60, "a drag has a bounded length");
        if (e.kind == ScriptEvent::Kind::TapName || e.kind == ScriptEvent::Kind::Type)
            fuzz::require(!e.text.empty(), "a name or text is not empty");
    }
    return 0;
}

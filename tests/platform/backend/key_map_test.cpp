// What a key press on a real keyboard is to the game, as SDL reports it from the window: the
// number pad with and without Num Lock, Shift+Tab, and held keys.
#include "platform/backend/key_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Key;
using platform::KeyMap;

// Turns a mapping result into the text the table compares with. An empty result reads as "-", and
// a digit press as its number, so the pad's 6 gives "6" with KMOD_NUM and "Right" without it.
std::string name(const std::optional<KeyMap::Press>& p) {
    if (!p) return "-";
    switch (p->key) {
        // Digit is the one key that carries a value besides itself, so only here is the digit
        // field read; the other keys are told apart by key alone.
        case Key::Digit:
            return std::to_string(p->digit);
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        case Key::Tab:
            return "Tab";
        case Key::BackTab:
            return "BackTab";
        case Key::Enter:
            return "Enter";
        case Key::Space:
            return "Space";
        case Key::Escape:
            return "Escape";
        case Key::Backspace:
            return "Backspace";
        case Key::Replay:
            return "Replay";
        case Key::FullScreen:
            return "FullScreen";
        // No row expects "other", so a press mapped to a key without a case here fails the test
        // and shows that name.
        default:
            return "other";
    }
}

// Each row goes through KeyMap::of and name() in turn. The repeat flag matters as much as the key:
// SDLK_5 held gives "-", although a digit key pressed afresh gives its digit, while SDLK_RIGHT
// held still gives "Right".
TEST(KeyMap, EachPressIsTheKeyTheChildMeant) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        bool repeat;
        // The text name() must give, where "-" means the press is ignored.
        const char* is;
    };
    const Case cases[] = {
        {SDLK_7, KMOD_NONE, false, "7"},
        {SDLK_0, KMOD_NONE, false, "0"},
        // The number pad: digits with Num Lock, arrows (and nothing else) without it.
        {SDLK_KP_6, KMOD_NUM, false, "6"},
        {SDLK_KP_0, KMOD_NUM, false, "0"},
        {SDLK_KP_6, KMOD_NONE, false, "Right"},
        {SDLK_KP_4, KMOD_NONE, false, "Left"},
        {SDLK_KP_8, KMOD_NONE, false, "Up"},
        {SDLK_KP_2, KMOD_NONE, false, "Down"},
        {SDLK_KP_5, KMOD_NONE, false, "-"},
        {SDLK_KP_7, KMOD_NONE, false, "-"},
        {SDLK_KP_0, KMOD_NONE, false, "-"},
        {SDLK_KP_ENTER, KMOD_NONE, false, "Enter"},
        {SDLK_RETURN, KMOD_NUM, false, "Enter"},
        {SDLK_TAB, KMOD_NONE, false, "Tab"},
        {SDLK_TAB, KMOD_LSHIFT, false, "BackTab"},
        {SDLK_TAB, KMOD_RSHIFT, false, "BackTab"},
        {SDLK_SPACE, KMOD_NONE, false, "Space"},
        {SDLK_ESCAPE, KMOD_NONE, false, "Escape"},
        {SDLK_r, KMOD_NONE, false, "Replay"},
        {SDLK_r, KMOD_CAPS, false, "Replay"},
        {SDLK_F11, KMOD_NONE, false, "FullScreen"},
        {SDLK_q, KMOD_NONE, false, "-"},
        // Held down: moving and rubbing out repeat, choosing does not.
        {SDLK_RIGHT, KMOD_NONE, true, "Right"},
        {SDLK_TAB, KMOD_NONE, true, "Tab"},
        {SDLK_BACKSPACE, KMOD_NONE, true, "Backspace"},
        {SDLK_KP_6, KMOD_NONE, true, "Right"},
        {SDLK_RETURN, KMOD_NONE, true, "-"},
        {SDLK_SPACE, KMOD_NONE, true, "-"},
        {SDLK_5, KMOD_NONE, true, "-"},
        {SDLK_KP_5, KMOD_NUM, true, "-"},
        {SDLK_ESCAPE, KMOD_NONE, true, "-"},
    };
    for (const Case& c : cases) {
        // Zeroed first, so the fields the table does not set hold the same values for every row
        // and the result can depend only on sym, mod and the repeat flag.
        SDL_Keysym k{};
        k.sym = c.sym;
        k.mod = c.mod;
        // name() returns a std::string, so this compares the text and not the pointer held in the
        // row.
        EXPECT_EQ(name(KeyMap::of(k, c.repeat)), c.is)
            << SDL_GetKeyName(c.sym) << " mod " << c.mod << (c.repeat ? " held" : "");
    }
}

}  // namespace

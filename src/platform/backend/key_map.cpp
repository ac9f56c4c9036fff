/*
 * Turns an SDL key press into the game's own key, or into nothing when the game has no use for it.
 * KeyMap::of() gets the mapping from press(), which looks only at the key code and the modifier
 * bits, and then drops auto-repeats of keys that moves() does not list. No state is kept between
 * calls.
 */
#include "platform/backend/key_map.h"

namespace platform {
namespace {

// Keys that may fire again while held; a key missing from this list, such as Enter or a digit,
// answers only its first press.
bool moves(Key key) {
    return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right ||
           key == Key::Tab || key == Key::BackTab || key == Key::Backspace;
}

std::optional<KeyMap::Press> press(const SDL_Keysym& k) {
    const SDL_Keycode sym = k.sym;
    if (sym >= SDLK_0 && sym <= SDLK_9) return KeyMap::Press{Key::Digit, sym - SDLK_0};
    // The number pad: digits with Num Lock on; without it its 8, 2, 4 and 6 are arrows and the
    // rest (Home, End, Page Up...) mean nothing here.
    if ((sym >= SDLK_KP_1 && sym <= SDLK_KP_9) || sym == SDLK_KP_0) {
        // SDL numbers the pad keys 1 to 9 in a row with 0 after 9, so 0 needs its own case;
        // SDLK_KP_7 gives 6 + 1 = 7.
        const int digit = sym == SDLK_KP_0 ? 0 : sym - SDLK_KP_1 + 1;
        if (k.mod & KMOD_NUM) return KeyMap::Press{Key::Digit, digit};
        switch (digit) {
            case 8:
                return KeyMap::Press{Key::Up};
            case 2:
                return KeyMap::Press{Key::Down};
            case 4:
                return KeyMap::Press{Key::Left};
            case 6:
                return KeyMap::Press{Key::Right};
            default:
                return std::nullopt;
        }
    }
    switch (sym) {
        case SDLK_BACKSPACE:
            return KeyMap::Press{Key::Backspace};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyMap::Press{Key::Enter};
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyMap::Press{Key::Escape};
        case SDLK_SPACE:
            return KeyMap::Press{Key::Space};
        case SDLK_TAB:
            // Shift+Tab arrives with the same key code as Tab, so the modifier tells them apart.
            return KeyMap::Press{(k.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab};
        case SDLK_UP:
            return KeyMap::Press{Key::Up};
        case SDLK_DOWN:
            return KeyMap::Press{Key::Down};
        case SDLK_LEFT:
            return KeyMap::Press{Key::Left};
        case SDLK_RIGHT:
            return KeyMap::Press{Key::Right};
        case SDLK_r:
            return KeyMap::Press{Key::Replay};
        case SDLK_F11:
            return KeyMap::Press{Key::FullScreen};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<KeyMap::Press> KeyMap::of(const SDL_Keysym& keysym, bool repeat) {
    auto p = press(keysym);
    // Choosing wants a new press: a key held down does not answer twice.
    if (p && repeat && !moves(p->key)) return std::nullopt;
    return p;
}

}  // namespace platform

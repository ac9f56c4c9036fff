#include "platform/services/url.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/url_parts.h"

namespace platform {
namespace {

struct State {
    std::optional<bool> headless;
    std::vector<std::string> opened;
};

State& state() {
    static State s;
    return s;
}

// The record belongs to one engine; the headless choice belongs to the app and stays.
const bool registered = ClassState::onReset([] { state().opened.clear(); });

bool headless() {
    if (state().headless) return *state().headless;
    Engine* engine = Engine::current();
    return engine && engine->config().headless;
}

// A web address that names a host (no "https:example.org", no "https://").
bool webAddressWithHost(std::string_view address) {
    auto parts = UrlParts::parse(address);
    return parts && !parts->host.empty();
}

// appstream://<component id> opens the desktop's software centre on that program's page. A
// component id is a reverse-DNS name ("org.kde.gcompris.desktop"): letters, digits, '.', '-'
// and '_', and nothing else (no path, no query), so the address can only ever name a program.
bool appstreamId(std::string_view rest) {
    if (!rest.starts_with("//")) return false;
    std::string_view id = rest.substr(2);
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    bool dot = false;
    for (unsigned char c : id) {
        if (c == '.') {
            dot = true;
            continue;
        }
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    }
    return dot;
}

}  // namespace

std::string Url::scheme(std::string_view address) {
    return UrlParts::schemeOf(address);
}

bool Url::allowed(std::string_view address) {
    // Spaces and control characters have no place in an address; they hide tricks.
    if (address.empty() || std::any_of(address.begin(), address.end(),
                                       [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    std::string scheme = UrlParts::schemeOf(address);
    std::string_view rest = address.substr(std::min(address.size(), scheme.size() + 1));
    if (scheme == "http" || scheme == "https")
        return rest.starts_with("//") && webAddressWithHost(address);
    if (scheme == "mailto") return !rest.empty();
    if (scheme == "market") return rest.starts_with("//") && rest.size() > 2;
    if (scheme == "appstream") return appstreamId(rest);
    return false;
}

bool Url::open(std::string_view address) {
    (void)registered;
    if (!allowed(address)) {
        Log::warning("refused to open " + Log::printable(address, Log::kMaxAddress));
        return false;
    }
    std::string text(address);
    Log::info("open " + text);
    if (headless()) {
        state().opened.push_back(text);
        return true;
    }
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::warning("could not open " + text + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Url::setHeadless(bool headless) {
    state().headless = headless;
}

const std::vector<std::string>& Url::opened() {
    return state().opened;
}

}  // namespace platform

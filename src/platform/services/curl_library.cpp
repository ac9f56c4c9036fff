#include "platform/services/curl_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kLibrary = "libcurl.so.4";

struct State {
    std::string name = kLibrary;
    bool tried = false;  // get() has looked for `name`
    bool warned = false;
    const CurlApi* api = nullptr;
    // libcurl itself: opened and initialised at most once, never closed.
    bool realTried = false;
    bool realOk = false;
    std::string realWhy;
    void* handle = nullptr;
    CurlApi real{};
};

State& state() {
    static State s;
    return s;
}

template <typename F>
bool bind(void* handle, F*& slot, const char* symbol) {
    slot = reinterpret_cast<F*>(dlsym(handle, symbol));
    return slot != nullptr;
}

// Opens the library and fills `api`; the reason when it cannot.
std::string open(const std::string& name, void** handle, CurlApi* api) {
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        return why ? why : "dlopen failed";
    }
    CurlApi a{};
    bool ok = bind(h, a.global_init, "curl_global_init") &&
              bind(h, a.easy_init, "curl_easy_init") &&
              bind(h, a.easy_setopt, "curl_easy_setopt") &&
              bind(h, a.easy_getinfo, "curl_easy_getinfo") &&
              bind(h, a.easy_cleanup, "curl_easy_cleanup") &&
              bind(h, a.easy_strerror, "curl_easy_strerror") &&
              bind(h, a.multi_init, "curl_multi_init") &&
              bind(h, a.multi_add_handle, "curl_multi_add_handle") &&
              bind(h, a.multi_remove_handle, "curl_multi_remove_handle") &&
              bind(h, a.multi_perform, "curl_multi_perform") &&
              bind(h, a.multi_info_read, "curl_multi_info_read") && bind(h, a.url, "curl_url") &&
              bind(h, a.url_set, "curl_url_set") && bind(h, a.url_get, "curl_url_get") &&
              bind(h, a.url_cleanup, "curl_url_cleanup") && bind(h, a.free, "curl_free");
    if (!ok) {
        dlclose(h);
        return "missing functions";
    }
    *handle = h;
    *api = a;
    return {};
}

}  // namespace

const CurlApi* CurlLibrary::get() {
    State& s = state();
    if (s.tried) return s.api;
    s.tried = true;
    std::string why;
    if (s.name != kLibrary) {
        // Tests name a library that is not there; any other is not taken for libcurl.
        void* handle = nullptr;
        CurlApi api{};
        why = open(s.name, &handle, &api);
        if (why.empty()) {
            dlclose(handle);
            why = "not the network library";
        }
    } else if (!s.realTried) {
        s.realTried = true;
        why = open(s.name, &s.handle, &s.real);
        // Once per process, here on the thread of the first use, before any other curl call.
        if (why.empty() && s.real.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            why = "curl_global_init failed";
        s.realOk = why.empty();
        if (!why.empty()) s.realWhy = why;
    } else if (!s.realOk) {
        why = s.realWhy;
    }
    s.api = why.empty() ? &s.real : nullptr;
    if (!s.api && !s.warned) {
        s.warned = true;
        Log::warning("network library unavailable (" + s.name + ": " + why + ")");
    }
    return s.api;
}

void CurlLibrary::useNameForTesting(const char* soname) {
    State& s = state();
    s.name = (soname && *soname) ? soname : kLibrary;
    s.tried = false;
    s.api = nullptr;
    s.warned = false;
}

}  // namespace platform

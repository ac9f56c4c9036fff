// A shared library opened on first use instead of at process start, with its functions bound
// into a table (Api). The real library stays open once opened, unless its user closes it with
// release() (the next get() opens it again); when it cannot be loaded, get() gives nullptr and
// one warning is logged. Tests can point it at another name
// to see the missing-library path; a table handed out before stays valid.
#pragma once

#include <dlfcn.h>

#include <string>

#include "platform/core/log.h"

namespace platform {

template <class Api>
class LazyLibrary {
  public:
    // Fills the table from an opened library; false when a function is missing.
    using Binder = bool (*)(void* handle, Api& api);
    // One-time set-up after the real library is bound; the reason when it fails, else "".
    using Init = std::string (*)(const Api& api);

    // `soname` is the real library; `unavailable` opens the warning ("sound library
    // unavailable"); `what` names it for a library that loads but is not it.
    LazyLibrary(const char* soname, const char* unavailable, const char* what, Binder bind,
                Init init = nullptr)
        : soname_(soname),
          unavailable_(unavailable),
          what_(what),
          bind_(bind),
          init_(init),
          name_(soname) {}

    const Api* get() {
        if (tried_) return api_;
        tried_ = true;
        std::string why;
        if (name_ != soname_) {
            void* handle = nullptr;
            Api api{};
            why = open(name_, &handle, &api);
            if (why.empty()) {
                dlclose(handle);
                why = std::string("not the ") + what_;
            }
        } else {
            if (!realTried_) {
                realTried_ = true;
                realWhy_ = open(name_, &handle_, &real_);
                if (realWhy_.empty() && init_) realWhy_ = init_(real_);
            }
            why = realWhy_;
        }
        api_ = why.empty() ? &real_ : nullptr;
        if (!api_ && !warned_) {
            warned_ = true;
            Log::warning(std::string(unavailable_) + " (" + name_ + ": " + why + ")");
        }
        return api_;
    }

    // Closes the real library (its pages go back to the system). Only for a user that knows
    // nothing still calls into it: the table get() gave points into it.
    void release() {
#if defined(__SANITIZE_ADDRESS__)
        // Under AddressSanitizer the library stays loaded: once it is unloaded, the blocks it
        // keeps for its whole life are reported as leaks of an unknown module.
        return;
#endif
        if (!handle_) return;
        dlclose(handle_);
        handle_ = nullptr;
        real_ = Api{};
        realTried_ = false;
        realWhy_.clear();
        if (name_ == soname_) {
            tried_ = false;
            api_ = nullptr;
        }
    }

    void useNameForTesting(const char* soname) {
        name_ = (soname && *soname) ? soname : soname_;
        tried_ = false;
        api_ = nullptr;
        warned_ = false;
    }

    // For binders: looks a function up by its symbol.
    template <typename F>
    static bool bind(void* handle, F*& slot, const char* symbol) {
        slot = reinterpret_cast<F*>(dlsym(handle, symbol));
        return slot != nullptr;
    }

  private:
    std::string open(const std::string& name, void** handle, Api* api) const {
        void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            return why ? why : "dlopen failed";
        }
        Api a{};
        if (!bind_(h, a)) {
            dlclose(h);
            return "missing functions";
        }
        *handle = h;
        *api = a;
        return {};
    }

    const char* soname_;
    const char* unavailable_;
    const char* what_;
    Binder bind_;
    Init init_;
    std::string name_;
    bool tried_ = false;  // get() has looked for name_
    bool warned_ = false;
    const Api* api_ = nullptr;
    bool realTried_ = false;
    std::string realWhy_;  // empty when the real library loaded
    void* handle_ = nullptr;
    Api real_{};
};

}  // namespace platform

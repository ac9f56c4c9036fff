// Identity of a callback bound to a method of an object. Listeners are removed with a newly
// built handler, so two handlers are the same when they name the same instance and method.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>

namespace platform {

class HandlerKey {
  public:
    HandlerKey() : type_(typeid(void)) {}
    template <class T, class M>
    HandlerKey(const T* instance, M method) : instance_(instance), type_(typeid(M)) {
        static_assert(sizeof(M) <= sizeof(bytes_), "member pointer too large");
        std::memcpy(bytes_.data(), &method, sizeof(M));
    }
    // A key for a free callback owned by `owner` (lambdas in tests and tools), told apart by tag.
    static HandlerKey owned(const void* owner, int tag = 0) {
        HandlerKey k;
        k.instance_ = owner;
        k.bytes_[0] = static_cast<unsigned char>(tag);
        return k;
    }
    const void* instance() const { return instance_; }
    bool operator==(const HandlerKey& o) const {
        return instance_ == o.instance_ && type_ == o.type_ && bytes_ == o.bytes_;
    }

  private:
    const void* instance_ = nullptr;
    std::type_index type_;
    std::array<unsigned char, 16> bytes_{};
};

}  // namespace platform

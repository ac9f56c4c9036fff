// Timed routines: C++20 coroutines that run on a component.
//
//   Routine cleanUp() { co_await WaitSeconds{1}; ...; co_await WaitSeconds{2}; ... }
//   startRoutine(cleanUp());
//
// A Routine does nothing until it is started on a component; starting runs it at once up to
// its first wait. WaitSeconds{s} resumes on the first frame at which at least s seconds of game
// time have passed since the wait began; NextFrame{} resumes on the next frame; WaitUntil{pred}
// resumes on the first frame at which pred() is true. Anything with a `bool done() const`
// (a download, say) can be awaited through WaitFor. Routines resume after the frame's updates.
// A routine ends when it returns, when its component stops its routines, or when its object is
// destroyed (so also when its scene is unloaded). A routine may be made by one class and started
// by another; it then belongs to the component that started it.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

// The waits have constructors on purpose: GCC 12 destroys a braced aggregate temporary in a
// co_await expression twice when it has a non-trivial destructor.
struct WaitSeconds {
    double seconds = 0;
};
struct NextFrame {};
struct WaitUntil {
    WaitUntil(std::function<bool()> r) : ready(std::move(r)) {}  // NOLINT: braces read well
    std::function<bool()> ready;
};
template <class T>
struct WaitFor {
    WaitFor(std::shared_ptr<T> w) : what(std::move(w)) {}  // NOLINT
    std::shared_ptr<T> what;
};

class Routine {
  public:
    struct promise_type {
        std::function<bool()> ready;  // the current wait; empty while running
        double deadline = -1;         // game time a WaitSeconds ends; -1 for other waits
        bool finished = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w) {
            ready = std::move(w.ready);
            deadline = -1;
            return {};
        }
        template <class T>
        std::suspend_always await_transform(WaitFor<T> w) {
            auto what = std::move(w.what);
            ready = [what] { return !what || what->done(); };
            deadline = -1;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A running routine as the scheduler sees it; callers get a handle to ask whether it is done
// or to stop it.
class RoutineState;
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    void stop();

  private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace platform

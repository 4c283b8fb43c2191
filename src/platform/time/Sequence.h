// Timed sequences: coroutines that wait for scaled seconds or for the end of the frame.
// A sequence belongs to the component that started it and dies with it; nothing else stops it.
// Write them as member functions (or functions taking arguments by value): a lambda's captures
// do not live in the coroutine frame.
#pragma once

#include <exception>
#include <utility>

// The standard library of the browser build has its coroutine types in the experimental
// header still; the compiler finds them there.
#if __has_include(<coroutine>)
#include <coroutine>
namespace gpr::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace gpr::coro
#else
#include <experimental/coroutine>
namespace gpr::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace gpr::coro
#endif

namespace gpr {

enum class SequenceWait { None, Seconds, EndOfFrame, NextFrame };

class Sequence {
  public:
    struct promise_type {
        SequenceWait wait = SequenceWait::None;
        double resumeAt = 0.0;  // scaled time, for Seconds
        int frame = 0;          // frame the wait began, for NextFrame

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Runs at once up to its first wait, inside the call that starts it.
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to its owner (the engine).
    Handle Release() { return std::exchange(handle_, {}); }
    bool done() const { return !handle_ || handle_.done(); }

  private:
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await WaitSeconds{s}: resumes once the scaled clock has advanced by s.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitEndOfFrame{}: resumes after the frame has been drawn.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = SequenceWait::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes after the next frame's updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace gpr

// Timed sequences: coroutines that wait for scaled seconds or for the end of the frame.
// A sequence belongs to the component that started it and dies with it; nothing else stops it.
// Write them as member functions (or functions taking arguments by value): a lambda's captures
// do not live in the coroutine frame.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace gpr {

enum class SequenceWait { None, Seconds, EndOfFrame, NextFrame };

class Sequence {
  public:
    struct promise_type {
        SequenceWait wait = SequenceWait::None;
        double resumeAt = 0.0;  // scaled time, for Seconds
        int frame = 0;          // frame the wait began, for NextFrame

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Runs at once up to its first wait, like the engine's sequences.
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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

// co_await WaitForSeconds{s}: resumes once the scaled clock has advanced by s.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitForEndOfFrame{}: resumes after the frame has been drawn.
struct WaitForEndOfFrame {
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

#pragma once
// Timed sequences as C++20 coroutines. A component starts one with
// startSequence(body()) where body is a member function returning Sequence:
//
//     engine::Sequence Door::open() {
//         co_await engine::seconds(1.f);
//         co_await engine::until([&] { return LevelController::_instance != nullptr; });
//         co_await engine::nextFrame();
//         co_await engine::endOfFrame();
//     }
//
// The sequence runs at once up to its first wait. It stops (its frame is
// destroyed, locals and all) when its component is destroyed, its object is
// deactivated, or stopSequence(handle) is called.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class World;

struct Wait {
    enum Kind : uint8_t { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until, Child } kind = None;
    double until = 0;   // game or real time at which Seconds / RealSeconds are over
    int64_t frame = 0;  // frame in which the wait began
    std::function<bool()> condition;
    uint64_t child = 0;  // a nested sequence this one waits for
};

class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        Wait wait;
        bool finished = false;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

    // co_await on a sequence runs it nested, owned by the same component.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

struct WaitAwaiter {
    Wait wait;
    // A condition that already holds does not wait at all.
    bool await_ready() const noexcept {
        return wait.kind == Wait::Until && wait.condition && wait.condition();
    }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter seconds(float s);      // game time (stops while timeScale is 0)
WaitAwaiter realSeconds(float s);  // unscaled time
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter untilCondition(std::function<bool()> condition);

// g++ 12 destroys the temporaries of a co_await's operand twice (the awaiter
// itself only once). A condition lambda written in place that captures a
// shared_ptr, a string or a function would be released twice, so the state it
// keeps alive is freed under the waiting sequence. Such a condition does not
// compile here: capture pointers, references or plain values, or pass a named
// callable (an lvalue is copied in here, not in the coroutine). The same holds
// for every other temporary in the operand: give a nested sequence its string
// or shared_ptr arguments as named locals, never as temporaries.
template <class F>
concept SafeWaitCondition =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

template <class F>
requires SafeWaitCondition<F> && std::is_invocable_r_v < bool, std::remove_cvref_t<F>
& > WaitAwaiter until(F&& condition) {
    return untilCondition(std::function<bool()>(std::forward<F>(condition)));
}

using SequenceHandle = uint64_t;

// Runs the world's sequences; see engine/scene/Lifecycle.h for when.
class SequenceScheduler {
  public:
    explicit SequenceScheduler(World& world) : world_(world) {}
    ~SequenceScheduler();
    SequenceHandle start(Component* owner, Sequence sequence);
    void stop(SequenceHandle handle);
    void stopOwnedBy(const Component* owner);
    bool running(SequenceHandle handle) const;
    size_t count() const;

    void resumeFrameWaits();  // seconds, next frame, until
    void resumeEndOfFrame();
    // Internal: nested sequence start from an awaiting parent. True when the
    // parent stays suspended (the child waits, or the parent was stopped meanwhile).
    bool startChild(Sequence::Handle parent, Sequence::Handle child);

  private:
    struct Entry {
        SequenceHandle id;
        Component* owner;
        Sequence::Handle h;
        SequenceHandle parent = 0;  // entry waiting for this one
        bool dead = false;
    };
    bool ready(const Entry& e, bool endOfFramePhase) const;
    void resume(size_t index);
    void finish(size_t index);
    void compact();
    Entry* findByHandle(Sequence::Handle h);
    Entry* find(SequenceHandle id);
    const Entry* find(SequenceHandle id) const;
    size_t indexOf(SequenceHandle id) const;
    bool onStack(SequenceHandle id) const;
    void kill(SequenceHandle id);

    World& world_;
    std::vector<Entry> entries_;
    SequenceHandle nextId_ = 1;
    // Sequences whose code is running right now, innermost last. Their frames
    // cannot be destroyed until they suspend, so stopping one only marks it.
    std::vector<SequenceHandle> running_;
};

}  // namespace engine

#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Keys the game and the desktop controls use. Escape doubles as the device back key.
enum class Key : uint8_t {
    Unknown,
    Escape,
    Space,
    Enter,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    LeftAlt,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};       // screen pixels, origin top-left
    Vec2 deltaPosition{0};  // since the previous frame
};

// One raw input event as a backend queues it (and as a replay journal keeps it).
struct InputEvent {
    enum Kind : uint8_t { KeyE, MouseE, MoveE, MotionE, WheelE, TouchE, FocusE } kind;
    uint8_t code = 0;   // Key or MouseButton
    bool down = false;  // key or button down; for focus: the game is in the foreground
    TouchPhase phase = TouchPhase::Began;
    int finger = 0;
    Vec2 pos{0};  // mouse position, motion, wheel (y) or touch position
};

// Per-frame input state. Backends (SDL, the test harness) queue raw events;
// beginFrame() applies them so "went down this frame" holds for exactly one frame.
class Input {
  public:
    // --- queries (game code) ---
    bool getKey(Key k) const { return held_[size_t(k)]; }
    bool getKeyDown(Key k) const { return down_[size_t(k)]; }
    bool getKeyUp(Key k) const { return up_[size_t(k)]; }
    bool getMouseButton(MouseButton b) const { return mouseHeld_[size_t(b)]; }
    bool getMouseButtonDown(MouseButton b) const { return mouseDown_[size_t(b)]; }
    bool getMouseButtonUp(MouseButton b) const { return mouseUp_[size_t(b)]; }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    float mouseWheel() const { return wheel_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    const Touch* touch(int fingerId) const;
    Vec2 screenSize() const { return screen_; }
    // The game is in the foreground: its window has the focus and is not minimised
    // (on a phone: the app is not in the background). focusLost() and focusGained()
    // hold for the one frame in which the change arrives.
    bool hasFocus() const { return focused_; }
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }

    // --- feeding (backends and tests) ---
    void queueKey(Key k, bool down);
    void queueMouseButton(MouseButton b, bool down);
    void queueMouseMove(Vec2 position);
    void queueMouseMotion(Vec2 relative);  // relative motion while the mouse is captured
    void queueWheel(float dy);
    void queueTouch(int fingerId, TouchPhase phase, Vec2 position);
    // The platform says the game went to the background (false) or came back (true).
    void queueFocus(bool focused);
    void queue(const InputEvent& e);
    void setScreenSize(Vec2 size) { screen_ = size; }
    void beginFrame();

    // Recording and replaying: the recorder sees every event as it is queued. While
    // replaying, events from anyone but the journal (a window, a person) are dropped.
    void setRecorder(std::function<void(const InputEvent&)> recorder) { recorder_ = std::move(recorder); }
    void setReplaying(bool replaying) { replaying_ = replaying; }
    void queueFromJournal(const InputEvent& e);

  private:
    using Event = InputEvent;
    void push(const Event& e);
    std::vector<Event> queue_;
    std::function<void(const InputEvent&)> recorder_;
    bool replaying_ = false;
    std::array<bool, size_t(Key::Count)> held_{}, down_{}, up_{};
    std::array<bool, size_t(MouseButton::Count)> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vec2 mouse_{0}, mouseDelta_{0};
    float wheel_ = 0;
    bool focused_ = true, focusLost_ = false, focusGained_ = false;
    std::vector<Touch> touches_;
    Vec2 screen_{1280, 720};
};

}  // namespace engine

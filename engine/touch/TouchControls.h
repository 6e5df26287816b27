#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class RectTransform;
class TouchControl;
class TouchJoystick;
class TouchPad;
class TouchButton;
class World;

// One named axis of a control: the value game code reads, scaled by speed.
struct TouchAxis {
    std::string name;
    float speed = 1.f;
    bool inverted = false;

    template <class F>
    static void fields(F& f) {
        f("name", &TouchAxis::name);
        f("speed", &TouchAxis::speed);
        f("inverted", &TouchAxis::inverted);
    }
};

// The on-screen controls of the world, found by name: axes ("HorizontalLeft"),
// controls ("FreeLookTouchpad") and buttons ("Fire"). Controls register
// themselves while enabled. Reading an unknown name gives 0 / false.
class TouchControls : public Component {
  public:
    static TouchControls* find(const World& world);

    float getAxis(std::string_view axisName) const;
    // Both axes of a joystick or touch pad, by control name.
    Vec2 getAxes(std::string_view controlName) const;
    bool getButton(std::string_view buttonName) const;
    bool getButtonDown(std::string_view buttonName) const;  // pressed this frame
    bool getButtonUp(std::string_view buttonName) const;    // released this frame

    void setAxisSpeed(std::string_view axisName, float speed);
    float axisSpeed(std::string_view axisName) const;

    TouchControl* control(std::string_view name) const;
    TouchJoystick* joystick(std::string_view name = {}) const;  // empty: the first one
    TouchPad* touchPad(std::string_view name = {}) const;
    TouchButton* button(std::string_view name) const;
    const std::vector<TouchControl*>& controls() const { return controls_; }

    void add(TouchControl* c);
    void remove(TouchControl* c);

  private:
    std::vector<TouchControl*> controls_;
};

// The world's touch-control registry (kept on the UI system's object).
TouchControls& touchControls(World& world);
// Shorthands for game code in the current world.
float touchAxis(std::string_view axisName);
bool touchButton(std::string_view buttonName);

// Base of the on-screen controls. Each owns the finger that started on it until
// that finger lifts; other fingers pass it by. A deactivated control stays
// visible but ignores touches and reads zero. Disabling or deactivating a held
// control ends its touch with the usual end events, so no held state sticks.
class TouchControl : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerCancelHandler {
  public:
    static constexpr int kNoFinger = -0x7fffffff;

    std::string controlName;  // empty: the object's name

    const std::string& name() const;
    bool activated() const { return activated_; }
    void setActivated(bool on);
    bool isTouched() const { return finger_ != kNoFinger; }
    int fingerId() const { return finger_; }
    RectTransform* rectTransform() const;

    virtual const TouchAxis* axis(std::string_view name) const;
    virtual TouchAxis* axis(std::string_view name);
    virtual float axisValue(std::string_view name) const;
    virtual Vec2 axesValue() const { return Vec2(0); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerCancel(PointerEvent& e) override;

  protected:
    // Ends the finger's touch (deactivation, disabling), with the end events
    // unless the control is being destroyed (its listeners may be gone already).
    virtual void release(bool notify) {
        (void)notify;
        finger_ = kNoFinger;
    }
    int finger_ = kNoFinger;
    bool activated_ = true;
};

// A control with a horizontal and a vertical axis, read by their names.
class TwoAxisControl : public TouchControl, public DragHandler {
  public:
    TouchAxis horizontalAxis;
    TouchAxis verticalAxis;

    TwoAxisControl(std::string horizontal, std::string vertical)
        : horizontalAxis{std::move(horizontal)}, verticalAxis{std::move(vertical)} {}

    const TouchAxis* axis(std::string_view name) const override;
    TouchAxis* axis(std::string_view name) override;
    float axisValue(std::string_view name) const override;
};

// The movement stick. Axes are the finger's offset from the centre over the
// radius, -1..1 each (y up), zero inside the dead zone, times the axis speed.
// With `dynamic` the centre is wherever the finger lands. Events: touch start and
// end; move start (first deflection past the dead zone), move (every change) and
// move end (when the finger lifts after moving).
class TouchJoystick : public TwoAxisControl {
  public:
    TouchJoystick() : TwoAxisControl("HorizontalLeft", "VerticalLeft") {}
    float radius = 0.f;     // canvas units; 0 = half the smaller side of the rect
    float deadZone = 0.1f;  // fraction of the radius
    bool dynamic = false;
    RectTransform* knob = nullptr;  // moved with the finger (anchored at the centre)

    UiEvent<> onTouchStart, onTouchEnd, onMoveStart, onMoveEnd;
    UiEvent<Vec2> onMove;

    template <class F>
    static void fields(F& f) {
        f("controlName", &TouchJoystick::controlName);
        f("horizontalAxis", &TouchJoystick::horizontalAxis);
        f("verticalAxis", &TouchJoystick::verticalAxis);
        f("radius", &TouchJoystick::radius);
        f("deadZone", &TouchJoystick::deadZone);
        f("dynamic", &TouchJoystick::dynamic);
        f("knob", &TouchJoystick::knob);
    }

    // The stick position before speeds, -1..1.
    Vec2 rawValue() const { return value_; }
    Vec2 axesValue() const override;
    bool isMoving() const { return moving_; }
    float effectiveRadius() const;

    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    bool dragStartsImmediately() const override { return true; }
    void onDrag(PointerEvent& e) override;

  protected:
    void release(bool notify) override;

  private:
    void follow(Vec2 screen);
    void finish(bool notify);
    Vec2 centre_{0};
    Vec2 value_{0};
    bool moving_ = false;
};

// The look pad: a finger dragged on it gives per-frame axis values, the
// movement this frame in canvas units times speed / 10 (x right, y up); zero in
// frames where the finger rests. Events: touch start and end, and move.
class TouchPad : public TwoAxisControl {
  public:
    TouchPad() : TwoAxisControl("LOOKPAD_H", "LOOKPAD_V") {}

    UiEvent<> onTouchStart, onTouchEnd;
    UiEvent<Vec2> onMove;

    template <class F>
    static void fields(F& f) {
        f("controlName", &TouchPad::controlName);
        f("horizontalAxis", &TouchPad::horizontalAxis);
        f("verticalAxis", &TouchPad::verticalAxis);
    }

    Vec2 axesValue() const override;
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    bool dragStartsImmediately() const override { return true; }
    void onDrag(PointerEvent& e) override;

  protected:
    void release(bool notify) override;

  private:
    void finish(bool notify);
    Vec2 last_{0};
    Vec2 delta_{0};  // canvas units, y up
    int64_t deltaFrame_ = -1;
};

// A hold button: press start when a finger lands on it, press end when that
// finger lifts (wherever it is), click when it lifts over the button.
class TouchButton : public TouchControl, public PointerClickHandler {
  public:
    Graphic* targetGraphic = nullptr;  // tinted while pressed; default: a graphic on this object
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};

    UiEvent<> onPressStart, onPressEnd, onClick;

    template <class F>
    static void fields(F& f) {
        f("controlName", &TouchButton::controlName);
        f("targetGraphic", &TouchButton::targetGraphic);
        f("pressedColor", &TouchButton::pressedColor);
    }

    bool isPressed() const { return isTouched(); }
    bool pressedThisFrame() const;
    bool releasedThisFrame() const;

    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerClick(PointerEvent& e) override;

  protected:
    void release(bool notify) override;

  private:
    void setLook(bool pressed);
    int64_t downFrame_ = -1, upFrame_ = -1;
};

// Registers "TouchJoystick", "TouchPad", "TouchButton" and "DesktopControls" for scene files.
class ComponentRegistry;
void registerTouchComponents(ComponentRegistry& registry);

}  // namespace engine

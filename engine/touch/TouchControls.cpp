/*
 * Turns pointer events on the on-screen controls into named axes and button states that game code
 * can poll. Controls add themselves to one registry when enabled, and name lookups walk it in the
 * order they were added. A control takes a finger's id on pointer down and ignores the drags and
 * lifts of other fingers until that touch ends by lift, cancel, deactivation or disabling. A
 * joystick holds its value while the finger rests, whereas pad movement and button edges are
 * stamped with the world's frame number and expire by comparison, with no per-frame reset.
 */
#include "engine/touch/TouchControls.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/touch/DesktopControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// ---- registry ----

TouchControls* TouchControls::find(const World& world) {
    // Looks without creating, so polling or disabling a control adds no registry. Null means the
    // UI system or its registry component is absent.
    auto* ui = UiSystem::find(world);
    return ui ? ui->gameObject().getComponent<TouchControls>() : nullptr;
}

TouchControls& touchControls(World& world) {
    GameObject& host = uiSystem(world).gameObject();
    if (auto* tc = host.getComponent<TouchControls>()) return *tc;
    return host.addComponent<TouchControls>();
}

// Gives 0 when there is no current world or no registry yet, so game code can poll before the
// controls exist.
float touchAxis(std::string_view axisName) {
    World* w = World::currentOrNull();
    auto* tc = w ? TouchControls::find(*w) : nullptr;
    return tc ? tc->getAxis(axisName) : 0.f;
}

bool touchButton(std::string_view buttonName) {
    World* w = World::currentOrNull();
    auto* tc = w ? TouchControls::find(*w) : nullptr;
    return tc && tc->getButton(buttonName);
}

void TouchControls::add(TouchControl* c) {
    // A repeated add is ignored, which keeps the control's first position; that position decides
    // which control wins when names clash.
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}
void TouchControls::remove(TouchControl* c) {
    std::erase(controls_, c);
}

float TouchControls::getAxis(std::string_view axisName) const {
    // Several controls may share an axis name: the one held by a finger wins.
    const TouchControl* found = nullptr;
    for (auto* c : controls_) {
        if (!c->axis(axisName)) continue;
        // A held control wins even when it reads 0. If a stick and a later pad share an axis name,
        // a finger resting on the pad still hides the stick.
        if (c->isTouched()) return c->axisValue(axisName);
        if (!found) found = c;
    }
    return found ? found->axisValue(axisName) : 0.f;
}

Vec2 TouchControls::getAxes(std::string_view controlName) const {
    auto* c = control(controlName);
    return c ? c->axesValue() : Vec2(0);
}

bool TouchControls::getButton(std::string_view name) const {
    auto* b = button(name);
    return b && b->isPressed();
}
bool TouchControls::getButtonDown(std::string_view name) const {
    auto* b = button(name);
    return b && b->pressedThisFrame();
}
bool TouchControls::getButtonUp(std::string_view name) const {
    auto* b = button(name);
    return b && b->releasedThisFrame();
}

// Sets the speed on each control that has the axis, while axisSpeed() reports the first match
// alone.
void TouchControls::setAxisSpeed(std::string_view axisName, float speed) {
    for (auto* c : controls_)
        if (auto* a = c->axis(axisName)) a->speed = speed;
}

float TouchControls::axisSpeed(std::string_view axisName) const {
    for (auto* c : controls_)
        if (auto* a = c->axis(axisName)) return a->speed;
    return 0.f;
}

TouchControl* TouchControls::control(std::string_view name) const {
    for (auto* c : controls_)
        if (c->name() == name) return c;
    return nullptr;
}

// An empty name matches the first joystick, and touchPad() works alike. button() has no such
// wildcard.
TouchJoystick* TouchControls::joystick(std::string_view name) const {
    for (auto* c : controls_)
        if (auto* j = dynamic_cast<TouchJoystick*>(c); j && (name.empty() || c->name() == name)) return j;
    return nullptr;
}

TouchPad* TouchControls::touchPad(std::string_view name) const {
    for (auto* c : controls_)
        if (auto* p = dynamic_cast<TouchPad*>(c); p && (name.empty() || c->name() == name)) return p;
    return nullptr;
}

TouchButton* TouchControls::button(std::string_view name) const {
    for (auto* c : controls_)
        if (auto* b = dynamic_cast<TouchButton*>(c); b && c->name() == name) return b;
    return nullptr;
}

// ---- base ----

const std::string& TouchControl::name() const {
    return controlName.empty() ? gameObject().name() : controlName;
}

RectTransform* TouchControl::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

void TouchControl::setActivated(bool on) {
    if (activated_ == on) return;
    // The flag changes before release(), so listeners of the end events already see the control as
    // inactive and cannot start a new touch on it.
    activated_ = on;
    if (!on) release(true);
}

const TouchAxis* TouchControl::axis(std::string_view) const {
    return nullptr;
}
TouchAxis* TouchControl::axis(std::string_view) {
    return nullptr;
}
float TouchControl::axisValue(std::string_view) const {
    return 0.f;
}

void TouchControl::awake() {}
void TouchControl::onEnable() {
    touchControls(world()).add(this);
}
void TouchControl::onDisable() {
    // Release comes before removal, so listeners of the end events can still find this control by
    // name. They are not called when the component or its object is being destroyed.
    release(!isDestroying() && !gameObject().isDestroying());
    if (auto* tc = TouchControls::find(world())) tc->remove(this);
}

void TouchControl::onPointerCancel(PointerEvent& e) {
    if (e.pointerId == finger_) {
        // Treated as a lift so held states (fire, run) never stick.
        onPointerUp(e);
    }
}

namespace {
float signedValue(const TouchAxis& a, float v) {
    return v * a.speed * (a.inverted ? -1.f : 1.f);
}

// A window-pixel movement in canvas units (y up) for the control's canvas.
Vec2 pixelsToCanvas(const Component& c, Vec2 deltaPixels) {
    Canvas* canvas = nullptr;
    if (auto* rt = c.gameObject().getComponent<RectTransform>()) canvas = rt->canvas();
    float s = canvas ? canvas->effectiveScale() : 1.f;
    // Avoids dividing by zero when the canvas has no usable scale.
    if (s <= 0.f) s = 1.f;
    // At scale 2, a move of (10, 6) pixels becomes (5, -3): window y grows downward, canvas y
    // upward.
    return {deltaPixels.x / s, -deltaPixels.y / s};
}
}  // namespace

// ---- joystick ----

float TouchJoystick::effectiveRadius() const {
    // An explicit radius wins; otherwise a 200 by 120 rect gives 60. The fallback of 50 keeps the
    // result above zero, which follow() needs because it divides by it.
    if (radius > 0.f) return radius;
    auto* rt = rectTransform();
    if (!rt) return 50.f;
    Rect r = rt->rect();
    float half = std::min(r.width(), r.height()) * 0.5f;
    return half > 0.f ? half : 50.f;
}

const TouchAxis* TwoAxisControl::axis(std::string_view n) const {
    if (n == horizontalAxis.name) return &horizontalAxis;
    if (n == verticalAxis.name) return &verticalAxis;
    return nullptr;
}
TouchAxis* TwoAxisControl::axis(std::string_view n) {
    return const_cast<TouchAxis*>(static_cast<const TwoAxisControl*>(this)->axis(n));
}
float TwoAxisControl::axisValue(std::string_view n) const {
    // axesValue() has already applied speed and inversion, so neither is applied again here.
    if (n == horizontalAxis.name) return axesValue().x;
    if (n == verticalAxis.name) return axesValue().y;
    return 0.f;
}

Vec2 TouchJoystick::axesValue() const {
    return {signedValue(horizontalAxis, value_.x), signedValue(verticalAxis, value_.y)};
}

void TouchJoystick::onPointerDown(PointerEvent& e) {
    if (!activated_ || isTouched()) return;
    auto* rt = rectTransform();
    if (!rt) return;
    finger_ = e.pointerId;
    centre_ = dynamic ? rt->screenToLocal(e.position) : rt->rect().center();
    onTouchStart.invoke();
    // A touch-start listener may have deactivated the control and so ended the touch. Following
    // anyway would leave a deflection with no finger to clear it.
    if (finger_ == e.pointerId) follow(e.position);
}

void TouchJoystick::onDrag(PointerEvent& e) {
    if (e.pointerId == finger_ && activated_) follow(e.position);
}

void TouchJoystick::onPointerUp(PointerEvent& e) {
    if (e.pointerId == finger_) finish(true);
}

void TouchJoystick::follow(Vec2 screen) {
    auto* rt = rectTransform();
    if (!rt) return;
    float r = effectiveRadius();
    Vec2 v = (rt->screenToLocal(screen) - centre_) / r;
    // The length is taken before clamping. With radius 50, an offset of (60, 80) gives (1.2, 1.6)
    // and length 2, which is scaled back to (0.6, 0.8), keeping the direction. Values past the
    // dead zone are not rescaled, so the output jumps from 0 to the dead zone's size.
    float len = glm::length(v);
    if (len > 1.f) v /= len;
    if (len < deadZone) v = Vec2(0);
    // The knob is placed relative to the rect's centre, so a dynamic stick adds the distance from
    // there to where the finger landed.
    if (knob) knob->setAnchoredPosition(centre_ - rt->rect().center() + v * r);
    if (v == value_) return;
    value_ = v;
    // moving_ stays set when the finger returns to the dead zone, so move start fires at most once
    // per touch.
    if (!moving_ && v != Vec2(0)) {
        moving_ = true;
        onMoveStart.invoke();
    }
    onMove.invoke(axesValue());
}

void TouchJoystick::finish(bool notify) {
    // The flags are saved and the state is cleared before any event fires, so listeners already
    // read zero and an untouched stick.
    bool wasMoving = moving_;
    bool wasTouched = isTouched();
    finger_ = kNoFinger;
    value_ = Vec2(0);
    moving_ = false;
    if (knob) knob->setAnchoredPosition(Vec2(0));
    if (!notify) return;
    if (wasMoving) {
        onMove.invoke(Vec2(0));
        onMoveEnd.invoke();
    }
    if (wasTouched) onTouchEnd.invoke();
}

void TouchJoystick::release(bool notify) {
    finish(notify);
}

// ---- touch pad ----

Vec2 TouchPad::axesValue() const {
    // A delta from an earlier frame counts as zero, which is how a resting finger reads 0. A move
    // of 30 canvas units at speed 2 gives 30 * 0.1 * 2 = 6.
    Vec2 d = (deltaFrame_ == world().time().frameCount) ? delta_ : Vec2(0);
    return {signedValue(horizontalAxis, d.x * 0.1f), signedValue(verticalAxis, d.y * 0.1f)};
}

void TouchPad::onPointerDown(PointerEvent& e) {
    if (!activated_ || isTouched()) return;
    finger_ = e.pointerId;
    last_ = e.position;
    delta_ = Vec2(0);
    onTouchStart.invoke();
}

void TouchPad::onDrag(PointerEvent& e) {
    if (e.pointerId != finger_ || !activated_) return;
    int64_t frame = world().time().frameCount;
    Vec2 d = pixelsToCanvas(*this, e.position - last_);
    last_ = e.position;
    // Drags within one frame add up, so moves of 3 and 4 read as 7. A delta left from an earlier
    // frame is dropped first, and onMove receives the running total, not the last step.
    delta_ = (deltaFrame_ == frame ? delta_ : Vec2(0)) + d;
    deltaFrame_ = frame;
    onMove.invoke(axesValue());
}

void TouchPad::onPointerUp(PointerEvent& e) {
    if (e.pointerId == finger_) finish(true);
}

void TouchPad::finish(bool notify) {
    bool was = isTouched();
    finger_ = kNoFinger;
    delta_ = Vec2(0);
    // The axes read zero at once after a lift, even in the frame of the last drag.
    deltaFrame_ = -1;
    if (notify && was) onTouchEnd.invoke();
}

void TouchPad::release(bool notify) {
    finish(notify);
}

// ---- button ----

bool TouchButton::pressedThisFrame() const {
    // Holds for the rest of the frame even if the finger has lifted again, so a tap within one
    // frame reports both down and up.
    return downFrame_ == world().time().frameCount;
}
bool TouchButton::releasedThisFrame() const {
    return upFrame_ == world().time().frameCount;
}

void TouchButton::setLook(bool pressed) {
    Graphic* g = targetGraphic ? targetGraphic : gameObject().getComponent<Graphic>();
    // Release sets plain white instead of restoring an earlier tint, so a tint that other code put
    // on this graphic is lost.
    if (g) g->setTint(pressed ? pressedColor : Color::white());
}

void TouchButton::onPointerDown(PointerEvent& e) {
    if (!activated_ || isTouched()) return;
    finger_ = e.pointerId;
    downFrame_ = world().time().frameCount;
    setLook(true);
    onPressStart.invoke();
}

void TouchButton::onPointerUp(PointerEvent& e) {
    if (e.pointerId != finger_) return;
    finger_ = kNoFinger;
    upFrame_ = world().time().frameCount;
    setLook(false);
    onPressEnd.invoke();
}

void TouchButton::onPointerClick(PointerEvent&) {
    if (activated_) onClick.invoke();
}

void TouchButton::release(bool notify) {
    // An idle button returns here, so disabling it does not count as a release this frame.
    if (!isTouched()) return;
    finger_ = kNoFinger;
    upFrame_ = world().time().frameCount;
    setLook(false);
    if (notify) onPressEnd.invoke();
}

// Scene files refer to the components by these strings, so changing one breaks the scenes that use
// it.
void registerTouchComponents(ComponentRegistry& registry) {
    registry.add<TouchJoystick>("TouchJoystick");
    registry.add<TouchPad>("TouchPad");
    registry.add<TouchButton>("TouchButton");
    registry.add<DesktopControls>("DesktopControls");
}

}  // namespace engine

#pragma once
// The bot's fingers: every touch it makes goes into the world's input queue,
// exactly as a touch screen's would.
#include "engine/core/Math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace bot {

class Hands {
  public:
    static constexpr int kStick = 20, kLook = 21, kFire = 22, kTap = 23, kSwipe = 24;

    explicit Hands(engine::World& world) : world_(world) {}

    // Once at the start of every frame: a tap's finger lifts the frame after it landed.
    void beginFrame();

    // The movement stick: v in -1..1 (x right, y forward); a small v lifts the finger.
    void stick(engine::GameObject* joystick, engine::Vec2 v);
    // The look pad: drags the finger by `pixels` (x right, y down). The finger is
    // put down at `home` first and lifted and put back when it strays too far.
    // At most kLookReach from home; a longer drag in one frame is cut to that.
    void look(engine::Vec2 home, engine::Vec2 pixels);
    static constexpr float kLookReach = 140.f;  // pixels
    void liftLook();
    // Holds the fire button (its centre) or lets it go.
    void fire(engine::GameObject* button, bool hold);
    // A quick tap: down this frame, up the next. False while the last tap is still down.
    bool tap(engine::Vec2 screenPoint);
    bool tap(engine::GameObject* uiObject);
    bool tapping() const { return tapDown_; }
    // A swipe from `from` by `by` pixels over `frames` frames (the map's scroll).
    bool swipe(engine::Vec2 from, engine::Vec2 by, int frames);
    bool swiping() const { return swipeLeft_ > 0 || swipeUp_; }
    // Every finger off the screen.
    void liftAll();

    bool lookDown() const { return lookDown_; }

  private:
    void touch(int finger, int phase, engine::Vec2 at);
    engine::World& world_;
    bool stickDown_ = false, stickMoved_ = false;
    engine::Vec2 stickCentre_{0}, stickAt_{0};
    bool lookDown_ = false, lookFresh_ = false;
    engine::Vec2 lookHome_{0}, lookAt_{0};
    bool fireDown_ = false;
    engine::Vec2 fireAt_{0};
    bool tapDown_ = false;
    engine::Vec2 tapAt_{0};
    int swipeLeft_ = 0;
    bool swipeUp_ = false;
    engine::Vec2 swipeAt_{0}, swipeStep_{0};
};

// The screen point at the centre of a UI object, if it has a rect.
bool screenCentre(engine::GameObject* uiObject, engine::Vec2& out);

}  // namespace bot

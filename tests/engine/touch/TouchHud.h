/*
 * Builds a canvas with working touch controls and records what they report, so tests can touch
 * fixed screen points and compare the outcome. The constructor subscribes to the controls' events
 * and appends each one as text to a single list, which keeps the order across different controls.
 * It then runs one frame before the test body starts. Tests read values through the world's
 * TouchControls and drain the list with takeEvents.
 */
#pragma once
// A gameplay HUD as the level scenes have it: a joystick bottom-left, the look
// pad over the right half, and fire / reload / jump / run buttons drawn over the pad.
#include <string>
#include <vector>

#include "engine/touch/TouchControls.h"
#include "tests/engine/ui/UiTestKit.h"

namespace touchtest {

using namespace engine;

struct TouchHud : uitest::UiWorld {
    GameObject& canvasObj = canvas("GameplayCanvas");
    TouchJoystick* stick = nullptr;
    TouchPad* pad = nullptr;
    TouchButton* fire = nullptr;
    TouchButton* reload = nullptr;
    TouchButton* jump = nullptr;
    TouchButton* run = nullptr;
    GameObject* knob = nullptr;
    std::vector<std::string> events;  // what the game's handlers saw, in order

    // Screen points (pixels, y down) of the controls' centres at 1280x720.
    static constexpr Vec2 kStick{200, 520};
    // On the pad but clear of the four buttons, which would take the touch instead.
    static constexpr Vec2 kPadPoint{900, 200};
    // The buttons are anchored to the bottom-right corner with y up, so Fire at (-150, 150) is at
    // pixel (1280 - 150, 720 - 150) = (1130, 570).
    static constexpr Vec2 kFire{1130, 570};
    static constexpr Vec2 kReload{980, 570};

    TouchHud() {
        GameObject& s = rect("Joystick", canvasObj, Vec2(0), Vec2(0), Vec2(0.5f), {200, 200}, {200, 200});
        s.addComponent<UiImage>();
        stick = &s.addComponent<TouchJoystick>();
        knob = &box("Knob", s, {60, 60});
        // The knob lies over the joystick's centre, so it must not be a hit target or it would be
        // found in place of the joystick.
        knob->getComponent<UiImage>()->raycastTarget = false;
        stick->knob = &rt(*knob);

        // The anchors stretch from the middle to the right edge with no extra size, so at 1280x720
        // the pad covers x from 640 to 1280.
        GameObject& p = rect("FreeLookTouchpad", canvasObj, {0.5f, 0}, Vec2(1), Vec2(0.5f), Vec2(0));
        // Fully transparent, yet still there for touches to hit.
        p.addComponent<UiImage>().setColor({1, 1, 1, 0});
        pad = &p.addComponent<TouchPad>();

        // Created after the pad so that they lie above it and receive touches first.
        fire = &button("Fire", {-150, 150});
        reload = &button("Reload", {-300, 150});
        jump = &button("Jump", {-150, 300});
        run = &button("Run", {-300, 300});

        // The listeners capture this, so the HUD must stay at the same address while its controls
        // live.
        stick->onTouchStart.addListener([this] { events.push_back("stick touch"); });
        stick->onMoveStart.addListener([this] { events.push_back("move start"); });
        stick->onMoveEnd.addListener([this] { events.push_back("move end"); });
        stick->onTouchEnd.addListener([this] { events.push_back("stick end"); });
        pad->onTouchStart.addListener([this] { events.push_back("look start"); });
        pad->onTouchEnd.addListener([this] { events.push_back("look stop"); });
        for (TouchButton* b : {fire, reload, jump, run}) {
            // Copied into the listeners because they run long after this loop variable is gone.
            std::string n = b->name();
            b->onPressStart.addListener([this, n] { events.push_back(n + " down"); });
            b->onPressEnd.addListener([this, n] { events.push_back(n + " up"); });
        }
        step();
    }

    TouchButton& button(const std::string& name, Vec2 pos) {
        GameObject& g = rect(name, canvasObj, {1, 0}, {1, 0}, Vec2(0.5f), {120, 120}, pos);
        g.addComponent<UiImage>();
        return g.addComponent<TouchButton>();
    }

    // Dereferences the lookup directly, so the world must have a TouchControls when this is
    // called.
    TouchControls& controls() { return *TouchControls::find(world); }
    float axis(const char* name) { return controls().getAxis(name); }
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
};

}  // namespace touchtest

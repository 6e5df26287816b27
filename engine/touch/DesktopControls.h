#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

// What a key does: hold an on-screen button, or push the joystick one way.
enum class DesktopAction { Button, StickUp, StickDown, StickLeft, StickRight };
const std::vector<std::string>& enumNames(DesktopAction);

struct DesktopBinding {
    std::string key;  // a key name: "W", "Space", "LeftShift", "F1", "Up", ...
    DesktopAction action = DesktopAction::Button;
    std::string control;  // the button's control or object name (unused for the stick)

    template <class F>
    static void fields(F& f) {
        f("key", &DesktopBinding::key);
        f("action", &DesktopBinding::action);
        f("control", &DesktopBinding::control);
    }
};

// Keyboard and mouse play on the desktop. Keys and mouse buttons become virtual
// fingers on the on-screen controls, queued into engine::Input like real
// touches, so the controls, the event system and every game component see
// exactly what a phone would give them:
//   - the bindings table: WASD / arrows push the joystick, R, Space and Shift
//     hold "Reload", "Jump" and "Run";
//   - the left mouse button is a finger at the mouse (buttons click, a drag on
//     the joystick moves, a drag on the look pad looks);
//   - holding the right button looks: a finger on the look pad follows the mouse;
//   - the play-mode key (Tab) captures the mouse: it looks without a button and
//     the left button holds "Fire"; Escape (the back key) releases it.
// A key whose control is hidden or missing does nothing, as on a phone.
class DesktopControls : public Component {
  public:
    static constexpr int kFingerBase = 0x40000000;  // virtual finger ids start here

    std::vector<DesktopBinding> bindings = defaultBindings();
    std::string joystickName;  // empty: the first joystick
    std::string lookPadName = "FreeLookTouchpad";
    std::string fireButtonName = "Fire";
    std::string playModeKey = "Tab";
    bool rightButtonLooks = true;
    // Screen pixels the look finger moves per pixel of mouse motion: the mouse's
    // feel, apart from the look speeds the game sets on the pad.
    float lookScale = 1.f;

    template <class F>
    static void fields(F& f) {
        f("bindings", &DesktopControls::bindings);
        f("joystickName", &DesktopControls::joystickName);
        f("lookPadName", &DesktopControls::lookPadName);
        f("fireButtonName", &DesktopControls::fireButtonName);
        f("playModeKey", &DesktopControls::playModeKey);
        f("rightButtonLooks", &DesktopControls::rightButtonLooks);
        f("lookScale", &DesktopControls::lookScale);
    }

    static std::vector<DesktopBinding> defaultBindings();

    // The platform should hide the cursor and report relative motion while this holds.
    bool mouseCaptured() const { return captured_; }
    void setMouseCaptured(bool on) { captured_ = on; }
    // Virtual fingers currently down.
    int activeFingers() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    struct Finger {
        int id = 0;
        bool down = false;
        Vec2 pos{0};
    };
    Finger& finger(const std::string& key);
    // Presses, moves or lifts a virtual finger to match what the keys want.
    void drive(Finger& f, bool want, Vec2 start, Vec2 target);
    void liftAll();
    bool controlCentre(std::string_view name, Vec2& centre) const;

    std::map<std::string, Finger> fingers_;
    int nextFinger_ = kFingerBase;
    bool captured_ = false;
};

// Key names as the bindings table writes them; Key::Unknown for unknown names.
Key keyFromName(std::string_view name);

// Turns desktop controls on for the world (once); off again with setEnabled(false).
DesktopControls& installDesktopControls(World& world);
DesktopControls* findDesktopControls(const World& world);

}  // namespace engine

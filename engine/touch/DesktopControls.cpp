/*
 * Plays touch controls from keyboard and mouse by queueing virtual finger touches into the world's
 * input. Each frame update settles whether the mouse is captured, then works out for the stick,
 * each bound button, the pointer, the look pad and the fire button whether its finger should be
 * down and where. finger() keeps one record per purpose, and drive() compares the wish with that
 * record and queues only the change. Disabling lifts every finger and hands the mouse back to the
 * UI.
 */
#include "engine/touch/DesktopControls.h"

#include <array>

#include "engine/World.h"
#include "engine/render/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

const std::vector<std::string>& enumNames(DesktopAction) {
    static const std::vector<std::string> n = {"Button", "StickUp", "StickDown", "StickLeft", "StickRight"};
    return n;
}

// Names are case-sensitive except for single letters, where "w" and "W" give the same key. The
// arithmetic needs the letters, the digits and F1 to F12 to be consecutive in Key. Unrecognised
// names give Key::Unknown, which update treats as not pressed.
Key keyFromName(std::string_view name) {
    static const std::vector<std::pair<std::string_view, Key>> table = {{"Escape", Key::Escape},
                                                                        {"Space", Key::Space},
                                                                        {"Enter", Key::Enter},
                                                                        {"Tab", Key::Tab},
                                                                        {"Backspace", Key::Backspace},
                                                                        {"LeftShift", Key::LeftShift},
                                                                        {"RightShift", Key::RightShift},
                                                                        {"LeftCtrl", Key::LeftCtrl},
                                                                        {"LeftAlt", Key::LeftAlt},
                                                                        {"Up", Key::Up},
                                                                        {"Down", Key::Down},
                                                                        {"Left", Key::Left},
                                                                        {"Right", Key::Right}};
    for (auto& [n, k] : table)
        if (n == name) return k;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return Key(int(Key::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Key(int(Key::Num0) + (name[0] - '0'));
    // A lone "F" was already taken as the letter above. "F12" reads as 1, then 1 * 10 + 2 = 12,
    // and lands 11 past F1; "F0" and "F13" fall through to Unknown.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return Key::Unknown;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return Key(int(Key::F1) + n - 1);
    }
    return Key::Unknown;
}

// The third field names the control to press and is read only for Button. Two keys share each
// stick direction, and update merges them.
std::vector<DesktopBinding> DesktopControls::defaultBindings() {
    return {
        {"W", DesktopAction::StickUp, ""},           {"S", DesktopAction::StickDown, ""},
        {"A", DesktopAction::StickLeft, ""},         {"D", DesktopAction::StickRight, ""},
        {"Up", DesktopAction::StickUp, ""},          {"Down", DesktopAction::StickDown, ""},
        {"Left", DesktopAction::StickLeft, ""},      {"Right", DesktopAction::StickRight, ""},
        {"R", DesktopAction::Button, "Reload"},      {"Space", DesktopAction::Button, "Jump"},
        {"LeftShift", DesktopAction::Button, "Run"},
    };
}

// Safe to repeat: a second call returns the component already on the UI system's object.
DesktopControls& installDesktopControls(World& world) {
    GameObject& host = uiSystem(world).gameObject();
    touchControls(world);
    if (auto* d = host.getComponent<DesktopControls>()) return *d;
    return host.addComponent<DesktopControls>();
}

DesktopControls* findDesktopControls(const World& world) {
    auto* ui = UiSystem::find(world);
    return ui ? ui->gameObject().getComponent<DesktopControls>() : nullptr;
}

int DesktopControls::activeFingers() const {
    int n = 0;
    for (auto& [k, f] : fingers_) n += f.down ? 1 : 0;
    return n;
}

// A finger gets its id on first use and keeps it after lifting, so later presses under the same
// key reuse that id.
DesktopControls::Finger& DesktopControls::finger(const std::string& key) {
    auto it = fingers_.find(key);
    if (it == fingers_.end()) it = fingers_.emplace(key, Finger{nextFinger_++, false, Vec2(0)}).first;
    return it->second;
}

// Queues at most one touch event per call. A new press lands at start and ignores target; the move
// to target goes out on the next call that still wants the finger down. An unchanged state queues
// nothing, and a lift ends at the last position sent.
void DesktopControls::drive(Finger& f, bool want, Vec2 start, Vec2 target) {
    Input& in = world().input();
    if (want && !f.down) {
        in.queueTouch(f.id, TouchPhase::Began, start);
        f.down = true;
        f.pos = start;
    } else if (want && target != f.pos) {
        in.queueTouch(f.id, TouchPhase::Moved, target);
        f.pos = target;
    } else if (!want && f.down) {
        in.queueTouch(f.id, TouchPhase::Ended, f.pos);
        f.down = false;
    }
}

void DesktopControls::liftAll() {
    for (auto& [k, f] : fingers_) drive(f, false, f.pos, f.pos);
}

// Finds a screen point where a press reaches the named control. An active touch control of that
// name comes first, then a world object with a RectTransform. Returns false, with point untouched,
// when neither exists or the object is inactive in the hierarchy.
bool DesktopControls::controlCentre(std::string_view name, Vec2& point) const {
    RectTransform* rt = nullptr;
    if (auto* tc = TouchControls::find(world()))
        if (auto* c = tc->control(name); c && c->isActiveAndEnabled()) rt = c->rectTransform();
    if (!rt)
        if (GameObject* g = world().find(name)) rt = g->getComponent<RectTransform>();
    if (!rt || !rt->gameObject().activeInHierarchy()) return false;
    // The centre if the control is on top there, else the first point of a grid
    // over it that reaches it (buttons may sit over part of the look pad).
    auto* ui = UiSystem::find(world());
    Rect r = rt->screenRect();
    auto reaches = [&](Vec2 p) {
        if (!ui) return true;
        // The ray may hit a child, such as a label on a button, so the walk goes up the parents
        // until it meets the control.
        for (GameObject* g = ui->raycast(p); g;
             g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
            if (g == &rt->gameObject()) return true;
        return false;
    };
    if (reaches(r.center())) {
        point = r.center();
        return true;
    }
    // Tries 49 inner points at eighths of the size, leaving out the edges. For min.x 100 and width
    // 80, x runs from 110 to 170 in steps of 10.
    for (int j = 1; j < 8; ++j)
        for (int i = 1; i < 8; ++i) {
            Vec2 p{r.min.x + r.width() * i / 8.f, r.min.y + r.height() * j / 8.f};
            if (reaches(p)) {
                point = p;
                return true;
            }
        }
    point = r.center();  // covered everywhere: press where a finger would, and let the UI decide
    return true;
}

void DesktopControls::onEnable() {
    // The mouse reaches the UI as a virtual finger instead.
    uiSystem(world()).events().mousePointer = false;
}

void DesktopControls::onDisable() {
    // No update follows to release held fingers, so they are ended here.
    liftAll();
    captured_ = false;
    if (Platform* p = platform(world()); p && p->relativeMouse()) p->setRelativeMouse(false);
    if (auto* ui = UiSystem::find(world())) ui->events().mousePointer = true;
}

void DesktopControls::update() {
    Input& in = world().input();
    if (Key k = keyFromName(playModeKey); k != Key::Unknown && in.getKeyDown(k)) captured_ = !captured_;
    // Escape lets the mouse go, and so does a full-screen advert (its buttons want the pointer).
    if (in.getKeyDown(Key::Escape) || in.hasSink()) captured_ = false;
    // The window hides and holds the pointer while the mouse looks.
    if (Platform* p = platform(world()); p && p->relativeMouse() != captured_) p->setRelativeMouse(captured_);

    // Joystick from the stick bindings.
    Vec2 dir{0};
    std::map<std::string, bool> held;
    for (auto& b : bindings) {
        Key k = keyFromName(b.key);
        bool down = k != Key::Unknown && in.getKey(k);
        switch (b.action) {
            case DesktopAction::StickUp:
                dir.y += down ? 1.f : 0.f;
                break;
            case DesktopAction::StickDown:
                dir.y -= down ? 1.f : 0.f;
                break;
            case DesktopAction::StickLeft:
                dir.x -= down ? 1.f : 0.f;
                break;
            case DesktopAction::StickRight:
                dir.x += down ? 1.f : 0.f;
                break;
            case DesktopAction::Button:
                // Several keys may press one control, so their states are ORed; plain assignment
                // would let a later unpressed key release it. The entry is made even when nothing
                // is down, so the loop below still visits the control and lifts its finger.
                held[b.control] = held[b.control] || down;
                break;
        }
    }
    // W and Up together give y = 2, which becomes 1. Opposite keys sum to 0, which lifts the stick
    // finger.
    dir = glm::clamp(dir, Vec2(-1), Vec2(1));
    {
        Finger& f = finger("#stick");
        auto* tc = TouchControls::find(world());
        TouchJoystick* stick = tc ? tc->joystick(joystickName) : nullptr;
        // The non-zero test also guards the normalize below, which has no direction to give for a
        // zero vector.
        bool want = dir != Vec2(0) && stick && stick->isActiveAndEnabled() && stick->activated();
        if (want) {
            RectTransform* rt = stick->rectTransform();
            UiPlacement pl = rt->placement();
            Vec2 centre = rt->localToScreen(rt->rect().center());
            float s = pl.canvas ? pl.canvas->effectiveScale() : 1.f;
            // The radius is scaled by the canvas and the stick's placement to match the
            // screen-space centre; abs keeps it positive when the stick is mirrored.
            float r = stick->effectiveRadius() * s * std::abs(pl.scale.x);
            // Unit length gives diagonals the same reach as straight pushes: W and D with r = 100
            // put the finger about 70.7 right of and 70.7 above the centre.
            Vec2 d = glm::normalize(dir);
            drive(f, true, centre, centre + Vec2(d.x, -d.y) * r);  // screen y points down
        } else {
            drive(f, false, f.pos, f.pos);
        }
    }

    // Held buttons. Where to press is looked up only when a finger goes down.
    for (auto& [control, down] : held) {
        Finger& f = finger("button:" + control);
        Vec2 c = f.pos;
        // Once down, the finger stays at its first point even if the control moves. If the control
        // can't be found, nothing is pressed and the lookup is tried again each frame while the
        // key is held.
        bool want = down && (f.down || controlCentre(control, c));
        drive(f, want, c, c);
    }

    // The mouse.
    Vec2 mouse = in.mousePosition();
    {
        Finger& f = finger("#pointer");
        // The button-down test catches a click already released by the time this runs. Capturing
        // the mouse drops want, which lifts a pointer finger still held.
        bool want =
            !captured_ && (in.getMouseButton(MouseButton::Left) || in.getMouseButtonDown(MouseButton::Left));
        drive(f, want, mouse, mouse);
        // A click shorter than a frame still lands: down and up in the same batch.
        if (want && !in.getMouseButton(MouseButton::Left)) drive(f, false, f.pos, f.pos);
    }
    {
        Finger& f = finger("#look");
        Vec2 centre = f.pos;
        bool want = captured_ || (rightButtonLooks && in.getMouseButton(MouseButton::Right));
        if (want && !f.down) want = controlCentre(lookPadName, centre);
        // The finger starts on the look pad, then adds up mouse movement from its last position,
        // with no clamp to the pad's edges. The movement of the frame it goes down in is not
        // applied.
        drive(f, want, centre, f.pos + in.mouseDelta() * lookScale);
    }
    {
        Finger& f = finger("#fire");
        Vec2 c = f.pos;
        // While captured, the left button presses the fire control instead of the pointer; losing
        // capture lifts this finger even with the button still held.
        bool want =
            captured_ && in.getMouseButton(MouseButton::Left) && (f.down || controlCentre(fireButtonName, c));
        drive(f, want, c, c);
    }
}

}  // namespace engine

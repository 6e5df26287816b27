#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

// Base of the interactive elements (buttons, sliders, scroll bars): the
// interactable switch and the tint of a target graphic for the normal, pressed
// and disabled looks.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerCancelHandler {
  public:
    enum class Transition { None, ColorTint };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Graphic* targetGraphic = nullptr;  // default: a graphic on the same object
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class F>
    static void selectableFields(F& f) {
        f("interactable", &Selectable::interactable);
        f("transition", &Selectable::transition);
        f("targetGraphic", &Selectable::targetGraphic);
        f("normalColor", &Selectable::normalColor);
        f("pressedColor", &Selectable::pressedColor);
        f("disabledColor", &Selectable::disabledColor);
    }

    bool isInteractable() const;
    void setInteractable(bool on) { interactable = on; }
    bool isPressed() const { return pressCount_ > 0; }
    Graphic* graphic() const;

    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerCancel(PointerEvent& e) override;
    void awake() override;
    void onDisable() override;
    void lateUpdate() override;

  protected:
    int pressCount_ = 0;
};

const std::vector<std::string>& enumNames(Selectable::Transition);

}  // namespace engine

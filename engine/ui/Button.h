#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A push button: onClick runs when a press is released over the button while
// it is interactable.
class Button : public Selectable, public PointerClickHandler {
  public:
    UiEvent<> onClick;

    template <class F>
    static void fields(F& f) {
        Selectable::selectableFields(f);
    }

    void onPointerClick(PointerEvent& e) override;
    // Clicks from code (the desktop key map, tests); ignored while not interactable.
    void click();
};

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue picked by dragging along the slider.
// The fill rect stretches from the start to the value; the handle rect sits at
// the value; both are laid out inside their parents by the slider. Pressing the
// slider jumps to the pointer, dragging follows it.
class Slider : public Selectable, public DragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    template <class F>
    static void fields(F& f) {
        Selectable::selectableFields(f);
        f("minValue", &Slider::minValue);
        f("maxValue", &Slider::maxValue);
        f("wholeNumbers", &Slider::wholeNumbers);
        f("value", &Slider::value_);
        f("direction", &Slider::direction);
        f("fillRect", &Slider::fillRect);
        f("handleRect", &Slider::handleRect);
    }

    float value() const;
    void setValue(float v);  // notifies listeners when it changes
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Setting the range re-clamps the value (notifying when that changes it).
    void setMinValue(float v);
    void setMaxValue(float v);

    void onPointerDown(PointerEvent& e) override;
    bool dragStartsImmediately() const override { return true; }
    void onDrag(PointerEvent& e) override;
    void lateUpdate() override;
    void start() override;

    // Places the fill and handle rects for the current value.
    void updateVisuals();

  private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 screen);
    void set(float v, bool notify);
    float value_ = 0.f;
};

const std::vector<std::string>& enumNames(Slider::Direction);

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A bar whose handle covers `size` of the track (0..1) at position `value`
// (0..1). Dragging the handle changes the value; health bars use size alone.
class Scrollbar : public Selectable, public DragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    RectTransform* handleRect = nullptr;
    int numberOfSteps = 0;  // 0 = continuous
    UiEvent<float> onValueChanged;

    template <class F>
    static void fields(F& f) {
        Selectable::selectableFields(f);
        f("direction", &Scrollbar::direction);
        f("handleRect", &Scrollbar::handleRect);
        f("value", &Scrollbar::value_);
        f("size", &Scrollbar::size_);
        f("numberOfSteps", &Scrollbar::numberOfSteps);
    }

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);

    void onPointerDown(PointerEvent& e) override;
    bool dragStartsImmediately() const override { return true; }
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void lateUpdate() override;
    void start() override;
    void updateVisuals();

  private:
    void set(float v, bool notify);
    float value_ = 0.f;
    float size_ = 0.2f;
    float grabOffset_ = 0.f;  // where on the handle the pointer took it (track fraction)
};

const std::vector<std::string>& enumNames(Scrollbar::Direction);

}  // namespace engine

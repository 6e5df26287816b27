#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

// A scroll view: dragging moves the content rect inside the viewport (which
// clips it). normalizedPosition is 0 at the left/bottom end and 1 at the
// right/top end of the content's travel. Clamped stops at the ends, Elastic
// lets the content overshoot and springs back, Unrestricted never stops.
// With inertia the content keeps gliding after release and slows down.
class ScrollRect : public Component, public DragHandler, public PointerDownHandler, public ScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // default: this object's rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 20.f;   // canvas units per wheel step
    Scrollbar* horizontalScrollbar = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    UiEvent<Vec2> onValueChanged;

    template <class F>
    static void fields(F& f) {
        f("content", &ScrollRect::content);
        f("viewport", &ScrollRect::viewport);
        f("horizontal", &ScrollRect::horizontal);
        f("vertical", &ScrollRect::vertical);
        f("movementType", &ScrollRect::movementType);
        f("elasticity", &ScrollRect::elasticity);
        f("inertia", &ScrollRect::inertia);
        f("decelerationRate", &ScrollRect::decelerationRate);
        f("scrollSensitivity", &ScrollRect::scrollSensitivity);
        f("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
        f("verticalScrollbar", &ScrollRect::verticalScrollbar);
    }

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x);
    void setVerticalNormalizedPosition(float y);
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = Vec2(0); }
    bool isDragging() const { return dragging_; }
    RectTransform* viewRect() const;

    void onPointerDown(PointerEvent& e) override;
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void onScroll(float delta, Vec2 position) override;
    void start() override;
    void lateUpdate() override;

  private:
    // How far the content sits outside its allowed travel (canvas units, 0 when inside).
    Vec2 calculateOffset(Vec2 delta) const;
    void setContentPosition(Vec2 p);
    void syncScrollbars();
    void onScrollbar(int axis, float value);

    bool dragging_ = false;
    Vec2 pointerStartLocal_{0};
    Vec2 contentStart_{0};
    Vec2 velocity_{0};
    Vec2 prevPosition_{0};
    bool hasPrev_ = false;
    bool scrollbarsHooked_ = false;
    Vec2 lastNotified_{-1.f};
};

const std::vector<std::string>& enumNames(ScrollRect::MovementType);

}  // namespace engine

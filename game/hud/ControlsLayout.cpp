/*
 * Records each control's authored anchors, pivot and position in awake, then places the controls
 * from that record on each apply. Since mirroring starts from the record and not from the current
 * placement, apply can run repeatedly and switch sides without drift.
 */
#include "game/hud/ControlsLayout.h"

#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerSettings.h"

void ControlsLayout::awake() {
    authored_.clear();
    std::vector<engine::GameObject*> moved = controls;
    if (moved.empty())
        for (int i = 0; i < transform().childCount(); ++i)
            moved.push_back(&transform().child(i)->gameObject());
    for (auto* g : moved) {
        auto* rt = g ? g->getComponent<engine::RectTransform>() : nullptr;
        if (!rt) continue;
        authored_.push_back({rt, rt->anchorMin, rt->anchorMax, rt->pivot, rt->transform().localPosition()});
    }
}

void ControlsLayout::start() {
    apply();
}

void ControlsLayout::apply() {
    mirrored_ = isLeftHanded();
    for (auto& p : authored_) {
        auto* rt = p.rect;
        if (!mirrored_) {
            rt->anchorMin = p.anchorMin;
            rt->anchorMax = p.anchorMax;
            rt->pivot = p.pivot;
            rt->transform().setLocalPosition(p.position);
            continue;
        }
        // The two x anchors trade places so that the minimum stays below the maximum: 0.1 to 0.3
        // becomes 0.7 to 0.9.
        rt->anchorMin = {1.f - p.anchorMax.x, p.anchorMin.y};
        rt->anchorMax = {1.f - p.anchorMin.x, p.anchorMax.y};
        rt->pivot = {1.f - p.pivot.x, p.pivot.y};
        rt->transform().setLocalPosition({-p.position.x, p.position.y, p.position.z});
    }
}

void ControlsLayout::applyAll() {
    for (auto* l : engine::world().findObjectsOfType<ControlsLayout>(true)) l->apply();
}

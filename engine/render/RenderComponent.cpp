/*
 * Enters components into the registry on enable and takes them out on disable. The component
 * itself stores its registry and slot, so add() and remove() need no search, and repeating either
 * call changes nothing.
 */
#include "engine/render/RenderComponent.h"

#include "engine/World.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderComponent::~RenderComponent() {
    if (registry_) registry_->remove(*this);
}

void RenderComponent::onEnable() {
    if (Renderer* r = renderer(world())) r->registry().add(*this);
    onRenderEnable();
}

void RenderComponent::onDisable() {
    if (registry_) registry_->remove(*this);
    onRenderDisable();
}

RenderRegistry::~RenderRegistry() {
    for (auto& list : lists_)
        for (auto* c : list) c->registry_ = nullptr;
}

void RenderRegistry::add(RenderComponent& c) {
    if (c.registry_ == this) return;
    if (c.registry_) c.registry_->remove(c);
    auto& list = lists_[size_t(c.renderKind())];
    c.registry_ = this;
    c.slot_ = list.size();
    if (c.serial_ == 0) c.serial_ = nextSerial();
    list.push_back(&c);
}

void RenderRegistry::remove(RenderComponent& c) {
    if (c.registry_ != this) return;
    auto& list = lists_[size_t(c.renderKind())];
    size_t slot = c.slot_;
    if (slot < list.size() && list[slot] == &c) {
        // The last entry fills the gap, so removal takes constant time but changes the list's
        // order; renderSerial() stays fixed for sorting.
        list[slot] = list.back();
        list[slot]->slot_ = slot;
        list.pop_back();
    }
    c.registry_ = nullptr;
}

}  // namespace engine

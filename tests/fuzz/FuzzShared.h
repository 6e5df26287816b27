#pragma once
// One headless world per fuzz process (building one per input would measure
// start-up, not the parsers), with the log kept small.
#include <memory>

#include "app/Runtime.h"
#include "engine/World.h"

namespace fuzz {

inline engine::World& world() {
    static std::unique_ptr<engine::World> w = [] {
        runtime::Options o;
        o.headless = true;
        o.realPhysics = false;
        o.settings = std::make_unique<engine::MemorySettingsStore>();
        auto made = runtime::createWorld(std::move(o));
        made->log().setCapacity(64);
        return made;
    }();
    return *w;
}

}  // namespace fuzz

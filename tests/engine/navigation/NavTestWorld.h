#pragma once
// A small walled arena for navigation tests: a 30 x 30 m floor, a 12 m wall
// across the middle (x = 0, z from -6 to 6) and a separate island platform.
#include <gtest/gtest.h>

#include <string>

#include "backends/recast/RecastNavigation.h"
#include "engine/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationService.h"

namespace navtest {

using engine::Vec3;

inline engine::TriangleSoup arenaSoup(bool withWall = true) {
    engine::TriangleSoup soup;
    engine::appendBox(soup, {0, -0.5f, 0}, {30, 1, 30});
    if (withWall) engine::appendBox(soup, {0, 1.5f, 0}, {1, 3, 12});
    engine::appendBox(soup, {25, -0.5f, 0}, {6, 1, 6});  // the island, 7 m off the main floor
    return soup;
}

// True when p lies inside the wall's footprint (where no walker may ever be).
inline bool insideWall(const Vec3& p) {
    return std::abs(p.x) < 0.5f && std::abs(p.z) < 6.f;
}

struct NavWorld {
    engine::World world;
    engine::NavigationService* nav = nullptr;

    explicit NavWorld(bool bakeArena = true, bool withWall = true) {
        world.setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
        nav = engine::navigation(world);
        if (bakeArena) {
            EXPECT_TRUE(nav->bake(arenaSoup(withWall)));
        }
    }

    engine::NavMeshAgent& spawn(const Vec3& at, const std::string& name = "Walker") {
        auto& g = world.createObject(name);
        g.transform().setPosition(at);
        return g.addComponent<engine::NavMeshAgent>();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.f / 60.f);
    }
    void seconds(float s) { step(int(s * 60.f + 0.5f)); }

    // Distance from p to the mesh below or around it; large when nothing is near.
    float offMesh(const Vec3& p) const {
        Vec3 q;
        return nav->samplePosition(p, 1.f, q) ? glm::length(q - p) : 1e9f;
    }
};

}  // namespace navtest

#pragma once
// The world the game benchmarks measure: the game's own runtime (headless, or a
// hidden 1280x720 window), settings in memory with the first launch and the
// tutorial behind it, the map first (its controller holds the records), then a
// level entered the way the map enters it and stepped for `frames` frames.
// BRIM_BENCH_SHOWN=1 shows the window instead (run under Xvfb): frames then go
// to the window the way the game's do.
#include <memory>

#include <cstdlib>
#include "app/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/levels/EnterLevel.h"

namespace bench {

inline std::unique_ptr<engine::World> levelWorld(int level, bool windowed, int frames) {
    runtime::Options o;
    o.headless = !windowed;
    o.hiddenWindow = std::getenv("BRIM_BENCH_SHOWN") == nullptr;
    o.settings = std::make_unique<engine::MemorySettingsStore>();
    auto w = runtime::createWorld(std::move(o));
    w->settings().setInt("launch", 0);
    w->settings().setInt("tutorial", 0);
    w->scenes().loadSceneNow("LevelMap");
    w->step(1.f / 60.f);
    enterLevel(*w, level);
    for (int i = 0; i < frames; ++i) w->step(1.f / 60.f);
    return w;
}

}  // namespace bench

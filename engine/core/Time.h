#pragma once
#include <cstdint>

namespace engine {

// The engine's clock for frames. Game time is scaled and stops while timeScale
// is 0; unscaled time always runs.
struct Time {
    float deltaTime = 0.f;          // scaled seconds of the current frame
    float unscaledDeltaTime = 0.f;  // real seconds of the current frame
    float fixedDeltaTime = 0.02f;   // physics step
    double time = 0.0;              // scaled seconds since the world started
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float timeScale = 1.f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine

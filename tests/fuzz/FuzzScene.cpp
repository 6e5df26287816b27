// The scene and template loader on any bytes: refuse or load, never crash. A
// loaded scene is stepped a few frames so its components' start-up runs too.
#include <string>

#include "engine/scene/SceneManager.h"
#include "tests/fuzz/FuzzShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& w = fuzz::world();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (w.scenes().loadSceneFromText("Fuzz", text))
        for (int i = 0; i < 3; ++i) w.step(1.f / 60.f);
    return 0;
}

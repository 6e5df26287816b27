// The level and gun records as the map scene carries them: any JSON in place of
// the two lists, then a few frames of the game controller on them.
#include <string>

#include "engine/scene/SceneManager.h"
#include "tests/fuzz/FuzzShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& w = fuzz::world();
    std::string in(reinterpret_cast<const char*>(data), size);
    // The first line feeds the level records, the rest the gun records.
    auto nl = in.find('\n');
    std::string levels = in.substr(0, nl), guns = nl == std::string::npos ? "[]" : in.substr(nl + 1);
    std::string scene = R"({"name":"Fuzz","objects":[{"name":"GameController","components":[)"
                        R"({"component":"AudioSource","playOnAwake":false},)"
                        R"({"component":"GameController","levelsData":)" +
                        levels + R"(,"gunInfo":)" + guns + "}]}]}";
    if (w.scenes().loadSceneFromText("Fuzz", scene))
        for (int i = 0; i < 3; ++i) w.step(1.f / 60.f);
    return 0;
}

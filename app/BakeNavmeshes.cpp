// bake_navmeshes: bakes the navmesh of every scene under content/scenes that has
// ground to walk on and writes it to content/navmesh/NAME.nav, so entering a level
// reads it instead of baking. Run after changing a level's geometry (the content
// check fails while a baked file is stale):  build/release/app/bake_navmeshes
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/Runtime.h"
#include "engine/navigation/NavigationService.h"
#include "engine/scene/SceneManager.h"

int main() {
    namespace fs = std::filesystem;
    runtime::Options o;
    o.headless = true;
    o.settings = std::make_unique<engine::MemorySettingsStore>();
    auto world = runtime::createWorld(std::move(o));
    auto* nav = engine::navigation(*world);
    if (!nav) {
        std::fprintf(stderr, "bake_navmeshes: built without navigation\n");
        return 1;
    }
    const fs::path content = world->contentDir();
    fs::create_directories(content / "navmesh");
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(content / "scenes"))
        if (e.path().extension() == ".json") names.insert(e.path().stem().string());
    int written = 0, failed = 0;
    for (auto& name : names) {
        if (!world->scenes().loadSceneNow(name)) {
            std::fprintf(stderr, "bake_navmeshes: %s does not load\n", name.c_str());
            ++failed;
            continue;
        }
        fs::path out = content / "navmesh" / (name + ".nav");
        if (!nav->hasNavMesh()) {
            fs::remove(out);  // nothing to walk on (menus)
            continue;
        }
        if (!nav->saveBakedNavMesh(out.string())) {
            std::fprintf(stderr, "bake_navmeshes: cannot write %s\n", out.c_str());
            ++failed;
            continue;
        }
        std::printf("%s: %d polygons\n", out.c_str(), nav->polygonCount());
        ++written;
    }
    std::printf("bake_navmeshes: %d written, %d failed\n", written, failed);
    return failed ? 1 : 0;
}

#include "app/Runtime.h"

#include <cstdlib>
#include <filesystem>

#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/net/Web.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/Registry.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"

namespace runtime {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brimhollow";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/brimhollow";
    return ".brimhollow";
}

std::string contentDir() {
    if (const char* env = std::getenv("BRIMHOLLOW_CONTENT"); env && *env) return env;
    if (std::filesystem::is_directory("content/scenes")) return "content";
    return BRIM_CONTENT_DIR;
}

std::unique_ptr<engine::World> createWorld(Options options) {
    engine::WorldConfig config;
    config.seed = options.seed;
    config.contentDir = contentDir();
    config.clock = std::move(options.clock);
    auto world = std::make_unique<engine::World>(std::move(config));
    if (options.settings) {
        world->setSettings(std::move(options.settings));
    } else {
        std::string dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
        world->setSettings(backends::openSqliteSettings(dir + "/settings.db", world->log()));
    }
    // No web backend yet: the game sees an offline device.
    world->setService(engine::ServiceId::Web, std::make_unique<engine::NullWeb>());
    engine::registerEngineComponents(world->registry());
    registerGameComponents(world->registry());
    // UI input is turned into events before any game component updates.
    engine::installUi(*world);
    return world;
}

}  // namespace runtime

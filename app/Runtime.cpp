#include "app/Runtime.h"

#include <cstdlib>
#include <filesystem>

#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/audio/AudioService.h"
#include "engine/net/Web.h"
#include "engine/physics/NullPhysics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/Registry.h"
#include "engine/touch/DesktopControls.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#if BRIM_HAVE_BULLET
#include "backends/bullet/BulletPhysics.h"
#endif
#if BRIM_HAVE_RECAST
#include "backends/recast/RecastNavigation.h"
#endif
#if BRIM_HAVE_STB
#include "backends/stb/StbBackend.h"
#endif
#if BRIM_HAVE_SDL
#include "backends/sdl/SdlPlatform.h"
#endif
#if BRIM_HAVE_MIXER
#include "backends/mixer/MixerAudio.h"
#endif

namespace runtime {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brimhollow";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/brimhollow";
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
    // Before anything can go wrong: a damaged settings file must be said, not found out later.
    if (options.echoLog) world->log().setEcho(true);
    if (options.settings) {
        world->setSettings(std::move(options.settings));
    } else {
        std::string dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
        world->setSettings(
            backends::openSqliteSettings(dir + "/settings.db", world->log(), world->clock().unixNow()));
    }

    // Physics and navigation are real even headless: the game plays the same with or without a screen.
#if BRIM_HAVE_BULLET
    world->setService(engine::ServiceId::Physics,
                      options.realPhysics ? engine::makeBulletPhysics() : engine::makeNullPhysics());
#else
    world->setService(engine::ServiceId::Physics, engine::makeNullPhysics());
#endif
#if BRIM_HAVE_RECAST
    if (options.realPhysics)
        world->setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
#endif
    // No web backend yet: the game sees an offline device.
    world->setService(engine::ServiceId::Web, std::make_unique<engine::NullWeb>());

    engine::registerEngineComponents(world->registry());
    registerGameComponents(world->registry());
    // UI input is turned into events before any game component updates.
    engine::installUi(*world);
#if BRIM_HAVE_STB
    backends::installStb(*world);
#endif

    bool windowed = false;
#if BRIM_HAVE_SDL
    if (!options.headless) {
        backends::WindowOptions wo;
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
        wo.hidden = options.hiddenWindow;
        std::string error;
        windowed = backends::installSdlBackends(*world, wo, &error);
        if (!windowed) world->log().error("No window (" + error + "); running headless");
    }
#endif
    // Keys and mouse drive the same touch controls; recorded games replay through them headless too.
    if (windowed || options.desktopControls) engine::installDesktopControls(*world);
    if (!windowed) world->setService(engine::ServiceId::Renderer, engine::makeNullRenderer());
#if BRIM_HAVE_MIXER
    if (windowed)
        world->setService(engine::ServiceId::Audio, backends::makeMixerAudio());
    else
        world->setService(engine::ServiceId::Audio, engine::makeNullAudio());
#else
    world->setService(engine::ServiceId::Audio, engine::makeNullAudio());
#endif
    return world;
}

}  // namespace runtime

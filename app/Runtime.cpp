/*
 * Builds a ready world from an Options value: settings first, then services and component types,
 * and last the parts that depend on whether a window opened. The caller's clock and settings are
 * moved into the world; a missing backend falls back to a null service or is left out. The order
 * matters: the settings database needs the world's log and clock, and the choice of renderer,
 * platform and audio waits for the window attempt.
 */
#include "app/Runtime.h"

#include <cstdlib>
#include <filesystem>

#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/ads/Ads.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioService.h"
#include "engine/net/Web.h"
#include "engine/physics/NullPhysics.h"
#include "engine/render/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/Registry.h"
#include "engine/touch/DesktopControls.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/core/GameContent.h"
#include "game/remote/RemoteAddresses.h"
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
#if BRIM_HAVE_CURL
#include "backends/curl/CurlWeb.h"
#endif
#if BRIM_HAVE_MIXER
#include "backends/mixer/MixerAudio.h"
#endif

namespace runtime {

// An empty variable counts as unset. XDG_DATA_HOME=/d gives /d/brimhollow; with neither variable
// the result is relative to the working directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brimhollow";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/brimhollow";
    return ".brimhollow";
}

// The variable wins without a check that the directory exists; next comes content/ under the
// working directory, then the path compiled in.
std::string contentDir() {
    if (const char* env = std::getenv("BRIMHOLLOW_CONTENT"); env && *env) return env;
    if (std::filesystem::is_directory("content/scenes")) return "content";
    return BRIM_CONTENT_DIR;
}

std::unique_ptr<engine::World> createWorld(Options options) {
    engine::WorldConfig config;
    config.seed = options.seed;
    config.contentDir = options.contentDir.empty() ? contentDir() : options.contentDir;
    config.clock = std::move(options.clock);
    auto world = std::make_unique<engine::World>(std::move(config));
    // Before anything can go wrong: a damaged settings file must be said, not found out later.
    if (options.echoLog) world->log().setEcho(true);
    // A store passed in replaces the database altogether, so a replay or a bake leaves the
    // player's file unopened.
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
    // With realPhysics off, or without Recast, no navigation service is set here, which is why
    // bake_navmeshes tests for null.
    if (options.realPhysics)
        world->setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
#endif
    // Worked out again outside the settings branch, because analytics needs the directory even
    // when the caller brought a store.
    std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::unique_ptr<engine::WebService> webService;
#if BRIM_HAVE_CURL
    if (options.realWeb) webService = backends::makeCurlWeb();
#endif
    // Covers both a build without curl and realWeb off, so the calls below have an object to work
    // on.
    if (!webService) webService = std::make_unique<engine::NullWeb>();
    if (options.offline) webService->forceReachable(false);
    world->setService(engine::ServiceId::Web, std::move(webService));
    // The phone SDKs' stand-ins. The advert one draws from its own generator, so adverts never move a replay.
    engine::AdsConfig ads;
    ads.loadLatency = options.adLoadLatency;
    ads.fillRate = options.adFillRate;
    // Seed 1 gives 1 ^ 0xad5 = 0xad4: not the world's own seed, yet the same on each run with seed
    // 1.
    ads.seed = options.seed ^ 0xad5u;
    if (options.realWeb) ads.deviceIdFile = dataDir + "/ads-install-id";
    world->setService(engine::ServiceId::Ads, std::make_unique<engine::AdsService>(ads));
    world->setService(engine::ServiceId::Analytics,
                      std::make_unique<engine::AnalyticsService>(dataDir, options.analyticsCollector));

    engine::registerEngineComponents(world->registry());
    registerGameContent();  // before the audio service below copies the clip recipes
    registerGameComponents(world->registry());
    // UI input is turned into events before any game component updates.
    engine::installUi(*world);
#if BRIM_HAVE_STB
    backends::installStb(*world);
#endif

    // Stays false when headless is set, when SDL is not built in, or when the window fails to
    // open. The choices below go by this and not by options.headless.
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
    // The null platform goes in only if its slot is still empty, so one set earlier is kept; the
    // null renderer replaces whatever is there.
    if (!windowed) world->setService(engine::ServiceId::Renderer, engine::makeNullRenderer());
    if (!windowed && !world->service(engine::ServiceId::Platform))
        world->setService(engine::ServiceId::Platform, std::make_unique<engine::NullPlatform>());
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

// A refused url leaves the stored address as it was.
bool setRemoteBase(engine::World& world, const std::string& url) {
    if (!engine::isWebUrl(url)) return false;
    world.settings().setString(remote::kRemoteBaseKey, url);
    return true;
}

}  // namespace runtime

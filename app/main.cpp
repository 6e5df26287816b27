// brimhollow: the game. Flags:
// Without flags it opens a 1280x720 window on the level map.
//   --headless            null render, audio and platform services
//   --screenshot FILE     render --frames N frames (default 60) and write the last as a PNG
//   --data-dir DIR        settings (and analytics) files here instead of the XDG data directory
//   --seed N              fixes randomness
//   --scene NAME          start in this scene (default: Home, or LevelMap until the title scene exists)
//   --frames N | --seconds S   run that long, printing the log, then exit
//   --print-settings      print every stored key as key=value, sorted, then exit
//   --offline             the device reports no network
//   --remote-base URL     the remote documents and the privacy page under this http(s) address (kept)
//   --ad-latency S, --ad-fill F   the advert stand-in's load time and fill rate (0..1)
//   --analytics-collector URL     also post each analytics line there
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameController.h"
#if BRIM_HAVE_SDL
#include "backends/sdl/SdlPlatform.h"
#endif

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: brimhollow [--headless] [--data-dir DIR] [--seed N] [--scene NAME]\n"
                 "                  [--frames N | --seconds S] [--print-settings] [--screenshot FILE.png]\n"
                 "                  [--offline] [--remote-base URL] [--ad-latency S] [--ad-fill F]\n"
                 "                  [--analytics-collector URL]\n");
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    runtime::Options options;
    options.headless = false;
    std::string scene;
    std::string screenshot;
    long frames = -1;
    bool printSettings = false;
    std::string remoteBase;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brimhollow: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        double n = 0;
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--data-dir") {
            options.dataDir = next();
        } else if (a == "--seed") {
            if (!parseNumber(next(), n) || n < 0) return usage(), 2;
            options.seed = uint64_t(n);
        } else if (a == "--scene") {
            scene = next();
        } else if (a == "--frames") {
            if (!parseNumber(next(), n) || n < 0) return usage(), 2;
            frames = long(n);
        } else if (a == "--seconds") {
            if (!parseNumber(next(), n) || n < 0) return usage(), 2;
            frames = long(n * 60.0 + 0.5);
        } else if (a == "--screenshot") {
            screenshot = next();
        } else if (a == "--offline") {
            options.offline = true;
        } else if (a == "--remote-base") {
            remoteBase = next();
        } else if (a == "--ad-latency") {
            if (!parseNumber(next(), n) || n < 0) return usage(), 2;
            options.adLoadLatency = float(n);
        } else if (a == "--ad-fill") {
            if (!parseNumber(next(), n) || n < 0 || n > 1) return usage(), 2;
            options.adFillRate = float(n);
        } else if (a == "--analytics-collector") {
            options.analyticsCollector = next();
        } else if (a == "--print-settings") {
            printSettings = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "brimhollow: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    if (printSettings) options.headless = true;
    if (!screenshot.empty()) {
        options.headless = false;
        options.hiddenWindow = true;
    }
    options.realWeb = true;
    options.echoLog = true;
    auto world = runtime::createWorld(std::move(options));
    if (!remoteBase.empty()) {
        if (!runtime::setRemoteBase(*world, remoteBase)) {
            std::fprintf(stderr, "brimhollow: --remote-base needs an http:// or https:// address\n");
            return 2;
        }
    }
    if (printSettings) {
        for (auto& k : world->settings().keys())
            std::printf("%s=%s\n", k.c_str(), world->settings().describe(k).c_str());
        return 0;
    }
    world->log().setEcho(true);
    if (scene.empty()) scene = "LevelMap";
    // A level is entered the way the map enters it: the map's controller (with the
    // records) first, then the level scene.
    int level = 0;
    if (scene.rfind("Level_", 0) == 0) level = std::atoi(scene.c_str() + 6);
    if (level >= 1) {
        if (!world->scenes().loadSceneNow("LevelMap")) return 1;
        world->step(1.f / 60.f);
        if (GameController::_instance) GameController::_instance->currentLevelNumber = level - 1;
    }
    if (!world->scenes().loadSceneNow(scene)) return 1;
    if (!screenshot.empty()) {
#if BRIM_HAVE_SDL
        return backends::renderScreenshot(*world, frames < 0 ? 60 : int(frames), screenshot) ? 0 : 1;
#else
        std::fprintf(stderr, "brimhollow: built without a renderer\n");
        return 1;
#endif
    }
    const float dt = 1.f / 60.f;
    for (long f = 0; (frames < 0 || f < frames) && !world->quitRequested(); ++f) world->step(dt);
    return 0;
}

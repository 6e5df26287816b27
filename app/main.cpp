// brimhollow: the game. Flags:
// Without flags it opens a 1280x720 window on the level map.
//   --headless            null render, audio and platform services
//   --screenshot FILE     render --frames N frames (default 60) and write the last as a PNG
//   --data-dir DIR        settings (and analytics) files here instead of the XDG data directory
//   --seed N              fixes randomness
//   --scene NAME          start in this scene (default: Home)
//   --frames N | --seconds S   run that long, printing the log, then exit
//   --print-settings      print every stored key as key=value, sorted, then exit
//   --record FILE         write the seed and every frame's input to FILE (see engine/input/InputJournal.h)
//   --replay FILE         play FILE back and check the world ends on the recorded state hash
//   --offline             the device reports no network
//   --remote-base URL     the remote documents and the privacy page under this http(s) address (kept)
//   --ad-latency S, --ad-fill F   the advert stand-in's load time and fill rate (0..1)
//   --analytics-collector URL     also post each analytics line there
//   --bot                 the built-in bot plays: the level of --scene Level_N or --level N, or with
//                         --campaign the whole campaign from the map; --skill 1..5 (default 3)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "app/Replay.h"
#include "app/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateHash.h"
#include "game/bot/Bot.h"
#include "game/core/GameController.h"
#include "game/levels/EnterLevel.h"
#if BRIM_HAVE_SDL
#include "backends/sdl/SdlPlatform.h"
#endif

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: brimhollow [--headless] [--data-dir DIR] [--seed N] [--scene NAME]\n"
                 "                  [--frames N | --seconds S] [--print-settings] [--screenshot FILE.png]\n"
                 "                  [--record FILE | --replay FILE]\n"
                 "                  [--offline] [--remote-base URL] [--ad-latency S] [--ad-fill F]\n"
                 "                  [--analytics-collector URL]\n"
                 "                  [--bot [--level N | --campaign] [--skill 1..5]]\n");
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text;
}

// The bot plays a level or the campaign; one result line per level, the campaign line last.
// Exit 0 when it won (all fifteen for the campaign), 3 when it lost, 1 when it could not play.
int runBot(engine::World& world, runtime::Recorder* recorder, const std::string& recordPath, uint64_t seed,
           int skill, int level, bool windowed) {
    bot::BotOptions bo;
    bo.seed = seed;
    bo.skill = skill;
    bo.level = level;
    bot::Bot player(world, bo);
    player.onResult = [level](const bot::LevelResult& r) {
        if (level > 0) return;  // a single level's line comes last, after the recording's
        std::printf("%s\n", bot::resultLine(r).c_str());
        std::fflush(stdout);
    };
    const float dt = 1.f / 60.f;
    auto next = std::chrono::steady_clock::now();
    long f = 0;
    for (; !player.finished() && !world.quitRequested(); ++f) {
        if (recorder) recorder->setFrame(f);
        player.beforeFrame();
        world.step(dt);
        if (windowed) {  // at the pace of the screen, so it can be watched
            next += std::chrono::microseconds(16667);
            const auto now = std::chrono::steady_clock::now();
            if (now - next > std::chrono::milliseconds(100)) next = now;  // behind: no rush to catch up
            std::this_thread::sleep_until(next);
        }
    }
    if (recorder) {
        std::string why;
        if (!recorder->finish(recordPath, f, &why)) {
            std::fprintf(stderr, "brimhollow: cannot write %s: %s\n", recordPath.c_str(), why.c_str());
            return 1;
        }
        std::printf("recorded %s (%ld frames)\nstate hash=%016llx\n", recordPath.c_str(), f,
                    (unsigned long long)engine::stateHash(world));
    }
    const bool stopped = player.failed() || world.quitRequested();
    if (stopped)
        std::fprintf(stderr, "brimhollow: the bot stopped: %s\n",
                     player.failed() ? player.error().c_str() : "the window was closed");
    const auto& results = player.results();
    if (stopped && level > 0) return 1;
    if (level > 0) {
        if (results.empty()) return 1;
        std::printf("%s\n", bot::resultLine(results.back()).c_str());
        return results.back().won ? 0 : 3;
    }
    std::printf("campaign won=%d of 15 stars=%d coins=%d seconds=%.1f\n", player.levelsWon(),
                player.totalStars(), player.coinBalance(), world.time().unscaledTime);
    if (stopped) return 1;
    return player.levelsWon() == 15 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    runtime::Options options;
    options.headless = false;
    std::string scene;
    std::string screenshot;
    long frames = -1;
    bool printSettings = false;
    std::string recordPath, replayPath;
    std::string remoteBase;
    bool botPlays = false, campaign = false;
    int64_t replayClock = 0;
    int botSkill = bot::kDefaultSkill;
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
        } else if (a == "--record") {
            recordPath = next();
        } else if (a == "--replay") {
            replayPath = next();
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
        } else if (a == "--bot") {
            botPlays = true;
        } else if (a == "--campaign") {
            campaign = true;
        } else if (a == "--level") {
            if (!parseNumber(next(), n) || n < 1 || n > 15 || n != double(int(n))) return usage(), 2;
            scene = "Level_" + std::to_string(int(n));
        } else if (a == "--skill") {
            if (!parseNumber(next(), n) || n < bot::kLowestSkill || n > bot::kHighestSkill) return usage(), 2;
            botSkill = int(n);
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
    std::optional<engine::InputJournal> journal;
    if (!replayPath.empty()) {
        if (!recordPath.empty()) return usage(), 2;
        std::string why;
        journal = runtime::loadJournal(replayPath, runtime::contentDir(), &why);
        if (!journal) {
            std::fprintf(stderr, "brimhollow: cannot replay %s: %s\n", replayPath.c_str(), why.c_str());
            return 1;
        }
        options.seed = journal->seed;
        replayClock = journal->playClock;
        options.settings = runtime::journalSettings(*journal);
        scene = journal->scene;
        frames = journal->frames;
    }
    if (campaign && !botPlays) {
        std::fprintf(stderr, "brimhollow: --campaign is played by the bot (--bot --campaign)\n");
        return 2;
    }
    if (botPlays) {
        if (journal) {
            std::fprintf(stderr, "brimhollow: --bot plays, --replay plays back: one or the other\n");
            return 2;
        }
        if (campaign) scene = "LevelMap";
        if (scene.rfind("Level_", 0) != 0 && !campaign) {
            std::fprintf(stderr,
                         "brimhollow: --bot needs a level (--scene Level_N or --level N) or --campaign\n");
            return 2;
        }
    }
    options.desktopControls = journal || !recordPath.empty();
    if (!screenshot.empty()) {
        options.headless = false;
        options.hiddenWindow = true;
    }
    const uint64_t seed = options.seed;
    // Recorded games see an offline device: an answer's arrival time is not part of the journal.
    options.realWeb = !journal && recordPath.empty() && !botPlays;
    // Likewise their adverts play scripted: a person closing one is not in the journal either.
    options.adViewer = options.realWeb && screenshot.empty();
    options.echoLog = true;
    // The bot's games run on play time: the same seed plays the same game however fast the machine is.
    bot::FrameClock* frameClock = nullptr;
    const int64_t clockStart = replayClock ? replayClock : engine::SystemClock().unixNow();
    if (botPlays || replayClock) {
        auto clock = std::make_unique<bot::FrameClock>(clockStart);
        frameClock = clock.get();
        options.clock = std::move(clock);
    }
    const bool windowed = !options.headless;
    auto world = runtime::createWorld(std::move(options));
    if (frameClock) frameClock->attach(world.get());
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
    if (scene.empty()) scene = "Home";
    // A level is entered the way the map enters it: the map's controller (with the
    // records) first, then the level scene.
    int level = levelOfScene(scene);
    if (scene == "Practice") {
        // The practice range needs the map's controller and plays with level 1's record.
        if (!world->scenes().loadSceneNow("LevelMap")) return 1;
        world->step(1.f / 60.f);
        selectLevel(*world, 1);
        if (!world->scenes().loadSceneNow(scene)) return 1;
    } else if (level >= 1) {
        if (!world->scenes().loadSceneNow("LevelMap")) return 1;
        world->step(1.f / 60.f);
        if (!enterLevel(*world, level)) return 1;
    } else if (!world->scenes().loadSceneNow(scene)) {
        return 1;
    }
    if (!screenshot.empty()) {
#if BRIM_HAVE_SDL
        return backends::renderScreenshot(*world, frames < 0 ? 60 : int(frames), screenshot) ? 0 : 1;
#else
        std::fprintf(stderr, "brimhollow: built without a renderer\n");
        return 1;
#endif
    }
    std::unique_ptr<runtime::Recorder> recorder;
    if (!recordPath.empty()) recorder = std::make_unique<runtime::Recorder>(*world, scene, seed);
    if (recorder && frameClock) recorder->setPlayClock(clockStart);
    std::unique_ptr<runtime::Player> player;
    if (journal) player = std::make_unique<runtime::Player>(*world, *journal);
    const float dt = 1.f / 60.f;
    long f = 0;
    if (botPlays)
        return runBot(*world, recorder.get(), recordPath, seed, botSkill, campaign ? 0 : level, windowed);
    for (; (frames < 0 || f < frames) && !world->quitRequested(); ++f) {
        if (recorder) recorder->setFrame(f);
        if (player) player->beforeFrame(f);
        world->step(dt);
    }
    uint64_t hash = engine::stateHash(*world);
    if (recorder) {
        std::string why;
        if (!recorder->finish(recordPath, f, &why)) {
            std::fprintf(stderr, "brimhollow: cannot write %s: %s\n", recordPath.c_str(), why.c_str());
            return 1;
        }
        std::printf("recorded %s (%ld frames)\n", recordPath.c_str(), f);
    }
    std::printf("state hash=%016llx\n", (unsigned long long)hash);
    if (journal) {
        if (hash != journal->endHash) {
            std::printf("replay differs: the recorded run ended on %016llx\n",
                        (unsigned long long)journal->endHash);
            return 4;
        }
        std::printf("replay ends on the recorded hash\n");
    }
    return 0;
}

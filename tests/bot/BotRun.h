#pragma once
// A bot game in the scenario harness: the bot queues its touches before each
// step, the Unix clock follows the game's seconds (as the executable's does for
// bot runs), and a recorder, when given, keeps every touch.
#include <memory>

#include "app/Replay.h"
#include "game/bot/Bot.h"
#include "tests/game/GameTestUtil.h"

namespace test {

struct BotRun {
    Scenario s;
    std::unique_ptr<bot::Bot> player;
    int64_t frames = 0;
    int64_t unixStart = 0;

    explicit BotRun(uint64_t seed = 1) : s(ScenarioOptions{seed}) { unixStart = s.clock().unixNow(); }

    void start(bot::BotOptions o) { player = std::make_unique<bot::Bot>(s.world(), o); }
    void tick() { s.clock().set(unixStart + int64_t(s.world().time().unscaledTime)); }
    // Plays until the bot is done or `maxSeconds` of game time have passed.
    bool play(float maxSeconds, runtime::Recorder* rec = nullptr) {
        const int64_t limit = frames + int64_t(maxSeconds * 60.f);
        while (!player->finished() && frames < limit) {
            if (rec) rec->setFrame(frames);
            player->beforeFrame();
            s.step();
            tick();
            ++frames;
        }
        return player->finished();
    }
};

}  // namespace test

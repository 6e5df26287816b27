#pragma once
// The built-in player. It plays the way a person does: it looks at the screen
// (what the camera can see, the goal panel, the health and ammunition on the HUD)
// and answers with touches on the on-screen controls and taps on the dialogs'
// buttons. Everything it does goes through the world's input queue, so a recorded
// bot game replays without the bot.
//
// Call beforeFrame() before every world step; it looks at the world as the last
// step left it and queues this frame's touches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {
class World;
}

namespace bot {

// How well the bot plays, from 1 (a first-timer) to 5 (sharp). The default wins
// every level; the lowest loses some.
struct Skill {
    int level = 3;
    float reaction = 0.08f;  // seconds from first seeing an enemy to turning toward it
    float aimError = 0.1f;   // degrees: the spread of where it aims around the head
    float turnRate = 900.f;  // degrees a second the look finger can turn the view
    float settle = 0.f;      // seconds on target before the first shot
};
constexpr int kLowestSkill = 1;
constexpr int kDefaultSkill = 3;
constexpr int kHighestSkill = 5;
Skill skillFor(int level);

// One level played to its result dialog.
struct LevelResult {
    int level = 0;  // 1-based
    bool won = false;
    int stars = 0;
    int kills = 0;
    int headshots = 0;
    int coins = 0;         // earned in the level
    int spent = 0;         // coins it paid in the level's bullet shop
    double seconds = 0.0;  // played, in game seconds
};
// "result level=N outcome=won|lost stars=S kills=K headshots=H coins=C seconds=T"
std::string resultLine(const LevelResult& r);

struct BotOptions {
    uint64_t seed = 1;
    int skill = kDefaultSkill;
    // 0: the campaign from the map; otherwise the level already entered (1-based),
    // played to its result dialog.
    int level = 0;
    int firstLevel = 1;  // the campaign from this level on, through lastLevel
    int lastLevel = 15;
    int retries = 3;          // a lost level is played again up to this many times
    double levelLimit = 900;  // game seconds a level may take before the bot gives up (an error)
};

class Bot {
  public:
    Bot(engine::World& world, BotOptions options);
    ~Bot();

    void beforeFrame();
    bool finished() const;
    // Finished because something stopped it (a screen it could not get past, a
    // level that never ended); error() says what.
    bool failed() const;
    const std::string& error() const;

    const std::vector<LevelResult>& results() const;
    // Levels won (each counted once), their stars, the coin balance now.
    int levelsWon() const;
    int totalStars() const;
    int coinBalance() const;
    // Called as each level's result is known.
    std::function<void(const LevelResult&)> onResult;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A clock for bot runs: Unix time that moves with the game's own seconds, so a
// run played faster than real time still paces adverts and timers by play time.
class FrameClock final : public engine::Clock {
  public:
    explicit FrameClock(int64_t start) : start_(start) {}
    void attach(const engine::World* world) { world_ = world; }
    int64_t unixNow() const override;

  private:
    int64_t start_;
    const engine::World* world_ = nullptr;
};

}  // namespace bot

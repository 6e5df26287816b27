/*
 * Runs the spawners and the watcher of the player's death in a small arena and checks what they
 * create, when and where. Both come in as scene text joined to the arena's own; the tests then let
 * game time pass and count ZombieBehaviour objects, or call trySpawn and aiPos directly. A
 * startTime of -1 keeps a spawner from acting by itself, which leaves the timing to the test. The
 * watcher tests set the player's health by hand and follow the game state and the calls for the
 * failed dialog.
 */
#include <set>

#include "game/enemies/AISpawnManager.h"
#include "game/enemies/SpawnManager.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace test;
using Valtrik::AI::healthForKind;

TEST(Spawner, KindHealthTable) {
    // The rows fit 1.3 times the base for kind 2 (750 gives 975) and 1.8 times for kind 3 (550
    // gives 990). Base 751 of kind 2 gives 1000 although 1.3 times it is only about 976, so a
    // limit on the base decides there and not a cap on the product. Kind 4 gets the third
    // argument, 123, unchanged.
    struct Case {
        int kind, base, want;
    } cases[] = {{1, 500, 500}, {2, 500, 650},  {3, 500, 900}, {3, 600, 1000}, {2, 800, 1000},
                 {2, 750, 975}, {2, 751, 1000}, {3, 550, 990}, {2, 70, 91},    {4, 500, 123}};
    for (auto c : cases) EXPECT_EQ(healthForKind(c.kind, c.base, 123), c.want) << c.kind << " " << c.base;
}

namespace {
// The text starts with a comma because it is appended to a list of objects, so several results can
// be joined with +.
std::string spawnerJson(const std::string& name, float startTime, float x = 12) {
    return R"(,
        {"name": ")" +
           name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 4], "components": [
            {"component": "AISpawnManager", "_AI": "Enemies/Zombie1", "startTime": )" +
           std::to_string(startTime) + "}]}";
}
// Counts objects, not living zombies: a dead one is included until it is removed.
int zombies(Arena& a) {
    return int(a.w().findObjectsOfType<ZombieBehaviour>(true).size());
}
// The name must exist in the scene, since the result of find is used without a check.
Valtrik::AI::AISpawnManager* spawner(Arena& a, const std::string& name) {
    return a.s.find(name)->getComponent<Valtrik::AI::AISpawnManager>();
}
}  // namespace

TEST(Spawner, WaitsItsStartThenSpawnsAtTheLevelsIntervalWithNamesAndHealth) {
    Arena a(1, spawnerJson("S", 2.f));
    const LevelsData& rec = a.gc->levelsData[0];
    a.s.seconds(1.9f);
    EXPECT_EQ(zombies(a), 0);
    a.s.seconds(0.2f);
    ASSERT_EQ(zombies(a), 1);
    auto* z = a.s.find("AI_0");
    ASSERT_NE(z, nullptr) << "the first zombie of a spawner is AI_0";
    EXPECT_EQ(z->getComponent<Valtrik::AI::AIHealth>()->health, rec.AIHealth);
    EXPECT_EQ(a.lc->AIGeneratedCount, 1);
    // The clock stands at 2.1 s, so this stops 0.1 s before the second spawn, due one interval
    // after the first at 2 s. The next 0.3 s carries it past.
    a.s.seconds(rec.aiSpawningInterwal - 0.2f);
    EXPECT_EQ(zombies(a), 1);
    a.s.seconds(0.3f);
    EXPECT_EQ(zombies(a), 2);
    EXPECT_NE(a.s.find("AI_1"), nullptr);
}

TEST(Spawner, DefaultStartTimeNeverSpawnsAndNoRoomNearThePlayerSpawnsNothing) {
    Arena a(1, spawnerJson("Off", -1.f) + spawnerJson("Full", 0.f));
    a.s.step();
    // Set after the first frame and still in time: the first attempt of a spawner with startTime 0
    // must not come before this.
    spawner(a, "Full")->maxAIs = 0;
    a.s.seconds(15.f);
    EXPECT_EQ(zombies(a), 0);
    EXPECT_FALSE(spawner(a, "Off")->isSpawn);
}

TEST(Spawner, AtMostTenZombieObjectsEvenWhenTwoSpawnersTryInOneFrame) {
    Arena a(1, spawnerJson("A", 0.f) + spawnerJson("B", 0.f, -12));
    a.lc->AITargets = 1000;  // the kills below must not end play
    a.s.step();
    for (auto* n : {"A", "B"}) {
        // A high limit near the player and a short interval give the two spawners about 32 tries
        // each in 8 s, so only the cap on zombie objects can hold the count at ten.
        spawner(a, n)->maxAIs = 100;
        spawner(a, n)->interval = 0.25f;
    }
    a.s.seconds(8.f);
    EXPECT_EQ(zombies(a), 10);
    // Dead ones still count until they are removed.
    for (auto* zb : a.w().findObjectsOfType<ZombieBehaviour>(true)) zb->health->health = 0;
    a.s.seconds(1.f);
    EXPECT_EQ(zombies(a), 10);
    // Now 4 s after the deaths: the bodies are gone after 3 s, so new zombies may come in, again
    // up to ten.
    a.s.seconds(3.f);
    EXPECT_GT(zombies(a), 0);
    EXPECT_LE(zombies(a), 10);
}

TEST(Spawner, CountsZombiesNearThePlayerByTheirFirePointTriggers) {
    Arena a(1, spawnerJson("S", -1.f));
    a.s.step();
    auto* sp = spawner(a, "S");
    sp->maxAIs = 100;
    a.zombie({3, 0, 0}, 100, "Near1");
    a.zombie({-3, 0, 2}, 100, "Near2");
    a.zombie({40, 0, 0}, 100, "Far");
    a.s.step(2);
    sp->trySpawn();
    EXPECT_EQ(a.lc->aiCountNearPlayer, 2);
    // The limit now equals the two counted near the player; the one at x 40 does not take up room.
    sp->maxAIs = 2;
    EXPECT_EQ(sp->trySpawn(), nullptr) << "two near, two allowed";
}

TEST(Spawner, ASkippedAttemptStillWaitsTheInterval) {
    Arena a(1, spawnerJson("S", 1.f));
    a.gc->_gamestate = GameState::Dialog;
    a.s.seconds(1.2f);  // the first attempt falls in the dialog
    a.gc->_gamestate = GameState::Gameplay;
    // The skipped attempt was due at 1 s, so the next is due one interval later. This wait ends
    // 0.3 s before that moment and the one below 0.3 s after it.
    a.s.seconds(a.gc->levelsData[0].aiSpawningInterwal - 0.5f);
    EXPECT_EQ(zombies(a), 0);
    a.s.seconds(0.6f);
    EXPECT_EQ(zombies(a), 1);
}

TEST(Spawner, WaitsForTheLevelControllerEvenWhenTheReadyFlagIsLeftOver) {
    Scenario s;
    s.settings().setInt("launch", 0);
    GameController* gc = loadMap(s);
    gc->isReadyToStartLevel = true;  // left over from the level before
    gc->_gamestate = GameState::Gameplay;
    // The scene holds a spawner and no level controller, so the two values set above are all that
    // could wrongly start it.
    ASSERT_TRUE(s.loadSceneText("Level_1", R"({"objects": [{"name": "S", "components": [
        {"component": "AISpawnManager", "_AI": "Enemies/Zombie1", "startTime": 0}]}]})"));
    s.seconds(3.f);
    EXPECT_EQ(s.world().findObjectsOfType<ZombieBehaviour>(true).size(), 0u) << "no controller, no spawning";
}

TEST(Spawner, ATemplateWithoutZombieOrHealthIsLoggedAndSkipped) {
    Arena a(1, spawnerJson("S", 0.f));
    // The level's template list wins over the spawner's own _AI, which still names a zombie here.
    // The failed attempt must leave neither an object called AI_0 nor a raised count.
    a.gc->levelsData[0]._AITemplates = {"Props/Crate"};
    a.s.seconds(1.f);
    EXPECT_EQ(zombies(a), 0);
    EXPECT_EQ(a.s.find("AI_0"), nullptr);
    EXPECT_TRUE(a.s.logged("lacks ZombieBehaviour or AIHealth"));
    EXPECT_EQ(a.lc->AIGeneratedCount, 0);
}

TEST(Spawner, PlacesAmongTheFourNearestPointsOrAllOfFewer) {
    for (int count : {3, 10}) {
        Arena a(1, spawnerJson("S", -1.f));
        a.s.step();
        auto* sp = spawner(a, "S");
        sp->player = &a.player->transform();
        sp->points.clear();
        for (int i = 0; i < count; ++i) {
            auto& p = a.w().createObject("Z" + std::to_string(i));
            // Points lie at x 5, 8, 11 and so on, so the farthest one allowed is 5 + 3 * 3 = 14
            // with ten points and 11 with three. The 300 draws below make it very unlikely that a
            // point in the running is missed.
            p.transform().setPosition({5.f + 3.f * i, 0, 0});
            sp->points.push_back(&p.transform());
        }
        std::set<float> xs;
        for (int i = 0; i < 300; ++i) xs.insert(sp->aiPos().x);
        EXPECT_EQ(int(xs.size()), std::min(count, 4)) << count;
        EXPECT_LE(*xs.rbegin(), 5.f + 3.f * (std::min(count, 4) - 1) + 1e-3f);
    }
}

TEST(Spawner, AroundItselfByShapeWithoutPoints) {
    Arena a(1, spawnerJson("S", -1.f));
    a.s.step();
    auto* sp = spawner(a, "S");
    sp->points.clear();
    engine::Vec3 c = sp->transform().position();
    sp->shape = Valtrik::AI::SpawnShape::Circle;
    sp->radius = 2;
    for (int i = 0; i < 50; ++i) {
        engine::Vec3 p = sp->aiPos();
        EXPECT_LE(glm::distance(p, c), 2.f + 1e-4f);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    // weight is the full width along x and lenght the full depth along z, so 4 and 1 allow 2 and
    // 0.5 to each side.
    sp->shape = Valtrik::AI::SpawnShape::Rectangle;
    sp->weight = 4;
    sp->lenght = 1;
    for (int i = 0; i < 50; ++i) {
        engine::Vec3 p = sp->aiPos();
        EXPECT_LE(std::abs(p.x - c.x), 2.f + 1e-4f);
        EXPECT_LE(std::abs(p.z - c.z), 0.5f + 1e-4f);
    }
    // A shape value that is neither of the two above falls back to the spawner's own position.
    sp->shape = Valtrik::AI::SpawnShape(7);
    EXPECT_EQ(sp->aiPos(), c);
}

namespace {
// The waits in the tests below are measured against the time of 3 s given here.
std::string watcherJson(bool autoSpawn) {
    return std::string(R"(,
        {"name": "Watcher", "position": [5, 1, 5], "components": [
            {"component": "SpawnManager", "player": "/Player", "time": 3, "autoSpawn": )") +
           (autoSpawn ? "true" : "false") + "}]}";
}
}  // namespace

TEST(Watcher, DeathEndsPlayAndAsksForTheFailedDialogAfterItsTime) {
    Arena a(1, watcherJson(false));
    auto* w = a.s.find("Watcher")->getComponent<Valtrik::SpawnManager>();
    a.s.step();
    a.ph->health = 0;
    a.s.step();
    EXPECT_EQ(a.gc->_gamestate, GameState::Gameover);
    a.s.seconds(2.8f);
    EXPECT_EQ(w->failedDialogCalls, 0);
    a.s.seconds(0.3f);
    EXPECT_GE(w->failedDialogCalls, 1);
    EXPECT_EQ(a.ph->health, 0) << "no respawn without autoSpawn or a key";
}

TEST(Watcher, ADeathAfterTheWinOpensNoFailedDialog) {
    for (GameState st : {GameState::GamePreWin, GameState::GameComplete}) {
        Arena a(1, watcherJson(false));
        auto* w = a.s.find("Watcher")->getComponent<Valtrik::SpawnManager>();
        // The state is set before the first frame that sees the death, and 5 s is well past the
        // watcher's 3 s, so a late call would show too.
        a.gc->_gamestate = st;
        a.ph->health = -3;
        a.s.seconds(5.f);
        EXPECT_EQ(a.gc->_gamestate, st);
        EXPECT_EQ(w->failedDialogCalls, 0);
    }
}

TEST(Watcher, AutoSpawnPutsThePlayerBackOnceWithFullHealth) {
    Arena a(1, watcherJson(true));
    auto* w = a.s.find("Watcher")->getComponent<Valtrik::SpawnManager>();
    a.s.step();
    a.ph->health = 0;
    a.s.seconds(3.2f);
    EXPECT_EQ(a.ph->health, a.ph->maxHealth);
    // The player returns near the watcher, not exactly on it. doSpawn must be down again
    // afterwards, or the respawn could repeat.
    EXPECT_LE(glm::distance(a.player->transform().position(), w->transform().position()), 1.5f);
    EXPECT_FALSE(w->doSpawn);
}

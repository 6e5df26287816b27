// Every level as it ships is won through the game's own paths: zombies that come
// close fall to the damage a shot deals, the diamond is held until its time is
// up, target men are shot, and the player walks into each cage's gate. A diamond
// that loses its lives fails the level.
#include <gtest/gtest.h>

#include "game/dialogs/MissionResult.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/levels/MovingMans.h"
#include "game/levels/SaveProtection.h"
#include "tests/game/levels/MissionFixture.h"

using namespace test;

namespace {

engine::Vec3 flat(engine::Vec3 v) {
    return {v.x, 0, v.z};
}

// Frees the cages one after another by walking the player forward into each. Gives up with false
// at the first cage whose walk does not raise the freed count within 6 s.
bool freeEveryGroup(Mission& m) {
    // A copy, so the loop does not depend on the controller's own list staying unchanged while
    // cages are opened.
    auto groups = m.lc->groupsOfMans;
    for (auto* cage : groups) {
        // Success is growth over this value, so groups freed earlier do not count for this cage.
        int freed = m.lc->_groupOfManCount;
        // Starts 9 m out along the cage's forward direction, with the height dropped to ground
        // level; standAt then turns the player back toward the cage.
        engine::Vec3 front = flat(cage->transform().position() + cage->transform().forward() * 9.f);
        m.standAt(front, cage->transform().position());
        m.s.step(2);
        if (!m.walkForward(
                [&] {
                    // Clears the zombies around the player as he moves, so none stands in his way
                    // to the gate.
                    m.shootCloseZombies(m.player->transform().position(), 8.f);
                    return m.lc->_groupOfManCount > freed;
                },
                6.f))
            return false;
        m.s.seconds(2.2f);
    }
    return true;
}

}  // namespace

TEST(MissionKinds, EveryLevelIsWonInPlay) {
    for (int level = 1; level <= 15; ++level) {
        Mission m(level);
        ASSERT_TRUE(m.ok()) << level;
        m.toughen();
        // Records are stored from index 0, so level 1 is read at 0 and level 15 at 14.
        const LevelsData& rec = m.gc->levelsData[size_t(level - 1)];
        bool won = false;
        switch (rec.targetType) {
            case TargetType::AIShooting:
                won = m.s.stepUntil(
                    [&] {
                        m.shootCloseZombies(m.player->transform().position(), 14.f);
                        return m.gc->_gamestate == GameState::GamePreWin;
                    },
                    240.f);
                // At least, not exactly, because several zombies can fall in one check and carry
                // the count past the goal.
                EXPECT_GE(m.lc->AIShootCount, m.lc->AITargets) << level;
                break;
            case TargetType::SaveProtection: {
                auto* diamond = m.s.get<SaveProtection>();
                ASSERT_NE(diamond, nullptr) << level;
                // Zombies are cleared around the diamond, not around the player, as the diamond is
                // what must last.
                engine::Vec3 at = diamond->diamondObject->transform().position();
                won = m.s.stepUntil(
                    [&] {
                        m.shootCloseZombies(at, 6.f);
                        return m.gc->_gamestate == GameState::GamePreWin;
                    },
                    float(rec.saveProtactionTimer) + 5.f);
                // Lives left and no time left together show that the level was won by holding out
                // until the timer ended.
                EXPECT_GT(m.lc->saveProtectionLive, 0) << level;
                EXPECT_LE(m.lc->saveProtectionTime, 0) << level;
                break;
            }
            case TargetType::MovingManShooting:
                // The state is tested again for each man, so the damage stops once enough have
                // fallen, though the loop runs on over the rest.
                for (auto* man : m.s.world().findObjectsOfType<MovingMans>())
                    if (m.gc->_gamestate == GameState::Gameplay &&
                        man->wornMaterialName().find(
                            enumNames(rec.movingmanColor)[size_t(rec.movingmanColor)]) != std::string::npos) {
                        man->health->TakeDamage(100);
                        // Lets this death be counted and the state change before the next man is
                        // looked at.
                        m.s.step();
                    }
                won = m.s.stepUntil([&] { return m.gc->_gamestate == GameState::GamePreWin; }, 1.f);
                break;
            case TargetType::UnlockGroupOfMan:
                ASSERT_TRUE(freeEveryGroup(m)) << level;
                won = m.s.stepUntil([&] { return m.gc->_gamestate == GameState::GamePreWin; }, 3.f);
                break;
        }
        EXPECT_TRUE(won) << "level " << level << " (" << toString(rec.targetType) << ")";
        // An error in the log fails the level even when it was won.
        for (auto& l : m.s.log().lines())
            EXPECT_NE(l.level, engine::LogLevel::Error) << level << ": " << l.text;
    }
}

TEST(MissionKinds, ADiamondThatLosesItsLivesFailsTheLevelWithinASecond) {
    Mission m(5);
    ASSERT_TRUE(m.ok());
    // The player must outlast the zombies, so that the end of the game comes from the diamond and
    // not from his death.
    m.toughen();
    // With a single life left, the first strike that costs one decides the level.
    m.lc->saveProtectionLive = 1;
    auto* diamond = m.s.get<SaveProtection>();
    ASSERT_NE(diamond, nullptr);
    // Zombies are left to reach the diamond and strike it.
    ASSERT_TRUE(m.s.stepUntil([&] { return m.lc->saveProtectionLive <= 0; }, 90.f))
        << "no zombie reached the diamond";
    // Rules out the timer as the reason for the end.
    EXPECT_GT(m.lc->saveProtectionTime, 0) << "lost with time left";
    // One second for the failure to follow, plus 0.05 s of slack for the frame it falls in.
    ASSERT_TRUE(m.s.stepUntil([&] { return m.gc->_gamestate == GameState::Gameover; }, 1.05f));
    EXPECT_EQ(diamond->txtprotectionLive->text, "0");
    m.s.seconds(1.f);
    EXPECT_NE(m.s.get<MissionFailed>(), nullptr) << "the mission-failed dialog opens";
}

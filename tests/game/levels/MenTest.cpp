// Walking men: dressed by the level's colour, walking their routes in every game
// state, and shot through the player's own gun: the level's colour counts, any
// other does not, and enough of them win the level.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "game/levels/MovingMans.h"
#include "game/levels/TargetPanel.h"
#include "tests/game/levels/MissionFixture.h"

using namespace test;

namespace {

// The list is gathered afresh at each call, so a man whose object has since been destroyed is
// missing from a later one.
std::vector<MovingMans*> men(Mission& m) {
    return m.s.world().findObjectsOfType<MovingMans>();
}

// A substring match on the material's name, so "Blue" is found wherever it stands in the name.
// Case matters.
bool wears(MovingMans* man, const std::string& colour) {
    return man->wornMaterialName().find(colour) != std::string::npos;
}

// Aims 11 cm along the head bone's own up axis from the bone's position, so the point follows the
// animation. Without that bone path, a point 1.6 m above his origin stands in.
engine::Vec3 headOf(MovingMans* man) {
    auto* head = man->transform().find("swat:Hips/swat:Spine1/swat:Head");
    return head ? head->position() + head->up() * 0.11f
                : man->transform().position() + engine::Vec3(0, 1.6f, 0);
}

// Walks up to the man (a ground spot 5 m off with a clear line to his head) and
// shoots his head until he falls; false when no spot or no fall.
bool shootDown(Mission& m, MovingMans* man) {
    // A fallen man's object is destroyed a few seconds later, which leaves the raw pointer
    // dangling. This reference turns null instead, and it is tested before man is read, both in
    // the loop condition and in the return.
    engine::Ref<engine::GameObject> alive = &man->gameObject();
    // He keeps walking between tries, so his position and the shooting spot are worked out again
    // for each of the up to six shots.
    for (int tries = 0; tries < 6 && alive && !man->c_Bool; ++tries) {
        engine::Vec3 at = man->transform().position();
        bool placed = false;
        // Twelve spots stand 30 degrees apart on a circle round him; k = 3 gives 90 degrees, which
        // is 5 m along +z. The first one that passes both tests below is used.
        for (int k = 0; k < 12 && !placed; ++k) {
            float a = glm::radians(30.f * float(k));
            engine::Vec3 spot = at + 5.f * engine::Vec3(std::cos(a), 0, std::sin(a));
            engine::Vec3 ground;
            // A spot with no walkable ground within 0.3 m is passed over, so the player is not put
            // inside a wall or off the map.
            if (!engine::Navigation::samplePosition(spot, 0.3f, ground)) continue;
            engine::RaycastHit hit;
            engine::Vec3 eye = ground + engine::Vec3(0, 1.6f, 0);
            engine::Vec3 to = headOf(man) - eye;
            // The ray runs half a metre past the aim point so that it can reach the collider
            // around it. The first thing hit must belong to the man: a wall or another man in
            // between rejects the spot.
            if (engine::Physics::raycast(eye, glm::normalize(to), glm::length(to) + 0.5f, hit) &&
                hit.collider->gameObject().transform().isChildOf(&man->transform())) {
                m.standAt(ground, at);
                placed = true;
            }
        }
        if (!placed) return false;
        // The step comes before the aim because it moves the man; headOf is then read again for
        // where he is now.
        m.s.step();
        m.aimAt(headOf(man));
        m.fireOnce();
    }
    // Fails both when six shots did not bring him down and when his object has already gone.
    return alive && man->c_Bool;
}

}  // namespace

TEST(Men, DressedByTheLevelColourWithMoreTargetsThanTheGoal) {
    struct Case {
        int level;
        const char* colour;
        const char* others;  // what the rest wear
    };
    // In a Blue level the others wear Black, or they would count too.
    for (const Case& c : {Case{6, "Blue", "Black"}, Case{10, "Green", "Blue"}, Case{14, "Orange", "Blue"}}) {
        Mission m(c.level);
        ASSERT_TRUE(m.ok()) << c.level;
        int targets = 0, others = 0;
        for (auto* man : men(m)) {
            // Checks the flag and the colour in both directions: a flagged man must wear the
            // level's colour, and an unflagged one the other colour.
            EXPECT_TRUE(wears(man, man->isTargetMan ? c.colour : c.others))
                << c.level << " " << man->gameObject().path() << " wears " << man->wornMaterialName();
            (wears(man, c.colour) ? targets : others) += 1;
            // Exactly two ends are required before they are indexed below.
            ASSERT_EQ(man->mantargets.size(), 2u);
            // His route is walkable from end to end.
            engine::Vec3 a, b;
            // The route markers need not lie exactly on the navigation surface, so each is first
            // moved to walkable ground within 0.5 m.
            ASSERT_TRUE(engine::Navigation::samplePosition(man->mantargets[0]->position(), 0.5f, a));
            ASSERT_TRUE(engine::Navigation::samplePosition(man->mantargets[1]->position(), 0.5f, b));
            std::vector<engine::Vec3> corners;
            // The distance check catches a path that stops short of the far end. The corners are
            // read only after a path was reported, as && stops at a failure.
            EXPECT_TRUE(engine::Navigation::calculatePath(a, b, corners) &&
                        glm::distance(corners.back(), b) < 0.5f)
                << c.level << " " << man->gameObject().path();
        }
        // Strictly more than the goal, so the level can still be won when one target is out of
        // reach.
        EXPECT_GT(targets, m.lc->_init_movingManCount) << c.level;
        EXPECT_GE(others, 3) << c.level;
        EXPECT_EQ(m.s.find("MenRoutes/Route0/A/Marker"), nullptr) << "editing markers go when play begins";
    }
}

TEST(Men, WalkTheirRoutesInEveryStateWithoutRewindingTheWalk) {
    Mission m(6);
    ASSERT_TRUE(m.ok());
    m.toughen();
    auto list = men(m);
    ASSERT_FALSE(list.empty());
    MovingMans* man = list[0];
    engine::Vec3 start = man->transform().position();
    m.gc->_gamestate = GameState::Dialog;  // a dialog open: the men go on walking
    // Taken before the walk as the base for the check that the clip's time has grown.
    float before = man->anim->normalizedTime();
    m.s.seconds(3.f);
    EXPECT_GT(glm::distance(man->transform().position(), start), 2.f);
    EXPECT_TRUE(man->anim->isInState("Walk"));
    // Normalized time counts whole loops, so growing by more than 1 means that over a full cycle
    // was played. A clip restarted each frame would stay near 0.
    EXPECT_GT(man->anim->normalizedTime(), before + 1.f)
        << "the walk runs on, it is not replayed from its start";
    m.gc->_gamestate = GameState::Gameplay;

    // He turns at each end of his route.
    engine::Transform* first = man->currentTarget;
    // Waits for the change of target, since that is the moment he turns; first still names the end
    // he has just reached.
    ASSERT_TRUE(m.s.stepUntil([&] { return man->currentTarget != first; }, 40.f));
    // Multiplying by (1, 0, 1) drops the height, so the distance is measured on the ground. The
    // extra 0.1 m allows for small movement around the moment of turning.
    EXPECT_LE(glm::distance(man->transform().position() * engine::Vec3(1, 0, 1),
                            first->position() * engine::Vec3(1, 0, 1)),
              man->targetDistances + 0.1f);
}

TEST(Men, EveryManReachesTheEndsOfHisRoute) {
    for (int level : {6, 10, 14}) {
        Mission m(level);
        ASSERT_TRUE(m.ok());
        m.toughen();
        // Gathers the distinct ends each man has headed for. Two entries prove that he turned at
        // least once.
        std::map<MovingMans*, std::set<engine::Transform*>> reached;
        auto list = men(m);
        // The result is not checked here, because the loop below names the man who did not turn.
        m.s.stepUntil(
            [&] {
                m.shootCloseZombies(m.player->transform().position(),
                                    30.f);  // nothing but the men moves here
                // Recording is finished for the whole list before the test below can return early;
                // in one joined loop, the first unfinished man would keep the later ones from
                // being recorded.
                for (auto* man : list) reached[man].insert(man->currentTarget);
                for (auto* man : list)
                    if (reached[man].size() < 2) return false;
                return true;
            },
            45.f);
        for (auto* man : list)
            EXPECT_EQ(reached[man].size(), 2u) << level << " " << man->gameObject().path() << " never turned";
    }
}

TEST(Men, ShootingTheLevelColourWinsAndOtherColoursGiveNothing) {
    struct Case {
        int level;
        const char* colour;
    };
    for (const Case& c : {Case{6, "Blue"}, Case{10, "Green"}, Case{14, "Orange"}}) {
        Mission m(c.level, 3);  // the sniper rifle: one head shot a man
        ASSERT_TRUE(m.ok()) << c.level;
        m.toughen();
        // The coins are static and carry over from one case to the next, so they are compared with
        // this starting value, not with zero.
        int coins = GameController::coins;

        // A man in another colour: logged, nothing counted, no coin.
        MovingMans* other = nullptr;
        for (auto* man : men(m))
            if (!wears(man, c.colour)) other = man;
        ASSERT_NE(other, nullptr);
        // Kept before he is shot, for the log line expected afterwards.
        std::string worn = other->wornMaterialName();
        ASSERT_TRUE(shootDown(m, other)) << c.level << ": could not shoot " << other->gameObject().path();
        // The line names the worn material first and the level's colour second.
        EXPECT_TRUE(m.s.logged("WIRHFT SHOT : " + worn + "  :  " + c.colour)) << c.level;
        EXPECT_EQ(m.lc->_movingManCount, 0) << c.level;
        EXPECT_EQ(GameController::coins, coins) << c.level;
        EXPECT_EQ(m.lc->AIShootCount, 0) << "a man is no kill";

        int goal = m.lc->_init_movingManCount;
        // References are gathered up front because men are destroyed while the loop is still
        // shooting others; a destroyed one reads as null and is skipped.
        std::vector<engine::Ref<engine::GameObject>> all;
        for (auto* man : men(m)) all.push_back(&man->gameObject());
        for (auto& ref : all) {
            // There are more targets than the goal, so the level is won with some still walking.
            // Going on would break the exact counts checked below.
            if (m.gc->_gamestate != GameState::Gameplay) break;
            if (!ref) continue;  // fallen and gone
            auto* man = ref->getComponent<MovingMans>();
            if (!wears(man, c.colour) || man->c_Bool) continue;
            // Read before each man, so that a shot that counts twice or not at all is caught at
            // the man concerned.
            int before = m.lc->_movingManCount;
            ASSERT_TRUE(shootDown(m, man)) << c.level << ": could not shoot " << man->gameObject().path();
            EXPECT_EQ(m.lc->_movingManCount, before + 1);
        }
        EXPECT_EQ(m.lc->_movingManCount, goal) << c.level;
        EXPECT_EQ(m.gc->_gamestate, GameState::GamePreWin) << c.level;
        EXPECT_EQ(m.lc->earnGoldInLevel, goal);
        // One coin for each man that counted; the man shot first in another colour added none.
        EXPECT_EQ(GameController::coins, coins + goal);
        EXPECT_EQ(m.lc->headShotCount, 0) << "head shots on men earn no stars";
        auto* panel = TargetPanel::_instance;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->txtMovingManAchieved->text, std::to_string(goal));
    }
}

TEST(Men, WhatCountsIsTheWornMaterialNotTheFlagAndAFallenManGoesOnce) {
    Mission m(10);  // Green
    ASSERT_TRUE(m.ok());
    m.toughen();
    MovingMans* flaggedOther = nullptr;
    MovingMans* target = nullptr;
    // Each pointer ends up on the last man of its kind, whichever kind comes first in the list.
    for (auto* man : men(m)) (man->isTargetMan ? target : flaggedOther) = man;
    ASSERT_TRUE(flaggedOther && target);
    // Dressed green by hand, the man not flagged as a target counts; the flagged one in Blue does not.
    auto green = target->manMeshes[0]->sharedMaterial();
    // Both materials are taken before a mesh is changed. Read after the first loop below, this one
    // would already be green.
    auto blue = flaggedOther->manMeshes[0]->sharedMaterial();
    for (auto* mesh : flaggedOther->manMeshes) mesh->setSharedMaterial(green);
    for (auto* mesh : target->manMeshes) mesh->setSharedMaterial(blue);
    // Outlives the man's object and turns null when it is destroyed, which the last check relies
    // on.
    engine::Ref<engine::GameObject> fallen = &flaggedOther->gameObject();
    // Both men die before the same step, so a count of 1 afterwards shows that one of the two
    // deaths was left out.
    flaggedOther->health->TakeDamage(1000);
    target->health->TakeDamage(1000);
    m.s.step();
    EXPECT_EQ(m.lc->_movingManCount, 1);
    flaggedOther->health->TakeDamage(1000);  // shot again as he falls
    m.s.step();
    EXPECT_EQ(m.lc->_movingManCount, 1) << "a death is handled once";
    EXPECT_TRUE(flaggedOther->zombieJoints[0] && !flaggedOther->zombieJoints[0]->isKinematic()) << "ragdoll";
    EXPECT_FALSE(flaggedOther->anim->enabled());
    // Returns the first object of that name in the world, or null. The check on its parent then
    // ties it to the right man.
    auto effect = [&] {
        for (auto& o : m.s.world().objects())
            if (o->name() == "enemyDeathEffect") return o.get();
        return static_cast<engine::GameObject*>(nullptr);
    };
    ASSERT_NE(effect(), nullptr);
    EXPECT_TRUE(effect()->transform().isChildOf(&flaggedOther->transform()));
    // Lands between the start of the shrinking at 2.5 s and the removal at 3 s. The half second
    // further down then passes the 3 s mark.
    m.s.seconds(2.7f);
    // Stops the test if he has already gone, since the next line reads him through the raw
    // pointer.
    ASSERT_TRUE(fallen);
    EXPECT_LT(flaggedOther->transform().localScale().x, 0.9f) << "shrinking from 2.5 s";
    m.s.seconds(0.5f);
    EXPECT_FALSE(fallen) << "gone at 3 s";
}

// The mission objects of every level carry what the game looks up: cages with
// their lamp, gate zones by name, gate clip and men; walking men with their rig,
// colours and routes; pickups for guns the player carries. And every goal can be
// walked to on the baked navmesh.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Resources.h"
#include "game/levels/DirectionIndecator.h"
#include "game/levels/LevelController.h"
#include "game/levels/MovingMans.h"
#include "game/levels/MyTargetMan.h"
#include "game/levels/PickUpItem.h"
#include "game/levels/SaveProtection.h"
#include "game/levels/TargetObject.h"
#include "game/weapons/FPInventory.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {

// Both ends are first moved onto the navmesh within the radius near, then a path is sought between
// the moved points. A larger near forgives points that stand off the mesh; a smaller one demands
// that they lie close to it.
bool walkable(engine::Vec3 from, engine::Vec3 to, float near = 1.5f) {
    engine::Vec3 a, b;
    if (!engine::Navigation::samplePosition(from, near, a) ||
        !engine::Navigation::samplePosition(to, near, b))
        return false;
    std::vector<engine::Vec3> corners;
    // The end is compared with the sampled point b, not with to, so the snapping distance does not
    // count against the 0.5 limit. The empty check guards back().
    return engine::Navigation::calculatePath(a, b, corners) && !corners.empty() &&
           glm::distance(corners.back(), b) < 0.5f;
}

// A null g is reported here as a failure, so callers can pass the result of a lookup directly. The
// Target item is also what the pickup loop at the end of the test uses to skip such zones.
void expectZone(engine::GameObject* g, const std::string& where) {
    ASSERT_NE(g, nullptr) << where;
    auto* box = g->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << where;
    EXPECT_TRUE(box->isTrigger()) << where;
    auto* zone = g->getComponent<Valtrik::PickUpItem>();
    ASSERT_NE(zone, nullptr) << where;
    EXPECT_EQ(zone->item, Valtrik::Item::Target) << where;
}

// Eleven bones are required, each with a solid collider, its hit tag and a kinematic body. Both
// the caged men and the walking men go through this check.
void expectRig(engine::GameObject& man, const std::string& where) {
    struct Bone {
        const char* name;
        const char* tag;
    };
    const Bone bones[] = {{"swat:Head", "head"},
                          {"swat:Spine1", "body"},
                          {"swat:Hips", "body"},
                          {"swat:LeftArm", "hand-leg"},
                          {"swat:RightArm", "hand-leg"},
                          {"swat:LeftForeArm", "hand-leg"},
                          {"swat:RightForeArm", "hand-leg"},
                          {"swat:LeftUpLeg", "hand-leg"},
                          {"swat:RightUpLeg", "hand-leg"},
                          {"swat:LeftLeg", "hand-leg"},
                          {"swat:RightLeg", "hand-leg"}};
    for (const Bone& b : bones) {
        auto* g = man.findDescendant(b.name);
        ASSERT_NE(g, nullptr) << where << " " << b.name;
        auto* c = g->getComponent<engine::Collider>();
        ASSERT_NE(c, nullptr) << where << " " << b.name;
        EXPECT_FALSE(c->isTrigger());
        EXPECT_EQ(g->tag(), b.tag) << where << " " << b.name;
        auto* body = g->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << where << " " << b.name << ": a kinematic body keeps him out of the bake";
        EXPECT_TRUE(body->isKinematic());
    }
}

}  // namespace

TEST(MissionContent, EveryLevelsMissionObjectsAreCompleteAndReachable) {
    for (int n = 1; n <= 15; ++n) {
        Scenario s;
        // The settings are written before enterLevel so that they are already in place while the
        // level loads.
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        GameController* gc = enterLevel(s, n);
        ASSERT_NE(gc, nullptr);
        auto* lc = LevelController::_instance;
        ASSERT_NE(lc, nullptr);
        const LevelsData& rec = gc->levelsData[size_t(n - 1)];
        const std::string level = "Level_" + std::to_string(n);
        EXPECT_TRUE(s.world().resources().exists("enemyDestrouEffect"));

        auto arrows = s.world().findObjectsOfType<DirectionIndecator>(true);
        auto cages = s.world().findObjectsOfType<TargetObject>(true);
        // Arrows and cages belong to this target type alone; the else branch requires that the
        // other levels have neither.
        if (rec.targetType == TargetType::UnlockGroupOfMan) {
            EXPECT_EQ(arrows.size(), 1u) << level;
            ASSERT_NE(lc->myManPartol, nullptr) << level;
            // Every group must also hold a cage of its own below, so equal counts leave no room
            // for a stray one: three groups mean exactly three cages.
            ASSERT_EQ(cages.size(), lc->groupsOfMans.size()) << level;
            for (auto* group : lc->groupsOfMans) {
                const std::string where = level + " " + group->path();
                auto* cage = group->getComponent<TargetObject>();
                ASSERT_NE(cage, nullptr) << where;
                EXPECT_NE(cage->light, nullptr) << where;
                // The gate is dereferenced in the lines that follow, so a missing one has to end
                // the test here.
                ASSERT_NE(cage->fancyGate, nullptr) << where;
                EXPECT_EQ(cage->fancyGate->name(), "BorderGate") << where;
                expectZone(cage->fancyGate, where + " gate");
                expectZone(cage->fancyGate->findChild("BorderGate_Inner"), where + " inner zone");
                auto* anim = cage->fancyGate->getComponent<engine::Animator>();
                ASSERT_TRUE(anim && anim->controller()) << where;
                // openState is compared with the controller's states by name; a negative index
                // means the gate has no such state to play.
                EXPECT_GE(anim->controller()->stateIndex(cage->openState), 0) << where;
                auto men = group->getComponentsInChildren<MyTargetMan>(true);
                EXPECT_GE(men.size(), 2u) << where;
                // Hidden groups' men are off the crowd; their places are what must join.
                engine::Vec3 inner = cage->fancyGate->findChild("BorderGate_Inner")->transform().position();
                // The player must be able to walk from every patrol point to the inner zone, with
                // the default snap radius of 1.5 at both ends.
                for (auto* p : lc->playerPartolpoints)
                    EXPECT_TRUE(walkable(p->position(), inner))
                        << where << ": no walk from " << p->gameObject().name();
                for (auto* man : men) {
                    expectRig(man->gameObject(), where);
                    // The radius is tightened to 0.6 here, so a man placed well off the navmesh
                    // fails instead of being moved onto it from afar.
                    EXPECT_TRUE(
                        walkable(man->transform().position(), lc->myManPartol->transform().position(), 0.6f))
                        << where << " " << man->gameObject().name() << " cannot reach the meeting spot";
                    // The straight-line distance must exceed the stop distance by more than two
                    // units. A man placed nearer would count as arrived almost as soon as he is
                    // freed.
                    EXPECT_GT(
                        glm::distance(man->transform().position(), lc->myManPartol->transform().position()),
                        MyTargetMan::kStopDistance + 2.f)
                        << where << ": freed men must have somewhere to walk";
                }
            }
        } else {
            EXPECT_TRUE(arrows.empty() && cages.empty()) << level;
        }

        auto men = s.world().findObjectsOfType<MovingMans>(true);
        if (rec.targetType == TargetType::MovingManShooting) {
            // The colour names are indexed by enum value. The same list checks the order of each
            // man's materials and later picks out the men who wear the level's colour.
            const auto& colours = enumNames(MovingmanColor::Black);
            int inColour = 0;
            for (auto* man : men) {
                const std::string where = level + " " + man->gameObject().path();
                // Exactly four materials are needed before the loop below indexes them.
                ASSERT_EQ(man->manSkinColormaterial.size(), 4u) << where;
                // Material i must contain colour name i, so the right four materials in the wrong
                // order still fail. A longer material name passes as long as the colour is part of
                // it.
                for (size_t i = 0; i < 4; ++i)
                    EXPECT_NE(man->manSkinColormaterial[i]->name.find(colours[i]), std::string::npos)
                        << where;
                EXPECT_NE(man->health, nullptr) << where;
                EXPECT_NE(man->navMeshAgent, nullptr) << where;
                EXPECT_NE(man->anim, nullptr) << where;
                EXPECT_EQ(man->zombieJoints.size(), 11u) << where;
                // The size is asserted because both route points are indexed next.
                ASSERT_EQ(man->mantargets.size(), 2u) << where;
                // The route is checked in two legs: between its two points here, then from the
                // man's starting place to the first point.
                EXPECT_TRUE(walkable(man->mantargets[0]->position(), man->mantargets[1]->position(), 0.5f))
                    << where;
                EXPECT_TRUE(walkable(man->transform().position(), man->mantargets[0]->position(), 0.5f))
                    << where;
                expectRig(man->gameObject(), where);
                // The worn material is matched by name against the level's colour, and the
                // comparison adds 1 or 0 to the count.
                inColour +=
                    man->wornMaterialName().find(colours[size_t(rec.movingmanColor)]) != std::string::npos;
            }
            // The comparison is strict: a goal of 5 needs at least 6 men in the colour. With the
            // next check, which needs at least one man in another colour, such a level must hold 7
            // or more men.
            EXPECT_GT(inColour, rec.movingMans) << level << ": more men in the colour than the goal";
            EXPECT_LT(inColour, int(men.size())) << level << ": and men in other colours";
        } else {
            EXPECT_TRUE(men.empty()) << level;
        }

        // Zombies can walk from every zombie point to the diamond.
        if (rec.targetType == TargetType::SaveProtection) {
            auto* diamond = s.get<SaveProtection>();
            ASSERT_TRUE(diamond && diamond->diamondObject) << level;
            // Multiplying by (1, 0, 1) drops the height, so a gem at (4, 1.2, -3) is looked up at
            // (4, 0, -3), the floor below it. The wider radius of 2 lets the path end beside the
            // gem.
            engine::Vec3 gem = diamond->diamondObject->transform().position() * engine::Vec3(1, 0, 1);
            for (auto* z : lc->aiSpawnerPartolpoints)
                EXPECT_TRUE(walkable(z->position(), gem, 2.f))
                    << level << ": no walk from " << z->gameObject().name();
        }

        // Pickups serve guns the player carries and can be walked to.
        auto* inv = s.get<Valtrik::FPInventory>();
        ASSERT_NE(inv, nullptr);
        for (auto* zone : s.world().findObjectsOfType<Valtrik::PickUpItem>(true)) {
            // Target zones use the same component but are not gun pickups, so the weapon checks
            // below do not apply to them.
            if (zone->item == Valtrik::Item::Target) continue;
            const std::string where = level + " " + zone->gameObject().path();
            // Both links are tested in order, since the next line reads the weapon's id through
            // them.
            ASSERT_TRUE(zone->weaponIdentifier && zone->weaponIdentifier->weapon) << where;
            EXPECT_NE(inv->GetWeapon(zone->weaponIdentifier->weapon->id), nullptr)
                << where << ": no such gun carried";
            ASSERT_NE(zone->_collider, nullptr) << where;
            EXPECT_TRUE(zone->_collider->isTrigger()) << where;
            EXPECT_FALSE(zone->soundEffect.empty()) << where;
            // Reaching a pickup on foot is required only on levels where the player moves, and
            // then from every player patrol point.
            if (rec.isMovingPlayerLevel) {
                for (auto* p : lc->playerPartolpoints) {
                    EXPECT_TRUE(walkable(p->position(), zone->transform().position())) << where;
                }
            }
        }
        // Because the Scenario is new for each level, these lines cover this level's load and
        // nothing earlier.
        for (auto& l : s.log().lines())
            EXPECT_NE(l.level, engine::LogLevel::Error) << level << ": " << l.text;
    }
}

// The enemy templates carry what the damage rule, the spawners and the animation
// events need, and every level's enemies can reach the player.
#include <gtest/gtest.h>

#include <set>

#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/enemies/AIBehaviour.h"
#include "game/enemies/AISpawnManager.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/SpawnManager.h"
#include "game/enemies/TargetSecuritiZombie.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/levels/LevelController.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {

// These eight limb bones share the tag "hand-leg". With the head, Spine1 and hips that expectBody
// adds, they make the eleven parts that the zombie test also expects in zombieJoints.
const char* kLimbs[] = {"swat:LeftUpLeg", "swat:LeftLeg",     "swat:RightUpLeg", "swat:RightLeg",
                        "swat:LeftArm",   "swat:LeftForeArm", "swat:RightArm",   "swat:RightForeArm"};

// The root's own name is compared first, then its descendants are searched. Null means either that
// no object has the name or that the named object has no collider, so a failed check can have
// either cause.
engine::Collider* colliderNamed(engine::GameObject& root, const std::string& name) {
    auto* g = root.name() == name ? &root : root.findDescendant(name);
    return g ? g->getComponent<engine::Collider>() : nullptr;
}

// With tagged false the same bones must all read "Untagged", which is how the Soldier is held to
// this check. A failed ASSERT here returns from this helper only, so the calling test goes on to
// its next check.
void expectBody(engine::GameObject& g, const std::string& path, bool tagged) {
    struct Part {
        std::string name, tag;
    };
    std::vector<Part> parts = {{"swat:Head", "head"}, {"swat:Spine1", "body"}, {"swat:Hips", "body"}};
    // The name list is built per call: three core parts plus the eight limbs, each needing a solid
    // collider and a kinematic rigidbody on the same object.
    for (auto* l : kLimbs) parts.push_back({l, "hand-leg"});
    for (auto& p : parts) {
        auto* c = colliderNamed(g, p.name);
        ASSERT_NE(c, nullptr) << path << ": no collider " << p.name;
        EXPECT_FALSE(c->isTrigger()) << path << " " << p.name;
        EXPECT_EQ(c->gameObject().tag(), tagged ? p.tag : "Untagged") << path << " " << p.name;
        auto* rb = c->gameObject().getComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr) << path << " " << p.name;
        EXPECT_TRUE(rb->isKinematic()) << path << ": bones start kinematic";
    }
    auto* fire = colliderNamed(g, "AIFirePoint");
    ASSERT_NE(fire, nullptr) << path;
    EXPECT_TRUE(fire->isTrigger()) << path << ": the fire point stops no bullet";
    auto* hp = g.getComponent<Valtrik::AI::AIHealth>();
    ASSERT_NE(hp, nullptr) << path;
    EXPECT_GT(hp->health, 0) << path;
}

// The order of states matters: index 2 must be the attack and index 3 the fall, so callers must
// pass at least four names. Each name is looked up twice, as a state and as a trigger parameter,
// because both must be spelled the same.
void expectClips(engine::GameObject& g, const std::vector<std::string>& states, const std::string& path) {
    auto* anim = g.getComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr) << path;
    const engine::AnimatorController* ctl = anim->controller();
    ASSERT_NE(ctl, nullptr) << path << ": no controller";
    // Events are stored as "state:method", so sendDamage on some other state's clip does not
    // satisfy the attack check below.
    std::set<std::string> events;
    for (auto& st : states) {
        int i = ctl->stateIndex(st);
        // A negative index means the name was not found. This has to be an ASSERT because i
        // indexes ctl->states two lines further on.
        ASSERT_GE(i, 0) << path << ": no state " << st;
        ASSERT_GE(ctl->parameterIndex(st), 0) << path << ": no trigger " << st;
        const engine::AnimationClip* clip = ctl->states[size_t(i)].clip;
        ASSERT_NE(clip, nullptr) << path << " " << st;
        for (auto& e : clip->events) {
            // An event exactly at the clip's end is accepted; one timed after the end fails.
            EXPECT_LE(e.time, clip->length) << path << " " << st;
            events.insert(st + ":" + e.method);
        }
    }
    // Every bone the clips drive is on the rig.
    for (auto& b : ctl->bones) EXPECT_NE(anim->bone(b), nullptr) << path << ": no bone " << b;
    EXPECT_TRUE(events.count(states[2] + ":sendDamage")) << path << ": the attack's hit moment";
    EXPECT_TRUE(events.count(states[3] + ":OnFallindAnimDone")) << path << ": the fall's end";
}

// The bar hangs over the head on a world-space canvas that turns to the camera, hidden until a hit.
void expectBar(engine::UiImage* bar, const std::string& path) {
    ASSERT_NE(bar, nullptr) << path;
    engine::GameObject* frame = enemies::barFrame(bar);
    ASSERT_NE(frame, nullptr) << path;
    // Only the frame's own active flag is tested here, so the frame itself must start switched
    // off.
    EXPECT_FALSE(frame->activeSelf()) << path;
    engine::Canvas* canvas = bar->gameObject().getComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr) << path << ": the bar is on no canvas";
    EXPECT_TRUE(canvas->isWorldSpace() && canvas->faceCamera) << path;
}

}  // namespace

TEST(EnemyContent, TemplatesAreComplete) {
    Scenario s;
    loadMap(s);
    // The number in the template path must agree with the component: "Enemies/Zombie2" has to
    // carry zombieNumber 2.
    for (int kind = 1; kind <= 3; ++kind) {
        std::string path = "Enemies/Zombie" + std::to_string(kind);
        auto* g = s.world().resources().instantiate(path);
        ASSERT_NE(g, nullptr) << path;
        auto* zb = g->getComponent<ZombieBehaviour>();
        ASSERT_NE(zb, nullptr) << path;
        EXPECT_EQ(zb->zombieNumber, kind) << path;
        EXPECT_EQ(zb->zombieJoints.size(), 11u) << path;
        EXPECT_NE(zb->firePoint, nullptr) << path;
        expectBar(zb->aiHelthBar, path);
        EXPECT_TRUE(zb->behindIcon) << path;
        expectBody(*g, path, true);
        expectClips(*g, zb->animTriggerName, path);
    }
    auto* guard = s.world().resources().instantiate("Enemies/GuardZombie");
    ASSERT_NE(guard, nullptr);
    auto* tz = guard->getComponent<TargetSecuritiZombie>();
    ASSERT_NE(tz, nullptr);
    EXPECT_GT(tz->shootingDistance, 0.f);
    expectBar(tz->aiHelthBar, "Enemies/GuardZombie");
    expectBody(*guard, "Enemies/GuardZombie", true);
    expectClips(*guard, tz->animTriggerName, "Enemies/GuardZombie");
    auto* soldier = s.world().resources().instantiate("Enemies/Soldier");
    ASSERT_NE(soldier, nullptr);
    auto* ab = soldier->getComponent<Valtrik::AI::AIBehaviour>();
    ASSERT_NE(ab, nullptr);
    expectBody(*soldier, "Enemies/Soldier", false);
    // The Soldier lists its parts by name, so every listed name must lead to an object with a
    // collider; a renamed bone would fail here.
    for (auto& name : ab->aiAllParts) EXPECT_NE(colliderNamed(*soldier, name), nullptr) << name;
    EXPECT_NE(ab->attack.attackPoint, nullptr);
    expectBar(ab->aiHelthBar, "Enemies/Soldier");
    EXPECT_GT(ab->attack.shoot.rayBullet.damage, 0);
    EXPECT_TRUE(s.world().resources().exists("enemyDestrouEffect"));
    // The log is read last so that it covers the map load and every template instantiated above.
    for (auto& l : s.log().lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST(EnemyContent, EveryLevelHasItsSpawnersWatcherAndReachableZombiePoints) {
    // Each level gets a new Scenario, so spawners, watchers and log lines of one level cannot be
    // counted in the next.
    for (int n = 1; n <= 15; ++n) {
        Scenario s;
        s.settings().setInt("launch", 0);
        GameController* gc = enterLevel(s, n);
        ASSERT_NE(gc, nullptr);
        // The records are zero-based while levels count from one: level 15 reads levelsData[14].
        const LevelsData& rec = gc->levelsData[size_t(n - 1)];
        EXPECT_FALSE(rec._AITemplates.empty()) << n;
        for (auto& t : rec._AITemplates) EXPECT_TRUE(s.world().resources().exists(t)) << n << " " << t;
        auto spawners = s.world().findObjectsOfType<Valtrik::AI::AISpawnManager>(true);
        int live = 0;
        // The comparison adds 1 or 0. A spawner with a negative startTime is still found but does
        // not count as live.
        for (auto* sp : spawners) live += sp->startTime >= 0;
        bool spawned =
            rec.targetType == TargetType::AIShooting || rec.targetType == TargetType::SaveProtection;
        // Levels of the two target types above need at least two live spawners, the others at
        // least one.
        EXPECT_GE(live, spawned ? 2 : 1) << "level " << n;
        auto watchers = s.world().findObjectsOfType<Valtrik::SpawnManager>(true);
        ASSERT_EQ(watchers.size(), 1u) << n;
        EXPECT_FALSE(watchers[0]->autoSpawn);
        EXPECT_EQ(watchers[0]->spawnKey, engine::Key::Unknown);
        bool guard = s.get<TargetSecuritiZombie>() != nullptr;
        // This holds both ways: a guard must be present when the record gives it health, and must
        // be absent when that health is zero or less.
        EXPECT_EQ(guard, rec.securityZombieHealth > 0) << n;

        auto* lc = LevelController::_instance;
        ASSERT_NE(lc, nullptr);
        for (auto* z : lc->aiSpawnerPartolpoints) {
            engine::Vec3 on;
            // The sampled point is written to on, which is the start of every path below, so the
            // test stops if the zombie point has no navmesh within 0.5.
            ASSERT_TRUE(engine::Navigation::samplePosition(z->position(), 0.5f, on))
                << "level " << n << ": " << z->gameObject().name() << " is off the navmesh";
            // Each zombie point is tried against each player point, so one blocked pair is enough
            // to fail and the message names both ends.
            for (auto* p : lc->playerPartolpoints) {
                std::vector<engine::Vec3> corners;
                engine::Vec3 to;
                // The player point is lowered by one unit before sampling: a point at height 1 is
                // looked up around height 0, with a radius of 1.5.
                ASSERT_TRUE(
                    engine::Navigation::samplePosition(p->position() - engine::Vec3(0, 1, 0), 1.5f, to))
                    << n;
                // A successful call alone is not enough, since the path could stop short of the
                // goal. Its last corner must lie within 0.5 of the target: 0.4 away passes, 0.6
                // fails. The empty check comes first because back() on an empty vector is
                // undefined.
                EXPECT_TRUE(engine::Navigation::calculatePath(on, to, corners) && !corners.empty() &&
                            glm::distance(corners.back(), to) < 0.5f)
                    << "level " << n << ": no walk from " << z->gameObject().name() << " to "
                    << p->gameObject().name();
            }
        }
    }
}

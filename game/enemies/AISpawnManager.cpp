/*
 * Feeds zombies into a running level from one long sequence. start() launches it; the sequence
 * waits for the game and level controllers, copies the level's settings and then makes one attempt
 * per interval. An attempt counts the crowd, checks the game state and both caps, picks a
 * template, asks aiPos() for a place and sets health by kind. The two free functions use no
 * spawner state, and the player's respawn shares placeAround().
 */
#include "game/enemies/AISpawnManager.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Resources.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/levels/LevelController.h"
#include "game/levels/SaveProtection.h"
#include "game/player/FPController.h"

namespace Valtrik::AI {

engine::Vec3 placeAround(SpawnShape shape, const engine::Vec3& c, float radius, float lenght, float weight) {
    auto& rnd = engine::world().random();
    switch (shape) {
        case SpawnShape::Circle: {
            // Uniform over the disc, not bunched at its centre.
            float a = rnd.range(0.f, 6.2831853f);
            // Area grows with the square of the radius, so the root evens out the density: with
            // radius 10, a draw of 0.25 gives 5, and the inner quarter of the area gets a quarter
            // of the points.
            float r = radius * std::sqrt(rnd.value());
            return {c.x + r * std::cos(a), c.y, c.z + r * std::sin(a)};
        }
        // Both sizes are full sides centred on c, weight along x and lenght along z: weight 4
        // around x = 10 gives 8 to 12.
        case SpawnShape::Rectangle:
            return {rnd.range(c.x - weight / 2, c.x + weight / 2), c.y,
                    rnd.range(c.z - lenght / 2, c.z + lenght / 2)};
    }
    return c;
}

int healthForKind(int zombieNumber, int h, int templateHealth) {
    switch (zombieNumber) {
        case 1:
            return h;
        case 2:
            // A base of 500 gives 650 and 750 gives 975; from 751 on the result is a flat 1000.
            return h < 751 ? int(std::lround(h * 1.3)) : 1000;
        case 3:
            // The steeper factor meets the cap sooner: 550 gives 990, 551 already gives 1000.
            return h <= 550 ? int(std::lround(h * 1.8)) : 1000;
        default:
            return templateHealth;
    }
}

void AISpawnManager::start() {
    // A negative startTime leaves spawning off: the sequence still copies the level's settings,
    // then ends at its first isSpawn check unless the flag was set meanwhile.
    isSpawn = startTime >= 0;
    isSpawnerInManTargets = false;
    // Climbs from this object through every ancestor; one TargetObject on the way makes aiPos()
    // use the spawner's own area in place of the level's points.
    for (engine::GameObject* g = &gameObject(); g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        for (auto& c : g->components())
            if (c->typeName() == "TargetObject") isSpawnerInManTargets = true;
    startSequence(Spawn(interval));
    saveProtection = world().findObjectOfType<SaveProtection>();
}

engine::Sequence AISpawnManager::Spawn(float every) {
    // The ready flag survives a restart; the level controller of this scene must have started too.
    co_await engine::until([] {
        auto* gc = GameController::_instance;
        auto* lc = LevelController::_instance;
        return gc && gc->isReadyToStartLevel && lc && lc->hasStarted();
    });
    LevelController* lc = LevelController::_instance;
    if (auto* fp = world().findObjectOfType<Valtrik::FPController>()) player = &fp->transform();
    points = lc->aiSpawnerPartolpoints;
    // The level's interval replaces the one set on the component. The loop waits on the field, not
    // the parameter, so setInterval() takes effect from the next wait.
    every = lc->AISpawnInterwal;
    interval = every;
    aiHealth = lc->AIHealth;
    maxAIs = lc->maxAIs;
    co_await engine::seconds(std::max(0.f, startTime));
    for (;;) {
        if (!isSpawn) co_return;
        trySpawn();
        co_await engine::seconds(interval);
    }
}

engine::GameObject* AISpawnManager::trySpawn() {
    LevelController* lc = need<LevelController>();
    GameController* gc = need<GameController>();
    if (!lc || !gc) return nullptr;
    engine::Vec3 centre = player ? player->position() : transform().position();
    int near = 0;
    // The fire point is a trigger so it stops no bullet; the count must see triggers.
    for (auto* c : engine::Physics::overlapSphere(centre, kCrowdRadius, engine::kAllLayers,
                                                  engine::QueryTriggers::Collide))
        if (c->gameObject().name() == "AIFirePoint") ++near;
    // Stored before the caps are tested, so refused attempts refresh the level's count too.
    lc->aiCountNearPlayer = near;
    int z = int(world().findObjectsOfType<ZombieBehaviour>(true).size());
    // With maxAIs at 4, the fourth fire point in the sphere blocks the spawn; at 0 nothing spawns.
    if (gc->_gamestate != GameState::Gameplay || lc->aiCountNearPlayer >= maxAIs || z >= kMaxZombies)
        return nullptr;
    // The pick overwrites _AI, so the component's own template serves only until a level record
    // with a list turns up.
    if (const LevelsData* rec = gc->currentLevel(); rec && !rec->_AITemplates.empty())
        _AI = rec->_AITemplates[size_t(world().random().range(0, int(rec->_AITemplates.size())))];
    if (_AI.empty()) {
        world().log().info("[AISpawnManager] " + gameObject().name() + " has no zombie template");
        return nullptr;
    }
    engine::Vec3 place = aiPos();
    engine::GameObject* g = world().resources().instantiate(_AI);
    if (!g) {
        world().log().info("[AISpawnManager] zombie template \"" + _AI + "\" did not load");
        return nullptr;
    }
    auto* zb = g->getComponent<ZombieBehaviour>();
    auto* hp = g->getComponent<AIHealth>();
    // The kind comes from one component and the health goes to the other, so an object lacking
    // either is removed rather than left half set up.
    if (!zb || !hp) {
        world().log().info("[AISpawnManager] zombie template \"" + _AI +
                           "\" lacks ZombieBehaviour or AIHealth");
        world().destroy(*g);
        return nullptr;
    }
    g->transform().setPositionAndRotation(place, engine::eulerDegrees(rotation));
    if (auto* agent = g->getComponent<engine::NavMeshAgent>()) agent->warp(place);
    // Failed attempts have returned by now, so the names run AI_0, AI_1 and so on without gaps.
    g->setName("AI_" + std::to_string(num));
    num += 1;
    hp->health = healthForKind(zb->zombieNumber, aiHealth, hp->health);
    // Kinds 1 to 3 start at full health, so a kind 2 zombie at base 500 gets 650 for both values.
    // Other kinds keep the template's pair.
    if (zb->zombieNumber >= 1 && zb->zombieNumber <= 3) hp->maxHealth = hp->health;
    lc->AIGeneratedCount += 1;
    return g;
}

// Entry k of pos is the distance to entry k of outSideAIPatrolPoints; null points are left out of
// both lists, which keeps the indices matched.
engine::Vec3 AISpawnManager::aiPos() {
    outSideAIPatrolPoints.clear();
    pos.clear();
    engine::Vec3 from = player ? player->position() : transform().position();
    for (auto* p : points) {
        if (!p) continue;
        outSideAIPatrolPoints.push_back(p);
        pos.push_back(glm::distance(from, p->position()));
    }
    indexOfFilterPoints = int(outSideAIPatrolPoints.size());
    // Only the copy is sorted, because pos must keep its order for the lookup below.
    sortPos = pos;
    std::sort(sortPos.begin(), sortPos.end());
    if (!isSpawnerInManTargets && !outSideAIPatrolPoints.empty()) {
        // Draws among the four nearest at most. Distances 30, 12, 25, 8, 40 sort to 8, 12, 25, 30,
        // 40; a draw of 2 means 25, which is the third point. On equal distances the earlier point
        // wins.
        int i = world().random().range(0, std::min(int(sortPos.size()), 4));
        for (size_t k = 0; k < pos.size(); ++k)
            if (pos[k] == sortPos[size_t(i)]) return outSideAIPatrolPoints[k]->position();
    }
    return placeAround(shape, transform().position(), radius, lenght, weight);
}

}  // namespace Valtrik::AI

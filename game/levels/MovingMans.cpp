/*
 * Walks a man between two points until his health runs out, then scores and removes him. start()
 * picks a first point, fills in missing components and dresses him by the level's colour; update()
 * steers him each frame until die() takes over. die() compares the name of the material he wears
 * with the level's colour name, and on a match adds a coin and raises the level's counters before
 * calling checkGameWin(). Meanwhile the body falls as a ragdoll, shrinks and is destroyed.
 */
#include "game/levels/MovingMans.h"

#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/enemies/EnemyCommon.h"
#include "game/levels/LevelController.h"
#include "game/levels/TargetPanel.h"

int MovingMans::levelColourIndex(MovingmanColor c) {
    int i = int(c);
    return i >= 1 && i <= 3 ? i : 0;
}

// In a Green level (2) a target man gets 2 and the others 1; in a Blue level (1) a target man gets
// 1 and the others 0.
int MovingMans::dressIndex(bool target, MovingmanColor levelColour) {
    int c = levelColourIndex(levelColour);
    if (target) return c;
    return c == int(MovingmanColor::Blue) ? int(MovingmanColor::Black) : int(MovingmanColor::Blue);
}

MovingmanColor MovingMans::levelColour() const {
    auto* gc = GameController::_instance;
    const LevelsData* rec = gc ? gc->currentLevel() : nullptr;
    return rec ? rec->movingmanColor : MovingmanColor::Black;
}

void MovingMans::start() {
    if (mantargets.size() >= 2)
        currentTarget = mantargets[size_t(world().random().range(0, 2))];
    else if (!mantargets.empty())
        currentTarget = mantargets[0];
    else
        world().log().warning("MovingMans " + gameObject().path() + ": no turning points, he stands");
    if (!health) health = gameObject().getComponent<Valtrik::AI::AIHealth>();
    if (!navMeshAgent) navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
    if (!anim) anim = gameObject().getComponent<engine::Animator>();
    // Kinematic bones follow the animation; ragdoll() hands them to physics at death.
    enemies::setBonesKinematic(zombieJoints, true);
    dress();
}

void MovingMans::dress() {
    int i = dressIndex(isTargetMan, levelColour());
    if (i >= int(manSkinColormaterial.size()) || !manSkinColormaterial[size_t(i)]) {
        world().log().warning("MovingMans " + gameObject().path() + ": no skin material " +
                              std::to_string(i));
        return;
    }
    for (auto* mesh : manMeshes)
        if (mesh) mesh->setSharedMaterial(manSkinColormaterial[size_t(i)]);
}

std::string MovingMans::wornMaterialName() const {
    // Only the first mesh is read, which suffices because dress() gives the meshes one shared
    // material. An empty result never counts in die().
    if (manMeshes.empty() || !manMeshes[0] || !manMeshes[0]->sharedMaterial()) return "";
    return manMeshes[0]->sharedMaterial()->name;
}

void MovingMans::update() {
    if (c_Bool) return;
    if (health && !health->IsAlive()) {
        die();
        return;
    }
    if (!currentTarget) return;
    engine::Vec3 to = currentTarget->position();
    engine::Vec3 at = transform().position();
    // Height is left out, so a point above or below his pivot can still be reached.
    float d = glm::distance(engine::Vec2(at.x, at.z), engine::Vec2(to.x, to.z));
    if (d > targetDistances) {
        if (anim) {
            // Playing the walk while it plays continues it; a trigger nobody takes is cleared.
            anim->setTrigger(walkTriggerName);
            anim->play(walkTriggerName);
            anim->speed = walkAnimationSpeed;
        }
        if (navMeshAgent) {
            navMeshAgent->setIsStopped(false);
            // The destination is set only when it differs, so the agent isn't given the same one
            // every frame.
            if (glm::distance(navMeshAgent->destination(), to) > 0.05f) navMeshAgent->setDestination(to);
        }
    } else if (mantargets.size() >= 2) {
        currentTarget = currentTarget == mantargets[0] ? mantargets[1] : mantargets[0];
    }
}

void MovingMans::die() {
    // Set first: update() returns on it, so the death runs and scores once although the object
    // lives 3 s longer.
    c_Bool = true;
    startSequence(deathEffects());
    ragdoll();
    MovingmanColor colour = levelColour();
    const auto& names = enumNames(MovingmanColor::Black);
    int ci = int(colour);
    std::string colourName = ci >= 0 && ci < int(names.size()) ? names[size_t(ci)] : "";
    std::string worn = wornMaterialName();
    world().log().info("WIRHFT SHOT : " + worn + "  :  " + colourName);
    // A case-sensitive substring test: in a Green level a material named "ManGreen" counts and
    // "ManBlue" doesn't. isTargetMan plays no part here.
    if (!colourName.empty() && worn.find(colourName) != std::string::npos) {
        GameController::addCoin(1);
        if (auto* lc = need<LevelController>()) {
            lc->earnGoldInLevel += 1;
            lc->_movingManCount += 1;
            if (auto* panel = need<TargetPanel>()) panel->setMovingManTargetAchievedCount();
            lc->checkGameWin();
        }
    }
    world().destroy(gameObject(), 3.f);
}

void MovingMans::ragdoll() {
    if (navMeshAgent) {
        navMeshAgent->setSpeed(0);
        navMeshAgent->setIsStopped(true);
    }
    if (anim) anim->setEnabled(false);
    enemies::setBonesKinematic(zombieJoints, false);
}

engine::Sequence MovingMans::deathEffects() {
    engine::Ref<engine::GameObject> fx =
        enemies::createDeathEffect(world(), man_deathEffectParent ? man_deathEffectParent : &transform());
    co_await engine::seconds(2.5f);
    // The 2.5 s wait plus this 0.5 s shrink ends at the 3 s when die() has him destroyed.
    engine::tween::scale(gameObject(), engine::Vec3(0), 0.5f);
    // The burst stays behind: the man goes at 3 s.
    if (fx) fx->transform().setParent(nullptr, true);
}

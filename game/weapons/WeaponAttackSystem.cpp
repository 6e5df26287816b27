/*
 * Each frame update passes to AttackBehaviour, which weighs the fire button against the reload
 * system's ammunition, fires by ray or by projectile, then takes one bullet and plays the effects.
 * Both ways of firing start at attackPoint; ray hits end in giveDamageAsPerBodyPart, which turns
 * the name of the hit object into damage. isAttack and delay form the cool-down that Delay counts
 * down. awake has to run before the first update, as it caches the sibling components and the
 * configured delay.
 */
#include "game/weapons/WeaponAttackSystem.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/effects/PhysicsBullet.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/player/FPController.h"
#include "game/weapons/IHealthCallbacks.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Valtrik {

// The order must follow the enum's values: index 0 is RayCast, index 1 is Physics.
const std::vector<std::string>& enumNames(AttackType) {
    static const std::vector<std::string> names{"RayCast", "Physics"};
    return names;
}

namespace {

enum class Part { Head, Body, Limb, None };

// Names are matched whole and case-sensitively against the character's bone objects, so a renamed
// bone falls through to None and takes no damage.
Part bodyPart(const std::string& name) {
    if (name == "swat:Head") return Part::Head;
    if (name == "swat:Spine1" || name == "swat:Hips") return Part::Body;
    static const char* limbs[] = {"Assault Rifle",     "swat:LeftUpLeg", "swat:RightUpLeg",
                                  "swat:LeftLeg",      "swat:RightLeg",  "swat:LeftForeArm",
                                  "swat:RightForeArm", "swat:LeftArm",   "swat:RightArm"};
    for (const char* l : limbs)
        if (name == l) return Part::Limb;
    return Part::None;
}

// The first component registered under typeName on g or its ancestors.
engine::GameObject* findTypeUp(engine::GameObject* g, const char* typeName) {
    // Climbs parent by parent and returns the object that carries the component, not the
    // component; one already being destroyed does not count.
    for (; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        for (auto& c : g->components())
            if (!c->isDestroying() && c->typeName() == typeName) return g;
    return nullptr;
}

// Walking and caged men are shot for the mission, not killed as enemies.
bool isMan(engine::GameObject* g) {
    return findTypeUp(g, "MovingMans") || findTypeUp(g, "MyTargetMan");
}

bool soundOn() {
    return prefs().getInt(Keys::sound) == 1;
}

}  // namespace

void WeaponAttackSystem::awake() {
    weaponAnimatorCallbacks = gameObject().getComponent<IWeaponAnimatorCallbacks>();
    weaponReloadSystem = gameObject().getComponent<WeaponReloadSystem>();
    gunAnimation_ = gameObject().getComponent<WeaponAnimationSystem>();
    audioSource = gameObject().getComponent<engine::AudioSource>();
    auto* root = &transform().root()->gameObject();
    auto* fp = root->getComponent<FPController>();
    // A root without an FPController, or one without a camera, hands the spread system null
    // pointers here.
    engine::GameObject* cam = fp && fp->m_Camera ? &fp->m_Camera->gameObject() : nullptr;
    spreadSystem.Initialize(cam, fp ? &fp->m_MouseLook : nullptr, attackPoint, weaponAnimatorCallbacks);
    // Delay() counts the delay field itself down, so the configured value is kept here to restore
    // it after each shot.
    s_Delay = delay;
    bulleteEndsIndicator = world().find("bulleteEndsIndicator");
    // Other guns leave loadedRound_ null, which makes showLoadedRound return at once.
    if (attackType == AttackType::Physics)
        if (auto* round = transform().find("Model/Magazine")) loadedRound_ = &round->gameObject();
}

// The far ray starts at the indicator, attackImpulse ahead of the muzzle. It is
// one object for every gun, so it is placed again whenever a gun comes out, in
// the frame of its parent (the camera), so it turns with the view.
void WeaponAttackSystem::onEnable() {
    placeRangeIndicator();
}

void WeaponAttackSystem::setAttackImpulse(float value) {
    attackImpulse = value;
    // A gun that is put away must not move the shared indicator; its new value takes effect in
    // onEnable.
    if (gameObject().activeInHierarchy()) placeRangeIndicator();
}

void WeaponAttackSystem::placeRangeIndicator() {
    if (!bulleteEndsIndicator) bulleteEndsIndicator = world().find("bulleteEndsIndicator");
    if (!bulleteEndsIndicator || !attackPoint) return;
    auto& ap = attackPoint->transform();
    // With attackImpulse 20 the point lies 20 units along the muzzle's forward, just where the
    // near ray ends, so the far ray carries on from there.
    engine::Vec3 worldPos = ap.position() + ap.forward() * attackImpulse;
    auto& ind = bulleteEndsIndicator->transform();
    if (auto* parent = ind.parent())
        ind.setLocalPosition(parent->inverseTransformPoint(worldPos));
    else
        ind.setLocalPosition(worldPos);
}

engine::LayerMask WeaponAttackSystem::rayMask() const {
    // Never the shooter's own body.
    int own = transform().root()->gameObject().layer();
    // A root on layer 3 gives a mask of every layer but 3; a root on layer 0 excludes nothing.
    return own == 0 ? engine::kAllLayers : ~engine::layerBit(own);
}

void WeaponAttackSystem::update() {
    AttackBehaviour();
    showLoadedRound();
}

void WeaponAttackSystem::showLoadedRound() {
    if (!loadedRound_ || !weaponReloadSystem) return;
    // A running reload counts as loaded, so the round shows from the reload's start, before
    // bulletCount rises.
    const bool loaded = weaponReloadSystem->bulletCount > 0 || weaponReloadSystem->isReloading;
    if (loadedRound_->activeSelf() != loaded) loadedRound_->setActive(loaded);
}

void WeaponAttackSystem::AttackBehaviour() {
    auto* buttons = PlayerButtonController::cust_instance;
    bool fire = buttons && buttons->isFireButtonPressed_ForFire;
    int bullets = weaponReloadSystem ? weaponReloadSystem->bulletCount : 0;
    bool reloading = weaponReloadSystem && weaponReloadSystem->isReloading;
    // bullets is 0 without a reload system, so passing this test also proves weaponReloadSystem is
    // not null for the decrement below.
    if (fire && bullets > 0 && !isAttack && !reloading) {
        spreadSystem.BulletSpreadProcessing();
        if (attackSound && audioSource && soundOn()) audioSource->playOneShot(attackSound);
        if (attackType == AttackType::Physics)
            PhysicsAttack();
        else
            RayCastAttack();
        weaponReloadSystem->setBulletCount(weaponReloadSystem->bulletCount - 1);
        AttackParticleEffect();
        if (gunAnimation_) gunAnimation_->OnShot();
        isAttack = true;
        ++shots_;
    } else if (fire && !isAttack && bullets <= 0 && !reloading) {
        // The empty click starts the same cool-down as a shot, otherwise holding the button would
        // play it every frame.
        if (emptySound && audioSource && soundOn()) audioSource->playOneShot(emptySound);
        isAttack = true;
    }
    // Runs in the frame of the shot too: a delay of 0.1 with frames of 0.04 goes 0.06, 0.02,
    // -0.02, so the gun is free after the third frame and can fire in the fourth.
    Delay();
}

void WeaponAttackSystem::Delay() {
    if (!isAttack) return;
    delay -= world().time().deltaTime;
    if (delay <= 0.f) {
        isAttack = false;
        // The overshoot below zero is dropped, not carried into the next shot.
        delay = s_Delay;
    }
}

void WeaponAttackSystem::RayCastAttack() {
    if (!rayBullet || !attackPoint) return;
    auto* gc = GameController::_instance;
    int gun = prefs().getInt(Keys::gunNumber);
    // The damage for the selected gun is written into rayBullet, where both damage calls read it;
    // a gun number outside gunInfo keeps the value already there.
    if (gc && gun >= 0 && gun < int(gc->gunInfo.size())) rayBullet->damage = gc->gunInfo[gun].damage;
    // Cleared once per shot, not per pellet: after one near hit, the later pellets deal no far
    // damage.
    isRangeAiDamage = false;
    const engine::LayerMask mask = rayMask();
    auto& ap = attackPoint->transform();
    auto& rnd = world().random();
    for (int i = 0; i < rayBullet->numberbullet; ++i) {
        // Each pellet sets a fresh random pitch and yaw of up to variance degrees either way,
        // replacing the previous pellet's tilt instead of adding to it.
        if (rayBullet->numberbullet > 1) {
            float a = rnd.range(-rayBullet->variance, rayBullet->variance);
            float b = rnd.range(-rayBullet->variance, rayBullet->variance);
            ap.setLocalEulerAngles(engine::Vec3(a, b, 0));
        }
        engine::Vec3 fwd = ap.forward();
        if (engine::Physics::raycast(ap.position(), fwd, attackImpulse, raycastHit, mask)) {
            SendDamage(rayBullet->damage);
            Decal::Instantiate(rayBullet->bulletHitEffects, raycastHit, audioSource);
            // attackImpulse serves twice, as the near ray's length and as the strength of this
            // push.
            if (raycastHit.rigidbody)
                raycastHit.rigidbody->addForceAtPosition(fwd * attackImpulse, raycastHit.point);
            isRangeAiDamage = true;
            giveDamageAsPerBodyPart(raycastHit.collider, false);
            world().log().info("First Range Hit : " + raycastHit.gameObject->name());
        }
        // The far ray takes the pellet's direction but starts at the indicator, whose position
        // does not follow the pellet's tilt. A far hit gives damage only, with no decal and no
        // push.
        if (bulleteEndsIndicator &&
            engine::Physics::raycast(bulleteEndsIndicator->transform().position(), fwd, attackRange,
                                     raycastHit, mask) &&
            !isRangeAiDamage) {
            giveDamageAsPerBodyPart(raycastHit.collider, true);
            world().log().info("SECOND RANGE HITT : " + raycastHit.gameObject->name());
        }
    }
    // Back to the identity rotation, so the last pellet's tilt does not stay on the muzzle. A
    // single bullet never tilted it here.
    if (rayBullet->numberbullet >= 2) ap.setLocalRotation(engine::Quat(1, 0, 0, 0));
}

// With a gun damage of 30 a body hit costs 30 near and 15 far, a limb 15 near and 7 far, as the
// integer division drops the rest. A head costs 100 or 50 whatever the gun. Objects with no
// IHealthCallbacks on themselves or a parent are ignored.
void WeaponAttackSystem::giveDamageAsPerBodyPart(engine::Collider* collision, bool far) {
    if (!collision) return;
    engine::GameObject* hit = &collision->gameObject();
    auto* receiver = hit->getComponentInParent<IHealthCallbacks>();
    if (!receiver) return;
    const int d = rayBullet ? rayBullet->damage : 0;
    const Part part = bodyPart(hit->name());
    int damage = 0;
    switch (part) {
        case Part::Head:
            damage = far ? 50 : 100;
            break;
        case Part::Body:
            damage = far ? d / 2 : d;
            break;
        case Part::Limb:
            damage = far ? d / 4 : d / 2;
            break;
        case Part::None:
            break;
    }
    if (part != Part::None) {
        // Read before the damage lands, so a shot at the head of someone already dead adds nothing
        // to headShotCount.
        bool wasAlive = receiver->IsAlive();
        receiver->TakeDamage(damage);
        // A head shot that kills an enemy counts toward the level's stars.
        if (part == Part::Head && wasAlive && !receiver->IsAlive() && !isMan(hit))
            if (auto* level = LevelController::_instance) level->headShotCount += 1;
    }
    // Sent after TakeDamage so the bar can show the new health; a hit on an unlisted part sends it
    // as well.
    if (engine::GameObject* enemy = findTypeUp(hit, "AIBehaviour"))
        engine::sendMessage(*enemy, "setAIHelthbar");
}

// Here attackImpulse scales the launch vector instead of a ray's length. The shooter's root goes
// along with each projectile, and the muzzle is tilted per projectile and reset as in
// RayCastAttack.
void WeaponAttackSystem::PhysicsAttack() {
    if (bullet.empty() || !attackPoint) return;
    auto& ap = attackPoint->transform();
    int count = 1;
    float variance = 0.f;
    PhysicsBullet::ShotOf(bullet, count, variance);
    auto& rnd = world().random();
    for (int i = 0; i < count; ++i) {
        if (count > 1)
            ap.setLocalEulerAngles(
                engine::Vec3(rnd.range(-variance, variance), rnd.range(-variance, variance), 0));
        PhysicsBullet::Launch(bullet, ap.position(), ap.rotation(), ap.forward() * attackImpulse,
                              &transform().root()->gameObject());
    }
    if (count >= 2) ap.setLocalRotation(engine::Quat(1, 0, 0, 0));
}

// An empty hook for subclasses, called on each near hit; the damage itself is dealt by
// giveDamageAsPerBodyPart.
void WeaponAttackSystem::SendDamage(int) {}

void WeaponAttackSystem::AttackParticleEffect() {
    if (fireEffects.muzzleFlash) fireEffects.muzzleFlash->play();
    if (fireEffects.cartridgeEjection) fireEffects.cartridgeEjection->play();
}

}  // namespace Valtrik

/*
 * Flies a projectile from launch to removal. Launch() reuses a parked copy or takes one from the
 * engine's pool, and onEnable() resets it and starts the lifetime timer. Physics contacts and the
 * sweep in fixedUpdate() both end in onCollisionEnter(), where hit_ lets only one impact through.
 * That impact leaves the mark, deals body-part damage, sets off the explosion for a rocket and
 * removes the projectile; one that runs out of time goes to Push() instead.
 */
#include "game/effects/PhysicsBullet.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/effects/Blast.h"
#include "game/effects/MeleeWeapon.h"
#include "game/effects/UPoolManager.h"
#include "game/levels/LevelController.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik {

namespace {

// Exact object names that take plain damage when the collider has none of the damage tags.
bool isLimbOrBody(const std::string& n) {
    static const char* names[] = {"swat:Spine1",       "swat:Hips",    "Assault Rifle", "swat:LeftUpLeg",
                                  "swat:RightUpLeg",   "swat:LeftLeg", "swat:RightLeg", "swat:LeftForeArm",
                                  "swat:RightForeArm", "swat:LeftArm", "swat:RightArm"};
    for (const char* x : names)
        if (n == x) return true;
    return false;
}

// Climbs from g itself towards the root and returns the first object that carries a live component
// of that type, or null.
engine::GameObject* findTypeUp(engine::GameObject* g, const char* typeName) {
    for (; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        for (auto& c : g->components())
            if (!c->isDestroying() && c->typeName() == typeName) return g;
    return nullptr;
}

// Credits the player's coins and, when a level is running, the level's own gold tally with the
// same amount.
void payHeadShot() {
    GameController::addCoin(Constants::coinOnHeadShot);
    if (auto* level = LevelController::_instance) level->earnGoldInLevel += Constants::coinOnHeadShot;
}

}  // namespace

void PhysicsBullet::onEnable() {
    hit_ = false;
    swept_ = false;
    auto* gc = GameController::_instance;
    int gun = prefs().getInt(Keys::gunNumber);
    // The selected gun's damage replaces the template's; with no controller or an index out of
    // range, the present value stays.
    if (gc && gun >= 0 && gun < int(gc->gunInfo.size())) damage = gc->gunInfo[gun].damage;
    audioSource = gameObject().getComponent<engine::AudioSource>();
    // A reused copy may still have a timer from its last flight, which would cut the new one
    // short.
    if (life_) stopSequence(life_);
    life_ = startSequence(LifeTime(lifetime));
}

engine::Sequence PhysicsBullet::LifeTime(float time) {
    co_await engine::seconds(time);
    // Cleared before Push(), so a later onEnable() does not try to stop a sequence that is already
    // over.
    life_ = 0;
    Push();
}

void PhysicsBullet::fixedUpdate() {
    const engine::Vec3 now = transform().position();
    // The first step after a launch only records the position. Otherwise a reused copy would sweep
    // from where its last flight ended to the new muzzle.
    if (hit_ || !swept_) {
        lastPosition_ = now;
        swept_ = true;
        return;
    }
    const engine::Vec3 step = now - lastPosition_;
    const float length = glm::length(step);
    // Returns without moving lastPosition_, so very slow movement adds up until it is long enough
    // to sweep.
    if (length < 1e-4f) return;
    const engine::Vec3 dir = step / length;
    engine::GameObject* own = &gameObject();
    engine::GameObject* shooter = shooter_.get();
    for (const engine::RaycastHit& h : engine::Physics::raycastAll(lastPosition_, dir, length)) {
        if (!h.collider || !h.gameObject || h.collider->isDestroying()) continue;
        engine::GameObject* root = &h.gameObject->transform().root()->gameObject();
        // The shooter is compared with the root of the struck object, so Launch() must be given
        // the shooter's root object for it to be spared.
        if (root == own || (shooter && root == shooter)) continue;
        // Passed through between two steps: it struck here.
        transform().setPosition(h.point - dir * 0.05f);
        // Builds the contact by hand so that a swept hit takes the same path as a physics one.
        engine::Collision c;
        c.collider = h.collider;
        c.gameObject = h.gameObject;
        c.rigidbody = h.rigidbody;
        c.point = h.point;
        c.normal = h.normal;
        // Distance over step time: 0.5 in a step of 0.02 s gives 25 per second. The lower bound
        // avoids a division by zero.
        c.relativeVelocity = step / std::max(world().time().fixedDeltaTime, 1e-4f);
        onCollisionEnter(c);
        return;
    }
    lastPosition_ = now;
}

void PhysicsBullet::onCollisionEnter(const engine::Collision& collision) {
    // Only the first contact counts: a second one in the same step (or before the
    // removal takes effect) must not hit, pay or explode again.
    if (hit_ || !collision.collider) return;
    if (engine::GameObject* own = shooter_.get();
        own && collision.gameObject && &collision.gameObject->transform().root()->gameObject() == own)
        return;
    // Set before any damage is dealt, so a contact reported during the steps below is ignored. The
    // timer is stopped too, or it could park a copy that remove() has already given up.
    hit_ = true;
    if (life_) stopSequence(life_);
    life_ = 0;
    auto& w = world();
    // The hit sound outlives the projectile: it plays from a short-lived source at the contact.
    engine::AudioSource* source = audioSource;
    if (source) {
        auto& holder = w.createObject("ProjectileHitSound");
        holder.transform().setPosition(collision.point);
        auto& s = holder.addComponent<engine::AudioSource>();
        s.playOnAwake = false;
        w.destroy(holder, 2.f);
        source = &s;
    }
    Decal::Instantiate(bulletHitEffects, collision, collision.point, source);
    OnHitDamage(collision.collider, damage);
    // A rocket is recognised by the name that Launch() gives its copies, so renaming the template
    // or the copy would stop it exploding.
    if (gameObject().name() == kRocketName) {
        engine::Vec3 at = transform().position();
        // Only the visual effect is dropped to height 0; ExplosionForce() reads the transform
        // again and uses the real height.
        at.y = 0.f;
        if (auto* fx = PooledEffect::Spawn(kExplosionEffect, at))
            for (auto* p : fx->getComponentsInChildren<engine::ParticleSystem>()) p->play(false);
        ExplosionForce(power, radius, collision);
    }
    remove();
}

void PhysicsBullet::remove() {
    if (fromPool_)
        engine::ObjectPool::release(gameObject());
    else
        world().destroy(gameObject());
}

void PhysicsBullet::OnHitDamage(engine::Collider* collider, int) {
    giveDamageAsPerBodyPart(collider);
}

// Blast damage lands once per receiver, but the body-part share lands for each collider in range
// while the receiver lives. With damage 80, a "body" and a "hand-leg" collider on one surviving
// receiver cost it 80 + 80 + 53 = 213. The direct hit in onCollisionEnter() comes on top of that.
void PhysicsBullet::ExplosionForce(float explosionPower, float explosionRadius, const engine::Collision&) {
    const engine::Vec3 center = transform().position();
    Blast blast(center, explosionRadius, explosionPower, damage);
    for (engine::Collider* c : engine::Physics::overlapSphere(center, explosionRadius)) {
        if (c->gameObject().isDestroying() || &c->gameObject() == &gameObject()) continue;
        blast.damage(*c);
        // A body part inside the blast takes its own share as well.
        if (auto* r = Blast::receiverOf(*c); r && r->IsAlive()) giveDamageAsPerBodyPart(c);
        blast.push(*c);
    }
}

// Tags are tried before object names, and a collider that matches neither deals no damage. With
// damage 20, a "head" tag takes 80, "body" 20 and "hand-leg" 13, as the fraction is cut off.
void PhysicsBullet::giveDamageAsPerBodyPart(engine::Collider* collider) {
    if (!collider || collider->isDestroying()) return;
    engine::GameObject* hit = &collider->gameObject();
    IHealthCallbacks* r = hit->getComponentInParent<IHealthCallbacks>();
    if (!r) return;
    const int d = damage;
    const std::string& name = hit->name();
    if (hit->compareTag("head")) {
        if (r->Health() > 0) {
            // Paid for each head hit on a receiver that still has health, whether or not it kills.
            payHeadShot();
            r->TakeDamage(d * 4);
            // Here a head shot is counted only when it kills, so health is read again after the
            // damage.
            if (r->Health() <= 0) {
                world().log().info("OK : " + std::to_string(r->Health()));
                if (auto* level = LevelController::_instance) level->headShotCount += 1;
            }
        }
    } else if (hit->compareTag("body")) {
        r->TakeDamage(d);
    } else if (hit->compareTag("hand-leg")) {
        r->TakeDamage(int(d / 1.5));
    } else if (name == "swat:Head") {
        if (r->Health() > 0) {
            payHeadShot();
            // A head known by name takes a flat 100 whatever the gun, and is counted without
            // checking for a kill.
            r->TakeDamage(100);
            if (auto* level = LevelController::_instance) level->headShotCount += 1;
        }
    } else if (isLimbOrBody(name)) {
        r->TakeDamage(d);
    }
    // Sent after the damage, so the receiver's health has already changed; the zombie type is
    // looked for only when no AIBehaviour is found above the collider.
    if (engine::GameObject* enemy = findTypeUp(hit, "AIBehaviour"))
        engine::sendMessage(*enemy, "setAIHelthbar");
    else if (engine::GameObject* zombie = findTypeUp(hit, "ZombieBehaviour"))
        engine::sendMessage(*zombie, "setAIHelthbar");
}

// Reads the template's data without making a copy. The outputs are set to 1 and 0 first, so they
// hold even when the template cannot be loaded.
void PhysicsBullet::ShotOf(const std::string& templatePath, int& numberBullet, float& variance) {
    numberBullet = 1;
    variance = 0.f;
    const engine::JsonValue* doc = engine::world().resources().load(templatePath);
    if (!doc) return;
    engine::JsonValue comps = doc->get("components");
    for (size_t i = 0; i < comps.size(); ++i) {
        engine::JsonValue c = comps.at(i);
        if (c.get("component").asString() != "PhysicsBullet") continue;
        // At least one projectile per shot, even if the template says 0 or less.
        numberBullet = std::max(1, int(c.get("numberBullet").asInt(1)));
        variance = float(c.get("variance").asDouble(0));
    }
}

PhysicsBullet* PhysicsBullet::Launch(const std::string& templatePath, const engine::Vec3& position,
                                     const engine::Quat& rotation, const engine::Vec3& impulse,
                                     engine::GameObject* shooter) {
    auto& w = engine::world();
    const engine::JsonValue* doc = w.resources().load(templatePath);
    if (!doc) {
        w.log().error("Projectile \"" + templatePath + "\" cannot be loaded");
        return nullptr;
    }
    // This name is both the key for parked copies and the object name tested for rockets; the path
    // stands in when the template has no name.
    const std::string group = doc->get("name").asString(templatePath) + "(Clone)";
    PhysicsBullet* bullet = nullptr;
    if (auto* manager = Utility::UPoolManager::Instance()) {
        if (auto* parked = manager->Pop(group)) {
            bullet = dynamic_cast<PhysicsBullet*>(parked);
            if (bullet) bullet->SetTransform(position, rotation);
        }
    }
    // Also reached when the parked object was not a PhysicsBullet.
    if (!bullet) {
        engine::GameObject* copy = engine::ObjectPool::obtain(w, templatePath).take(position, rotation);
        if (!copy) return nullptr;
        copy->setName(group);  // a take restores the template's name
        bullet = copy->getComponent<PhysicsBullet>();
        if (!bullet) {
            w.log().error("Projectile \"" + templatePath + "\" has no PhysicsBullet");
            // Gives the unusable copy back to its pool instead of leaving it in the scene.
            engine::ObjectPool::release(*copy);
            return nullptr;
        }
    }
    bullet->shooter_ = shooter;
    // Cleared here as well, so the sweep starts afresh from the pose just set.
    bullet->swept_ = false;
    engine::Physics::syncTransforms();
    if (auto* body = bullet->gameObject().getComponent<engine::Rigidbody>()) {
        // A reused body may still carry the motion of its last flight, which would add to the new
        // impulse.
        body->setVelocity(engine::Vec3(0));
        body->setAngularVelocity(engine::Vec3(0));
        body->addForce(impulse, engine::ForceMode::Impulse);
    }
    return bullet;
}

}  // namespace Valtrik

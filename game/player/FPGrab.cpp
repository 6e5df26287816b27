#include "game/player/FPGrab.h"

#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/IHealthCallbacks.h"
#include "game/weapons/IInventoryCallbacks.h"

namespace Valtrik {

namespace {
// The inventory ignores a request while a gun is still being put away, so the
// gun comes out once that is over. The wait belongs to the inventory: it goes
// on even when the grab itself is switched off.
engine::Sequence takeOutWhenFree(FPInventory* inventory) {
    co_await engine::until([inventory] { return !inventory->weaponSwitchIsRunning; });
    inventory->ActivateLastWeapon();
}
}  // namespace

void FPGrab::awake() {
    health = gameObject().getComponent<IHealthCallbacks>();
    inventory = gameObject().getComponent<IInventoryCallbacks>();
}

void FPGrab::start() {
    if (!springJoint) {
        auto& dragger = world().createObject("Rigidbody Dragger");
        auto& body = dragger.addComponent<engine::Rigidbody>();
        body.setIsKinematic(true);
        body.setUseGravity(false);
        springJoint = &dragger.addComponent<engine::SpringJoint>();
        dragger_ = &dragger;
    }
}

engine::Transform& FPGrab::cameraTransform() {
    return fpCamera ? fpCamera->transform() : transform();
}

void FPGrab::update() {
    const bool pressed = grabPressed_ || world().input().getKeyDown(engine::Key::G);
    grabPressed_ = false;
    if (pressed && !isGrabbing) {
        auto& cam = cameraTransform();
        engine::RaycastHit hit;
        // The player's own capsule never stops the ray.
        const engine::LayerMask mask = ~engine::layerBit(gameObject().layer());
        if (!springJoint || !engine::Physics::raycast(cam.position(), cam.forward(), grabRange, hit, mask))
            return;
        if (!hit.rigidbody || hit.rigidbody->isKinematic() || !grabObject) return;
        springJoint->transform().setPosition(hit.point);
        engine::Physics::syncTransforms();
        springJoint->setAnchor(engine::Vec3(0));
        springJoint->setSpring(spring);
        springJoint->setDamper(damper);
        springJoint->setMaxDistance(distance);
        springJoint->setConnectedBody(hit.rigidbody);
        carried_ = hit.rigidbody;
        isGrabbing = true;
        if (inventory) inventory->DeactivateWeapon();
        gunAway_ = true;
        // One carry at a time: a new grab replaces what is left of the last.
        if (carry_) stopSequence(carry_);
        carry_ = startSequence(CarryProcessing(grabDistance));
    } else if (isGrabbing && (pressed || (health && !health->IsAlive()))) {
        isGrabbing = false;
        grabObject = nullptr;
    }
}

engine::Sequence FPGrab::CarryProcessing(float carryDistance) {
    if (auto* body = carried_.get()) {
        oldDrag_ = body->drag();
        oldAngularDrag_ = body->angularDrag();
        body->setDrag(drag);
        body->setAngularDrag(angularDrag);
    }
    // The body may go (a zombie's blast, the end of the level) while carried.
    while (isGrabbing && carried_ && springJoint) {
        auto& cam = cameraTransform();
        springJoint->transform().setPositionAndRotation(
            cam.position() + cam.forward() * carryDistance + engine::Vec3(0, 1, 0) * heightOffset,
            engine::lookRotation(cam.forward()));
        co_await engine::nextFrame();
    }
    carry_ = 0;
    isGrabbing = false;
    grabObject = nullptr;
    letGo();
}

void FPGrab::letGo() {
    if (auto* body = carried_.get()) {
        body->setDrag(oldDrag_);
        body->setAngularDrag(oldAngularDrag_);
    }
    if (springJoint) springJoint->setConnectedBody(nullptr);
    carried_ = nullptr;
    // The gun comes back out, or the player would be left unarmed.
    if (gunAway_ && inventory && (!health || health->IsAlive())) {
        if (auto* inv = dynamic_cast<FPInventory*>(inventory); inv && inv->weaponSwitchIsRunning)
            inv->startSequence(takeOutWhenFree(inv));
        else
            inventory->ActivateLastWeapon();
    }
    gunAway_ = false;
}

void FPGrab::onDisable() {
    // Going with the level: the drags still go back, the gun stays as it is.
    if (gameObject().isDestroying()) gunAway_ = false;
    if (carry_) stopSequence(carry_);
    carry_ = 0;
    isGrabbing = false;
    grabObject = nullptr;
    letGo();
}

void FPGrab::onDestroy() {
    if (auto* d = dragger_.get()) world().destroy(*d);
}

}  // namespace Valtrik

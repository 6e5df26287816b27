#pragma once
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Rigidbody;
}

namespace Valtrik {

class IHealthCallbacks;
class IInventoryCallbacks;

// Picks up a loose physics object in front of the camera and carries it on a
// spring, a little ahead of the view, with extra drag so it does not swing.
// The gun goes away while carrying and comes back on release.
class FPGrab : public engine::Component {
  public:
    engine::GameObject* fpCamera = nullptr;
    float grabRange = 3.f;
    float grabDistance = 1.6f;
    float heightOffset = 0.f;
    float spring = 50.f;
    float damper = 5.f;
    float drag = 10.f;
    float angularDrag = 5.f;
    float distance = 0.2f;
    engine::GameObject* grabObject = nullptr;
    IHealthCallbacks* health = nullptr;
    IInventoryCallbacks* inventory = nullptr;
    bool isGrabbing = false;
    engine::SpringJoint* springJoint = nullptr;

    template <class F>
    static void fields(F& f) {
        f("fpCamera", &FPGrab::fpCamera);
        f("grabRange", &FPGrab::grabRange);
        f("grabDistance", &FPGrab::grabDistance);
        f("heightOffset", &FPGrab::heightOffset);
        f("spring", &FPGrab::spring);
        f("damper", &FPGrab::damper);
        f("drag", &FPGrab::drag);
        f("angularDrag", &FPGrab::angularDrag);
        f("distance", &FPGrab::distance);
        f("grabObject", &FPGrab::grabObject);
    }
    engine::GameObject* FpCamera() const { return fpCamera; }
    float GrabRange() const { return grabRange; }
    float GrabDistance() const { return grabDistance; }
    float HeightOffset() const { return heightOffset; }
    float Spring() const { return spring; }
    float Damper() const { return damper; }
    float Drag() const { return drag; }
    float AngularDrag() const { return angularDrag; }
    float Distance() const { return distance; }
    engine::GameObject* GrabObject() const { return grabObject; }

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    // The "Grab" button went down (the G key does the same on a desktop).
    void GrabButtonDown() { grabPressed_ = true; }
    engine::Rigidbody* carried() const { return carried_.get(); }

  private:
    engine::Sequence CarryProcessing(float carryDistance);
    // Gives the carried body its own drag back and lets it go.
    void letGo();
    engine::Transform& cameraTransform();

    bool grabPressed_ = false;
    bool gunAway_ = false;
    engine::Ref<engine::Rigidbody> carried_;
    engine::Ref<engine::GameObject> dragger_;
    float oldDrag_ = 0.f, oldAngularDrag_ = 0.f;
    engine::SequenceHandle carry_ = 0;
};

}  // namespace Valtrik

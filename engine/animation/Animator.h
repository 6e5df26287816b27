#pragma once
// The Animator drives the bones of a primitive-built rig: child objects found by
// path under its object ("Hips/Spine1/Head"), whose local position, rotation and
// scale it sets from the clips of its controller (engine/animation/AnimationAssets.h).
//
//     auto& anim = zombie.addComponent<engine::Animator>();   // or "Animator" in a template
//     anim.setController("Controllers/Humanoid/Zombie");
//     anim.setFloat("Speed", agentSpeed);    // every frame: transitions read it in the animation step
//     anim.setTrigger("Attack");             // consumed by the transition it fires, else cleared
//     anim.play("Death");                    // now, no fade; play("Idle") while in Idle continues
//     anim.play("Attack", 0.f);              // restarts from the beginning
//     if (anim.isInState("Attack") && anim.normalizedTime() >= 1.f) ...
//     float footWeight = anim.getFloat("IK Left Foot");   // a clip curve, blended
//
// Bones are resolved once (thigh = a.bone("swat:Hips/swat:LeftUpLeg") in start()).
// A component that wants the inverse-kinematics pass or the "animator moved"
// callback also derives from engine::AnimatorCallbacks:
//
//     class Body : public engine::Component, public engine::AnimatorCallbacks {
//         void onAnimatorIK(engine::Animator& a) override {
//             float w = a.getFloat("IK Left Foot");
//             engine::solveTwoBoneIK(*thigh, *shin, *foot, groundPoint, w, a.transform().forward());
//             engine::blendWorldRotation(*foot, onGround, w);
//             engine::LookAtBone chain[] = {{spine, 0.3f}, {head, 1.f}};
//             engine::solveLookAt(chain, 2, target, 1.f, engine::lookAtClampDegrees(0.5f));
//         }
//         void onAnimatorMove(engine::Animator&, float dt) override { ... }
//     };
//
// The step (AnimationSystem::tick, once a frame after game updates; see
// engine/scene/Lifecycle.h), per enabled animator on an active object:
//   1. state times advance by dt * speed * state speed; events between the old
//      and the new time fire, each exactly once per pass of its time (a long
//      frame or a wrapping loop fires every pass it skipped, in order). A state
//      being faded out fires no more events.
//   2. transitions are checked: any-state transitions first, then the current
//      state's in order (during a cross-fade only any-state ones may interrupt);
//      a trigger is consumed by the transition it fires.
//   3. the pose is sampled (blended during a cross-fade) and written to the bones.
//   4. onAnimatorIK on the object's AnimatorCallbacks components.
//   5. triggers that nothing consumed are cleared.
//   6. onAnimatorMove(animator, dt) on the same components.
// An event, IK or move callback that destroys, deactivates or disables the
// animator ends its step there. A disabled animator leaves its bones as they are
// and resumes where it was; an object deactivated and activated again starts
// over in the default state with its parameters kept (a gun taken out again
// plays its take-out).
// Unknown parameter or state names are one log line per controller, not a crash.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationAssets.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;

class AnimatorCallbacks {
  public:
    virtual ~AnimatorCallbacks() = default;
    virtual void onAnimatorIK(Animator&) {}
    virtual void onAnimatorMove(Animator&, float /*dt*/) {}
};

class Animator : public Component {
  public:
    template <class F>
    static void fields(F& f) {
        f("controller", &Animator::controllerPath);
        f("speed", &Animator::speed);
    }

    std::string controllerPath;  // "Controllers/Humanoid/Zombie" under content/animation
    float speed = 1;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void setController(const std::string& path);
    const AnimatorController* controller() const { return controller_; }

    // Parameters by name, or by id from parameterId() for hot paths.
    int parameterId(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setFloat(int id, float value);
    void setInteger(int id, int value);
    void setBool(int id, bool value);
    void setTrigger(int id);
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;
    // A clip curve of that name (blended over a cross-fade), else a float parameter, else 0.
    float getFloat(std::string_view name) const;
    float getCurve(int curveId) const;
    int curveId(std::string_view name) const;

    // Plays a state now, without a fade. normalizedTime < 0: a state already
    // playing (or being faded into) continues; otherwise starts at 0.
    void play(std::string_view state, float normalizedTime = -1.f);
    void crossFade(std::string_view state, float duration);

    const std::string& currentStateName() const;
    bool isInState(std::string_view state) const;
    // Time in the current state in lengths of its clip (1.5: half-way through the
    // second loop); 0 with no controller.
    float normalizedTime() const;
    bool isInTransition() const { return next_.state >= 0; }
    const std::string& nextStateName() const;
    // Weight of the state being faded into (0 when not fading).
    float transitionWeight() const;

    // The bone at a path under the animator's object, as resolved for the controller.
    Transform* bone(std::string_view path) const;

    // One animation step of dt seconds (the AnimationSystem calls it).
    void tick(float dt);

  private:
    struct Playing {
        int state = -1;
        float time = 0;  // seconds of clip time since the state started
    };
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    union ParamValue {
        float f;
        int i;
        bool b;
    };

    void bind();
    int param(std::string_view name, ParameterType type, const char* what) const;
    void report(const std::string& what, const std::string& name) const;
    float stateSpeed(int state) const;
    bool alive() const;
    bool fireEvents(const Playing& p, float from, float to);
    void callEvent(const AnimationEvent& e);
    bool conditionsHold(const AnimatorTransition& t, float normTime, float prevNormTime) const;
    int chooseTransition(float normTime, float prevNormTime);
    void startTransition(int transition);
    void enter(int state, float normalizedTime);
    void samplePose();
    void sampleState(const Playing& p, std::vector<Pose>& out, std::vector<float>* curves);
    void refreshCallbacks();

    const AnimatorController* controller_ = nullptr;
    std::vector<ParamValue> params_;
    std::vector<Transform*> bones_;  // per controller bone slot; null when missing
    std::vector<Pose> rest_, pose_, blend_;
    std::vector<Transform::LocalWrite> writes_;  // samplePose's, kept to spare allocations
    std::vector<float> curveValues_, blendCurves_;
    Playing current_, next_;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    int nextTransition_ = -1;
    uint32_t serial_ = 0;  // bumped on every state change, so an event that plays a state ends the old walk
    std::vector<AnimatorCallbacks*> callbacks_;
    size_t callbackComponentCount_ = size_t(-1);
    std::vector<std::string> silentEvents_;  // methods already reported as having no receiver
    int registered_ = -1;                    // slot in the AnimationSystem
    mutable bool noControllerReported_ = false;
    bool deactivated_ = false;  // the last onDisable came from the object going inactive
    bool late_ = false;         // ticks in the system's second pass this frame (it has callbacks)
    friend class AnimationSystem;
};

// Keeps the enabled animators and steps them once a frame; owns the clip and
// controller library.
class AnimationSystem {
  public:
    explicit AnimationSystem(World& world) : library_(world) {}
    AnimationLibrary& library() { return library_; }
    void tick(float dt);
    void add(Animator& a);
    void remove(Animator& a);
    size_t animatorCount() const { return count_; }

  private:
    AnimationLibrary library_;
    std::vector<Animator*> animators_;
    size_t count_ = 0;
    bool ticking_ = false;
    bool holes_ = false;
};

// Two-bone limb toward a world-space target: turns upper and middle (their local
// rotations) so that end reaches target, or as near as the limb allows.
// weight 0 leaves the pose, 1 reaches the target; between, the goal moves
// along the line from where the end is. bendHint (world) picks the bend plane
// when the limb is straight.
void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, const Vec3& target, float weight,
                    const Vec3& bendHint = Vec3(0));

// Look-at over a chain (spine to head, in order): each bone turns its forward
// axis toward target by its weight times weight, never more than clampDegrees.
struct LookAtBone {
    Transform* bone = nullptr;
    float weight = 1;
    Vec3 forward = kForward;  // the bone's looking axis in its own space
};
void solveLookAt(const LookAtBone* bones, size_t count, const Vec3& target, float weight, float clampDegrees);
// A 0..1 clamp weight (0: free, 1: no turn at all) as the angle solveLookAt takes.
inline float lookAtClampDegrees(float clampWeight) {
    return 180.f * (1.f - (clampWeight < 0 ? 0 : clampWeight > 1 ? 1 : clampWeight));
}
// Turns a bone toward a world rotation by weight (a foot laid on the ground's
// normal), through its local rotation like the solvers above.
void blendWorldRotation(Transform& bone, const Quat& worldRotation, float weight);

AnimationSystem& animationSystem(World& world);
void registerAnimationComponents(ComponentRegistry& registry);

}  // namespace engine

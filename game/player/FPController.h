/*
 * Declares the player's controller together with the small structs it holds by value, each keeping
 * the numbers of one effect: look targets, view kick, head bob, landing dip, crouch and ladders.
 * Settings are described by static fields templates, which hand a visitor pairs of name and member
 * pointer; the controller's own template passes on each of these structs except m_MouseLook.
 * Members that are not passed start from the defaults written here. Other components work through
 * the controller: FPSBody reads its run and crouch state, and FPTilts writes the camera target in
 * m_MouseLook.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/player/FootstepsSoundSystem.h"
#include "game/player/KeyedCurve.h"

// Used below only through pointers and references, like the engine classes that follow, so the
// bare names are enough here. A source file that calls into one of them has to include its full
// header.
class GameController;

namespace engine {
class AudioSource;
class Camera;
class CharacterController;
class Collider;
class Rigidbody;
class TouchPad;
}  // namespace engine

namespace Valtrik {

class FPInventory;

// The view's turn targets; the guns' camera kick tilts the camera target.
struct NGMouseLook {
    float XSensitivity = 2.f, YSensitivity = 2.f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.f, MaximumX = 90.f;
    bool smooth = false;
    float smoothTime = 5.f;
    bool lockCursor = true;
    engine::Quat m_CharacterTargetRot{1, 0, 0, 0};
    // FPTilts rewrites the z angle of this target in place, frame by frame, while a tilt runs.
    // Code that replaces the whole quaternion without carrying z over drops the roll reached so
    // far.
    engine::Quat m_CameraTargetRot{1, 0, 0, 0};
    bool m_cursorIsLocked = true;

    void Init(engine::Transform& character, engine::Transform& camera);
    // The view is turned by the touch and desktop paths of the controller.
    void LookRotation(engine::Transform&, engine::Transform&) {}
};

// Widens the view a little when a run starts, back when it ends.
struct NGFOVKick {
    engine::Camera* Camera = nullptr;
    float originalFov = 60.f;
    float FOVIncrease = 3.f;
    float TimeToIncrease = 1.f;
    float TimeToDecrease = 1.f;
    KeyedCurve IncreaseCurve{{0.f, 0.f, 0.f, 2.f}, {1.f, 1.f, 0.f, 0.f}};

    // Camera and originalFov are left out because they belong to the running game, not to the
    // settings. The strings are what the visitor sees, so renaming a member does not change its
    // outside name until the string is changed too.
    template <class F>
    static void fields(F& f) {
        f("FOVIncrease", &NGFOVKick::FOVIncrease);
        f("TimeToIncrease", &NGFOVKick::TimeToIncrease);
        f("TimeToDecrease", &NGFOVKick::TimeToDecrease);
        f("IncreaseCurve", &NGFOVKick::IncreaseCurve);
    }
    void Setup(engine::Camera* camera);
};

// The walking head bob along a curve, one cycle per step interval.
struct NGCurveControlledBob {
    float HorizontalBobRange = 0.33f;
    float VerticalBobRange = 0.33f;
    // Read as pairs of time and value, the keys rise to 1, fall through 0 to -1 and are back at 0
    // at time 2. The end meets the start, so the cycle can repeat without a jump; edited keys need
    // to keep that.
    KeyedCurve Bobcurve{{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}, {1.5f, -1.f}, {2.f, 0.f}};
    float VerticaltoHorizontalRatio = 1.f;
    float m_CyclePositionX = 0.f, m_CyclePositionY = 0.f, m_BobBaseInterval = 1.f;
    engine::Vec3 m_OriginalCameraPosition{0};
    // Starts at 2, the time of the last default key in Bobcurve.
    float m_Time = 2.f;

    template <class F>
    static void fields(F& f) {
        f("HorizontalBobRange", &NGCurveControlledBob::HorizontalBobRange);
        f("VerticalBobRange", &NGCurveControlledBob::VerticalBobRange);
        f("Bobcurve", &NGCurveControlledBob::Bobcurve);
        f("VerticaltoHorizontalRatio", &NGCurveControlledBob::VerticaltoHorizontalRatio);
    }
    void Setup(engine::Transform& camera, float bobBaseInterval);
    engine::Vec3 DoHeadBob(float speed, float dt);
};

// The dip of the camera on landing.
struct NGLerpControlledBob {
    float BobDuration = 0.2f;
    float BobAmount = 0.1f;
    // Nothing in this struct moves the offset: it stays 0 until the code holding the struct writes
    // it, and Offset() gives back the last value written.
    float m_Offset = 0.f;

    template <class F>
    static void fields(F& f) {
        f("BobDuration", &NGLerpControlledBob::BobDuration);
        f("BobAmount", &NGLerpControlledBob::BobAmount);
    }
    float Offset() const { return m_Offset; }
};

struct FPCrouch {
    float speed = 2.f;
    float smooth = 8.f;
    float crouchHeight = 1.2f;
    engine::GameObject* player = nullptr;
    engine::CharacterController* characterController = nullptr;
    float wasControllerHeight = 2.f;
    // FPSBody::update reads this through FPCrouchState() to choose the body's height and to set
    // the animator's IsCrouching, so a change here also moves the visible model.
    bool isCrouch = false;

    template <class F>
    static void fields(F& f) {
        f("speed", &FPCrouch::speed);
        f("smooth", &FPCrouch::smooth);
        f("crouchHeight", &FPCrouch::crouchHeight);
    }
    float Speed() const { return speed; }
    bool IsCrouch() const { return isCrouch; }
    void Init(engine::GameObject& player, engine::CharacterController* capsule);
    // Nothing crouches yet: the capsule only eases back to standing height.
    void ProcessingCrouch(float dt);
};

// Settings and state for ladders. Init is the only method besides fields, so stepping the climb is
// left to the controller that holds the struct.
struct FPClimb {
    float speed = 2.5f;
    float playSoundCycle = 0.45f;
    float playTime = 0.f;
    bool useWeapon = false;
    // Separate from the controller's own surfaceList, though both go to their visitors under the
    // same name; filling one does not fill the other.
    std::vector<FootstepParam> surfaceList;
    engine::Transform* playerTransform = nullptr;
    engine::Transform* camera = nullptr;
    engine::CharacterController* characterController = nullptr;
    engine::AudioSource* audioSource = nullptr;
    float cameraRotation = 0.f;
    // Starts equal to the default of playSoundCycle but is a value of its own: setting
    // playSoundCycle through fields does not change it.
    float wasPlaySoundCycle = 0.45f;
    float downThreshold = -0.4f;
    bool onLadder = false;
    bool useLadder = true;
    engine::Vec3 climbDirection{0, 1, 0};
    engine::Vec3 lateralMove{0};
    engine::Vec3 ladderMovement{0};

    template <class F>
    static void fields(F& f) {
        f("speed", &FPClimb::speed);
        f("playSoundCycle", &FPClimb::playSoundCycle);
        f("useWeapon", &FPClimb::useWeapon);
        f("surfaceList", &FPClimb::surfaceList);
    }
    void Init(engine::Transform& player, engine::Transform& camera, engine::CharacterController* capsule,
              engine::AudioSource* source);
};

// Moves the player (physics step) and turns the view (late step): the joystick
// walks, the run and jump buttons, gravity, footsteps by surface, head bob,
// landing dip, a field-of-view kick when a run starts or ends, and ladders.
class FPController : public engine::Component, public engine::ControllerHitReceiver {
  public:
    GameController* gameController = nullptr;
    bool m_IsWalking = true;
    float m_WalkSpeed = 5.f;
    float m_RunSpeed = 9.f;
    float m_RunstepLenghten = 0.7f;
    float m_JumpSpeed = 6.f;
    float m_StickToGroundForce = 10.f;
    float m_GravityMultiplier = 2.f;
    bool m_UseFovKick = true;
    bool m_UseHeadBob = true;
    float m_StepInterval = 5.f;
    engine::AudioClipPtr m_JumpSound;
    engine::AudioClipPtr m_LandSound;
    // FPTilts::start reads this once to find the camera it shifts, so it has to be set by then. If
    // it is null, the tilts shift their own transform instead.
    engine::Camera* m_Camera = nullptr;
    // Not handed to fields. It is public because FPTilts reaches straight into it for the camera's
    // turn target.
    NGMouseLook m_MouseLook;
    NGFOVKick m_FovKick;
    NGCurveControlledBob m_HeadBob;
    NGLerpControlledBob m_JumpBob;
    std::vector<FootstepParam> surfaceList;
    FPCrouch m_FPCrouch;
    FPClimb m_FPClimb;

    bool lockMovement = false;
    // The one value behind IsWalking() and IsRunning(). It starts at 0, which matches neither
    // default speed, so both are false until it is set.
    float fpSpeed = 0.f;
    bool m_Jump = false;
    float wasWalkSpeed = 5.f;
    engine::Vec2 m_Input{0};
    engine::Vec3 m_MoveDir{0};
    // The object pointers in this class are borrowed: they start null, and the class declares no
    // destructor that would free them.
    engine::CharacterController* m_CharacterController = nullptr;
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    engine::Vec3 m_OriginalCameraPosition{0};
    float m_StepCycle = 0.f, m_NextStep = 0.f;
    bool m_Jumping = false;
    engine::AudioSource* m_AudioSource = nullptr;
    FPInventory* m_PlayerInventory = nullptr;
    engine::Collider* m_Collider = nullptr;
    engine::Rigidbody* m_Rigidbody = nullptr;

    float Device_Sensitivity = 0.55f;
    float Editor_Sensitivity = 4.f;
    std::string lookPadName = "FreeLookTouchpad";
    float playerLook_X_rotation = 0.f, playerLook_Y_rotation = 0.f;
    engine::GameObject* playerCamera = nullptr;
    float deltaX = 0.f, deltaY = 0.f;
    engine::Touch init_touch{};
    engine::Vec3 origRot{0};
    float xRot = 0.f, yRot = 0.f;
    bool fireButton = false, JoyStick = false, lookPad = false;
    std::string firstTouch, secondTouch;
    engine::Touch currentTouchs{};
    // The desktop editor's mouse-drag look. The game leaves it off: on the
    // desktop the mouse already reaches the look pad as a finger.
    bool editorLook = false;

    // The nested structs go to f as whole members, so a visitor that wants their settings has to
    // go on to the fields template of each struct's type. A new setting stays unseen by visitors
    // until it gets a line here.
    template <class F>
    static void fields(F& f) {
        f("m_WalkSpeed", &FPController::m_WalkSpeed);
        f("m_RunSpeed", &FPController::m_RunSpeed);
        f("m_RunstepLenghten", &FPController::m_RunstepLenghten);
        f("m_JumpSpeed", &FPController::m_JumpSpeed);
        f("m_StickToGroundForce", &FPController::m_StickToGroundForce);
        f("m_GravityMultiplier", &FPController::m_GravityMultiplier);
        f("m_UseFovKick", &FPController::m_UseFovKick);
        f("m_UseHeadBob", &FPController::m_UseHeadBob);
        f("m_StepInterval", &FPController::m_StepInterval);
        f("m_JumpSound", &FPController::m_JumpSound);
        f("m_LandSound", &FPController::m_LandSound);
        f("m_Camera", &FPController::m_Camera);
        f("m_FovKick", &FPController::m_FovKick);
        f("m_HeadBob", &FPController::m_HeadBob);
        f("m_JumpBob", &FPController::m_JumpBob);
        f("surfaceList", &FPController::surfaceList);
        f("m_FPCrouch", &FPController::m_FPCrouch);
        f("m_FPClimb", &FPController::m_FPClimb);
        f("Device_Sensitivity", &FPController::Device_Sensitivity);
        f("Editor_Sensitivity", &FPController::Editor_Sensitivity);
        f("lookPadName", &FPController::lookPadName);
        f("editorLook", &FPController::editorLook);
    }

    bool LockMovement() const { return lockMovement; }
    // An exact float comparison, so it holds only while fpSpeed was copied straight from
    // m_WalkSpeed. With the defaults 5 and 9, a blended speed of 7 is neither walking nor running,
    // and equal settings would make both true. m_IsWalking plays no part in the answer.
    bool IsWalking() const { return fpSpeed == m_WalkSpeed; }
    // FPSBody::update turns a true result into animator speed 2, whatever the stick says.
    bool IsRunning() const { return fpSpeed == m_RunSpeed; }
    // Returns the live struct, not a copy, so a caller's writes change the controller's own look
    // state.
    NGMouseLook& MouseLook() { return m_MouseLook; }
    engine::CharacterController* FPCharacterController() const { return m_CharacterController; }
    // Const, so the body can follow the crouch state but cannot change it from outside.
    const FPCrouch& FPCrouchState() const { return m_FPCrouch; }
    const FPClimb& FPClimbState() const { return m_FPClimb; }
    // Footsteps played since the level started (tests read it).
    int footstepsPlayed() const { return footsteps_; }

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  private:
    float GetInput();
    void ProgressStepCycle(float speed, float dt);
    void PlayFootStepAudio();
    void UpdateCameraPosition(float speed, float dt);
    void markLookTouches();
    bool onPad(const engine::Touch& t) const;
    engine::Touch lookTouch();
    void playerRotation();
    void climb(float dt);
    void play(const engine::AudioClipPtr& clip);
    bool grounded() const;
    // A sequence made from a member function keeps only the pointer to this object, not a copy of
    // it, so the controller has to outlive these three while they run.
    engine::Sequence FOVKickUp();
    engine::Sequence FOVKickDown();
    engine::Sequence DoBobCycle();

    engine::TouchPad* pad_ = nullptr;
    int footsteps_ = 0;
};

}  // namespace Valtrik

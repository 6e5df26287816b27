/*
 * Moves and turns the first-person player from touch axes, HUD buttons, mouse and keys. start()
 * caches components and the camera's rest pose for the helper structs. fixedUpdate() reads the
 * stick and moves the capsule; footsteps and head bob follow from its velocity. lateUpdate() picks
 * the looking finger, turns body and camera, and handles landing and climbing. The two share
 * m_Jump, raised in lateUpdate() and used up in fixedUpdate() on the ground, and onLadder, which
 * the trigger callbacks set and which passes movement from fixedUpdate() to climb().
 */
#include "game/player/FPController.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/hud/PlayerButtonController.h"
#include "game/weapons/FPInventory.h"

namespace Valtrik {

namespace {
PlayerButtonController* buttons() {
    return PlayerButtonController::cust_instance;
}
bool inGameplay() {
    auto* gc = GameController::_instance;
    return gc && gc->_gamestate == GameState::Gameplay;
}
}  // namespace

void NGMouseLook::Init(engine::Transform& character, engine::Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void NGFOVKick::Setup(engine::Camera* camera) {
    Camera = camera;
    // Both kicks measure from this value and return to it, so Setup() must run while the camera
    // has its normal field of view.
    if (camera) originalFov = camera->fieldOfView;
}

void NGCurveControlledBob::Setup(engine::Transform& camera, float bobBaseInterval) {
    m_BobBaseInterval = bobBaseInterval;
    m_OriginalCameraPosition = camera.localPosition();
    // The time of the curve's last key is the length of one bob cycle, used for wrapping in
    // DoHeadBob().
    m_Time = Bobcurve.lastTime();
}

engine::Vec3 NGCurveControlledBob::DoHeadBob(float speed, float dt) {
    float x = m_OriginalCameraPosition.x + Bobcurve(m_CyclePositionX) * HorizontalBobRange;
    float y = m_OriginalCameraPosition.y + Bobcurve(m_CyclePositionY) * VerticalBobRange;
    // At speed 5, interval 5 and 0.02 s the cycle advances by 0.02. A zero interval stops the bob.
    float step = m_BobBaseInterval > 0.f ? dt * speed / m_BobBaseInterval : 0.f;
    m_CyclePositionX += step;
    m_CyclePositionY += step * VerticaltoHorizontalRatio;
    if (m_Time > 0.f) {
        // Subtracting the length rather than resetting to 0 keeps the remainder, so the bob does
        // not stutter: with length 2, 2.01 becomes 0.01.
        if (m_CyclePositionX > m_Time) m_CyclePositionX -= m_Time;
        if (m_CyclePositionY > m_Time) m_CyclePositionY -= m_Time;
    }
    return {x, y, 0.f};
}

void FPCrouch::Init(engine::GameObject& p, engine::CharacterController* capsule) {
    player = &p;
    characterController = capsule;
    if (capsule) wasControllerHeight = capsule->height();
}

void FPCrouch::ProcessingCrouch(float dt) {
    isCrouch = false;
    if (!characterController || !player) return;
    float h0 = characterController->height();
    // Eases the capsule back toward the height it had in Init(); the clamp prevents overshoot on
    // long frames.
    float h = h0 + (wasControllerHeight - h0) * std::clamp(smooth * dt, 0.f, 1.f);
    if (h == h0) return;
    characterController->setHeight(h);
    auto p = player->transform().position();
    // The capsule changes size about its centre, so the body moves by half the difference to keep
    // the feet level: growing from 1.0 to 1.2 lifts it by 0.1.
    p.y += (h - h0) * 0.5f;
    player->transform().setPosition(p);
}

void FPClimb::Init(engine::Transform& player, engine::Transform& cam, engine::CharacterController* capsule,
                   engine::AudioSource* source) {
    playerTransform = &player;
    camera = &cam;
    characterController = capsule;
    audioSource = source;
    // climb() counts playSoundCycle down, so the configured interval is kept here for refilling
    // it.
    wasPlaySoundCycle = playSoundCycle;
    downThreshold = -0.4f;
    climbDirection = engine::kUp;
    lateralMove = ladderMovement = engine::Vec3(0);
    onLadder = false;
    useLadder = true;
}

void FPController::start() {
    // GetInput() overwrites m_WalkSpeed, so the configured walking speed is saved first.
    wasWalkSpeed = m_WalkSpeed;
    gameController = GameController::_instance;
    m_CharacterController = gameObject().getComponent<engine::CharacterController>();
    m_AudioSource = gameObject().getComponent<engine::AudioSource>();
    m_PlayerInventory = gameObject().getComponent<FPInventory>();
    m_Rigidbody = gameObject().getComponent<engine::Rigidbody>();
    auto* first = transform().child(0);
    if (!m_Camera) m_Camera = gameObject().getComponentInChildren<engine::Camera>(true);
    // Without a camera the first child stands in, then the player itself, so the helpers below get
    // a valid transform in any case.
    engine::Transform& cam = m_Camera ? m_Camera->transform() : (first ? *first : transform());
    m_OriginalCameraPosition = cam.localPosition();
    m_FovKick.Setup(m_Camera);
    m_HeadBob.Setup(cam, m_StepInterval);
    m_StepCycle = m_NextStep = 0.f;
    m_Jumping = false;
    m_MouseLook.Init(transform(), cam);
    m_FPCrouch.Init(gameObject(), m_CharacterController);
    m_FPClimb.Init(transform(), cam, m_CharacterController, m_AudioSource);
    playerCamera = first ? &first->gameObject() : nullptr;
    init_touch = {};
    origRot = playerCamera ? playerCamera->transform().localEulerAngles() : engine::Vec3(0);
    // The names follow screen directions: xRot is the yaw about the vertical axis, yRot the pitch
    // of the first child. The mouse path keeps its own pair, started from the same angles.
    xRot = transform().eulerAngles().y;
    yRot = origRot.x;
    playerLook_X_rotation = xRot;
    playerLook_Y_rotation = yRot;
    pad_ = nullptr;
    for (auto* pad : world().findObjectsOfType<engine::TouchPad>(true))
        if (pad->name() == lookPadName) pad_ = pad;
}

bool FPController::grounded() const {
    return m_CharacterController && m_CharacterController->isGrounded();
}

void FPController::play(const engine::AudioClipPtr& clip) {
    if (clip && m_AudioSource && prefs().getInt(Keys::sound) == 1) m_AudioSource->playOneShot(clip);
}

float FPController::GetInput() {
    auto* b = buttons();
    float h = engine::touchAxis("HorizontalLeft");
    float v = engine::touchAxis("VerticalLeft");
    bool wasWalking = m_IsWalking;
    bool run = b && b->isRunButtonPressed;
    bool zoomed = b && b->isZoomButtonPressed;
    m_IsWalking = !run;
    m_WalkSpeed = m_FPCrouch.isCrouch ? m_FPCrouch.speed : wasWalkSpeed;
    float speed = m_WalkSpeed;
    // Running needs the run button, a stick that is not pulled back and has no sideways part at
    // all, and neither crouch nor zoom. Otherwise the speed stays at walking pace, although
    // m_IsWalking is already false.
    if (h == 0.f && run && v >= 0.f && !m_FPCrouch.isCrouch && !zoomed) speed = m_RunSpeed;
    m_Input = engine::Vec2(h, v);
    if (glm::length(m_Input) > 1.f) m_Input = glm::normalize(m_Input);
    fpSpeed = speed;
    bool moving = m_CharacterController && glm::length(m_CharacterController->velocity()) > 0.f;
    // The kick starts on a change between walking and running, not while the state lasts, and not
    // when standing still.
    if (m_IsWalking != wasWalking && m_UseFovKick && moving) {
        // Ends a kick still under way, so that two sequences do not write the field of view at
        // once.
        stopAllSequences();
        startSequence(m_IsWalking ? FOVKickDown() : FOVKickUp());
    }
    return speed;
}

void FPController::fixedUpdate() {
    // The capsule check also covers ProgressStepCycle() and UpdateCameraPosition(), which use it
    // unchecked.
    if (lockMovement || !m_CharacterController) return;
    const float dt = world().time().deltaTime;
    float speed = GetInput();
    if (!m_FPClimb.onLadder) {
        engine::Vec3 desired = transform().forward() * m_Input.y + transform().right() * m_Input.x;
        engine::RaycastHit hit;
        // Stays zero when the cast finds no ground, and the projection below then changes nothing.
        engine::Vec3 normal(0);
        if (engine::Physics::sphereCast(transform().position(), m_CharacterController->radius(),
                                        engine::Vec3(0, -1, 0), m_CharacterController->height() * 0.5f, hit))
            normal = hit.normal;
        // Removes the part of the movement that points into or out of the ground. Heading (0, 0,
        // 1) on a slope with normal (0, 0.8, -0.6) gives (0, 0.48, 0.64), normalized (0, 0.6,
        // 0.8), so the horizontal speed is 0.8 of the full speed.
        desired = desired - normal * glm::dot(desired, normal);
        // Normalizing drops the stick's tilt: a slight push moves as fast as a full one.
        if (glm::length(desired) > 1e-6f) desired = glm::normalize(desired);
        m_MoveDir.x = desired.x * speed;
        m_MoveDir.z = desired.z * speed;
        if (grounded()) {
            // A steady downward push holds the capsule against the ground on the way down slopes;
            // a jump replaces it.
            m_MoveDir.y = -m_StickToGroundForce;
            if (m_Jump) {
                m_MoveDir.y = m_JumpSpeed;
                play(m_JumpSound);  // obeys the sound switch like every other effect
                m_Jump = false;
                m_Jumping = true;
            }
        } else {
            // The vertical speed carries over between steps, so the fall accelerates.
            m_MoveDir += engine::Physics::gravity() * m_GravityMultiplier * dt;
        }
        // The flags are kept for onControllerColliderHit(), which uses them to ignore contacts
        // from underfoot.
        m_CollisionFlags = m_CharacterController->move(m_MoveDir * dt);
        ProgressStepCycle(speed, dt);
    }
    UpdateCameraPosition(speed, dt);
}

void FPController::ProgressStepCycle(float speed, float dt) {
    float v = glm::length(m_CharacterController->velocity());
    // Both real motion and stick input are needed, so a player who is merely carried along makes
    // no steps. Walking at 5 with velocity 5 adds 0.2 per 0.02 s, which with an interval of 5
    // means a step about every 25 calls.
    if (v > 0.f && (m_Input.x != 0.f || m_Input.y != 0.f))
        m_StepCycle += (v + speed * (m_IsWalking ? 1.f : m_RunstepLenghten)) * dt;
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FPController::PlayFootStepAudio() {
    if (!grounded()) return;
    ++footsteps_;
    FootstepsSoundSystem::Play(surfaceList, gameObject(), m_AudioSource);
}

void FPController::UpdateCameraPosition(float speed, float dt) {
    if (!m_UseHeadBob || !m_Camera) return;
    auto& cam = m_Camera->transform();
    float v = glm::length(m_CharacterController->velocity());
    if (v > 0.f && grounded()) {
        engine::Vec3 p = m_HeadBob.DoHeadBob(v + speed * (m_IsWalking ? 1.f : m_RunstepLenghten), dt);
        // The landing dip from DoBobCycle() is subtracted, so a positive offset lowers the camera.
        p.y -= m_JumpBob.Offset();
        cam.setLocalPosition(p);
    } else {
        engine::Vec3 p = cam.localPosition();
        p.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
        cam.setLocalPosition(p);
    }
}

bool FPController::onPad(const engine::Touch& t) const {
    engine::GameObject* g = engine::uiElementAt(t.position);
    return g && g->name() == lookPadName;
}

void FPController::markLookTouches() {
    auto* b = buttons();
    auto& in = world().input();
    bool pressed = false;
    for (int k = 1; k < int(engine::Key::Count) && !pressed; ++k) pressed = in.getKeyDown(engine::Key(k));
    for (int m = 0; m < int(engine::MouseButton::Count) && !pressed; ++m)
        pressed = in.getMouseButtonDown(engine::MouseButton(m));
    for (auto& t : in.touches()) pressed = pressed || t.phase == engine::TouchPhase::Began;
    // Labels change just on a frame with a new press; between presses the earlier choice of finger
    // stands.
    if (!pressed || !b) return;
    const auto& ts = in.touches();
    if (ts.size() == 1) {
        // lookTouch() compares with "LOOKPAD" alone, so the other strings simply mean that the
        // finger does not look.
        b->firstTouch = onPad(ts[0]) ? "LOOKPAD" : "AAAA";
        b->secondTouch = "AAAA";
    } else if (ts.size() == 2) {
        bool p0 = onPad(ts[0]), p1 = onPad(ts[1]);
        // Busy means that one finger already holds the stick or the fire button. With both fingers
        // on the pad the second then wins; if not busy, that case leaves the labels as they were.
        bool busy = JoyStick || fireButton;
        if (p1 && lookPad && !p0 && !busy) {
            b->secondTouch = "LOOKPAD";
            b->firstTouch = "AAAA";
        }
        if (p0 && lookPad && !p1 && !busy) {
            b->firstTouch = "LOOKPAD";
            b->secondTouch = "AAA";
        } else if (p1 && lookPad && busy) {
            b->secondTouch = "LOOKPAD";
            b->firstTouch = "AAAA";
        } else if (p0 && lookPad && busy) {
            b->firstTouch = "LOOKPAD";
            b->secondTouch = "AAAA";
        } else {
            world().log().info("KKKKKKKKOOooooooooooooooo");
        }
    }
}

// Needs at least one touch, since ts[0] is read unchecked; playerRotation() tests the count before
// calling.
engine::Touch FPController::lookTouch() {
    const auto& ts = world().input().touches();
    auto take = [this](const engine::Touch& t, bool keepInit) {
        // init_touch is the origin of the drag. Keeping it for the same finger preserves the
        // motion since the last frame; resetting it for another finger stops the view from jumping
        // by the distance between the two.
        if (!keepInit || t.fingerId != currentTouchs.fingerId) init_touch = t;
        currentTouchs = t;
        return t;
    };
    // Three or more fingers (stick, run and look together; on the desktop W,
    // Shift and the mouse): the look pad knows which finger is its own.
    if (ts.size() >= 3) {
        if (pad_ && pad_->isTouched())
            for (auto& t : ts)
                if (t.fingerId == pad_->fingerId()) return take(t, true);
        return currentTouchs;
    }
    if (ts.size() == 1 && firstTouch == "LOOKPAD" && !fireButton && !JoyStick) return take(ts[0], true);
    if (ts.size() == 2 && firstTouch == "LOOKPAD") return take(ts[0], true);
    if (ts.size() == 2 && secondTouch == "LOOKPAD") return take(ts[1], true);
    // No label decided, so the finger used last does. If the first touch is that finger, a lone
    // one counts while it is on the pad with stick and fire free, and of two the second is taken.
    if (currentTouchs.fingerId == ts[0].fingerId) {
        if (ts.size() == 1) {
            if (onPad(ts[0]) && lookPad && !JoyStick && !fireButton) return take(ts[0], false);
            return currentTouchs;
        }
        return take(ts[1], false);
    }
    return take(ts[0], false);
}

void FPController::playerRotation() {
    auto& in = world().input();
    const LevelsData* level = gameController ? gameController->currentLevel() : nullptr;
    // Limit for the yaw on either side: 60 keeps it within -60 to 60 degrees, 0 leaves it free.
    const float e = level ? float(level->playerX_RotationAngle) : 0.f;
    if (in.touchCount() > 0) {
        engine::Touch t = lookTouch();
        if (t.phase == engine::TouchPhase::Began) init_touch = t;
        if (t.phase == engine::TouchPhase::Moved && inGameplay()) {
            // Measures from the position last handled, because the origin moves along below: 10
            // units right at sensitivity 0.2 add 2 degrees.
            xRot += (t.position.x - init_touch.position.x) * Device_Sensitivity;
            // Screen y grows downward here: a finger moving up looks up.
            yRot =
                std::clamp(yRot + (t.position.y - init_touch.position.y) * Device_Sensitivity, -75.f, 75.f);
            if (e != 0.f) xRot = std::clamp(xRot, -e, e);
            transform().setEulerAngles(engine::Vec3(0, xRot, 0));
            if (playerCamera) playerCamera->transform().setLocalEulerAngles(engine::Vec3(yRot, 0, 0));
            init_touch.position = t.position;
        }
    }
    if (editorLook) {
        if (in.getMouseButtonDown(engine::MouseButton::Left)) {
            deltaX = in.mouseDelta().x;
            deltaY = -in.mouseDelta().y;
        }
        auto* b = buttons();
        // Holding fire suspends mouse look, because firing and looking would otherwise share the
        // left button.
        if (in.getMouseButton(engine::MouseButton::Left) && !(b && b->isFireButtonPressed_ForFire) &&
            inGameplay()) {
            deltaX = in.mouseDelta().x;
            deltaY = -in.mouseDelta().y;
            playerLook_X_rotation += deltaX * Editor_Sensitivity * 0.1f;
            if (e != 0.f) playerLook_X_rotation = std::clamp(playerLook_X_rotation, -e, e);
            // deltaY was negated above and is subtracted here, so a positive mouse y raises the
            // pitch angle as in the touch path. A delta of 20 at sensitivity 5 gives 10 degrees.
            playerLook_Y_rotation =
                std::clamp(playerLook_Y_rotation - deltaY * Editor_Sensitivity * 0.1f, -75.f, 75.f);
            transform().setEulerAngles(engine::Vec3(0, playerLook_X_rotation, 0));
            if (playerCamera)
                playerCamera->transform().setLocalEulerAngles(engine::Vec3(playerLook_Y_rotation, 0, 0));
        }
    }
    const float dt = world().time().deltaTime;
    // Degrees per second; both keys together cancel out.
    float turn = (in.getKey(engine::Key::E) ? 80.f : 0.f) - (in.getKey(engine::Key::Q) ? 80.f : 0.f);
    if (turn != 0.f) {
        xRot += turn * dt;
        if (e != 0.f) xRot = std::clamp(xRot, -e, e);
        // The touch path writes the yaw absolutely, so the keys keep it in step.
        transform().setEulerAngles(engine::Vec3(0, xRot, 0));
    }
    if (auto* b = buttons()) {
        if (in.getKeyDown(engine::Key::Z)) b->isFireButtonPressed_ForFire = true;
        if (in.getKeyUp(engine::Key::Z)) b->isFireButtonPressed_ForFire = false;
    }
}

void FPController::lateUpdate() {
    // A lock during gameplay does not return here: looking is skipped further down, but landing
    // and climbing are still handled.
    if (lockMovement && !inGameplay()) return;
    auto* b = buttons();
    auto& in = world().input();
    if (b) {
        // This copy must precede markLookTouches(), which reads these three flags to choose the
        // finger.
        fireButton = b->isMyFireButton_For_Touch;
        JoyStick = b->isMyJoyStick_For_Touch;
        lookPad = b->isPlayerLooking;
        firstTouch = b->firstTouch;
        secondTouch = b->secondTouch;
    }
    if (in.touchCount() == 0) firstTouch = secondTouch = "AAA";
    markLookTouches();
    // markLookTouches() may have written new labels to the button controller, so they are read
    // again before lookTouch() uses them.
    if (b) {
        firstTouch = b->firstTouch;
        secondTouch = b->secondTouch;
    }
    // A tap on jump or reload suspends looking, so the tapping finger does not swing the view.
    if (!(b && (b->isJumpButtonTap || b->isReloadPressed)) && !lockMovement) playerRotation();
    m_MouseLook.LookRotation(transform(), transform());
    const float dt = world().time().deltaTime;
    m_FPCrouch.ProcessingCrouch(dt);
    // A request stays raised until fixedUpdate() uses it on the ground. Without this, a tap
    // between two physics steps would be lost; one made in the air jumps on landing.
    if (!m_Jump && !m_FPClimb.onLadder) m_Jump = b && b->isJumpButtonTap;
    bool isGrounded = grounded();
    // True on the one frame where the ground is regained.
    if (!m_PreviouslyGrounded && isGrounded && !m_FPCrouch.isCrouch) {
        startSequence(DoBobCycle());
        play(m_LandSound);
        m_NextStep = m_StepCycle + 0.5f;
        m_Jumping = false;
        m_MoveDir.y = 0.f;
    }
    // Walking off an edge without a jump: the stick-to-ground push is cleared, so the fall starts
    // from zero vertical speed.
    if (!isGrounded && !m_Jumping && m_PreviouslyGrounded && !m_FPClimb.onLadder) m_MoveDir.y = 0.f;
    m_PreviouslyGrounded = isGrounded;
    if (m_FPClimb.onLadder) {
        stopAllSequences();
        startSequence(m_IsWalking ? FOVKickDown() : FOVKickUp());
        if (m_Rigidbody) {
            m_Rigidbody->setUseGravity(false);
            m_Rigidbody->setIsKinematic(true);
        }
        climb(dt);
    } else if (m_Rigidbody) {
        m_Rigidbody->setUseGravity(true);
        m_Rigidbody->setIsKinematic(true);
    }
}

void FPController::climb(float dt) {
    auto& c = m_FPClimb;
    if (!c.characterController || !c.camera) return;
    c.cameraRotation = c.camera->forward().y;
    float h = engine::touchAxis("HorizontalLeft");
    float v = engine::touchAxis("VerticalLeft");
    engine::Vec3 up = glm::length(c.climbDirection) > 0.f ? glm::normalize(c.climbDirection) : engine::kUp;
    // Pushing the stick forward climbs, unless the camera looks down by more than about 24 degrees
    // (forward.y at or below -0.4), when it descends.
    engine::Vec3 climbMove = up * v * (c.cameraRotation > c.downThreshold ? 1.f : -1.f);
    c.lateralMove = transform().rotation() * engine::Vec3(h, 0, v);
    c.ladderMovement = climbMove + c.lateralMove;
    c.characterController->move(c.ladderMovement * c.speed * dt);
    // The sound countdown runs just while the stick is pushed fully forward.
    if (v == 1.f && world().time().time >= c.playTime) {
        c.playSoundCycle -= dt;
        if (c.playSoundCycle <= 0.f) {
            // m_Collider is the ladder last touched, kept by onTriggerStay().
            FootstepsSoundSystem::Play(c.surfaceList.empty() ? surfaceList : c.surfaceList, m_Collider,
                                       m_AudioSource);
            c.playSoundCycle = c.wasPlaySoundCycle;
        }
    }
    auto* b = buttons();
    // Clearing useLadder as well keeps onTriggerStay() from grabbing the ladder again before the
    // player has left its trigger.
    if (b && b->isJumpButtonTap) c.onLadder = c.useLadder = false;  // leaves the ladder, does not jump
}

void FPController::onTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("Ladder") || !m_FPClimb.useLadder) return;
    // Stay events repeat, so the weapon is put away on the first one, while onLadder is still
    // false.
    if (!m_FPClimb.onLadder && !m_FPClimb.useWeapon && m_PlayerInventory)
        m_PlayerInventory->DeactivateWeapon();
    m_Collider = &other;
    m_FPClimb.onLadder = true;
}

void FPController::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Ladder")) return;
    m_FPClimb.onLadder = false;
    m_FPClimb.useLadder = true;
    if (m_PlayerInventory) m_PlayerInventory->ActivateLastWeapon();
    m_Collider = nullptr;
}

void FPController::onControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // A body the player merely stands on gets no push.
    if (m_CollisionFlags == engine::CollisionFlags::Below) return;
    if (!hit.rigidbody || hit.rigidbody->isKinematic() || !m_CharacterController) return;
    hit.rigidbody->addForceAtPosition(m_CharacterController->velocity() * 0.1f, hit.point,
                                      engine::ForceMode::Impulse);
}

engine::Sequence FPController::FOVKickUp() {
    auto& k = m_FovKick;
    if (!k.Camera) co_return;
    // Derives the starting time from the present field of view, so an interrupted kick goes on
    // from there: 1.5 above the original with FOVIncrease 3 gives 0.5.
    float t = std::abs(k.Camera->fieldOfView - k.originalFov) / k.FOVIncrease;
    while (t < k.TimeToIncrease) {
        k.Camera->fieldOfView = k.originalFov + k.IncreaseCurve(t / k.TimeToIncrease) * k.FOVIncrease;
        t += world().time().deltaTime;
        co_await engine::endOfFrame();
    }
}

engine::Sequence FPController::FOVKickDown() {
    auto& k = m_FovKick;
    if (!k.Camera) co_return;
    float t = std::abs(k.Camera->fieldOfView - k.originalFov) / k.FOVIncrease;
    while (t > 0.f) {
        k.Camera->fieldOfView = k.originalFov + k.IncreaseCurve(t / k.TimeToDecrease) * k.FOVIncrease;
        t -= world().time().deltaTime;
        co_await engine::endOfFrame();
    }
    // The last loop step can stop slightly short, so the original value is set exactly.
    k.Camera->fieldOfView = k.originalFov;
}

engine::Sequence FPController::DoBobCycle() {
    auto& b = m_JumpBob;
    float t = 0.f;
    while (t < b.BobDuration) {
        // The offset rises to BobAmount over BobDuration and the second loop brings it back. With
        // 0.1 and 0.2 s it is 0.05 after 0.1 s. A zero duration skips both loops.
        b.m_Offset = b.BobAmount * t / b.BobDuration;
        t += world().time().deltaTime;
        co_await engine::nextFrame();
    }
    t = 0.f;
    while (t < b.BobDuration) {
        b.m_Offset = b.BobAmount * (1.f - t / b.BobDuration);
        t += world().time().deltaTime;
        co_await engine::nextFrame();
    }
    b.m_Offset = 0.f;
}

}  // namespace Valtrik

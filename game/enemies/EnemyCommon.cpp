/*
 * Helpers for the characters' turning, health lookup, sounds, ragdoll bones and health bars. They
 * keep no state of their own and work on the arguments, the world and the saved settings. Both
 * turning functions end in one local helper, which hands the rotation to the nav agent if there is
 * one and otherwise writes it to the transform. healthBar() is the one piece that runs on over
 * several frames.
 */
#include "game/enemies/EnemyCommon.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Colorable.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"
#include "game/player/PlayerHealth.h"

namespace enemies {

namespace {
void turn(engine::Transform& self, const engine::Quat& q, engine::NavMeshAgent* mover) {
    if (mover)
        mover->turnWithMove(q);
    else
        self.setRotation(q);
}
}  // namespace

void lootAt(engine::Transform& self, const engine::Vec3& point, float damping, float dt,
            engine::NavMeshAgent* mover) {
    engine::Vec3 d = point - self.position();
    d.y = 0;
    // Closer than 0.0001 units horizontally there is no usable direction, and normalizing a zero
    // vector would put NaN into the rotation.
    if (glm::dot(d, d) < 1e-8f) return;
    // Frame time x damping past 1 would overshoot the slerp.
    float t = std::clamp(dt * damping, 0.f, 1.f);
    // A turn handed to the agent may not be on the transform yet, so with a mover the blend starts
    // from the agent's facing.
    const engine::Quat from = mover ? mover->facing() : self.rotation();
    turn(self, glm::slerp(from, engine::lookRotation(glm::normalize(d)), t), mover);
}

void faceAt(engine::Transform& self, const engine::Vec3& point, engine::NavMeshAgent* mover) {
    engine::Vec3 d = point - self.position();
    d.y = 0;
    if (glm::dot(d, d) < 1e-8f) return;
    turn(self, engine::lookRotation(glm::normalize(d)), mover);
}

// Matches on the interface, so the concrete health class does not matter. A component being
// destroyed is passed over, which lets a live one on the same object be found.
Valtrik::IHealthCallbacks* ownHealth(engine::GameObject& object) {
    for (auto& c : object.components())
        if (auto* h = dynamic_cast<Valtrik::IHealthCallbacks*>(c.get()); h && !c->isDestroying()) return h;
    return nullptr;
}

Valtrik::IHealthCallbacks* rootHealth(engine::GameObject& object) {
    return ownHealth(object.transform().root()->gameObject());
}

// Only notes the attacker, so it has to be called before the damage that may kill.
void killCamLooksAt(engine::GameObject* player, engine::GameObject& attacker) {
    if (!player) return;
    if (auto* ph = player->transform().root()->gameObject().getComponent<Valtrik::PlayerHealth>())
        ph->killCam.lookAtAI = &attacker;
}

// Only a stored 1 means on; any other number is silence.
bool soundOn() {
    return prefs().getInt(Keys::sound) == 1;
}

void playRandom(engine::AudioSource* source, const std::vector<engine::AudioClipPtr>& clips) {
    if (!source || clips.empty()) return;
    // An empty slot in the list can be drawn too, and then nothing plays.
    const auto& clip = clips[size_t(engine::world().random().range(0, int(clips.size())))];
    if (clip) source->playOneShot(clip);
}

void setBonesKinematic(const std::vector<engine::Rigidbody*>& bones, bool kinematic) {
    for (auto* b : bones)
        if (b) b->setIsKinematic(kinematic);
}

engine::GameObject* createDeathEffect(engine::World& world, engine::Transform* parent) {
    engine::GameObject* fx = world.resources().instantiate("enemyDestrouEffect");
    if (!fx) return nullptr;
    fx->setName("enemyDeathEffect");
    if (parent) {
        fx->transform().setParent(parent, false);
        fx->transform().setLocalPosition(engine::Vec3(0));
    }
    // This is local scale, so a scaled parent still scales the effect.
    fx->transform().setLocalScale(engine::Vec3(1));
    return fx;
}

engine::GameObject* barFrame(engine::UiImage* bar) {
    if (!bar) return nullptr;
    auto* p = bar->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

namespace {
void lowerAlpha(engine::GameObject* g, float by) {
    if (!g) return;
    for (auto& c : g->components())
        if (auto* col = dynamic_cast<engine::Colorable*>(c.get())) {
            engine::Color k = col->color();
            // Below zero the colour would still draw; stop at clear.
            k.a = std::max(0.f, k.a - by);
            col->setColor(k);
        }
}
}  // namespace

engine::Sequence healthBar(engine::UiImage* bar, float fill, std::function<bool()> alive) {
    if (!bar) co_return;
    // The sequence outlives this frame, so after each wait it goes through these Refs and their
    // null checks, not through the raw bar pointer.
    engine::Ref<engine::GameObject> frame = barFrame(bar);
    engine::Ref<engine::GameObject> barObject = &bar->gameObject();
    if (frame) frame->setActive(true);
    bar->setFillAmount(fill);
    // Asked once per run: a death during the four seconds does not turn this run into a fade; that
    // takes a new call.
    if (alive()) {
        co_await engine::seconds(4.f);
        if (frame) frame->setActive(false);
        co_return;
    }
    for (;;) {
        // The steps go by frames, not seconds: full alpha is gone after about ten, and the clamp
        // holds it at zero in later rounds.
        lowerAlpha(frame.get(), 0.1f);
        lowerAlpha(barObject.get(), 0.1f);
        co_await engine::nextFrame();
    }
}

void playStep(engine::AudioSource* source, const std::vector<FootstepRecord>& surfaces,
              engine::Transform& walker) {
    if (!source || !soundOn() || surfaces.empty()) return;
    // Stays in force when the ray meets nothing but the walker. It starts 0.5 above the position
    // and is 2 long, so it reaches 1.5 below.
    std::string material = "Default";
    // The walker's own legs are in the way of the ray; the ground is the first thing not under it.
    for (auto& hit : engine::Physics::raycastAll(walker.position() + engine::Vec3(0, 0.5f, 0),
                                                 engine::Vec3(0, -1, 0), 2.f))
        if (hit.collider && !hit.collider->transform().isChildOf(&walker) &&
            &hit.collider->transform() != &walker) {
            material = hit.collider->material();
            break;
        }
    const FootstepRecord* pick = nullptr;
    // There is no early exit, so of two records with the same material the later one is used.
    for (auto& s : surfaces)
        if (s.material == material) pick = &s;
    // An unlisted material falls back to the first record whatever its name, so the order of
    // surfaces matters.
    if (!pick && !surfaces.empty()) pick = &surfaces.front();
    if (pick) playRandom(source, pick->clips);
}

}  // namespace enemies

/*
 * Plays a level by reading the world into eyes_ once per frame and answering with touches through
 * Hands. frame() sets the clock, calls look(), then picks a target with choose() and a place to
 * walk to with goalForMission(), and passes these to aimAndFire() and walkTo(). The later steps
 * depend on that order, since they read eyes_ and the chosen Sighting points into eyes_.seen,
 * which the next look() clears. target_ marks the enemy or man in hand and also changes how
 * turnToward() steers. Most timers hold a time on the world's clock, with -100 for long ago or -1
 * for not started.
 */
#include "game/bot/LevelPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/World.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameController.h"
#include "game/core/Ui.h"
#include "game/enemies/AIHealth.h"
#include "game/levels/LevelsData.h"
#include "game/player/FPController.h"
#include "game/weapons/WeaponAttackSystem.h"

namespace bot {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Valtrik::AI::AIHealth;

namespace {

constexpr float kPi = 3.14159265f;
float deg(float rad) {
    return rad * 180.f / kPi;
}
// Brings a difference of two yaws to the short way round: 350 becomes -10, so the view turns 10
// degrees back instead of almost a full circle.
float wrap180(float a) {
    while (a > 180.f) a -= 360.f;
    while (a < -180.f) a += 360.f;
    return a;
}
// Zero along +z and 90 along +x; height plays no part.
float yawOf(const Vec3& d) {
    return deg(std::atan2(d.x, d.z));
}
// Expects a unit vector. The clamp keeps a y that rounding pushed just past 1 from making asin
// return NaN. A y of 0.5 gives -30, which is 30 degrees up.
float pitchOf(const Vec3& d) {  // positive looks down, as the view's own angle
    return -deg(std::asin(std::clamp(d.y, -1.f, 1.f)));
}
Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}
float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(flat(a - b));
}
// Looks on the object itself and then on each parent up to the root, so a marker component may sit
// above the one that holds the health.
bool hasType(GameObject* g, const char* type) {
    for (; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        for (auto& c : g->components())
            if (c->typeName() == type && !c->isDestroying()) return true;
    return false;
}
// Only ever clears ok, so several reads can share one flag and a single missing text spoils the
// lot. Text that doesn't start with a number reads as 0 and leaves ok alone.
int hudNumber(engine::World& w, const char* path, bool& ok) {
    auto* g = w.find(path);
    auto* t = g ? g->getComponent<engine::Text>() : nullptr;
    if (!t) {
        ok = false;
        return 0;
    }
    std::string s = getText(t);
    return std::atoi(s.c_str());
}
const LevelsData* level() {
    auto* gc = GameController::_instance;
    return gc ? gc->currentLevel() : nullptr;
}
// Without a running level this falls back to plain shooting, so callers need no null check.
TargetType mission() {
    const LevelsData* l = level();
    return l ? l->targetType : TargetType::AIShooting;
}
std::string colourName() {
    const LevelsData* l = level();
    const auto& names = enumNames(MovingmanColor{});
    int c = l ? int(l->movingmanColor) : 0;
    // The enum's value serves as the index into its names, so it is checked against both ends
    // first.
    return c >= 0 && c < int(names.size()) ? names[size_t(c)] : "Black";
}

}  // namespace

LevelPlay::LevelPlay(engine::World& world, Hands& hands, const Skill& skill, uint64_t seed)
    : world_(world), hands_(hands), skill_(skill), rnd_(seed ^ 0xb07b07ull) {}

void LevelPlay::rest() {
    hands_.liftAll();
    // Forgetting the target makes the next one count as new, with a fresh reaction delay and aim
    // error, even if it is the same one.
    target_ = nullptr;
}

// The answer is kept after the first full search. While the pad can't be found the fallback point
// is returned but not kept, so a later call searches again.
Vec2 LevelPlay::lookHome() {
    if (lookHomeKnown_) return lookHome_;
    GameObject* pad = world_.find("GameplayHUD/FreeLookTouchpad");
    Vec2 size = world_.input().screenSize();
    lookHome_ = {size.x * 0.7f, size.y * 0.45f};
    if (!pad) return lookHome_;
    // A spot of the pad with room around it, so the dragged finger stays on the pad.
    auto onPad = [&](Vec2 p) { return engine::uiElementAt(p) == pad; };
    for (float fy : {0.45f, 0.38f, 0.52f, 0.3f, 0.6f})
        for (float fx : {0.68f, 0.62f, 0.74f, 0.56f, 0.8f, 0.3f, 0.36f, 0.24f}) {
            Vec2 p{size.x * fx, size.y * fy};
            bool ok = onPad(p);
            // The four probes lie 150 pixels out, a little more than the 140 of Hands::kLookReach.
            // On a 1920 by 1080 screen the first candidate is about (1306, 486), probed from x
            // 1156 to 1456 and y 336 to 636.
            for (Vec2 d : {Vec2(150, 0), Vec2(-150, 0), Vec2(0, 150), Vec2(0, -150)}) ok = ok && onPad(p + d);
            if (ok) {
                lookHome_ = p;
                lookHomeKnown_ = true;
                return lookHome_;
            }
        }
    lookHomeKnown_ = true;
    return lookHome_;
}

// A line that hits nothing is a clear view. A hit also counts when it lies within 0.35 of the
// point aimed for, or on any part of the same character, so his own arm doesn't hide him.
bool LevelPlay::canSee(const Vec3& from, const Vec3& to, const AIHealth* who) const {
    engine::RaycastHit hit;
    if (!engine::Physics::linecast(from, to, hit, eyes_.mask)) return true;
    if (!hit.gameObject) return false;
    if (glm::length(hit.point - to) < 0.35f) return true;
    return hit.gameObject->getComponentInParent<AIHealth>() == who;
}

// Refills eyes_ for this frame. A missing player or camera leaves the last known position in
// place, while the muzzle, the HUD numbers and the sightings are read anew.
void LevelPlay::look() {
    auto& e = eyes_;
    GameObject* player = world_.findWithTag("Player");
    GameObject* cam = world_.find("FPCamera");
    if (player) e.me = player->transform().position();
    if (cam) {
        e.camPos = cam->transform().position();
        e.camFwd = cam->transform().forward();
    }
    int layer = player ? player->layer() : 0;
    // Rays start at the camera or gun, so the player's own layer is left out of the mask to keep
    // them from stopping on his body. On layer 0 nothing is left out.
    e.mask = layer == 0 ? engine::kAllLayers : ~engine::layerBit(layer);
    e.haveMuzzle = false;
    for (auto* gun : world_.findObjectsOfType<Valtrik::WeaponAttackSystem>())
        if (gun->attackPoint && gun->gameObject().activeInHierarchy()) {
            e.muzzlePos = gun->attackPoint->transform().position();
            e.muzzleFwd = gun->attackPoint->transform().forward();
            e.haveMuzzle = true;
            break;
        }
    bool ok = true;
    e.bullets = hudNumber(world_, "GameplayHUD/GameUIManager/HUD/Weapon/Bullets", ok);
    e.clip = hudNumber(world_, "GameplayHUD/GameUIManager/HUD/Weapon/Clip", ok);
    e.health = hudNumber(world_, "GameplayHUD/GameUIManager/HUD/Health/Points", ok);
    e.hudRead = ok;

    const std::string colour = colourName();
    e.seen.clear();
    for (auto* h : world_.findObjectsOfType<AIHealth>()) {
        // The dead are dropped here, so everything later in the frame may take each entry of seen
        // as alive.
        if (!h->IsAlive() || h->isDestroying()) continue;
        Sighting s;
        s.health = h;
        s.root = &h->gameObject();
        if (hasType(s.root, "MyTargetMan"))
            s.kind = Sighting::CagedMan;
        else if (hasType(s.root, "MovingMans"))
            s.kind = Sighting::Man;
        bool haveHead = false, haveBody = false;
        for (auto* c : s.root->getComponentsInChildren<engine::Collider>()) {
            if (!c->enabled() || c->isTrigger()) continue;
            auto& g = c->gameObject();
            // The damage rule goes by the bone's name; tags help where a rig has them.
            const bool isHead = g.compareTag("head") || g.name() == "swat:Head";
            const bool isBody = g.compareTag("body") || g.name() == "swat:Spine1";
            // The first matching collider wins for each part; later ones are ignored.
            if (!haveHead && isHead) {
                s.head = c->transform().transformPoint(c->center());
                haveHead = true;
            } else if (!haveBody && isBody) {
                s.body = c->transform().transformPoint(c->center());
                haveBody = true;
            }
        }
        Vec3 base = s.root->transform().position();
        // Body comes before head because a missing head is guessed from the body: with neither
        // found, they lie 1.0 and 1.6 above the root.
        if (!haveBody) s.body = base + Vec3(0, 1.0f, 0);
        if (!haveHead) s.head = s.body + Vec3(0, 0.6f, 0);
        if (s.kind == Sighting::Man) {
            // What counts is the colour he wears (his clothes; skin and shoes are no colour).
            for (auto* r : s.root->getComponentsInChildren<engine::MeshRenderer>())
                if (r->sharedMaterial() && r->sharedMaterial()->name.find(colour) != std::string::npos) {
                    s.ownColour = true;
                    break;
                }
        }
        s.distance = glm::length(s.body - e.camPos);
        // Farther ones skip the ray casts and count as unseen, yet stay in the list so that
        // goalForMission() can still walk toward them.
        if (s.distance < 90.f) {
            // A guessed head is never reported as seen, so aimAndFire() then uses the body.
            s.headSeen = haveHead && canSee(e.camPos, s.head, h);
            s.bodySeen = canSee(e.camPos, s.body, h);
        }
        e.seen.push_back(s);
    }
}

// Decides who may be fired at: enemies in view always, a walking man only in his own mission and
// in the right colour, a caged man never.
bool LevelPlay::wantsShot(const Sighting& s) const {
    if (!(s.headSeen || s.bodySeen)) return false;
    switch (s.kind) {
        case Sighting::Enemy:
            return true;
        case Sighting::Man:
            return mission() == TargetType::MovingManShooting && s.ownColour;
        case Sighting::CagedMan:
            return false;
    }
    return false;
}

// The lowest score wins, and the score starts as the distance in metres from the camera to the
// body. Returns null when nothing in view may be shot.
const Sighting* LevelPlay::choose() {
    const TargetType kind = mission();
    GameObject* diamond = world_.findWithTag("saveprotection");
    const Sighting* best = nullptr;
    float bestScore = 1e9f;
    for (auto& s : eyes_.seen) {
        if (!wantsShot(s)) continue;
        float score = s.distance;
        if (s.kind == Sighting::Enemy) {
            // By the diamond, the one nearest to it goes first.
            if (kind == TargetType::SaveProtection && diamond)
                score = glm::length(s.body - diamond->transform().position()) + 0.25f * s.distance;
            // In the colour mission a far enemy waits: at 11 he scores 51, so a man of the right
            // colour at 30 goes first, while an enemy at 8 still comes before him.
            if (kind == TargetType::MovingManShooting && s.distance > 10.f) score += 40.f;
            if (kind == TargetType::UnlockGroupOfMan && s.distance > 14.f) continue;
            // A soldier shoots from where he stands: he goes first.
            if (hasType(s.root, "AIBehaviour")) score -= 30.f;
        }
        // Stops the aim from flitting between two at like range: the target at 12 scores 9 and
        // keeps its place against another at 10.
        if (s.root == target_) score -= 3.f;  // keep on the one in hand
        if (score < bestScore) {
            bestScore = score;
            best = &s;
        }
    }
    return best;
}

// Moves the view part of the way toward a direction, so it has to be called every frame until the
// error is gone. The angles are worked out in degrees and become pixels only at the end.
void LevelPlay::turnToward(const Vec3& dirIn, float rateScale) {
    auto* ctl = world_.findObjectOfType<Valtrik::FPController>();
    float sens = ctl ? ctl->Device_Sensitivity : 0.15f;
    if (sens <= 1e-4f) sens = 0.15f;
    Vec3 dir = glm::length(dirIn) > 1e-5f ? glm::normalize(dirIn) : eyes_.camFwd;
    // With a target the gun's own line is steered, as that is what must meet the mark; otherwise
    // the camera's. The offset joins in only with a target, and makes the aim settle that many
    // degrees beside it.
    const Vec3 f = eyes_.haveMuzzle && target_ ? eyes_.muzzleFwd : eyes_.camFwd;
    float yawErr = wrap180(yawOf(dir) - yawOf(f)) + (target_ ? aimOffset_.x : 0.f);
    float pitchErr = pitchOf(dir) - pitchOf(f) + (target_ ? aimOffset_.y : 0.f);
    // A thumb eases onto the mark: most of the way each frame, never faster than its pace.
    float step = skill_.turnRate * rateScale * dt_;
    Vec2 turn{yawErr * 0.55f, pitchErr * 0.55f};
    // With a step of 3 degrees, an error of 20 asks for 11 and gets 3, while an error of 4 asks
    // for 2.2 and gets all of it.
    if (glm::length(turn) > step) turn = glm::normalize(turn) * step;
    if (glm::length(turn) < 0.02f) turn = Vec2(0);
    // Sent even when the turn is zero, which keeps the thumb on the pad, or lands it there ready
    // for the next turn. At a sensitivity of 0.15, a turn of 1.5 degrees is a drag of 10 pixels.
    hands_.look(lookHome(), turn / sens);
}

// Works in stages for each target: wait out the reaction time, turn toward the mark, then hold
// fire once the gun has pointed at it for the settle time.
void LevelPlay::aimAndFire(const Sighting& s) {
    if (s.root != target_) {
        target_ = s.root;
        targetSince_ = now_;
        onTargetSince_ = -1;
        // Three draws added together fall mostly near the middle, so small errors are common and
        // large ones rare. With draws from 0 to 1 the result lies between -2.1 and 2.1, before
        // aimError scales it.
        auto g = [&] { return (rnd_.value() + rnd_.value() + rnd_.value() - 1.5f) * 1.4f; };
        aimOffset_ = Vec2(g(), g()) * skill_.aimError;
        offsetAt_ = now_;
    }
    lastSeenEnemy_ = now_;
    GameObject* fire = world_.find("GameplayHUD/Fire");
    if (now_ - targetSince_ < skill_.reaction) {
        // Also lets go of the trigger still held from the previous target.
        hands_.fire(fire, false);
        hands_.look(lookHome(), Vec2(0));
        return;
    }
    const Vec3 from = eyes_.haveMuzzle ? eyes_.muzzlePos : eyes_.camPos;
    const Vec3 mark = s.headSeen ? s.head : s.body;
    turnToward(mark - from, 1.f);

    // Where the gun points now: the first thing along its line.
    const Vec3 fwd = eyes_.haveMuzzle ? eyes_.muzzleFwd : eyes_.camFwd;
    // Uses the direction read by look(), so this tests where the gun points before this frame's
    // turn takes effect.
    engine::RaycastHit hit;
    bool onIt = false, wrong = false;
    if (engine::Physics::raycast(from, fwd, 120.f, hit, eyes_.mask) && hit.gameObject) {
        auto* who = hit.gameObject->getComponentInParent<AIHealth>();
        onIt = who == s.health;
        if (!onIt && who)
            for (auto& o : eyes_.seen)
                if (o.health == who && !wantsShot(o) && o.kind != Sighting::Enemy) wrong = true;
    }
    if (trace_ && int(now_ * 2) != int((now_ - dt_) * 2)) {
        Vec3 d = glm::normalize(mark - from);
        std::fprintf(stderr, "   gun yaw %.1f pitch %.1f want %.1f %.1f hit %s lookDown %d\n", yawOf(fwd),
                     pitchOf(fwd), yawOf(d), pitchOf(d),
                     hit.gameObject ? hit.gameObject->name().c_str() : "-", int(hands_.lookDown()));
    }
    if (onIt && onTargetSince_ < 0) onTargetSince_ = now_;
    if (!onIt) {
        onTargetSince_ = -1;
        // Off the mark for a moment: a person sees the miss and corrects, each time closer.
        if (now_ - offsetAt_ > 0.35) {
            // Halves the error and flips its side at random: (2, 1) becomes (1, 0.5) or (-1,
            // -0.5). At most one correction comes every 0.35 seconds.
            aimOffset_ *= 0.5f * (rnd_.value() < 0.5f ? -1.f : 1.f);
            offsetAt_ = now_;
        }
    }
    // An unread bullet count is 0, so no shot is fired without it. A slip off the target restarts
    // the settle time.
    bool shoot = onIt && !wrong && now_ - onTargetSince_ >= skill_.settle && eyes_.bullets > 0;
    hands_.fire(fire, shoot);
    if (s.kind == Sighting::Enemy) backOff();
}

// Zombies bite up close: back away from the nearest ones while shooting, along
// ground the map says is walkable. True while it is backing off.
bool LevelPlay::backOff() {
    const LevelsData* rec = level();
    // At a standing post the stick is left alone.
    if (rec && !rec->isMovingPlayerLevel) return false;
    Vec3 away(0);
    int close = 0;
    for (auto& o : eyes_.seen) {
        if (o.kind != Sighting::Enemy) continue;
        float d = flatDistance(o.body, eyes_.me);
        // By the diamond it only steps out of reach; elsewhere it keeps its distance.
        if (d > (mission() == TargetType::SaveProtection ? 2.6f : 5.5f)) continue;
        // Nearer ones push harder: at 1 metre the weight is 5, at 5 metres it is 1. The tiny x
        // keeps normalize from dividing by zero when one stands on the very same spot.
        away += glm::normalize(flat(eyes_.me - o.body) + Vec3(1e-3f, 0, 0)) * (6.f - d);
        ++close;
    }
    // Two enemies at equal range on opposite sides cancel out and leave no direction to go.
    if (!close || glm::length(away) < 1e-3f) return false;
    // The diamond is not left behind.
    if (mission() == TargetType::SaveProtection)
        if (GameObject* d = world_.findWithTag("saveprotection"))
            if (flatDistance(d->transform().position(), eyes_.me) > 5.f) return false;
    away = glm::normalize(away);
    auto* nav = engine::navigation(world_);
    // Straight away first, then turned by about 34, 69 and 103 degrees to either side. The first
    // direction with 2.5 metres of unbroken ground is taken, or simply the first one when there is
    // no navigation.
    for (float a : {0.f, 0.6f, -0.6f, 1.2f, -1.2f, 1.8f, -1.8f}) {
        Vec3 dir(away.x * std::cos(a) + away.z * std::sin(a), 0,
                 -away.x * std::sin(a) + away.z * std::cos(a));
        engine::NavMeshHit hit;
        if (nav && nav->raycast(eyes_.me, eyes_.me + dir * 2.5f, hit)) continue;
        walkDirection(dir);
        return true;
    }
    return false;
}

// Turns a world direction into a stick push relative to where the player faces. If he faces +x,
// then a direction of +x gives (0, 1), straight ahead. A missing player or an empty direction
// lifts the finger.
void LevelPlay::walkDirection(Vec3 dir) {
    GameObject* player = world_.findWithTag("Player");
    GameObject* stick = world_.find("GameplayHUD/Joystick");
    dir = flat(dir);
    if (!player || glm::length(dir) < 1e-4f) {
        hands_.stick(stick, Vec2(0));
        return;
    }
    dir = glm::normalize(dir);
    Vec3 fwd = flat(player->transform().forward()), right = flat(player->transform().right());
    if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
    if (glm::length(right) > 1e-4f) right = glm::normalize(right);
    hands_.stick(stick, Vec2(glm::dot(dir, right), glm::dot(dir, fwd)));
}

// Meant to be called each frame while walking; the path is kept between calls and followed corner
// by corner.
void LevelPlay::walkTo(const Vec3& goal, float stopAt) {
    const Vec3 me = eyes_.me;
    GameObject* stick = world_.find("GameplayHUD/Joystick");
    if (flatDistance(me, goal) <= stopAt) {
        hands_.stick(stick, Vec2(0));
        path_.clear();
        return;
    }
    auto* nav = engine::navigation(world_);
    // Plans again when the goal has moved over 1.5 or the path is older than 1.5 seconds. This
    // follows a moving man without a new search every frame.
    if (path_.empty() || glm::length(goal - pathGoal_) > 1.5f || now_ - pathAt_ > 1.5) {
        path_.clear();
        corner_ = 0;
        if (nav) nav->calculatePath(me, goal, path_);
        // With no path found it heads straight for the goal. It also means path_ is never empty
        // below, and the corner loop stops at the last entry, so the index stays valid.
        if (path_.empty()) path_.push_back(goal);
        pathGoal_ = goal;
        pathAt_ = now_;
    }
    while (corner_ + 1 < path_.size() && flatDistance(me, path_[corner_]) < 0.6f) ++corner_;
    Vec3 next = path_[corner_];
    Vec3 dir = flat(next - me);
    walkDirection(dir);
    // Look where it walks when nothing needs shooting.
    if (!target_) turnToward(Vec3(dir.x, -0.08f * glm::length(dir), dir.z), 0.5f);

    // Held by something it cannot see the shape of: hop, then try around it.
    if (glm::length(flat(me - lastPos_)) > 0.25f) {
        lastPos_ = me;
        stuckSince_ = now_;
    } else if (stuckSince_ < 0) {
        stuckSince_ = now_;
    } else if (now_ - stuckSince_ > 1.2 && now_ - lastJump_ > 1.5) {
        pressButton("Jump");
        lastJump_ = now_;
        // Makes the path look old, so the next call plans a new one from here.
        pathAt_ = -100;
    }
}

// The tap is refused while another is still down. Callers set their timer regardless, so a refused
// press is tried again only after their usual wait.
void LevelPlay::pressButton(const char* name) {
    GameObject* b = world_.find(std::string("GameplayHUD/") + name);
    if (b && b->activeInHierarchy()) hands_.tap(b);
}

void LevelPlay::manageAmmo() {
    // Missing texts read as 0, which would look like being out of ammunition and send taps to the
    // shop.
    if (!eyes_.hudRead) return;
    if (eyes_.bullets == 0 && eyes_.clip > 0 && now_ - lastReload_ > 2.0) {
        pressButton("Reload");
        lastReload_ = now_;
    } else if (eyes_.bullets == 0 && eyes_.clip == 0 && now_ - lastShop_ > 4.0) {
        GameObject* shop = world_.find("GameplayHUD/BuyBullets");
        if (shop && shop->activeInHierarchy()) hands_.tap(shop);
        lastShop_ = now_;
    } else if (!target_ && eyes_.bullets > 0 && eyes_.bullets <= 3 && eyes_.clip > 0 &&
               now_ - lastSeenEnemy_ > 1.0 && now_ - lastReload_ > 3.0) {
        // Nothing in sight: a good moment to fill the magazine.
        pressButton("Reload");
        lastReload_ = now_;
    }
}

// Sets have to say whether the returned point means anything; when it is false the zero vector
// must not be used. The mission's own object comes first, and the nearest enemy is the fallback.
Vec3 LevelPlay::goalForMission(bool& have, float& stopAt) {
    have = false;
    stopAt = 1.f;
    const TargetType kind = mission();
    auto nearest = [&](auto pick) {
        const Sighting* best = nullptr;
        for (auto& s : eyes_.seen)
            if (pick(s) && (!best || s.distance < best->distance)) best = &s;
        return best;
    };
    if (kind == TargetType::SaveProtection) {
        if (GameObject* d = world_.findWithTag("saveprotection")) {
            have = true;
            stopAt = 3.f;
            return d->transform().position();
        }
    }
    if (kind == TargetType::UnlockGroupOfMan) {
        // The gate of the group on show: its inner zone opens it when walked into.
        GameObject* best = nullptr;
        float bestD = 1e9f;
        for (auto& o : world_.objects()) {
            if (o->isDestroying() || !o->activeInHierarchy() || o->name() != "BorderGate_Inner") continue;
            auto* c = o->getComponent<engine::Collider>();
            if (c && !c->enabled()) continue;
            float d = glm::length(o->transform().position() - eyes_.me);
            if (d < bestD) {
                bestD = d;
                best = o.get();
            }
        }
        if (best) {
            have = true;
            // Small enough that it walks right into the zone instead of stopping in front of it.
            stopAt = 0.2f;
            if (bestD < 3.f && now_ - lastPickUp_ > 1.5) {  // the gate's own button, when it shows
                pressButton("PickUp");
                lastPickUp_ = now_;
            }
            return best->transform().position();
        }
    }
    if (kind == TargetType::MovingManShooting) {
        if (auto* m = nearest([](const Sighting& s) { return s.kind == Sighting::Man && s.ownColour; })) {
            have = true;
            stopAt = 9.f;
            return m->body;
        }
    }
    // Nothing in sight for a while: go toward the noise of the nearest enemy.
    if (now_ - lastSeenEnemy_ > 2.0)
        if (auto* z = nearest([](const Sighting& s) { return s.kind == Sighting::Enemy; })) {
            have = true;
            stopAt = 7.f;
            return z->body;
        }
    return Vec3(0);
}

// Fills problem_ once and doesn't clear it again. Missions other than the two tested here always
// pass.
void LevelPlay::checkMission() {
    const TargetType kind = mission();
    bool have = true;
    const char* missing = "";
    if (kind == TargetType::UnlockGroupOfMan) {
        have = false;
        missing = "no caged group to free (no gate zone \"BorderGate_Inner\" or \"BorderGate\")";
        for (auto& o : world_.objects())
            if (!o->isDestroying() && o->activeInHierarchy() &&
                (o->name() == "BorderGate_Inner" || o->name() == "BorderGate"))
                have = true;
    } else if (kind == TargetType::MovingManShooting) {
        have = false;
        missing = "no walking man in the level's colour";
        for (auto& s : eyes_.seen) have = have || (s.kind == Sighting::Man && s.ownColour);
    }
    if (have) missionObjectSeen_ = now_;
    // Freed groups and shot men go: only a level that never had any is called broken.
    if (!have && missionObjectSeen_ < 0 && now_ - playSince_ > 20.0) problem_ = missing;
}

void LevelPlay::frame() {
    // A zero delta would allow no turn at all this frame, so a sixtieth of a second stands in.
    dt_ = world_.time().deltaTime > 0 ? world_.time().deltaTime : 1.f / 60.f;
    now_ = world_.time().time;
    look();
    if (playSince_ < 0) playSince_ = now_;
    checkMission();
    const Sighting* s = choose();
    if (!s) {
        // Cleared before any walking, so that turnToward() steers by the camera and without the
        // aim error.
        target_ = nullptr;
        hands_.fire(world_.find("GameplayHUD/Fire"), false);
    }
    bool have = false;
    float stopAt = 1.f;
    Vec3 goal = goalForMission(have, stopAt);
    const LevelsData* rec = level();
    if (rec && !rec->isMovingPlayerLevel) have = false;  // a standing post: the stick does nothing here
    // A target normally halts the walk. Freeing a group goes on while shooting, and so does the
    // way back to the diamond once it is more than 7 away, which is its stop distance of 3 plus 4.
    const bool walking =
        have && (!s || mission() == TargetType::UnlockGroupOfMan ||
                 (mission() == TargetType::SaveProtection && flatDistance(goal, eyes_.me) > stopAt + 4.f));
    // Comes before walkTo(), so when both steer the stick in one frame the walk has the last word
    // over backOff().
    if (s) aimAndFire(*s);
    if (walking) {
        walkTo(goal, stopAt);
    } else if (!s || s->kind != Sighting::Enemy || flatDistance(s->body, eyes_.me) > 5.5f) {
        // Skipped with an enemy within 5.5, where backOff() may be using the stick. Clearing
        // stuckSince_ keeps time spent standing from counting as being held.
        hands_.stick(world_.find("GameplayHUD/Joystick"), Vec2(0));
        stuckSince_ = -1;
    }
    if (!s && !walking) {
        // Look around for what is coming: a slow sweep, level with the ground.
        Vec3 f = eyes_.camFwd;
        float a = 0.6f;
        // Aims about 34 degrees to the side of the current view, so the mark moves along with the
        // camera and the sweep goes on round. It begins 0.8 seconds after the last target.
        Vec3 sweep(f.x * std::cos(a) + f.z * std::sin(a), 0, -f.x * std::sin(a) + f.z * std::cos(a));
        if (now_ - lastSeenEnemy_ > 0.8) turnToward(sweep + Vec3(0, -0.05f, 0), 0.35f);
    }
    manageAmmo();
    // True about twice a second, when the count of half seconds changes: at 1.004 with a step of
    // 0.016 it goes from 1 to 2.
    if (trace_ && int(now_ * 2) != int((now_ - dt_) * 2)) {
        int visible = 0;
        for (auto& o : eyes_.seen) visible += o.headSeen || o.bodySeen;
        std::fprintf(stderr,
                     "bot %.1f: yaw %.0f pitch %.0f at %.1f %.1f %.1f hp %d ammo %d/%d seen %d/%d target %s "
                     "%.1f walk %d\n",
                     now_, yawOf(eyes_.camFwd), pitchOf(eyes_.camFwd), eyes_.me.x, eyes_.me.y, eyes_.me.z,
                     eyes_.health, eyes_.bullets, eyes_.clip, visible, int(eyes_.seen.size()),
                     s ? s->root->name().c_str() : "-", s ? s->distance : 0.f, int(walking));
        if (s) {
            Vec3 d = glm::normalize(s->head - eyes_.camPos);
            std::fprintf(stderr, "   want yaw %.0f pitch %.0f head %d body %d\n", yawOf(d), pitchOf(d),
                         int(s->headSeen), int(s->bodySeen));
        }
    }
}

}  // namespace bot

// Trigger enter/stay/exit and collision-enter callbacks, found in the contact
// manifolds after each step and delivered in a fixed order.
#include <algorithm>

#include "backends/bullet/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::bullet {

namespace {

// Two solid shapes count as touching this close; resting contacts sit a little
// inside each other, approaching ones a little apart.
constexpr float kTouchDistance = 0.01f;

// A dynamic body reports the velocity saved before the step, since the solver may already have
// changed the current one while resolving the very contact being reported. Anything that is not a
// body counts as still.
Vec3 velocityOf(const ObjectRec& r) {
    if (r.kind != ObjectRec::Kind::Body) return Vec3(0);
    const auto& b = static_cast<const BodyRec&>(r);
    if (b.dynamic()) return b.preStepVelocity;
    return toVec(b.body->getLinearVelocity());  // a kinematic body's from its last move
}

bool involves(const PairKey& k, uint32_t id) {
    return k.a == id || k.b == id;
}

}  // namespace

// Works in three stages: gather the touching pairs from the manifolds, compare them with the
// previous step's, then deliver. Both stored pair lists are brought up to date before the first
// callback, because callbacks can lead to pairs being dropped from them.
void BulletPhysics::processContacts() {
    auto& overlapping = scratch_.overlapping;
    auto& touching = scratch_.touching;
    auto& fresh = scratch_.fresh;
    overlapping.clear();
    touching.clear();
    fresh.clear();

    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so it may hold no points.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        ObjectRec* r0 = recOf(o0);
        ObjectRec* r1 = recOf(o1);
        if (!r0 || !r1) continue;
        const bool trigger = r0->role == Role::Trigger || r1->role == Role::Trigger;
        // A trigger needs real overlap, while solids may be slightly apart: a gap of 0.005 counts
        // between two solids but not with a trigger.
        const float limit = trigger ? 0.f : kTouchDistance;
        const btManifoldPoint* chosen = nullptr;
        for (int p = 0; p < points && !chosen; ++p)
            if (m->getContactPoint(p).getDistance() <= limit) chosen = &m->getContactPoint(p);
        if (!chosen) continue;
        ColliderRec* c0 = resolve(o0, chosen->m_index0, chosen->getPositionWorldOnA());
        ColliderRec* c1 = resolve(o1, chosen->m_index1, chosen->getPositionWorldOnB());
        if (!c0 || !c1 || c0 == c1) continue;
        // The key identifies the pair of colliders, not of objects, so two bodies can yield
        // several pairs.
        const PairKey key = PairKey::of(c0->id, c1->id);
        if (trigger) {
            overlapping.push_back(key);
            continue;
        }
        if (r0->role != Role::Dynamic && r1->role != Role::Dynamic) continue;
        touching.push_back(key);
        // contactPairs_ still holds the previous step's sorted pairs here; a pair found in it was
        // already touching and gets no second enter.
        if (std::binary_search(contactPairs_.begin(), contactPairs_.end(), key)) continue;
        // Several manifolds can lead to the same two colliders; the first one supplies the contact
        // data.
        if (std::any_of(fresh.begin(), fresh.end(), [&](const NewContact& n) { return n.key == key; }))
            continue;
        // The ids are stored by manifold side, so forA reaches side 0's collider whatever order
        // the key uses.
        NewContact n{key, c0->id, c1->id, {}, {}};
        const btVector3 normalOnB = chosen->m_normalWorldOnB;  // points from side 1 toward side 0
        const Vec3 v0 = velocityOf(*r0), v1 = velocityOf(*r1);
        // Each side is told about the other, with the normal pointing toward itself and its own
        // velocity minus the other's: if side 0 moves at 3 into a still side 1, forA carries 3 and
        // forB -3.
        n.forA = {c1->collider, &c1->collider->gameObject(),          c1->body ? c1->body->rb : nullptr,
                  c0->collider, toVec(chosen->getPositionWorldOnB()), toVec(normalOnB),
                  v0 - v1};
        n.forB = {c0->collider, &c0->collider->gameObject(),          c0->body ? c0->body->rb : nullptr,
                  c1->collider, toVec(chosen->getPositionWorldOnA()), toVec(-normalOnB),
                  v1 - v0};
        fresh.push_back(n);
    }

    // The merge and the binary searches need sorted lists, and unique removes only neighbouring
    // duplicates.
    auto sortUnique = [](std::vector<PairKey>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    sortUnique(overlapping);
    sortUnique(touching);
    contactPairs_.swap(touching);  // the old list becomes next step's buffer

    // Compare this step's trigger overlaps with the last step's.
    auto& next = scratch_.nextTriggerPairs;
    auto& enters = scratch_.enters;
    auto& stays = scratch_.stays;
    auto& exits = scratch_.exits;
    next.clear();
    enters.clear();
    stays.clear();
    exits.clear();
    size_t i = 0, j = 0;
    // Walks both sorted lists together. With P1 and P3 before and P2 and P3 now, P1 exits, P2
    // enters and P3 stays.
    while (i < triggerPairs_.size() || j < overlapping.size()) {
        if (j == overlapping.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < overlapping[j])) {
            // A pair whose enter was never delivered ends silently.
            if (triggerPairs_[i].entered) exits.push_back(triggerPairs_[i].key);
            ++i;
        } else if (i == triggerPairs_.size() || overlapping[j] < triggerPairs_[i].key) {
            next.push_back({overlapping[j], false});
            enters.push_back(overlapping[j]);
            ++j;
        } else {
            // Carries the entered flag over, so a pair still waiting for its enter is queued for
            // enter again instead of stay.
            next.push_back(triggerPairs_[i]);
            (triggerPairs_[i].entered ? stays : enters).push_back(overlapping[j]);
            ++i;
            ++j;
        }
    }
    triggerPairs_.swap(next);

    // Callbacks may disable or destroy colliders (which drops their pairs and
    // records), so every delivery looks both sides up again.
    auto deliver = [&](const PairKey& key, TriggerPhase phase) {
        ColliderRec* a = colliderById(key.a);
        ColliderRec* b = colliderById(key.b);
        if (!a || !b) return;
        if (phase == TriggerPhase::Enter) {
            // Erasing keeps the list sorted, so this search stays valid during delivery. A pair no
            // longer found was dropped by an earlier callback and gets no enter.
            auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), key,
                                       [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
            if (it == triggerPairs_.end() || !(it->key == key)) return;
            // Set before sending, so that if the callback drops this pair, dropPairsOf reports the
            // exit it owes.
            it->entered = true;
        }
        Collider* ca = a->collider;
        Collider* cb = b->collider;
        ca->gameObject().sendTrigger(phase, *cb);
        // The first callback may have removed either collider, so both ids are checked again
        // before the second.
        if (colliderById(key.a) && colliderById(key.b)) cb->gameObject().sendTrigger(phase, *ca);
    };
    for (const auto& k : exits) deliver(k, TriggerPhase::Exit);
    for (const auto& k : enters) deliver(k, TriggerPhase::Enter);
    for (const auto& k : stays) deliver(k, TriggerPhase::Stay);

    for (const NewContact& n : fresh) {
        ColliderRec* a = colliderById(n.idA);
        ColliderRec* b = colliderById(n.idB);
        if (!a || !b) continue;
        a->collider->gameObject().sendCollisionEnter(n.forA);
        if (colliderById(n.idA) && colliderById(n.idB)) b->collider->gameObject().sendCollisionEnter(n.forB);
    }
}

// Forgets the collider's pairs without sending anything. Ids of partners that had received an
// enter are appended for the caller: for id 7, an entered pair (3, 7) adds 3, while a pair (7, 9)
// not yet entered adds nothing.
void BulletPhysics::dropPairsOf(ColliderRec& c, std::vector<uint32_t>& owedExitsFrom) {
    const uint32_t id = c.id;
    std::erase_if(triggerPairs_, [&](const TriggerPair& p) {
        if (!involves(p.key, id)) return false;
        if (p.entered) owedExitsFrom.push_back(p.key.a == id ? p.key.b : p.key.a);
        return true;
    });
    // Solid contacts have no exit callback, so these are simply erased; touching again later
    // counts as a new contact.
    std::erase_if(contactPairs_, [&](const PairKey& k) { return involves(k, id); });
}

}  // namespace engine::bullet

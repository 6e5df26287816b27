/*
 * Runs timed changes on game objects. Starting a tween appends an entry, and tick() advances the
 * entries: once the delay has passed, begin captures the starting value, then set receives the
 * eased progress until it reaches 1. Finished or killed entries are marked dead and erased at the
 * end of tick(), so callbacks may create and kill tweens while the entries are being walked.
 * Handles look their entry up by id on each call and have no effect once it is gone. A chained
 * tween is held until the one before it completes, then starts with that one's unused time.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/World.h"
#include "engine/ui/Colorable.h"

namespace engine {

// Each curve maps 0 to 0 and 1 to 1, apart from rounding, so changing the ease does not move a
// tween's end points.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            // Overshoots before settling: t = 0.5 gives about 1.088, so setters must accept values
            // past the target.
            return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        }
    }
    return t;
}

// Handles act on the world that is current at the time of the call, so use them while the world
// that created the tween is current.
static TweenSystem& sys() {
    return World::current().tweens();
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (auto* e = sys().find(id_)) e->complete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto* e = sys().find(id_)) e->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::setDelay(float s) {
    if (auto* e = sys().find(id_)) e->delay = s;
    return *this;
}
TweenHandle& TweenHandle::setUnscaled(bool u) {
    if (auto* e = sys().find(id_)) e->unscaled = u;
    return *this;
}
TweenHandle TweenHandle::then(TweenHandle next) {
    auto* e = sys().find(id_);
    auto* n = sys().find(next.id_);
    // Linking a tween to itself would hold it forever, so that case is left unlinked.
    if (!n || n->dead || n == e) return next;
    if (e && !e->dead) {
        e->next.push_back(next.id_);
        // tick() skips held entries, so the next tween's delay does not run down until it is
        // released.
        n->held = true;
    }
    return next;  // with nothing left to wait for, the next link just runs
}
void TweenHandle::kill(bool complete) {
    auto& system = sys();
    auto* e = system.find(id_);
    if (!e || e->dead) return;
    if (!complete) {
        // Without completion the tweens chained after this one die too, and no completion
        // callbacks run.
        system.killChain(id_);
        return;
    }
    // A tween still waiting or held must capture its starting value before set runs. Any remaining
    // delay is skipped.
    if (!e->started) {
        e->started = true;
        if (e->begin) e->begin();
    }
    if (e->set) e->set(1.f);
    // Marked dead before the callback, so a kill from inside it is ignored. The follow-ups are
    // already in a local list and start regardless.
    e->dead = true;
    auto fn = std::move(e->complete);
    auto next = std::move(e->next);
    if (fn) fn();
    for (auto n : next) system.release(n, 0);
}
bool TweenHandle::isActive() const {
    auto* e = sys().find(id_);
    return e && !e->dead;
}

// No callback runs here, so ease, delay and completion can still be set on the returned handle. A
// negative duration becomes 0, which finishes on the first step after any delay.
TweenHandle TweenSystem::create(GameObject* owner, float duration, std::function<void()> begin,
                                std::function<void(float)> set) {
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    // Tells a tween made without an owner, which runs on, from one whose owner has since gone,
    // which advance() kills.
    e.hasOwner = owner != nullptr;
    e.duration = std::max(duration, 0.f);
    e.begin = std::move(begin);
    e.set = std::move(set);
    entries_.push_back(std::move(e));
    return TweenHandle(entries_.back().id);
}

// May return an entry that is dead but not yet erased. The pointer must not be kept across the
// erase at the end of tick().
TweenSystem::Entry* TweenSystem::find(uint64_t id) {
    // Ids only grow and entries are appended and erased in order, so the deque is sorted by id.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, uint64_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

void TweenSystem::tick(float dt, float unscaledDt) {
    ++tickSerial_;
    // The count is fixed up front, so tweens created by callbacks wait for the next tick.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        // A follow-up released earlier in this tick has already used its leftover time; the serial
        // stops it from being advanced again by the full step.
        if (e.dead || e.held || e.lastTick == tickSerial_) continue;
        advance(e, e.unscaled ? unscaledDt : dt);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void TweenSystem::advance(Entry& entry, double step) {
    // The deque keeps the entry in place while its callbacks add tweens.
    Entry* e = &entry;
    if (e->dead) return;
    e->lastTick = tickSerial_;
    // The whole chain goes with the owner, including follow-ups that belong to other objects.
    if (e->hasOwner && !e->owner) {
        killChain(e->id);
        return;
    }
    if (e->delay > 0) {
        e->delay -= step;
        if (e->delay > 1e-6) return;
        // Time beyond the delay goes to the tween: with 0.1 left and a step of 0.25, it starts
        // 0.15 in. The small tolerance above keeps rounding from costing an extra frame.
        step = std::max(0.0, -e->delay);
        e->delay = 0;
    }
    if (!e->started) {
        e->started = true;
        if (e->begin) e->begin();
        // begin may have killed this tween, and so may set below; in either case completion must
        // not run.
        if (e->dead) return;
    }
    e->elapsed += step;
    const bool finished = e->duration <= 0 || e->elapsed + 1e-6 >= e->duration;
    // The last step uses exactly 1, so the tween lands on its target whatever the frame times
    // were.
    const float t = finished ? 1.f : float(e->elapsed / e->duration);
    if (e->set) e->set(applyEase(e->ease, t));
    if (e->dead || !finished) return;
    e->dead = true;
    auto complete = std::move(e->complete);
    const auto next = std::move(e->next);
    const double leftover = std::max(0.0, e->elapsed - e->duration);
    if (complete) complete();
    // Short links can pass within one tick. With three tweens of 0.1 and a step of 0.25, the first
    // leaves 0.15, the second 0.05, and the third starts 0.05 in.
    for (auto n : next) release(n, leftover);
}

void TweenSystem::release(uint64_t id, double leftover) {
    Entry* n = find(id);
    // A tween chained after two others starts when the first of them completes; the second release
    // finds it no longer held.
    if (!n || n->dead || !n->held) return;
    n->held = false;
    advance(*n, leftover);
}

void TweenSystem::killChain(uint64_t id) {
    std::vector<uint64_t> todo{id};
    while (!todo.empty()) {
        Entry* e = find(todo.back());
        todo.pop_back();
        // Skipping dead entries also ends the walk when chains share a follow-up or form a loop.
        if (!e || e->dead) continue;
        e->dead = true;
        todo.insert(todo.end(), e->next.begin(), e->next.end());
    }
}

void TweenSystem::killOwnedBy(const GameObject* owner) {
    for (auto& e : entries_)
        if (e.hasOwner && e.owner.get() == owner && !e.dead) killChain(e.id);
}

// Counts delayed and held tweens too, but not dead ones awaiting removal.
size_t TweenSystem::count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

namespace tween {

namespace {
// The starting value is read in begin, not at creation, so a chained move starts where the
// previous one ended. It sits in shared storage because begin and set are separate closures. Going
// from 2 to 10 at progress 0.25 gives 4.
template <class Get, class Set, class V>
TweenHandle lerpTween(GameObject& obj, float duration, Get get, Set set, V to) {
    auto from = std::make_shared<V>();
    Ref<GameObject> ref(&obj);
    return sys().create(
        &obj, duration,
        [from, ref, get] {
            if (ref) *from = get(*ref);
        },
        [from, ref, set, to](float t) {
            if (ref) set(*ref, *from + (to - *from) * t);
        });
}
std::vector<Colorable*> colorables(GameObject& obj) {
    std::vector<Colorable*> out;
    for (auto& c : obj.components())
        if (auto* col = dynamic_cast<Colorable*>(c.get())) out.push_back(col);
    return out;
}
}  // namespace

TweenHandle moveLocal(GameObject& obj, const Vec3& to, float d) {
    return lerpTween(
        obj, d, [](GameObject& g) { return g.transform().localPosition(); },
        [](GameObject& g, Vec3 v) { g.transform().setLocalPosition(v); }, to);
}
// Re-reads the position on each step and replaces one coordinate, so tweens on x, y and z can run
// together on the same object.
TweenHandle moveLocalX(GameObject& obj, float x, float d) {
    return lerpTween(
        obj, d, [](GameObject& g) { return g.transform().localPosition().x; },
        [](GameObject& g, float v) {
            Vec3 p = g.transform().localPosition();
            p.x = v;
            g.transform().setLocalPosition(p);
        },
        x);
}
TweenHandle moveLocalY(GameObject& obj, float y, float d) {
    return lerpTween(
        obj, d, [](GameObject& g) { return g.transform().localPosition().y; },
        [](GameObject& g, float v) {
            Vec3 p = g.transform().localPosition();
            p.y = v;
            g.transform().setLocalPosition(p);
        },
        y);
}
TweenHandle moveLocalZ(GameObject& obj, float z, float d) {
    return lerpTween(
        obj, d, [](GameObject& g) { return g.transform().localPosition().z; },
        [](GameObject& g, float v) {
            Vec3 p = g.transform().localPosition();
            p.z = v;
            g.transform().setLocalPosition(p);
        },
        z);
}
TweenHandle move(GameObject& obj, const Vec3& to, float d) {
    return lerpTween(
        obj, d, [](GameObject& g) { return g.transform().position(); },
        [](GameObject& g, Vec3 v) { g.transform().setPosition(v); }, to);
}
TweenHandle scale(GameObject& obj, const Vec3& to, float d) {
    return lerpTween(
        obj, d, [](GameObject& g) { return g.transform().localScale(); },
        [](GameObject& g, Vec3 v) { g.transform().setLocalScale(v); }, to);
}
TweenHandle rotateLocal(GameObject& obj, const Quat& to, float d) {
    auto from = std::make_shared<Quat>();
    Ref<GameObject> ref(&obj);
    return sys().create(
        &obj, d,
        [from, ref] {
            if (ref) *from = ref->transform().localRotation();
        },
        [from, ref, to](float t) {
            // glm::slerp takes the shorter way round, so a target more than half a turn away is
            // reached from the other side.
            if (ref) ref->transform().setLocalRotation(glm::slerp(*from, to, t));
        });
}
TweenHandle color(GameObject& obj, const Color& to, float d) {
    auto from = std::make_shared<std::vector<Color>>();
    Ref<GameObject> ref(&obj);
    return sys().create(
        &obj, d,
        [from, ref] {
            from->clear();
            if (ref)
                for (auto* c : colorables(*ref)) from->push_back(c->color());
        },
        [from, ref, to](float t) {
            if (!ref) return;
            // Collected afresh on each step, so no component pointers are kept between frames.
            // Colours are matched by index, which relies on the component order staying the same;
            // extras beyond the captured list are left alone.
            auto cs = colorables(*ref);
            for (size_t i = 0; i < cs.size() && i < from->size(); ++i)
                cs[i]->setColor(lerp((*from)[i], to, t));
        });
}
TweenHandle alpha(GameObject& obj, float to, float d) {
    auto from = std::make_shared<std::vector<float>>();
    Ref<GameObject> ref(&obj);
    return sys().create(
        &obj, d,
        [from, ref] {
            from->clear();
            if (ref)
                for (auto* c : colorables(*ref)) from->push_back(c->color().a);
        },
        [from, ref, to](float t) {
            if (!ref) return;
            auto cs = colorables(*ref);
            for (size_t i = 0; i < cs.size() && i < from->size(); ++i) {
                // Starts from the current colour and changes alpha alone, so colour changes made
                // elsewhere survive. color() overwrites the whole colour.
                Color c = cs[i]->color();
                c.a = (*from)[i] + (to - (*from)[i]) * t;
                cs[i]->setColor(c);
            }
        });
}
// The start is given, so there is nothing to capture and begin is null. set is called unchecked
// and must be callable; the owner just limits the tween's life.
TweenHandle value(GameObject& owner, float from, float to, float d, std::function<void(float)> set) {
    return sys().create(&owner, d, nullptr, [from, to, set](float t) { set(from + (to - from) * t); });
}
void killAll(GameObject& obj) {
    sys().killOwnedBy(&obj);
}

}  // namespace tween
}  // namespace engine

#include "engine/sequence/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/World.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    // Game flow never throws by design; an escaping exception is a bug worth stopping on.
    std::terminate();
}

bool Sequence::await_suspend(Handle parent) {
    auto child = release();
    auto& sched = World::current().sequences();
    sched.startChild(parent, child);
    if (!child.done()) return true;
    child.destroy();
    parent.promise().wait = Wait{};
    return false;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    auto& t = World::current().time();
    wait.frame = t.frameCount;
    if (wait.kind == Wait::Seconds) wait.until += t.time;
    if (wait.kind == Wait::RealSeconds) wait.until += t.unscaledTime;
    h.promise().wait = std::move(wait);
}

static WaitAwaiter make(Wait::Kind kind, double until = 0) {
    Wait w;
    w.kind = kind;
    w.until = until;
    return {std::move(w)};
}
WaitAwaiter seconds(float s) { return make(Wait::Seconds, s); }
WaitAwaiter realSeconds(float s) { return make(Wait::RealSeconds, s); }
WaitAwaiter nextFrame() { return make(Wait::NextFrame); }
WaitAwaiter endOfFrame() { return make(Wait::EndOfFrame); }
WaitAwaiter until(std::function<bool()> condition) {
    Wait w;
    w.kind = Wait::Until;
    w.condition = std::move(condition);
    return {std::move(w)};
}

SequenceScheduler::~SequenceScheduler() {
    for (auto& e : entries_)
        if (!e.dead && e.h) e.h.destroy();
}

SequenceHandle SequenceScheduler::start(Component* owner, Sequence sequence) {
    auto h = sequence.release();
    if (!h) return 0;
    // A component that is not active cannot own a running sequence.
    if (owner && !owner->gameObject().activeInHierarchy()) {
        h.destroy();
        return 0;
    }
    SequenceHandle id = nextId_++;
    entries_.push_back({id, owner, h});
    resume(entries_.size() - 1);
    return id;
}

void SequenceScheduler::startChild(Sequence::Handle parent, Sequence::Handle child) {
    Entry* p = findByHandle(parent);
    Component* owner = p ? p->owner : nullptr;
    SequenceHandle pid = p ? p->id : 0;
    SequenceHandle id = nextId_++;
    entries_.push_back({id, owner, child, pid});
    if (p) {
        p = find(pid);
        Wait w;
        w.kind = Wait::Child;
        w.child = id;
        p->h.promise().wait = std::move(w);
    }
    // Run the child to its first wait now; if it finishes at once the parent goes on at once.
    ++depth_;
    child.resume();
    --depth_;
    Entry* c = find(id);
    if (c && child.done()) {
        c->dead = true;
        c->h = {};  // the awaiting parent destroys the finished frame
    }
}

SequenceScheduler::Entry* SequenceScheduler::findByHandle(Sequence::Handle h) {
    for (auto& e : entries_)
        if (!e.dead && e.h == h) return &e;
    return nullptr;
}
SequenceScheduler::Entry* SequenceScheduler::find(SequenceHandle id) {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}
const SequenceScheduler::Entry* SequenceScheduler::find(SequenceHandle id) const {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

void SequenceScheduler::resume(size_t index) {
    SequenceHandle id = entries_[index].id;
    auto h = entries_[index].h;
    h.promise().wait = Wait{};
    ++depth_;
    h.resume();
    --depth_;
    Entry* e = find(id);
    if (!e) return;
    if (e->dead) {
        // Stopped while it ran: its frame could not be destroyed then.
        if (e->h) e->h.destroy();
        e->h = {};
        return;
    }
    if (h.done()) finish(size_t(e - entries_.data()));
}

void SequenceScheduler::finish(size_t index) {
    Entry& e = entries_[index];
    SequenceHandle parent = e.parent;
    e.h.destroy();
    e.h = {};
    e.dead = true;
    if (parent) {
        Entry* p = find(parent);
        if (p && !p->dead && p->h.promise().wait.kind == Wait::Child) resume(size_t(p - entries_.data()));
    }
}

void SequenceScheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    SequenceHandle id = e.id;
    // A frame that is running right now (it stopped itself) is destroyed when it suspends.
    bool runningNow = depth_ > 0 && e.h && !e.h.done() && e.h.promise().wait.kind == Wait::None;
    if (!runningNow && e.h) {
        e.h.destroy();
        e.h = {};
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].parent == id && !entries_[i].dead) kill(entries_[i]);
}

void SequenceScheduler::stop(SequenceHandle handle) {
    if (Entry* e = find(handle)) kill(*e);
}

void SequenceScheduler::stopOwnedBy(const Component* owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == owner && !entries_[i].dead) kill(entries_[i]);
}

bool SequenceScheduler::running(SequenceHandle handle) const {
    const Entry* e = find(handle);
    return e && !e->dead;
}

size_t SequenceScheduler::count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

bool SequenceScheduler::ready(const Entry& e, bool endPhase) const {
    const Wait& w = e.h.promise().wait;
    const Time& t = world_.time();
    switch (w.kind) {
        case Wait::None: return !endPhase;
        case Wait::Seconds: return !endPhase && t.frameCount > w.frame && t.time + 1e-9 >= w.until;
        case Wait::RealSeconds: return !endPhase && t.frameCount > w.frame && t.unscaledTime + 1e-9 >= w.until;
        case Wait::NextFrame: return !endPhase && t.frameCount > w.frame;
        case Wait::EndOfFrame: return endPhase;
        case Wait::Until: return !endPhase && w.condition && w.condition();
        case Wait::Child: return false;
    }
    return false;
}

void SequenceScheduler::resumeFrameWaits() {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || !entries_[i].h || entries_[i].h.done()) continue;
        if (ready(entries_[i], false)) resume(i);
    }
    compact();
}

void SequenceScheduler::resumeEndOfFrame() {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || !entries_[i].h || entries_[i].h.done()) continue;
        if (ready(entries_[i], true)) resume(i);
    }
    compact();
}

void SequenceScheduler::compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.h; });
}

}  // namespace engine

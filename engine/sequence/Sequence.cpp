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
    return World::current().sequences().startChild(parent, release());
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
WaitAwaiter seconds(float s) {
    return make(Wait::Seconds, s);
}
WaitAwaiter realSeconds(float s) {
    return make(Wait::RealSeconds, s);
}
WaitAwaiter nextFrame() {
    return make(Wait::NextFrame);
}
WaitAwaiter endOfFrame() {
    return make(Wait::EndOfFrame);
}
WaitAwaiter untilCondition(std::function<bool()> condition) {
    Wait w;
    w.kind = Wait::Until;
    w.condition = std::move(condition);
    return {std::move(w)};
}

SequenceScheduler::~SequenceScheduler() {
    // Nothing runs now, so every frame still held can go, stopped ones included.
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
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

bool SequenceScheduler::startChild(Sequence::Handle parent, Sequence::Handle child) {
    if (!child) return false;
    Entry* p = findByHandle(parent);
    if (!p) {
        // The parent was stopped while it ran and now awaits a child: the child never starts.
        child.destroy();
        return true;
    }
    const SequenceHandle pid = p->id;
    const SequenceHandle id = nextId_++;
    Component* owner = p->owner;
    Wait w;
    w.kind = Wait::Child;
    w.child = id;
    p->h.promise().wait = std::move(w);
    entries_.push_back({id, owner, child, pid});

    // Run the child to its first wait now; if it is over at once the parent goes on at once.
    running_.push_back(id);
    child.resume();
    running_.pop_back();

    Entry* c = find(id);
    if (!c) return true;
    if (!child.done() && !c->dead) return true;
    // Finished, or stopped while it ran: its frame goes now.
    c->h = {};
    c->dead = true;
    child.destroy();
    Entry* pp = find(pid);
    if (!pp || pp->dead) return true;  // whoever resumed the parent frees it when this returns
    pp->h.promise().wait = Wait{};
    return false;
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
size_t SequenceScheduler::indexOf(SequenceHandle id) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) return i;
    return entries_.size();
}
bool SequenceScheduler::onStack(SequenceHandle id) const {
    return std::find(running_.begin(), running_.end(), id) != running_.end();
}

void SequenceScheduler::resume(size_t index) {
    const SequenceHandle id = entries_[index].id;
    auto h = entries_[index].h;
    h.promise().wait = Wait{};
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    size_t i = indexOf(id);
    if (i == entries_.size()) return;
    Entry& e = entries_[i];
    if (e.dead) {
        // Stopped while it ran: its frame could not be destroyed then.
        if (e.h) e.h.destroy();
        e.h = {};
        return;
    }
    if (h.done()) finish(i);
}

void SequenceScheduler::finish(size_t index) {
    Entry& e = entries_[index];
    const SequenceHandle parent = e.parent;
    auto h = e.h;
    e.h = {};
    e.dead = true;
    h.destroy();
    if (parent) {
        size_t pi = indexOf(parent);
        if (pi < entries_.size() && !entries_[pi].dead && entries_[pi].h.promise().wait.kind == Wait::Child)
            resume(pi);
    }
}

void SequenceScheduler::kill(SequenceHandle id) {
    size_t i = indexOf(id);
    if (i == entries_.size() || entries_[i].dead) return;
    entries_[i].dead = true;
    // A frame whose code is on the stack (it stopped itself, or a child it awaits
    // stopped it) is destroyed by whoever resumed it, once it suspends.
    if (!onStack(id) && entries_[i].h) {
        auto h = entries_[i].h;
        entries_[i].h = {};
        h.destroy();
    }
    std::vector<SequenceHandle> children;
    for (auto& e : entries_)
        if (e.parent == id && !e.dead) children.push_back(e.id);
    for (auto c : children) kill(c);
}

void SequenceScheduler::stop(SequenceHandle handle) {
    if (handle) kill(handle);
}

void SequenceScheduler::stopOwnedBy(const Component* owner) {
    std::vector<SequenceHandle> ids;
    for (auto& e : entries_)
        if (e.owner == owner && !e.dead) ids.push_back(e.id);
    for (auto id : ids) kill(id);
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
        case Wait::None:
            return !endPhase;
        case Wait::Seconds:
            return !endPhase && t.frameCount > w.frame && t.time + 1e-9 >= w.until;
        case Wait::RealSeconds:
            return !endPhase && t.frameCount > w.frame && t.unscaledTime + 1e-9 >= w.until;
        case Wait::NextFrame:
            return !endPhase && t.frameCount > w.frame;
        case Wait::EndOfFrame:
            return endPhase;
        case Wait::Until:
            return !endPhase && w.condition && w.condition();
        case Wait::Child:
            return false;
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
    if (!running_.empty()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.h; });
}

}  // namespace engine

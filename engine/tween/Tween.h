#pragma once
// Tweens: move, scale, colour and alpha of scene objects over a duration,
// driven by the frame clock, owned by the object they change (they die with it).
//
//     tween::moveLocalY(panel, 10.f, 0.3f).onComplete([&] { tween::moveLocalY(panel, 0.f, 0.2f); });
//     tween::scale(button, Vec3(1.3f), 0.3f).then(tween::scale(button, Vec3(1.f), 0.3f));
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class World;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float applyEase(Ease ease, float t);

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    TweenHandle& onComplete(std::function<void()> fn);
    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);
    TweenHandle& setUnscaled(bool unscaled = true);
    // Holds `next` back until this one completes, then starts it; returns next.
    TweenHandle then(TweenHandle next);
    // Ends the tween where it is, with the links held behind it; with complete,
    // jumps to the end value, runs the completion callback and lets the next link start.
    void kill(bool complete = false);
    bool isActive() const;

  private:
    uint64_t id_ = 0;
};

class TweenSystem {
  public:
    explicit TweenSystem(World& world) : world_(world) {}
    // A general tween: each frame set(eased fraction 0..1). begin() runs when it
    // actually starts (after delay / the previous link) to capture start values.
    TweenHandle create(GameObject* owner, float duration, std::function<void()> begin,
                       std::function<void(float)> set);
    void tick(float dt, float unscaledDt);
    void killOwnedBy(const GameObject* owner);
    size_t count() const;

    struct Entry {
        uint64_t id = 0;
        Ref<GameObject> owner;
        bool hasOwner = false;
        float duration = 0;
        double elapsed = 0;  // summed in double so n frames of 1/n s make exactly 1 s
        double delay = 0;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        bool started = false;
        bool held = false;  // waiting for the previous link of a chain
        bool dead = false;
        std::function<void()> begin;
        std::function<void(float)> set;
        std::function<void()> complete;
        std::vector<uint64_t> next;  // links held until this one completes
        uint64_t lastTick = 0;
    };
    Entry* find(uint64_t id);
    // Ends a tween and every link held behind it.
    void killChain(uint64_t id);
    // The next link of a finished one starts now, with the time left over.
    void release(uint64_t id, double leftover);

  private:
    void advance(Entry& e, double step);

    World& world_;
    std::deque<Entry> entries_;  // a deque: entries stay put while callbacks add tweens
    uint64_t nextId_ = 1;
    uint64_t tickSerial_ = 0;
};

namespace tween {
TweenHandle moveLocal(GameObject& obj, const Vec3& to, float duration);
TweenHandle moveLocalX(GameObject& obj, float x, float duration);
TweenHandle moveLocalY(GameObject& obj, float y, float duration);
TweenHandle moveLocalZ(GameObject& obj, float z, float duration);
TweenHandle move(GameObject& obj, const Vec3& worldTo, float duration);
TweenHandle scale(GameObject& obj, const Vec3& to, float duration);
TweenHandle rotateLocal(GameObject& obj, const Quat& to, float duration);
// Colour and alpha of the object's Colorable components (UI text and images, renderers).
TweenHandle color(GameObject& obj, const Color& to, float duration);
TweenHandle alpha(GameObject& obj, float to, float duration);
TweenHandle value(GameObject& owner, float from, float to, float duration, std::function<void(float)> set);
void killAll(GameObject& obj);
}  // namespace tween

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

// A moment in a clip that calls a method of the character by name (the attack's
// hit calls "sendDamage", the fall's end "OnFallindAnimDone").
struct EnemyClipEvent {
    float time = 0.f;  // seconds into the clip
    std::string method;
    template <class F>
    static void fields(F& f) {
        f("time", &EnemyClipEvent::time);
        f("method", &EnemyClipEvent::method);
    }
};

// One state of the enemy's controller: a clip of a length, looping or held at its end.
struct EnemyClip {
    std::string name;  // the state, also the trigger that starts it
    float length = 1.f;
    bool loop = true;
    std::vector<EnemyClipEvent> events;
    template <class F>
    static void fields(F& f) {
        f("name", &EnemyClip::name);
        f("length", &EnemyClip::length);
        f("loop", &EnemyClip::loop);
        f("events", &EnemyClip::events);
    }
};

// The enemies' animation controller: named states started by triggers, a playback
// speed, and clip events that call the character's methods when their moment passes.
// Triggering the state already playing continues it, so an attack started every
// frame still reaches its hit moment. Switched off (ragdoll), nothing advances.
class EnemyAnimator : public engine::Component {
  public:
    std::vector<EnemyClip> clips;
    float speed = 1.f;
    float Speed = 0.f;      // blend parameter of walkers (forward velocity)
    float Direction = 0.f;  // blend parameter of walkers (sideways velocity)

    template <class F>
    static void fields(F& f) {
        f("clips", &EnemyAnimator::clips);
        f("speed", &EnemyAnimator::speed);
    }

    // Starts the named state unless it is the one playing. False for an unknown name.
    bool play(const std::string& state);
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;

    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    int eventsFired() const { return eventsFired_; }

    void update() override;

  private:
    const EnemyClip* clip_ = nullptr;
    std::string current_;
    float time_ = 0.f;
    bool ended_ = false;
    int eventsFired_ = 0;
    void fire(float from, float to);
};

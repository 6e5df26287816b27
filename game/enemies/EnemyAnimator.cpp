/*
 * Plays one named clip at a time and calls the character's methods as playback passes the clip's
 * events. play() picks the clip and resets the clock, update() advances it by frame time times
 * speed, and fire() sends the events of the stretch just covered. An event may itself call play(),
 * so update() and fire() check that the clip is still the one they began with.
 */
#include "game/enemies/EnemyAnimator.h"

#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

bool EnemyAnimator::play(const std::string& state) {
    // A held clip that has ended still counts as playing, so only a change to another state lets
    // it start again.
    if (clip_ && current_ == state) return true;
    for (auto& c : clips)
        if (c.name == state) {
            // Points into clips, so that vector must not be resized while a state is playing.
            clip_ = &c;
            current_ = state;
            time_ = 0.f;
            ended_ = false;
            return true;
        }
    return false;
}

void EnemyAnimator::setFloat(const std::string& name, float value) {
    if (name == "Speed") Speed = value;
    if (name == "Direction") Direction = value;
}

float EnemyAnimator::getFloat(const std::string& name) const {
    if (name == "Speed") return Speed;
    if (name == "Direction") return Direction;
    return 0.f;
}

// Events in (from, to]; an event at 0 fires when the clip starts.
void EnemyAnimator::fire(float from, float to) {
    const EnemyClip* clip = clip_;
    for (size_t i = 0; i < clip->events.size() && clip_ == clip; ++i) {
        const auto& e = clip->events[i];
        bool crossed = (e.time > from && e.time <= to) || (from == 0.f && e.time == 0.f && to > 0.f);
        if (!crossed) continue;
        ++eventsFired_;
        // The called method may switch this controller off or start another state.
        engine::sendMessage(gameObject(), e.method);
    }
}

void EnemyAnimator::update() {
    if (!clip_ || ended_ || clip_->length <= 0.f) return;
    float dt = world().time().deltaTime * speed;
    if (dt <= 0.f) return;
    float from = time_;
    float to = time_ + dt;
    if (to < clip_->length) {
        // Set before the events go out, so that a play() made by an event keeps its fresh zero.
        time_ = to;
        fire(from, to);
        return;
    }
    const EnemyClip* clip = clip_;
    fire(from, clip->length);
    if (clip_ != clip) return;
    if (!clip->loop) {
        time_ = clip->length;
        ended_ = true;
        return;
    }
    // With length 1, time 0.9 and a step of 0.3, events up to 1 fire first, then the clock wraps
    // to 0.2 and events from 0 to 0.2 follow.
    time_ = std::fmod(to, clip->length);
    fire(0.f, time_);
}

/*
 * Simulates particles on the CPU from emission to death. update() feeds the frame time to
 * simulate(), which moves and ages live particles, drops expired ones, uses up the start delay and
 * hands the remaining time to advance(). That moves the cycle clock and has emitSpan() turn
 * stretches of time into bursts and steady emission, with emitOne() building each particle. Random
 * draws come from one generator seeded before the first particle, so the order of draws affects
 * the result.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Names stand in the enumerators' order, so a value's number is also its index here.
const std::vector<std::string>& enumNames(ParticleSpace) {
    static const std::vector<std::string> n = {"Local", "World"};
    return n;
}
const std::vector<std::string>& enumNames(EmitShape) {
    static const std::vector<std::string> n = {"Point", "Sphere", "Hemisphere", "Cone", "Box"};
    return n;
}
const std::vector<std::string>& enumNames(ParticleBlend) {
    static const std::vector<std::string> n = {"Alpha", "Additive"};
    return n;
}
const std::vector<std::string>& enumNames(StopAction) {
    static const std::vector<std::string> n = {"None", "Disable", "Destroy"};
    return n;
}

void ParticleSystem::awake() {
    if (playOnAwake) play(false);
}

void ParticleSystem::update() {
    simulate(world().time().deltaTime);
}

void ParticleSystem::ensureRandom() {
    if (seeded_) return;
    seeded_ = true;
    random_.reseed(seed != 0 ? seed : world().random().next());
}

void ParticleSystem::play(bool withChildren) {
    playing_ = true;
    finished_ = false;
    // The delay and the seed are read on the first step, so a system added in code
    // (awake, and with it play on awake, runs at once) can still be configured.
    starting_ = true;
    // Only the clock and the fractional carry restart; particles still alive from an earlier run
    // stay.
    time_ = 0.f;
    emitCarry_ = 0.f;
    if (withChildren)
        for (auto* p : gameObject().getComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->play(false);
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
    playing_ = false;
    finished_ = true;
    if (clearParticles) particles_.clear();
    if (withChildren)
        for (auto* p : gameObject().getComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->stop(false, clearParticles);
}

void ParticleSystem::clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (auto* p : gameObject().getComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->clear(false);
}

void ParticleSystem::emit(int count) {
    ensureRandom();
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // At the limit the particle is dropped before any random number is drawn.
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    ensureRandom();
    Random& r = random_;
    // Equal ends return the value without using up a random number, and swapped ends are put in
    // order.
    auto range = [&](const Vec2& v) {
        return v.x == v.y ? v.x : r.range(std::min(v.x, v.y), std::max(v.x, v.y));
    };
    auto unitVector = [&]() {
        // Uniform height plus uniform angle covers the sphere evenly, without bunching at the
        // poles.
        float z = r.range(-1.f, 1.f), a = r.range(0.f, 2.f * kPi);
        float s = std::sqrt(std::max(0.f, 1.f - z * z));
        return Vec3(s * std::cos(a), s * std::sin(a), z);
    };
    Vec3 pos(0), dir(0, 0, 1);
    switch (shape) {
        case EmitShape::Point:
            dir = unitVector();
            break;
        case EmitShape::Sphere:
            dir = unitVector();
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 lands at half the radius.
            pos = dir * shapeRadius * std::cbrt(r.value());
            break;
        case EmitShape::Hemisphere:
            dir = unitVector();
            dir.y = std::abs(dir.y);
            pos = dir * shapeRadius * std::cbrt(r.value());
            break;
        case EmitShape::Cone: {
            float half = glm::radians(std::clamp(shapeAngle, 0.f, 180.f));
            // Drawing the cosine rather than the angle spreads directions evenly over the cone's
            // cap.
            float cz = r.range(std::cos(half), 1.f);
            float a = r.range(0.f, 2.f * kPi);
            float s = std::sqrt(std::max(0.f, 1.f - cz * cz));
            dir = Vec3(s * std::cos(a), s * std::sin(a), cz);
            // The square root fills the base disc evenly (0.25 lands at half the radius). Reusing
            // angle a makes particles lean outward from where they start.
            float rr = shapeRadius * std::sqrt(r.value());
            pos = Vec3(rr * std::cos(a), rr * std::sin(a), 0);
            break;
        }
        case EmitShape::Box:
            pos = Vec3(r.range(-0.5f, 0.5f) * boxSize.x, r.range(-0.5f, 0.5f) * boxSize.y,
                       r.range(-0.5f, 0.5f) * boxSize.z);
            break;
    }
    Particle p;
    float speed = range(startSpeed);
    if (space == ParticleSpace::World) {
        p.position = transform().transformPoint(pos);
        // Velocity is only rotated, so the object's scale does not change the speed.
        p.velocity = transform().rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(range(startLifetime), 1e-3f);
    p.size = std::max(range(startSize), 0.f);
    p.rotation = range(startRotation);
    p.spin = range(spinSpeed);
    p.color = randomColor ? lerp(startColor, startColor2, r.value()) : startColor;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.f) return;
    // Live particles first, so those emitted this step start at age 0.
    Vec3 down(0, -9.81f * gravity, 0);
    // Velocities are in the system's own axes here, so world down is turned into them and gravity
    // still pulls downward when the object is tilted.
    if (space == ParticleSpace::Local) down = glm::inverse(transform().rotation()) * down;
    // Drag 2 over 0.1 s keeps 80% of the velocity; the floor at 0 stops a long step from reversing
    // it.
    float damp = std::max(0.f, 1.f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + down * dt) * damp;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && !finished_) {
        if (starting_) {
            starting_ = false;
            delayLeft_ = std::max(startDelay, 0.f);
        }
        float step = dt;
        if (delayLeft_ > 0.f) {
            // The step that ends the delay still emits for its remainder: 0.05 s of delay in a
            // 0.08 s step leaves 0.03 s.
            float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        if (delayLeft_ <= 0.f && step > 0.f) advance(step);
    }
    finishIfDone();
}

void ParticleSystem::emitSpan(float from, float to) {
    // Bursts due in [from, to): contiguous spans fire each burst once per cycle.
    for (auto& b : bursts)
        if (b.time >= from && b.time < to)
            for (int k = 0; k < b.count; ++k) emitOne();
    // The fraction carries over, so low rates survive short frames: 10 per second over 0.25 s
    // gives 2.5, which emits 2 and keeps 0.5.
    emitCarry_ += rateOverTime * (to - from);
    int n = int(emitCarry_);
    emitCarry_ -= float(n);
    for (int i = 0; i < n; ++i) emitOne();
}

void ParticleSystem::advance(float step) {
    // The minimum length keeps fmod below from dividing by zero.
    float len = std::max(duration, 1e-3f);
    float t1 = time_ + step;
    emitSpan(time_, std::min(t1, len));
    if (t1 < len) {
        time_ = t1;
    } else if (loop) {
        // At 0.9 of a 1 s cycle, a 0.3 s step emits for 0.9 to 1, then for 0 to 0.2.
        time_ = std::fmod(t1, len);
        emitSpan(0.f, time_);
    } else {
        time_ = len;
        finished_ = true;
    }
}

void ParticleSystem::finishIfDone() {
    if (!playing_ || !finished_ || !particles_.empty()) return;
    // Reached once the last particle has died; clearing this first makes the stop action run once
    // per play().
    playing_ = false;
    if (stopAction == StopAction::Disable) gameObject().setActive(false);
    if (stopAction == StopAction::Destroy) world().destroy(gameObject());
}

Color ParticleSystem::colorAt(float f) const {
    if (colorOverLife.empty()) return Color::white();
    if (colorOverLife.size() == 1) return colorOverLife[0];
    float x = std::clamp(f, 0.f, 1.f) * float(colorOverLife.size() - 1);
    // Capping at the second-to-last key keeps i + 1 valid at the end of life. With 3 keys, 0.75
    // gives x = 1.5, halfway between keys 1 and 2.
    size_t i = std::min(size_t(x), colorOverLife.size() - 2);
    return lerp(colorOverLife[i], colorOverLife[i + 1], x - float(i));
}

float ParticleSystem::sizeAt(float f) const {
    if (sizeOverLife.empty()) return 1.f;
    if (sizeOverLife.size() == 1) return sizeOverLife[0];
    // Blends keys as colorAt() does: keys 1 and 0 at a quarter of life give 0.75.
    float x = std::clamp(f, 0.f, 1.f) * float(sizeOverLife.size() - 1);
    size_t i = std::min(size_t(x), sizeOverLife.size() - 2);
    return glm::mix(sizeOverLife[i], sizeOverLife[i + 1], x - float(i));
}

}  // namespace engine

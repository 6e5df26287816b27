#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Effects.h"
#include "engine/render/Image.h"
#include "engine/render/RenderComponent.h"

namespace engine {

enum class ParticleSpace : uint8_t { Local, World };
enum class EmitShape : uint8_t { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleBlend : uint8_t { Alpha, Additive };
enum class StopAction : uint8_t { None, Disable, Destroy };
const std::vector<std::string>& enumNames(ParticleSpace);
const std::vector<std::string>& enumNames(EmitShape);
const std::vector<std::string>& enumNames(ParticleBlend);
const std::vector<std::string>& enumNames(StopAction);

struct ParticleBurst {
    float time = 0.f;  // seconds into the cycle
    int count = 10;
    template <class F>
    static void fields(F& f) {
        f("time", &ParticleBurst::time);
        f("count", &ParticleBurst::count);
    }
};

struct Particle {
    Vec3 position{0};  // in the system's space (local or world)
    Vec3 velocity{0};
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.1f;
    float rotation = 0.f;  // degrees
    float spin = 0.f;      // degrees per second
    Color color = Color::white();
};

// Sprite particles simulated on the CPU: bursts and a steady rate, random
// lifetime/speed/size within ranges (x = min, y = max), colour and size over life
// (evenly spaced keys), gravity and drag, emitted from a point, sphere, cone
// (along +Z) or box. Simulation uses its own seeded generator, so the same seed
// and frame times give the same particles on every run.
class ParticleSystem : public RenderComponent {
  public:
    static constexpr RenderKind kKind = RenderKind::Particles;
    RenderKind renderKind() const override { return kKind; }

    float duration = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    float startDelay = 0.f;
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{2, 4};
    Vec2 startSize{0.1f, 0.2f};
    Vec2 startRotation{0, 360};
    Vec2 spinSpeed{0, 0};
    Color startColor = Color::white();
    bool randomColor = false;  // each particle picks a colour between startColor and startColor2
    Color startColor2 = Color::white();
    std::vector<Color> colorOverLife;  // multiplies startColor; empty = constant
    std::vector<float> sizeOverLife;   // multiplies size; empty = constant
    float gravity = 0.f;               // times 9.81 down
    float drag = 0.f;                  // 1/s
    float rateOverTime = 0.f;
    std::vector<ParticleBurst> bursts;
    EmitShape shape = EmitShape::Cone;
    float shapeAngle = 25.f;  // cone half-angle, degrees
    float shapeRadius = 0.f;
    Vec3 boxSize{1, 1, 1};
    ParticleSpace space = ParticleSpace::World;
    ParticleBlend blend = ParticleBlend::Alpha;
    BuiltinTexture texture = BuiltinTexture::Soft;
    ImagePtr image;       // overrides texture when set
    float stretch = 0.f;  // > 0 stretches particles along their velocity (sparks)
    int maxParticles = 256;
    StopAction stopAction = StopAction::None;
    uint64_t seed = 0;     // 0: drawn from the world's generator when first needed
    bool emissive = true;  // unlit (fire, sparks); false takes the scene's light

    template <class F>
    static void fields(F& f) {
        f("duration", &ParticleSystem::duration);
        f("loop", &ParticleSystem::loop);
        f("playOnAwake", &ParticleSystem::playOnAwake);
        f("startDelay", &ParticleSystem::startDelay);
        f("startLifetime", &ParticleSystem::startLifetime);
        f("startSpeed", &ParticleSystem::startSpeed);
        f("startSize", &ParticleSystem::startSize);
        f("startRotation", &ParticleSystem::startRotation);
        f("spinSpeed", &ParticleSystem::spinSpeed);
        f("startColor", &ParticleSystem::startColor);
        f("randomColor", &ParticleSystem::randomColor);
        f("startColor2", &ParticleSystem::startColor2);
        f("colorOverLife", &ParticleSystem::colorOverLife);
        f("sizeOverLife", &ParticleSystem::sizeOverLife);
        f("gravity", &ParticleSystem::gravity);
        f("drag", &ParticleSystem::drag);
        f("rateOverTime", &ParticleSystem::rateOverTime);
        f("bursts", &ParticleSystem::bursts);
        f("shape", &ParticleSystem::shape);
        f("shapeAngle", &ParticleSystem::shapeAngle);
        f("shapeRadius", &ParticleSystem::shapeRadius);
        f("boxSize", &ParticleSystem::boxSize);
        f("space", &ParticleSystem::space);
        f("blend", &ParticleSystem::blend);
        f("texture", &ParticleSystem::texture);
        f("stretch", &ParticleSystem::stretch);
        f("maxParticles", &ParticleSystem::maxParticles);
        f("stopAction", &ParticleSystem::stopAction);
        f("seed", &ParticleSystem::seed);
        f("emissive", &ParticleSystem::emissive);
    }

    void awake() override;
    void update() override;

    // Starts (or restarts) emission; with children, every particle system below too.
    void play(bool withChildren = true);
    // Ends emission; live particles finish their lives unless clear is asked for.
    void stop(bool withChildren = true, bool clear = false);
    void clear(bool withChildren = true);
    void emit(int count);
    // Advances the system by dt seconds (the frame does this with the frame's delta).
    void simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && !finished_; }
    // Playing or with particles left.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    // Colour and size multipliers at a fraction of a particle's life.
    Color colorAt(float lifeFraction) const;
    float sizeAt(float lifeFraction) const;

  private:
    void ensureRandom();
    void emitOne();
    void finishIfDone();
    void advance(float step);
    void emitSpan(float from, float to);

    std::vector<Particle> particles_;
    Random random_{1};
    bool seeded_ = false;
    bool playing_ = false;
    bool finished_ = false;  // emission over for a non-looping system
    bool starting_ = false;
    float time_ = 0.f;  // into the current cycle, after the delay
    float delayLeft_ = 0.f;
    float emitCarry_ = 0.f;
};

}  // namespace engine

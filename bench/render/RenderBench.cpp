// Frame cost of a level-sized scene (~15k triangles: terrain, props, figures,
// lamps, decals, smoke and sparks) at 1280x720, drawn offscreen, as a share of
// a 60 Hz frame; with and without batching, and with the hurt-player screen effects.
//   SDL_VIDEODRIVER=offscreen ./render_bench
// BRIM_BENCH_SHOT=FILE.png also writes the benchmark scene's picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/SdlPlatform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Measures whole frames of a generated level drawn into a hidden window. Level::build sets up the
// backends, fills the world and steps it a little; frame() then sets batching and effects from the
// benchmark arguments and times one world step per iteration. The time is measured by hand and
// passed to the library, so building, the optional picture and the comparison frames stay out of
// it. Positions, noise and particle seeds are fixed, so each configuration draws the same scene.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Meshes and materials come in as shared pointers, so many objects can use one mesh. The world
// owns the new object; the returned reference is for adding to it.
MeshRenderer& place(World& w, const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 pos, Vec3 scale = Vec3(1),
                    float yaw = 0) {
    auto& g = w.createObject(name);
    g.transform().setLocalPosition(pos);
    g.transform().setLocalScale(scale);
    g.transform().setLocalEulerAngles({0, yaw, 0});
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(std::move(mat));
    return r;
}

// A ruined-town clearing at dusk: terrain, crates, walls, trees, lamps, cars,
// a dozen figures with blob shadows, smoke and sparks, decals on the ground.
struct Level {
    // Owns everything in the scene. The camera pointer below leads into it and is good for as long
    // as this world lives.
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    int triangles = 0;

    // On false the camera is still null and the world is unfilled, so the caller must stop there
    // and report the error.
    bool build(std::string* error) {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // backends are installed. A display or driver chosen by the user is left alone.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world = std::make_unique<World>();
        registerRenderComponents(world->registry());
        backends::WindowOptions o;
        o.hidden = true;
        if (!backends::installSdlBackends(*world, o, error)) return false;
        Renderer& r = *renderer(*world);
        MaterialLibrary& lib = r.materials();
        World& w = *world;

        HeightField field;
        field.resolution = 49;
        field.size = {120, 5, 120};
        field.heights = noiseHeights(11, field.resolution, 4, 2.5f);
        // The heights are scaled before the mesh is made, and ground() reads the same field, so
        // objects stand on the terrain as drawn.
        for (auto& h : field.heights) h *= 0.6f;
        const float base = -1.5f;
        place(w, "Terrain", makeHeightField(field), std::make_shared<Material>("Terrain"), {0, base, 0});
        // Field heights are relative to the terrain object, which is placed at base, so base is
        // added to get a world height.
        auto ground = [&](float x, float z) { return base + field.heightAt(x, z); };

        // These meshes are made once and shared by all the objects placed below, rather than built
        // anew for each one.
        MeshPtr box = makeBox();
        MeshPtr trunk = makeCylinder(0.18f, 2.4f, 10);
        MeshPtr crown = makeCone(1.2f, 3.0f, 12);
        MeshPtr post = makeCylinder(0.08f, 4.f, 8);
        MeshPtr lamp = makeSphere(0.22f, 10, 8);
        // The parts are merged into one mesh, so a figure is a single renderer with one material;
        // the part colours set head, body and legs apart.
        MeshPtr body = combineMeshes({
            {makeCapsule(0.28f, 1.1f, 12, 6), glm::translate(Mat4(1), Vec3(0, 1.05f, 0)), Color::white()},
            {makeSphere(0.2f, 12, 8), glm::translate(Mat4(1), Vec3(0, 1.75f, 0)), Color(1, 0.8f, 0.7f, 1)},
            {makeCapsule(0.09f, 0.8f, 8, 4), glm::translate(Mat4(1), Vec3(-0.36f, 1.1f, 0)), Color::white()},
            {makeCapsule(0.09f, 0.8f, 8, 4), glm::translate(Mat4(1), Vec3(0.36f, 1.1f, 0)), Color::white()},
            {makeCapsule(0.11f, 0.9f, 8, 4), glm::translate(Mat4(1), Vec3(-0.13f, 0.45f, 0)),
             Color(0.6f, 0.6f, 0.6f, 1)},
            {makeCapsule(0.11f, 0.9f, 8, 4), glm::translate(Mat4(1), Vec3(0.13f, 0.45f, 0)),
             Color(0.6f, 0.6f, 0.6f, 1)},
        });
        MeshPtr car = combineMeshes({
            {box, glm::scale(glm::translate(Mat4(1), Vec3(0, 0.55f, 0)), Vec3(1.8f, 0.7f, 4.0f)),
             Color::white()},
            {box, glm::scale(glm::translate(Mat4(1), Vec3(0, 1.15f, -0.2f)), Vec3(1.6f, 0.6f, 2.0f)),
             Color(0.55f, 0.6f, 0.7f, 1)},
        });

        for (int i = 0; i < 60; ++i) {
            // Multiplying by a number and taking the remainder scatters the crates without a
            // random generator. Crate 3 gets x = 11 - 25 = -14 and z = 27 - 10 = 17.
            float x = float((i * 37) % 50) - 25, z = float((i * 53) % 44) - 10;
            float s = 0.8f + 0.1f * float(i % 4);
            // The centre is lifted by 0.45 of the size, not by half, so a crate sits slightly in
            // the ground and a gentle slope leaves less of a gap below it.
            place(w, "Crate", box, lib.get(i % 3 ? "Crate" : "Wood"), {x, ground(x, z) + s * 0.45f, z},
                  Vec3(s), float(i * 17));
        }
        for (int i = 0; i < 14; ++i) {
            // Walls 4 m wide stand every 4.2 m, which leaves gaps of 0.2 m. Their heights cycle
            // through 2.4, 3.4 and 4.4 m, and each is sunk by 0.3 m.
            float x = -28.f + float(i) * 4.2f;
            float h = 2.4f + float(i % 3);
            place(w, "Wall", box, lib.get(i % 2 ? "Brick" : "Plaster"),
                  {x, ground(x, 30) + h * 0.5f - 0.3f, 30}, {4, h, 0.4f});
        }
        for (int i = 0; i < 6; ++i) {
            float x = -20.f + float(i) * 3.5f, z = 14 + float(i % 2) * 5, h = 1.6f + float(i % 3) * 0.6f;
            place(w, "Ruin", box, lib.get("Concrete"), {x, ground(x, z) + h * 0.5f - 0.2f, z},
                  {0.4f, h, 3.5f});
        }
        for (int i = 0; i < 16; ++i) {
            // Trunk and crown use the same x and z, so the two separate objects read as one tree.
            float x = float((i * 29) % 60) - 30, z = 18.f + float((i * 13) % 20);
            place(w, "Trunk", trunk, lib.get("Bark"), {x, ground(x, z) + 1.0f, z});
            place(w, "Crown", crown, lib.get("Leaves"), {x, ground(x, z) + 2.0f, z});
        }
        for (int i = 0; i < 5; ++i) {
            float x = -16.f + float(i) * 8.f;
            float y = ground(x, 8);
            place(w, "Post", post, lib.get("Metal"), {x, y + 1.9f, 8});
            place(w, "Lamp", lamp, lib.get("Lamp"), {x, y + 3.95f, 8});
            auto& l = w.createObject("LampLight").addComponent<Light>();
            l.type = LightType::Point;
            l.color = Color(1, 0.75f, 0.4f, 1);
            // The lamps stand 8 m apart, so with a range of 7 the light of neighbours overlaps.
            l.range = 7;
            l.intensity = 1.4f;
            // The lamp sphere is centred at 3.95 m with a radius of 0.22 m, so its underside is at
            // 3.73 m and the light sits just below it.
            l.transform().setPosition({x, y + 3.7f, 8});
        }
        for (int i = 0; i < 3; ++i) {
            float x = -8.f + float(i) * 9.f;
            place(w, "Car", car, lib.get(i == 1 ? "Rust" : "CarPaint"), {x, ground(x, 20) - 0.1f, 20},
                  Vec3(1), float(20 + i * 35));
        }
        const char* cloth[] = {"Black", "Blue", "Green", "Orange", "ZombieCloth", "Soldier"};
        for (int i = 0; i < 12; ++i) {
            // Steps of 7 in 18 and 5 in 12 keep the twelve figures on separate spots, with x from
            // -9 to 8 and z from 2 to 13.
            float x = float((i * 7) % 18) - 9, z = 2.f + float((i * 5) % 12);
            auto& man =
                place(w, "Figure", body, lib.get(cloth[i % 6]), {x, ground(x, z), z}, Vec3(1), float(i * 40));
            man.gameObject().addComponent<BlobShadow>();
        }
        for (int i = 0; i < 30; ++i) {
            auto& g = w.createObject("Hole");
            float x = float(i % 6) - 3.f, z = 3.f + float(i / 6);
            // The decals lie in a grid of 6 by 5, one metre apart. The 0.02 m lift keeps them from
            // flickering against the terrain at the same depth.
            g.transform().setPosition({x, ground(x, z) + 0.02f, z});
            g.transform().setRotation(lookRotation({0, 1, 0}, {0, 0, 1}));
            // Each fourth decal, starting with the first, is a splat: 8 splats and 22 bullet
            // holes.
            g.addComponent<DecalRenderer>().shape =
                i % 4 ? BuiltinTexture::BulletHole : BuiltinTexture::Splat;
        }
        auto& smoke = w.createObject("Smoke");
        smoke.transform().setPosition({6, ground(6, 16) + 0.3f, 16});
        smoke.transform().setRotation(lookRotation({0, 1, 0}, {0, 0, 1}));
        auto& ps = smoke.addComponent<ParticleSystem>();
        ps.loop = true;
        // With lifetimes around 3 s, 25 particles a second come to about 75 alive at once when the
        // emission has run for longer than a lifetime.
        ps.rateOverTime = 25;
        ps.startLifetime = {2.5f, 3.5f};
        ps.startSpeed = {0.6f, 1.2f};
        ps.startSize = {0.8f, 1.4f};
        ps.sizeOverLife = {0.6f, 1.6f};
        // Opacity goes from 0 to 0.6 and back to 0, so puffs fade in and out instead of popping.
        ps.colorOverLife = {Color(0.3f, 0.28f, 0.27f, 0.0f), Color(0.3f, 0.28f, 0.27f, 0.6f),
                            Color(0.3f, 0.28f, 0.27f, 0)};
        ps.texture = BuiltinTexture::Smoke;
        ps.emissive = false;
        ps.seed = 3;
        auto& fire = w.createObject("Sparks");
        fire.transform().setPosition({6, ground(6, 16) + 0.2f, 16});
        fire.transform().setRotation(lookRotation({0, 1, 0}, {0, 0, 1}));
        auto& sp = fire.addComponent<ParticleSystem>();
        sp.loop = true;
        sp.rateOverTime = 40;
        sp.startLifetime = {0.4f, 0.8f};
        sp.startSpeed = {2, 4};
        sp.startSize = {0.05f, 0.08f};
        sp.startColor = Color(1, 0.7f, 0.3f, 1);
        sp.colorOverLife = {Color(1, 1, 1, 1), Color(1, 0.4f, 0.1f, 0)};
        sp.gravity = 0.6f;
        sp.stretch = 0.08f;
        // Additive sparks brighten what is behind them, while the smoke keeps its own blend
        // setting, so the scene exercises both.
        sp.blend = ParticleBlend::Additive;
        sp.texture = BuiltinTexture::Spark;
        sp.seed = 4;

        auto& cam = w.createObject("FPCamera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, ground(0, -8) + 1.7f, -8});
        // From z = -8 the camera looks along +z, slightly right and down, towards the figures,
        // lamps and walls.
        cam.transform().setRotation(lookRotation(Vec3(0.1f, -0.08f, 1)));
        camera = &cam.addComponent<Camera>();
        camera->farClip = 200;
        // The component is present in all configurations; the runs with effects just raise its
        // intensities.
        cam.addComponent<PostProcess>();
        auto& sun = w.createObject("Sun").addComponent<Light>();
        sun.transform().setRotation(lookRotation({-0.55f, -0.35f, 0.75f}));
        for (int i = 0; i < 30; ++i) w.step(1.f / 60.f);  // particles reach their steady state
        triangles = renderer(w)->stats().triangles;
        return true;
    }
};

void frame(benchmark::State& state) {
    // A new world and window are built for each call of this function, and the library may call it
    // more than once while it looks for an iteration count.
    Level level;
    std::string error;
    if (!level.build(&error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    Renderer& r = *renderer(*level.world);
    r.setBatching(state.range(0) != 0);
    r.setMeasureGpu(true);  // each frame waits for the GPU: the honest frame time
    const bool lowHealth = state.range(1) != 0;
    auto* post = level.camera->gameObject().getComponent<PostProcess>();
    // What the player sees when hurt: a dark rim and split colours.
    auto hurt = [&](bool on) {
        post->vignette.intensity = on ? 0.45f : 0.f;
        post->chromaticAberration.intensity = on ? 0.5f : 0.f;
    };
    // The picture is taken before the loop and just for batched runs, so the unbatched run does
    // not write over the same file.
    if (const char* shot = std::getenv("BRIM_BENCH_SHOT"); shot && state.range(0)) {
        hurt(lowHealth);
        // A frame must be drawn after the effects are set, or the picture would not show them.
        level.world->step(1.f / 60.f);
        std::string path = shot;
        // The suffix goes before the extension, so shot.png becomes shot-hurt.png and the plain
        // picture survives. A path without a dot gets it at the end.
        if (lowHealth)
            path.insert(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.'), "-hurt");
        r.saveScreenshot(path);
    }
    auto timedFrame = [&] {
        auto t0 = std::chrono::steady_clock::now();
        // With GPU measuring switched on, the step returns once the frame is finished on the GPU,
        // so a clock around it covers the drawing as well.
        level.world->step(1.f / 60.f);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    double total = 0, plainTotal = 0;
    int frames = 0, calls = 0, tris = 0;
    for (auto _ : state) {
        if (lowHealth) {
            // Every measured frame with the effects is paired with one without,
            // so both meet the same load on a shared machine: their difference
            // is the effects' own cost.
            hurt(false);
            // The plain frame goes into its own sum and is not reported as iteration time, so
            // frame_ms still describes frames with the effects on.
            plainTotal += timedFrame();
            hurt(true);
        }
        double ms = timedFrame();
        // UseManualTime makes this call necessary in each iteration, and it expects seconds.
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++frames;
        // Read after the timed frame, so in the paired runs the counts belong to the frame with
        // the effects, not the plain one.
        calls = r.stats().drawCalls;
        tris = r.stats().triangles;
    }
    // An empty run gives 0 instead of a division by zero.
    double mean = frames ? total / frames : 0;
    // Totals of 50 ms with and 40 ms without effects over 10 frames differ by 1 ms a frame, a
    // ratio of 0.06.
    if (lowHealth && frames)
        state.counters["effect_ratio_to_16.7ms"] = (total - plainTotal) / frames / kFrameBudgetMs;
    state.counters["frame_ms"] = mean;
    state.counters["ratio_to_16.7ms"] = mean / kFrameBudgetMs;
    state.counters["draw_calls"] = calls;
    state.counters["triangles"] = tris;
    // The label names the configuration in words, since the arguments show up in the results as
    // bare numbers.
    state.SetLabel(std::string(state.range(0) ? "batched" : "one draw per mesh") +
                   (lowHealth ? ", vignette + colour split" : ""));
}

}  // namespace

// Args: batching on/off, screen effects off/on.
BENCHMARK(frame)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK_MAIN();

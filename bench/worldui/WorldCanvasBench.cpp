// 200 world-space health bars (a dark back, a red fill, optionally a label) over
// 200 figures: the headless cost of laying them out and building their quads,
// and the whole frame at 1280x720 drawn with and without them, each as a share
// of a 60 Hz frame.
//   SDL_VIDEODRIVER=offscreen ./world_canvas_bench --benchmark_enable_random_interleaving=true
//       --benchmark_repetitions=9    (and again with LP_NUM_THREADS=2 under llvmpipe)
// BRIM_BENCH_SHOT=FILE.png writes the rendered scene's picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/SdlPlatform.h"
#include "backends/stb/StbBackend.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldCanvas.h"

using namespace engine;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kBars = 200;

// Makes a child whose anchors run from 0 to 1 with no size added, so it covers the rect of its
// parent exactly.
GameObject& stretch(World& w, const char* name, GameObject& parent) {
    GameObject& e = w.createObject(name, &parent.transform());
    auto& rt = e.addComponent<RectTransform>();
    rt.anchorMin = Vec2(0);
    rt.anchorMax = Vec2(1);
    rt.sizeDelta = Vec2(0);
    return e;
}

// 200 figures in a 20 x 10 field ahead of the camera, each with a bar over its head.
struct Field {
    // The caller creates the world, so that the window backends can be installed in it before
    // build() fills it. The camera and bars pointers are owned by this world and are valid only
    // while it lives.
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    std::vector<GameObject*> bars;

    // Fills the world. The flags choose the bars, their labels, and the drawn part (ground, light
    // and bodies). With figures false the 200 figure objects still exist, since the bars hang from
    // them, but they have no renderer.
    void build(bool withBars, bool labels, bool figures) {
        World& w = *world;
        registerRenderComponents(w.registry());
        installUi(w);
        backends::installStb(w);
        // One mesh and one material are shared by the 200 figures, so the figures differ only in
        // position.
        MeshPtr body = makeCapsule(0.3f, 1.7f, 10, 4);
        MaterialPtr cloth = std::make_shared<Material>("ZombieCloth", Color(0.35f, 0.45f, 0.3f, 1));
        if (figures) {
            auto& ground = w.createObject("Ground").addComponent<MeshRenderer>();
            ground.mesh = makePlane(Vec2(200), 4);
            ground.setSharedMaterial(std::make_shared<Material>("Ground", Color(0.3f, 0.33f, 0.25f, 1)));
            auto& sun = w.createObject("Sun").addComponent<Light>();
            sun.transform().setRotation(lookRotation({-0.5f, -0.6f, 0.6f}));
        }
        for (int i = 0; i < kBars; ++i) {
            GameObject& fig = w.createObject("Figure");
            // Twenty figures to a row, 1.6 apart, with rows 2.5 apart in depth. Figure 37 is
            // column 17 of row 1: x = 27.2 - 15 = 12.2 and z = 8.5. The last row stands at z =
            // 28.5.
            fig.transform().setPosition(Vec3(float(i % 20) * 1.6f - 15.f, 0.85f, 6.f + float(i / 20) * 2.5f));
            if (figures) {
                auto& r = fig.addComponent<MeshRenderer>();
                r.mesh = body;
                r.setSharedMaterial(cloth);
            }
            if (!withBars) continue;
            GameObject& bar = w.createObject("HealthBar", &fig.transform());
            // Relative to the figure's centre at 0.85, which puts the bar at a height of 2.1.
            bar.transform().setLocalPosition(Vec3(0, 1.25f, 0));
            bar.addComponent<RectTransform>();
            auto& c = bar.addComponent<Canvas>();
            c.renderMode = Canvas::RenderMode::WorldSpace;
            // Both sizes have the same proportions: 0.9 / 100 and 0.126 / 14 are each 0.009 world
            // units per canvas unit. Change them together or the contents will be stretched.
            c.referenceResolution = Vec2(100, 14);
            c.worldSize = Vec2(0.9f, 0.126f);
            stretch(w, "Back", bar).addComponent<UiImage>().setColor(Color(0.05f, 0.05f, 0.05f, 0.8f));
            auto& fill = stretch(w, "Fill", bar).addComponent<UiImage>();
            fill.setColor(Color(0.85f, 0.1f, 0.08f, 1));
            fill.type = UiImage::Type::Filled;
            // Spreads the fills between 0.2 and 0.992. As 37 and 100 share no factor, 100 bars go
            // by before a value repeats. Bar 3 gives 111 % 100 = 11, so 0.2 + 0.088 = 0.288, and
            // its label reads 28.
            fill.fillAmount = 0.2f + 0.8f * float((i * 37) % 100) / 100.f;
            if (labels) {
                auto& t = stretch(w, "Label", bar).addComponent<Text>();
                t.setText(std::to_string(int(fill.fillAmount * 100)));
                t.fontSize = 11;
                t.alignment = TextAnchor::MiddleCenter;
            }
            bars.push_back(&bar);
        }
        auto& cam = w.createObject("Camera");
        cam.transform().setPosition({0, 3.6f, -10});
        cam.transform().setRotation(lookRotation(Vec3(0, -0.18f, 1)));
        camera = &cam.addComponent<Camera>();
        camera->farClip = 150;
    }
};

// Times only the building of the world-space quads, without a window or a renderer. The screen
// size is set by hand because no window supplies one, and one step runs before the view is taken
// from the camera.
void BM_WorldBarsDrawList(benchmark::State& state) {
    Field f;
    f.world = std::make_unique<World>();
    f.world->input().setScreenSize({1280, 720});
    f.build(true, state.range(0) != 0, false);
    f.world->step(1.f / 60.f);
    ViewSetup view = makeView(*f.camera);
    // The builder and the list live outside the loop, so later iterations can reuse what the first
    // one set up.
    WorldCanvasBuilder builder;
    WorldUiDrawList list;
    UiSystem& ui = uiSystem(*f.world);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        builder.build(ui, view, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // The mean is timed here as well because the ratio counter needs it in milliseconds. The max
    // keeps the divisor at 1 or more.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ratio_to_16.7ms"] = ms / kFrameBudgetMs;
    state.counters["canvases"] = list.canvases;
    state.counters["quads"] = double(list.quadCount());
    state.counters["batches"] = double(list.batches.size());
    state.SetLabel(state.range(0) ? "back, fill and label" : "back and fill");
}
BENCHMARK(BM_WorldBarsDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WorldBarsFrame(benchmark::State& state) {
    // Falls back to the offscreen driver only when neither variable is set, so a real display or a
    // driver named by the user is kept.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Field f;
    f.world = std::make_unique<World>();
    backends::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    std::string error;
    // Must come before build() and before renderer() is dereferenced below. Where no context can
    // be made, the benchmark is reported as skipped with the reason.
    if (!backends::installSdlBackends(*f.world, o, &error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    const bool bars = state.range(0) != 0;
    f.build(bars, state.range(1) != 0, true);
    Renderer& r = *renderer(*f.world);
    r.setMeasureGpu(true);
    // Five untimed frames take the start() calls and first-use work out of the measurement.
    for (int i = 0; i < 5; ++i) f.world->step(1.f / 60.f);
    // The picture is taken only in the run that has both bars and labels, so the other runs do not
    // overwrite it.
    if (const char* shot = std::getenv("BRIM_BENCH_SHOT"); shot && bars && state.range(1))
        r.saveScreenshot(shot);
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.world->step(1.f / 60.f);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // UseManualTime makes the library report this value, which must be in seconds, so the time
        // covers the step and not the bookkeeping around it.
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++frames;
    }
    double mean = frames ? total / frames : 0;
    state.counters["frame_ms"] = mean;
    state.counters["ratio_to_16.7ms"] = mean / kFrameBudgetMs;
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["world_ui_calls"] = r.stats().worldUiDrawCalls;
    state.counters["world_canvases"] = r.stats().worldCanvases;
    state.SetLabel(!bars            ? "figures only"
                   : state.range(1) ? "figures, bars with labels"
                                    : "figures and bars");
}
// Figures only, then with bars, then with bars and labels. The first is the baseline: subtract its
// frame time from the others to get what the bars cost.
BENCHMARK(BM_WorldBarsFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

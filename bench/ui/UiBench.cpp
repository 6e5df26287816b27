// Costs of the UI per frame on a level-sized HUD: layout and draw list, the hit
// test the look-pad code runs per touch, text layout, and a frame with two
// fingers dragging (joystick and look pad).
#include <benchmark/benchmark.h>

#include <string>

#include "backends/stb/StbBackend.h"
#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// The world is declared before ui because members are initialised in that order and
// installUi(world) needs a finished world.
struct Hud {
    World world;
    UiSystem& ui = installUi(world);

    // Makes a child of parent with its anchors, size and position set. It returns the object so
    // that a caller can chain addComponent on it or hang further rects below it.
    GameObject& rect(const std::string& name, GameObject& parent, Vec2 aMin, Vec2 aMax, Vec2 size, Vec2 pos) {
        GameObject& g = world.createObject(name, &parent.transform());
        auto& rt = g.addComponent<RectTransform>();
        rt.anchorMin = aMin;
        rt.anchorMax = aMax;
        rt.sizeDelta = size;
        rt.setAnchoredPosition(pos);
        return g;
    }

    // About what a level scene shows: 12 labelled buttons, a joystick, the look
    // pad, 8 texts, health and goal bars, and a 30-row scroll list.
    Hud() {
        backends::installStb(world);
        GameObject& c = world.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        GameObject& stick = rect("Joystick", c, Vec2(0), Vec2(0), {200, 200}, {200, 200});
        stick.addComponent<UiImage>();
        stick.addComponent<TouchJoystick>();
        rect("Knob", stick, Vec2(0.5f), Vec2(0.5f), {60, 60}, Vec2(0)).addComponent<UiImage>();
        // Anchors from (0.5, 0) to (1, 1) with no extra size make the pad cover the right half of
        // the canvas. Its image has zero alpha.
        GameObject& pad = rect("FreeLookTouchpad", c, {0.5f, 0}, Vec2(1), Vec2(0), Vec2(0));
        pad.addComponent<UiImage>().setColor({1, 1, 1, 0});
        pad.addComponent<TouchPad>();
        for (int i = 0; i < 12; ++i) {
            // Lays the buttons out four to a row, 110 apart, from the (1, 0) corner. Button 5 is
            // column 1 of row 1, so its position is (-80 - 110, 80 + 110) = (-190, 190).
            GameObject& b = rect("Button" + std::to_string(i), c, {1, 0}, {1, 0}, {100, 100},
                                 {-80.f - 110.f * (i % 4), 80.f + 110.f * (i / 4)});
            b.addComponent<UiImage>();
            // The first row, buttons 0 to 3, gets TouchButton and the other eight get Button, so
            // both kinds are in the tree.
            if (i < 4)
                b.addComponent<TouchButton>();
            else
                b.addComponent<Button>();
            GameObject& label = rect("Label", b, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
            auto& t = label.addComponent<Text>();
            t.setText("Btn " + std::to_string(i));
            t.fontSize = 18;
            t.alignment = TextAnchor::MiddleCenter;
            // The label is stretched over its whole button, so it is taken out of the hit test and
            // leaves the hit to the button beneath.
            t.raycastTarget = false;
        }
        for (int i = 0; i < 8; ++i) {
            GameObject& g =
                rect("Info" + std::to_string(i), c, {0, 1}, {0, 1}, {400, 40}, {220, -30.f - 40.f * i});
            // The bold tags make these texts go through markup, unlike the plain button labels and
            // list rows.
            g.addComponent<Text>().setText("Kill <b>" + std::to_string(i) + "</b> / 25 zombies");
        }
        for (int i = 0; i < 2; ++i) {
            auto& img =
                rect("Bar" + std::to_string(i), c, {0.5f, 1}, {0.5f, 1}, {300, 20}, {0, -30.f - 30.f * i})
                    .addComponent<UiImage>();
            img.type = UiImage::Type::Filled;
            img.fillAmount = 0.6f;
        }
        GameObject& view = rect("List", c, Vec2(0.5f), Vec2(0.5f), {300, 300}, Vec2(0));
        view.addComponent<UiImage>();
        auto& scroll = view.addComponent<ScrollRect>();
        // The content is 30 * 50 = 1500 tall inside a view of 300, so only about six of its rows
        // fit in the view at once.
        GameObject& content = rect("Content", view, {0, 1}, {1, 1}, {0, 30 * 50.f}, Vec2(0));
        content.getComponent<RectTransform>()->pivot = {0.5f, 1};
        scroll.content = content.getComponent<RectTransform>();
        for (int i = 0; i < 30; ++i) {
            // Rows are 48 tall at a pitch of 50, which leaves a gap of 2. Row 0 sits at -25 and
            // row 29 at -1475, within the 1500 of the content. Change the pitch here and in the
            // content height together.
            GameObject& row = rect("Row", content, {0, 1}, {1, 1}, {0, 48}, {0, -25.f - 50.f * i});
            row.addComponent<UiImage>();
            rect("Text", row, Vec2(0), Vec2(1), Vec2(0), Vec2(0))
                .addComponent<Text>()
                .setText("Level " + std::to_string(i + 1));
        }
        // One step before any timing runs the components' start() and the first frame, so the
        // benchmarks below measure a HUD that is already set up.
        world.step(1.f / 60.f);
    }
};

// The tree does not change between iterations and dl is reused, so this is the cost of rebuilding
// the same list. The quad counter comes from the last build and shows whether the HUD's size has
// changed between runs.
void BM_DrawList(benchmark::State& state) {
    Hud h;
    UiDrawList dl;
    for (auto _ : state) {
        h.ui.buildDrawList(dl);
        benchmark::DoNotOptimize(dl.quads.data());
    }
    state.counters["quads"] = double(dl.quads.size());
}
BENCHMARK(BM_DrawList);

void BM_Raycast(benchmark::State& state) {
    Hud h;
    for (auto _ : state) benchmark::DoNotOptimize(h.ui.raycast({900, 200}));
}
BENCHMARK(BM_Raycast);

// Both touches begin and are stepped once before the loop, so the timed frames contain only moves.
// Ids 1 and 2 must stay the same in the loop for the moves to belong to those touches.
void BM_FrameWithTwoFingersDragging(benchmark::State& state) {
    Hud h;
    Input& in = h.world.input();
    in.queueTouch(1, TouchPhase::Began, {200, 520});
    in.queueTouch(2, TouchPhase::Began, {900, 200});
    h.world.step(1.f / 60.f);
    float t = 0;
    for (auto _ : state) {
        t += 1.f;
        // Finger 1 sways 50 either side of x = 200 and finger 2 sways 100 either side of x = 900.
        // The positions keep changing, so the drags have new movement to handle from frame to
        // frame.
        in.queueTouch(1, TouchPhase::Moved, {200 + 50 * std::sin(t * 0.1f), 520});
        in.queueTouch(2, TouchPhase::Moved, {900 + 100 * std::cos(t * 0.05f), 200});
        h.world.step(1.f / 60.f);
        benchmark::DoNotOptimize(h.ui.drawList().quads.data());
    }
}
BENCHMARK(BM_FrameWithTwoFingersDragging);

void BM_TextLayoutParagraph(benchmark::State& state) {
    Hud h;
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += "Keep the <b>diamond</b> safe from the zombies until the timer runs out. ";
    // The markup is parsed once out here, so the loop times layoutText alone.
    auto runs = parseMarkup(text, true);
    TextStyle style;
    style.size = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutText(runs, style, {500, 400}, &h.ui.fonts()).lines.size());
    // Counts the source text with its tags: 8 sentences of 72 bytes are 576 bytes per iteration,
    // 56 of them markup.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextLayoutParagraph);

}  // namespace

BENCHMARK_MAIN();

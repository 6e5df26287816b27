// World-space canvases: their layout placed in metres, turned to the camera,
// culled, ordered farthest first and batched (engine/ui/WorldCanvas.h).
#include "engine/ui/WorldCanvas.h"

#include <gtest/gtest.h>

#include "engine/render/RenderQueue.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

// A 1280x720 view from `eye` toward `target` (a 60 degree lens).
ViewSetup viewFrom(Vec3 eye, Vec3 target) {
    // Up is fixed to +Y, so the line from eye to target must not be vertical: lookAt would cross
    // two parallel vectors and return NaNs.
    Mat4 view = glm::lookAt(eye, target, Vec3(0, 1, 0));
    Mat4 proj = glm::perspective(glm::radians(60.f), 1280.f / 720.f, 0.1f, 200.f);
    return makeView(view, proj, 200.f, 0xffffffffu);
}

// A UI world with a builder and one draw list that is filled again on each build. The reference
// returned by build is that same list, so a later build overwrites what an earlier reference
// shows; read the vertices before building again.
struct WorldBars : uitest::UiWorld {
    // A 100 x 20 unit bar shown 2 m x 0.4 m, 0.5 m above its owner's origin:
    // a dark background and a red fill of the given amount.
    GameObject& bar(Vec3 at, float fill, bool faceCamera = true) {
        GameObject& owner = world.createObject("Owner");
        owner.transform().setPosition(at);
        GameObject& g = world.createObject("Bar", &owner.transform());
        g.transform().setLocalPosition(Vec3(0, 0.5f, 0));
        g.addComponent<RectTransform>();
        auto& c = g.addComponent<Canvas>();
        c.renderMode = Canvas::RenderMode::WorldSpace;
        // 100 units over 2 m and 20 over 0.4 m both give 0.02 m per unit, so the layout keeps its
        // proportions in the world.
        c.referenceResolution = Vec2(100, 20);
        c.worldSize = Vec2(2.f, 0.4f);
        c.faceCamera = faceCamera;
        GameObject& back = rect("Back", g, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
        back.addComponent<UiImage>().setColor(Color(0, 0, 0, 0.6f));
        // Created after Back under the same parent, so it is drawn on top: a bar's vertices 0 to 3
        // are the background and 4 to 7 the fill.
        GameObject& front = rect("Fill", g, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
        auto& img = front.addComponent<UiImage>();
        img.setColor(Color(1, 0, 0, 1));
        img.type = UiImage::Type::Filled;
        img.fillMethod = UiImage::FillMethod::Horizontal;
        img.fillAmount = fill;
        return owner;
    }
    WorldUiDrawList& build(const ViewSetup& view) {
        builder.build(*ui, view, list);
        return list;
    }
    WorldCanvasBuilder builder;
    WorldUiDrawList list;
};

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_LT(glm::distance(a, b), kEps) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(WorldCanvas, LaysOutInMetresOnItsPlaneAndStaysOffTheOverlay) {
    WorldBars w;
    w.bar(Vec3(0, 2, 10), 0.25f, false);
    w.step();
    EXPECT_TRUE(uiDrawList(w.world).quads.empty()) << "a world canvas is not drawn over the screen";

    auto& list = w.build(viewFrom(Vec3(0, 2.5f, 0), Vec3(0, 2.5f, 10)));
    ASSERT_EQ(list.canvases, 1);
    // Each quad has four vertices in the order top-left, top-right, bottom-right, bottom-left; the
    // indices used from here on rely on it.
    ASSERT_EQ(list.quadCount(), 2u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].image, nullptr);
    EXPECT_EQ(list.batches[0].quadCount, 2u);
    const auto& v = list.vertices;
    // Background: the whole 2 x 0.4 m rectangle centred 0.5 m above the owner.
    expectNear(v[0].position, Vec3(-1, 2.7f, 10), "background top-left");
    // The centre is at y = 2 + 0.5 = 2.5; half of 0.4 m each way gives 2.7 and 2.3, and half of 2
    // m gives x from -1 to 1.
    expectNear(v[2].position, Vec3(1, 2.3f, 10), "background bottom-right");
    EXPECT_LT(v[0].uv.x, 0.f) << "plain colour";
    // Fill: the left quarter, drawn after the background.
    expectNear(v[4].position, Vec3(-1, 2.7f, 10), "fill top-left");
    // A quarter of 2 m is 0.5 m, so the right edge is at -1 + 0.5 = -0.5 and the height is
    // unchanged.
    expectNear(v[6].position, Vec3(-0.5f, 2.3f, 10), "fill bottom-right");
    EXPECT_EQ(v[4].color, packColor(Color(1, 0, 0, 1)));

    // The owner's scale and turn carry over when the canvas does not face the camera.
    w.world.find("Owner")->transform().setLocalScale(Vec3(2));
    // The scale also doubles the bar's local offset: 2 + 0.5 * 2 = 3, the height the next camera
    // looks from. The quarter turn about y carries the 4 m width onto z; its sign is left open,
    // hence the abs below.
    w.world.find("Owner")->transform().setRotation(eulerDegrees(Vec3(0, 90, 0)));
    auto& turned = w.build(viewFrom(Vec3(-10, 3, 10), Vec3(0, 3, 10)));
    ASSERT_EQ(turned.canvases, 1);
    Vec3 across = turned.vertices[1].position - turned.vertices[0].position;
    EXPECT_NEAR(glm::length(across), 4.f, kEps);
    EXPECT_NEAR(std::abs(across.z), 4.f, kEps) << "lies along the owner's turned x axis";
}

TEST(WorldCanvas, FacesTheCameraFromAnySide) {
    WorldBars w;
    w.bar(Vec3(0, 0, 0), 1.f);
    for (Vec3 eye : {Vec3(0, 1, -8), Vec3(8, 3, 0), Vec3(-5, 6, 5)}) {
        ViewSetup view = viewFrom(eye, Vec3(0, 0.5f, 0));
        auto& list = w.build(view);
        ASSERT_EQ(list.canvases, 1) << "eye " << eye.x << "," << eye.y << "," << eye.z;
        Vec3 across = list.vertices[1].position - list.vertices[0].position;
        Vec3 down = list.vertices[3].position - list.vertices[0].position;
        EXPECT_NEAR(glm::dot(glm::normalize(across), view.right), 1.f, kEps) << "left to right on screen";
        EXPECT_NEAR(glm::dot(glm::normalize(down), -view.up), 1.f, kEps) << "top to bottom on screen";
        // The stricter test of facing: across is 2 m long, so a tilt of 0.0001 rad already gives
        // 0.0002 and fails, while the cosines above barely change.
        EXPECT_NEAR(glm::dot(across, view.forward), 0.f, kEps);
        EXPECT_NEAR(glm::length(across), 2.f, kEps);
        EXPECT_NEAR(glm::length(down), 0.4f, kEps);
    }
}

TEST(WorldCanvas, ManyBarsAreCulledSortedFarthestFirstAndBatched) {
    WorldBars w;
    // 200 bars in a field ahead, 10 behind the camera, one switched off.
    for (int i = 0; i < 200; ++i) w.bar(Vec3(float(i % 20) - 10.f, 0, 5.f + float(i / 20) * 2.f), 0.5f);
    for (int i = 0; i < 10; ++i) w.bar(Vec3(float(i), 0, -20), 0.5f);
    // Placed in the middle of the view, so being switched off is the one reason for it to be
    // missing from the count.
    GameObject& off = w.bar(Vec3(0, 0, 8), 0.5f);
    off.setActive(false);

    // The field is ten rows of twenty, z from 5 to 23 and x from -10 to 9. The nearest row is
    // about 11.4 m deep in this view, which there reaches about 11.7 m to each side, and its
    // leftmost bar ends at x = -11. A closer camera would cull edge bars and change the counts.
    auto& list = w.build(viewFrom(Vec3(0, 4, -6), Vec3(0, 0, 20)));
    EXPECT_EQ(list.canvases, 200);
    EXPECT_EQ(list.quadCount(), 400u);
    ASSERT_EQ(list.batches.size(), 1u) << "plain fills all go in one call";
    EXPECT_EQ(list.batches[0].quadCount, 400u);
    // Farthest first: each canvas's background is no nearer than the next one's.
    ViewSetup view = viewFrom(Vec3(0, 4, -6), Vec3(0, 0, 20));
    float last = 1e9f;
    // Two quads per canvas: q * 4 is the background's top-left vertex and q * 4 + 2 its
    // bottom-right, so their mean is the canvas centre. Bars of one row have equal depth, which is
    // why the comparison allows some slack.
    for (size_t q = 0; q < list.quadCount(); q += 2) {
        Vec3 centre = (list.vertices[q * 4].position + list.vertices[q * 4 + 2].position) * 0.5f;
        float d = glm::dot(centre - view.position, view.forward);
        EXPECT_LE(d, last + 1e-3f);
        last = d;
    }

    // Images split batches only where a textured quad's picture changes.
    auto icon = std::make_shared<Image>();
    icon->width = icon->height = 2;
    icon->pixels.assign(16, 255);
    // Equal pixels but a separate object: batches split on which image is used, not on what it
    // contains.
    auto other = std::make_shared<Image>(*icon);
    for (auto* c : w.world.findObjectsOfType<Canvas>()) {
        GameObject& g = w.rect("Icon", c->gameObject(), Vec2(0), Vec2(0), Vec2(0), Vec2(20));
        // Rows at z 5 to 13 get icon, rows at 15 to 23 get other. Farthest first, all of other
        // comes before all of icon, so the picture changes once and two batches are enough.
        g.addComponent<UiImage>().setSprite(c->transform().position().z < 14.5f ? icon : other);
    }
    auto& mixed = w.build(view);
    EXPECT_EQ(mixed.quadCount(), 600u);
    EXPECT_EQ(mixed.batches.size(), 2u) << "plain quads ride along with either picture";
    size_t counted = 0;
    for (auto& b : mixed.batches) counted += b.quadCount;
    EXPECT_EQ(counted, 600u);
}

TEST(WorldCanvas, SceneFilesSetTheWorldFields) {
    uitest::UiWorld w;
    registerUiComponents(w.world.registry());
    ASSERT_TRUE(w.world.scenes().loadSceneFromText("Bars", R"({"objects": [
        {"name": "Head", "position": [1, 2, 3], "children": [
          {"name": "Bar", "components": [
            {"component": "RectTransform"},
            {"component": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [100, 10],
             "worldSize": [0.8, 0.08], "faceCamera": false}],
           "children": [{"name": "Fill", "components": [
             {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"component": "Image", "type": "Filled", "fillAmount": 0.5, "color": "#ff0000"}]}]}]}]})"));
    auto* c = w.world.find("Head/Bar")->getComponent<Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isWorldSpace());
    EXPECT_FALSE(c->faceCamera);
    EXPECT_EQ(c->worldSize, Vec2(0.8f, 0.08f));
    WorldCanvasBuilder b;
    WorldUiDrawList list;
    b.build(*w.ui, viewFrom(Vec3(1, 2, -5), Vec3(1, 2, 3)), list);
    ASSERT_EQ(list.quadCount(), 1u);
    // Bar has no position of its own and sits at Head (1, 2, 3). Half of 0.8 m to the left gives x
    // = 0.6, half of 0.08 m up gives y = 2.04, and a fill of 0.5 ends at 0.6 + 0.4 = 1. The scene
    // names no fill method, so the default has to fill from the left.
    expectNear(list.vertices[0].position, Vec3(0.6f, 2.04f, 3), "half a bar from the left edge");
    expectNear(list.vertices[2].position, Vec3(1.f, 1.96f, 3), "to the centre");
}

}  // namespace

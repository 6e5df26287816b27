// The GLES renderer drawing real frames (offscreen: the test environment sets
// SDL_VIDEODRIVER=offscreen). No GL context is a failure, never a skip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <GLES3/gl3.h>

#include "backends/gles/GlesRenderer.h"
#include "backends/gles/Png.h"
#include "backends/sdl/SdlPlatform.h"
#include "engine/render/Effects.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;

// Sanitizer builds: Mesa's GL driver keeps a few hundred small allocations until
// it is unloaded, where the leak checker can no longer name them. Leak checking
// of our own code runs in engine_render_tests; memory errors are still caught here.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

constexpr int kWidth = 640, kHeight = 360;
const Color kFog{0.60f, 0.50f, 0.52f, 1};

std::string dataPath(const std::string& name) {
    return std::string(BRIM_TEST_DATA_DIR) + "/" + name;
}

struct Rgb {
    float r, g, b;
    float luminance() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

Rgb pixel(const Image& img, int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}

// Share of pixels whose channels differ by more than tolerance (0..255), and the mean difference.
struct Difference {
    double share = 1, mean = 255;
};
Difference compare(const Image& a, const Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return {};
    size_t off = 0, n = size_t(a.width) * size_t(a.height);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c]));
            worst = std::max(worst, d);
            sum += d;
        }
        if (worst > tolerance) ++off;
    }
    return {double(off) / double(n), sum / double(n * 3)};
}

// A world drawing into a hidden offscreen window, with a small dusk scene.
class GlScene {
  public:
    GlScene() {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world = rendertest::makeWorld(false);
        backends::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        ok = backends::installSdlBackends(*world, o, &error);
    }

    Renderer& r() { return *renderer(*world); }

    void build() {
        auto& env = r().environment();
        env.fogColor = kFog;
        env.fogStart = 12;
        env.fogEnd = 45;
        rendertest::addMesh(*world, "Ground", makePlane(Vec2(400), 8),
                            std::make_shared<Material>("Ground", Color(0.33f, 0.36f, 0.26f, 1)), {0, 0, 0});
        red =
            &rendertest::addMesh(*world, "Red", makeBox(), paletteMaterial("Red"), {0, 0.75f, 6}, Vec3(1.5f));
        rendertest::addMesh(*world, "Blue", makeBox(), paletteMaterial("Blue"), {-3.5f, 1, 9}, {1, 2, 1});
        rendertest::addMesh(*world, "Pillar", makeCylinder(), paletteMaterial("Concrete"), {3.5f, 1, 10});
        rendertest::addMesh(*world, "Ball", makeSphere(), paletteMaterial("Orange"), {2, 0.5f, 4})
            .gameObject()
            .addComponent<BlobShadow>()
            .offset = -0.48f;  // the ball's origin is its centre
        rendertest::addMesh(*world, "Pane", makeBox(), paletteMaterial("Glass"), {-1.2f, 0.6f, 3.5f},
                            {1, 1.2f, 0.1f});
        auto& splat = world->createObject("Splat");
        splat.transform().setPosition({0.8f, 0.01f, 2.5f});
        splat.transform().setRotation(lookRotation({0, 1, 0}, {0, 0, 1}));
        auto& decal = splat.addComponent<DecalRenderer>();
        decal.shape = BuiltinTexture::Splat;
        decal.tint = Color(0.45f, 0.03f, 0.03f, 0.9f);
        decal.size = 0.8f;
        auto& sun = world->createObject("Sun").addComponent<Light>();
        sun.transform().setRotation(lookRotation({0.5f, -0.6f, 0.6f}));
        sun.intensity = 1.1f;
        camera = &rendertest::addCamera(*world, {0, 2, -3}, {0, 1, 6}, "Main");
        auto& fx = world->createObject("Burst");
        fx.transform().setPosition({-1.8f, 2.2f, 5});
        auto& ps = fx.addComponent<ParticleSystem>();
        ps.seed = 5;
        ps.bursts = {{0, 40}};
        ps.shape = EmitShape::Sphere;
        ps.startSpeed = {0.2f, 0.8f};
        ps.startSize = {0.25f, 0.4f};
        ps.startLifetime = {3, 3};
        ps.startColor = Color(1.0f, 0.8f, 0.3f, 1);
        ps.blend = ParticleBlend::Additive;
        ps.texture = BuiltinTexture::Soft;
    }

    Image frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(rendertest::kFrame);
        Image img;
        EXPECT_TRUE(r().readPixels(img));
        return img;
    }

    std::unique_ptr<World> world;
    bool ok = false;
    std::string error;
    Camera* camera = nullptr;
    MeshRenderer* red = nullptr;
};

// A 128 x 128 white sprite with soft edges: a disc, or a ring of that radius.
ImagePtr roundSprite(float ringRadius) {
    auto img = std::make_shared<Image>();
    img->width = img->height = 128;
    img->pixels.assign(128 * 128 * 4, 255);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float r = std::hypot(float(x) + 0.5f - 64.f, float(y) + 0.5f - 64.f);
            float d = ringRadius > 0 ? std::abs(r - ringRadius) - 3.f : r - 62.f;
            img->pixels[size_t(y * 128 + x) * 4 + 3] =
                uint8_t(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255));
        }
    return img;
}

#define REQUIRE_GL(scene) \
    ASSERT_TRUE((scene).ok) << "no OpenGL ES 3.0 context could be had: " << (scene).error

}  // namespace

TEST(GlRenderer, DrawsTheSceneLikeTheReference) {
    GlScene s;
    REQUIRE_GL(s);
    s.build();
    Image img = s.frame(10);
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    // Not blank: the picture has real contrast.
    double sum = 0, sq = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            double l = pixel(img, x, y).luminance();
            sum += l;
            sq += l * l;
        }
    double n = double(kWidth / 2) * double(kHeight / 2);
    double variance = sq / n - (sum / n) * (sum / n);
    EXPECT_GT(variance, 0.004) << "the frame is nearly flat";

    // At the horizon, far from everything, fog and sky meet in the fog colour.
    Vec3 far = s.camera->transform().position() + Vec3(0, 0, 1) * 2000.f;
    far.y = s.camera->transform().position().y;
    int horizon = int(std::lround(s.camera->worldToScreenPoint(far).y));
    for (int x : {8, kWidth - 8}) {
        Rgb c = pixel(img, x, horizon);
        EXPECT_NEAR(c.r, kFog.r, 0.04f) << "x " << x << " row " << horizon;
        EXPECT_NEAR(c.g, kFog.g, 0.04f);
        EXPECT_NEAR(c.b, kFog.b, 0.04f);
    }
    // Above the horizon the sky darkens toward its zenith colour.
    EXPECT_LT(pixel(img, 8, 4).luminance(), pixel(img, 8, horizon).luminance());

    // The red box is red where it stands.
    Vec3 at = s.camera->worldToScreenPoint(s.red->transform().position());
    Rgb box = pixel(img, int(at.x), int(at.y));
    EXPECT_GT(box.r, box.g + 0.2f);
    EXPECT_GT(box.r, box.b + 0.2f);

    // The additive burst brightens the air around it.
    Vec3 burst = s.camera->worldToScreenPoint({-1.8f, 2.2f, 5});
    Rgb glow = pixel(img, int(burst.x), int(burst.y));
    EXPECT_GT(glow.luminance(), 0.75f);

    EXPECT_GT(s.r().stats().drawCalls, 0);
    EXPECT_GT(s.r().stats().particles, 0);

    // Against the committed reference, within a small tolerance (GPUs and drivers round differently).
    const std::string ref = dataPath("reference/basic_scene.png");
    if (std::getenv("BRIM_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(dataPath("reference"));
        ASSERT_TRUE(backends::writePng(img, ref));
        GTEST_SKIP() << "reference written to " << ref;
    }
    Image expected;
    std::string err;
    ASSERT_TRUE(backends::readPng(ref, expected, &err))
        << err << " (run with BRIM_UPDATE_REFERENCE=1 to write it)";
    Difference d = compare(img, expected, 12);
    EXPECT_LT(d.share, 0.005) << "share of pixels off the reference";
    EXPECT_LT(d.mean, 1.0) << "mean difference from the reference";
}

TEST(GlRenderer, FramesRepeatExactlyAndBatchingChangesNothingVisible) {
    Image first, second, unbatched;
    int batchedCalls = 0, singleCalls = 0;
    {
        GlScene s;
        REQUIRE_GL(s);
        s.build();
        MeshPtr crate = makeBox();
        for (int i = 0; i < 60; ++i)
            rendertest::addMesh(*s.world, "crate", crate, paletteMaterial("Crate"),
                                {float(i % 10) * 1.5f - 7, 0.5f, 14 + float(i / 10) * 1.5f});
        first = s.frame(5);
        batchedCalls = s.r().stats().drawCalls;
        s.r().setBatching(false);
        unbatched = s.frame(1);
        singleCalls = s.r().stats().drawCalls;
        s.r().setBatching(true);
    }
    {
        GlScene s;
        REQUIRE_GL(s);
        s.build();
        MeshPtr crate = makeBox();
        for (int i = 0; i < 60; ++i)
            rendertest::addMesh(*s.world, "crate", crate, paletteMaterial("Crate"),
                                {float(i % 10) * 1.5f - 7, 0.5f, 14 + float(i / 10) * 1.5f});
        second = s.frame(5);
    }
    EXPECT_EQ(first.pixels, second.pixels) << "the same scene must give the same picture";
    EXPECT_LT(batchedCalls + 50, singleCalls);
    // One more frame of particles moved between the two; compare the rest.
    Difference d = compare(first, unbatched, 16);
    EXPECT_LT(d.share, 0.01);
}

// The scene still, with something of hard edges off the centre, where colours
// split most, and a screen effect on the camera (still off).
static PostProcess& postScene(GlScene& s) {
    s.build();
    s.world->find("Burst")->setActive(false);  // keep the frames still
    rendertest::addMesh(*s.world, "Post", makeBox(), paletteMaterial("White"), {-6.5f, 1, 6}, {1, 2, 1});
    return s.camera->gameObject().addComponent<PostProcess>();
}

TEST(GlRenderer, PostProcessingChangesTheCornersNotTheCentre) {
    GlScene s;
    REQUIRE_GL(s);
    auto& post = postScene(s);
    Image plain = s.frame(2);

    post.vignette.intensity = 0.5f;
    Image vignette = s.frame(1);
    const int corners[4][2] = {{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}};
    for (auto& c : corners)
        EXPECT_LT(vignette.width ? pixel(vignette, c[0], c[1]).luminance() : 1,
                  pixel(plain, c[0], c[1]).luminance() * 0.6f)
            << c[0] << "," << c[1];
    Rgb mid0 = pixel(plain, kWidth / 2, kHeight / 2), mid1 = pixel(vignette, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(mid0.luminance(), mid1.luminance(), 0.01f);

    post.vignette.intensity = 0;
    post.chromaticAberration.intensity = 1;
    Image split = s.frame(1);
    // Colours split along edges away from the centre; the centre stays put.
    int outerChanges = 0, innerChanges = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool inner = std::abs(x - kWidth / 2) < 24 && std::abs(y - kHeight / 2) < 24;
            bool outer = std::abs(x - kWidth / 2) > kWidth / 4 || std::abs(y - kHeight / 2) > kHeight / 4;
            bool changed = std::abs(pixel(split, x, y).r - pixel(plain, x, y).r) > 0.02f ||
                           std::abs(pixel(split, x, y).b - pixel(plain, x, y).b) > 0.02f;
            if (inner && changed) ++innerChanges;
            if (outer && changed) ++outerChanges;
        }
    EXPECT_GT(outerChanges, 200);
    EXPECT_EQ(innerChanges, 0);
    Rgb mid2 = pixel(split, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(mid2.g, mid0.g, 0.004f);

    // Back to zero: the picture is the plain one again.
    post.chromaticAberration.intensity = 0;
    EXPECT_EQ(s.frame(1).pixels, plain.pixels);
}

// The hurt picture worked out on the CPU from the plain frame: red read from
// nearer the centre and blue from farther out, by whole pixels growing with the
// cube of the distance, then mixed toward the vignette's colour. The renderer
// may compute it any way it likes as long as the picture stays this one.
static Image hurtReference(const Image& plain, float aberration, const VignetteSettings& v) {
    Image out = plain;
    const int w = plain.width, h = plain.height;
    const float aspect = float(w) / float(h), k = std::max(std::clamp(v.smoothness, 0.01f, 1.f) * 5.f, 0.01f);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const int glY = h - 1 - row;  // the picture is stored top row first
            const float u = (float(x) + 0.5f) / float(w), t = (float(glY) + 0.5f) / float(h);
            const float dx = u - 0.5f, dy = t - 0.5f, r2 = dx * dx + dy * dy;
            const float ox = dx * r2 * aberration * 0.12f * float(w),
                        oy = dy * r2 * aberration * 0.12f * float(h);
            auto at = [&](float fx, float fy) {
                int sx = std::clamp(int(std::floor(fx)), 0, w - 1),
                    sy = std::clamp(int(std::floor(fy)), 0, h - 1);
                return &plain.pixels[(size_t(h - 1 - sy) * size_t(w) + size_t(sx)) * 4];
            };
            const float cx = float(x) + 0.5f, cy = float(glY) + 0.5f;
            float c[3] = {at(cx - ox, cy - oy)[0] / 255.f, at(cx, cy)[1] / 255.f,
                          at(cx + ox, cy + oy)[2] / 255.f};
            float vx = std::abs(u - v.center.x) * v.intensity * 3.f * aspect,
                  vy = std::abs(t - (1.f - v.center.y)) * v.intensity * 3.f;
            float a = 1.f - std::pow(std::clamp(1.f - (vx * vx + vy * vy) * 0.25f, 0.f, 1.f), k);
            const float vc[3] = {v.color.r, v.color.g, v.color.b};
            uint8_t* o = &out.pixels[(size_t(row) * size_t(w) + size_t(x)) * 4];
            for (int i = 0; i < 3; ++i)
                o[i] = uint8_t(std::lround(std::clamp(c[i] + (vc[i] - c[i]) * a, 0.f, 1.f) * 255.f));
        }
    return out;
}

TEST(GlRenderer, TheHurtPictureMatchesItsFormula) {
    GlScene s;
    REQUIRE_GL(s);
    auto& post = postScene(s);
    Image plain = s.frame(2);
    ASSERT_GT(plain.width, 0);
    struct Case {
        float vignette, aberration;
        Color colour;
    };
    for (const Case& c :
         {Case{0.45f, 0.5f, Color::black()}, Case{0.f, 1.f, Color::black()},
          Case{0.3f, 0.f, Color(0.5f, 0.f, 0.f, 1.f)}, Case{0.5f, 0.25f, Color(0.6f, 0.f, 0.f, 1.f)}}) {
        post.vignette.intensity = c.vignette;
        post.vignette.color = c.colour;
        post.chromaticAberration.intensity = c.aberration;
        Image hurt = s.frame(1);
        Image want = hurtReference(plain, c.aberration, post.vignette);
        const double changed = compare(want, plain, 3).share;
        ASSERT_GT(changed, 0.003) << "the case must change the picture to prove anything";
        // Pixels on an edge where a split rounds the other way may differ; nothing else.
        Difference d = compare(hurt, want, 3);
        EXPECT_LT(d.share, changed * 0.05) << c.vignette << " " << c.aberration;
        EXPECT_LT(d.mean, 0.6) << c.vignette << " " << c.aberration;
    }
}

// The hidden window's surface, claiming to be shown: frames then go straight
// into frame buffer 0 (an offscreen pbuffer here), which the test reads back
// before anything is presented.
class ShownSurface : public backends::GlSurface {
  public:
    explicit ShownSurface(backends::GlSurface& real) : real_(real) {}
    int drawableWidth() const override { return real_.drawableWidth(); }
    int drawableHeight() const override { return real_.drawableHeight(); }
    bool presentable() const override { return true; }
    void present() override { ++presented; }
    int presented = 0;

  private:
    backends::GlSurface& real_;
};

Image windowPixels() {
    Image img;
    img.width = kWidth;
    img.height = kHeight;
    std::vector<uint8_t> raw(size_t(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.pixels.resize(raw.size());
    const size_t row = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&img.pixels[size_t(y) * row], &raw[size_t(kHeight - 1 - y) * row], row);
    return img;
}

TEST(GlRenderer, FramesShownInTheWindowMatchOurOwnBuffers) {
    GlScene s;
    REQUIRE_GL(s);
    auto& post = postScene(s);
    UiDrawList ui;
    UiQuad bar;
    bar.min = {50, 300};
    bar.max = {250, 330};
    bar.color = Color(0, 1, 0, 0.8f);
    ui.quads.push_back(bar);
    auto* surface = dynamic_cast<backends::GlSurface*>(s.world->service(ServiceId::Platform));
    ASSERT_NE(surface, nullptr);
    ShownSurface shown(*surface);

    struct Case {
        const char* name;
        float vignette, aberration;
    };
    // Plain frames and the vignette go straight to the window; the colour split
    // reads the scene from our buffer and writes the window as its last pass.
    auto install = [&](backends::GlSurface& on) {
        std::string error;
        auto r = backends::makeGlesRenderer(on, &error);
        EXPECT_TRUE(r) << error;
        if (!r) return false;
        r->setUiDrawList(&ui);
        s.world->setService(ServiceId::Renderer, std::move(r));
        return true;
    };
    for (const Case& c :
         {Case{"plain", 0.f, 0.f}, Case{"vignette", 0.45f, 0.f}, Case{"split", 0.45f, 0.6f}}) {
        SCOPED_TRACE(c.name);
        post.vignette.intensity = c.vignette;
        post.chromaticAberration.intensity = c.aberration;
        ASSERT_TRUE(install(*surface));
        Image ours = s.frame(2);
        ASSERT_GT(ours.width, 0);

        // The same world, drawn by a renderer on the shown surface.
        ASSERT_TRUE(install(shown));
        const int before = shown.presented;
        s.world->step(rendertest::kFrame);
        EXPECT_EQ(shown.presented, before + 1);
        Image inWindow = windowPixels();
        for (size_t i = 3; i < inWindow.pixels.size(); i += 4) inWindow.pixels[i] = 255;
        // The window's buffer may lay out its channels otherwise and round a few differently.
        const Difference d = compare(inWindow, ours, 1);
        EXPECT_EQ(d.share, 0.0) << "the window shows another picture";
        EXPECT_LT(d.mean, 0.01);
        EXPECT_GT(pixel(inWindow, 100, 315).g, 0.75f) << "the UI goes over the finished picture";

        // A frame that went to the window cannot be read afterwards; from then on frames stay readable.
        Image gone, kept;
        EXPECT_FALSE(s.r().readPixels(gone));
        s.world->step(rendertest::kFrame);
        ASSERT_TRUE(s.r().readPixels(kept));
        EXPECT_EQ(compare(kept, ours, 0).share, 0.0);
    }
    ASSERT_TRUE(install(*surface));
    s.r().setUiDrawList(nullptr);
}

TEST(GlRenderer, ScopeTextureAndUiOverlay) {
    GlScene s;
    REQUIRE_GL(s);
    s.build();
    s.world->find("Burst")->setActive(false);
    // A scope camera drawing the red box into a texture the UI shows.
    Camera& scope = rendertest::addCamera(*s.world, {0, 0.75f, 3}, {0, 0.75f, 6}, "Scope");
    scope.fieldOfView = 20;
    scope.targetTexture = std::make_shared<RenderTexture>(128, 128, "scope");
    UiDrawList ui;
    UiQuad view;
    view.min = {500, 20};
    view.max = {620, 140};
    view.image = scope.targetTexture->image().get();
    ui.quads.push_back(view);
    // A green bar clipped to its left half.
    UiQuad bar;
    bar.min = {50, 300};
    bar.max = {250, 330};
    bar.color = Color(0, 1, 0, 1);
    bar.clip = {50, 300, 150, 330};
    ui.quads.push_back(bar);
    s.r().setUiDrawList(&ui);
    Image img = s.frame(2);
    auto px = [&](int x, int y) { return pixel(img, x, y); };
    Rgb inScope = px(560, 80);
    EXPECT_GT(inScope.r, inScope.g + 0.2f) << "the scope shows the red box";
    Rgb barLeft = px(100, 315), barRight = px(200, 315);
    EXPECT_GT(barLeft.g, 0.95f);
    EXPECT_LT(barLeft.r, 0.05f);
    EXPECT_LT(barRight.g, 0.9f) << "the clipped half is not drawn";
    EXPECT_EQ(s.r().stats().uiQuads, 2);
    EXPECT_GE(s.r().stats().cameras, 2);
    s.r().setUiDrawList(nullptr);
}

TEST(GlRenderer, ScreenshotHelperInstallsAGpuAndWritesThePng) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto w = rendertest::makeWorld(true);  // starts headless, as the game does with --headless
    w->input().setScreenSize({320, 180});
    rendertest::addMesh(*w, "Box", makeBox(), paletteMaterial("Orange"), {0, 0, 4});
    rendertest::addCamera(*w, {0, 0, 0}, {0, 0, 4});
    auto path = (std::filesystem::temp_directory_path() / "brim_render_shot.png").string();
    std::filesystem::remove(path);
    ASSERT_TRUE(backends::renderScreenshot(*w, 3, path))
        << (w->log().lines().empty() ? "" : w->log().lines().back().text);
    ASSERT_TRUE(renderer(*w)->hasGpu());
    EXPECT_EQ(renderer(*w)->stats().frames, 3u);
    Image saved, live;
    ASSERT_TRUE(backends::readPng(path, saved));
    ASSERT_TRUE(renderer(*w)->readPixels(live));
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.pixels, live.pixels);
    Rgb centre = pixel(saved, 160, 90);
    EXPECT_GT(centre.r, centre.b + 0.3f);
    EXPECT_TRUE(w->log().contains("screenshot written"));
    // A place that cannot be written is an error in the log, not a crash.
    EXPECT_FALSE(renderer(*w)->saveScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(w->log().contains("cannot write"));
    std::filesystem::remove(path);
}

TEST(GlRenderer, FollowsTheWindowSize) {
    GlScene s;
    REQUIRE_GL(s);
    s.build();
    s.frame(1);
    auto* window = dynamic_cast<backends::SdlPlatform*>(platform(*s.world));
    ASSERT_TRUE(window);
    window->setWindowSize(400, 300);
    EXPECT_EQ(s.world->input().screenSize(), Vec2(400, 300));
    Image img = s.frame(1);
    EXPECT_EQ(img.width, 400);
    EXPECT_EQ(img.height, 300);
    EXPECT_NEAR(s.camera->aspect(), 400.f / 300.f, 1e-5f);
    // The red box is still where the camera says it is.
    Vec3 at = s.camera->worldToScreenPoint(s.red->transform().position());
    Rgb box = pixel(img, int(at.x), int(at.y));
    EXPECT_GT(box.r, box.g + 0.2f);
}

namespace {

// A world-space health bar: a dark back and a red fill, worldWidth metres wide.
GameObject& worldBar(World& w, const std::string& name, Vec3 at, float worldWidth, float fill) {
    GameObject& g = w.createObject(name);
    g.transform().setPosition(at);
    g.addComponent<RectTransform>();
    auto& c = g.addComponent<Canvas>();
    c.renderMode = Canvas::RenderMode::WorldSpace;
    c.referenceResolution = Vec2(100, 12);
    c.worldSize = Vec2(worldWidth, worldWidth * 0.12f);
    auto layer = [&](const char* n, Color color, float amount) {
        GameObject& e = w.createObject(n, &g.transform());
        auto& rt = e.addComponent<RectTransform>();
        rt.anchorMin = Vec2(0);
        rt.anchorMax = Vec2(1);
        rt.sizeDelta = Vec2(0);
        auto& img = e.addComponent<UiImage>();
        img.setColor(color);
        img.type = UiImage::Type::Filled;
        img.fillAmount = amount;
    };
    layer("Back", Color(0.05f, 0.05f, 0.05f, 0.85f), 1.f);
    layer("Fill", Color(0.9f, 0.08f, 0.08f, 1.f), fill);
    return g;
}

}  // namespace

TEST(GlRenderer, WorldSpaceBarsAreHiddenByWallsInFrontOfThem) {
    GlScene s;
    REQUIRE_GL(s);
    s.build();
    s.world->find("Burst")->setActive(false);
    installUi(*s.world);
    // A wall across the left of the view, a bar half behind it and a bar in front of it.
    rendertest::addMesh(*s.world, "Wall", makeBox(), paletteMaterial("Concrete"), {-1.6f, 1.5f, 4.5f},
                        {2.6f, 3.f, 0.3f});
    worldBar(*s.world, "Behind", {-0.6f, 1.9f, 7.f}, 2.4f, 0.75f);
    worldBar(*s.world, "Front", {-1.8f, 0.9f, 3.f}, 1.f, 0.5f);
    Image img = s.frame(3);
    EXPECT_EQ(s.r().stats().worldCanvases, 2);
    EXPECT_EQ(s.r().stats().worldUiQuads, 4);
    EXPECT_EQ(s.r().stats().worldUiDrawCalls, 1) << "both bars in one call";

    auto at = [&](Vec3 p) {
        Vec3 sp = s.camera->worldToScreenPoint(p);
        return pixel(img, int(std::lround(sp.x)), int(std::lround(sp.y)));
    };
    auto red = [](Rgb c) { return c.r > 0.6f && c.g < 0.2f && c.b < 0.2f; };
    // The far bar's fill shows right of the wall, and the wall covers its left end.
    EXPECT_TRUE(red(at({-0.1f, 1.9f, 7.f}))) << "visible part of the far bar";
    Rgb hidden = at({-1.6f, 1.9f, 7.f});
    EXPECT_FALSE(red(hidden)) << "the wall hides the far bar";
    Rgb wall = at({-1.6f, 1.9f, 4.4f});
    EXPECT_NEAR(hidden.r, wall.r, 0.05f);
    EXPECT_NEAR(hidden.g, wall.g, 0.05f);
    // Its unfilled quarter shows the dark back.
    EXPECT_LT(at({0.35f, 1.9f, 7.f}).luminance(), 0.2f);
    // The near bar stands in front of the wall: its fill on the left half, back on the right.
    EXPECT_TRUE(red(at({-2.1f, 0.9f, 3.f})));
    EXPECT_LT(at({-1.45f, 0.9f, 3.f}).luminance(), 0.2f);

    const std::string ref = dataPath("reference/world_bars.png");
    if (std::getenv("BRIM_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(dataPath("reference"));
        ASSERT_TRUE(backends::writePng(img, ref));
        GTEST_SKIP() << "reference written to " << ref;
    }
    Image expected;
    std::string err;
    ASSERT_TRUE(backends::readPng(ref, expected, &err))
        << err << " (run with BRIM_UPDATE_REFERENCE=1 to write it)";
    Difference d = compare(img, expected, 12);
    EXPECT_LT(d.share, 0.005) << "share of pixels off the reference";
    EXPECT_LT(d.mean, 1.0) << "mean difference from the reference";
}

// Screen overlay quads: a bar cut by its clip, and a square turned by 45
// degrees, which fills its diamond, not its upright box.
TEST(GlRenderer, UiQuadsKeepTheirClipsAndTurnedCorners) {
    GlScene s;
    REQUIRE_GL(s);
    s.build();
    s.world->find("Burst")->setActive(false);
    UiDrawList ui;
    UiQuad clipped;
    clipped.min = {300, 300};
    clipped.max = {500, 330};
    clipped.color = Color(0, 1, 0, 0.8f);
    clipped.clip = {300, 300, 400, 330};
    UiQuad turned;  // about (560, 100)
    turned.color = Color(1, 0.2f, 0.1f, 1);
    turned.hasCorners = true;
    turned.corners = {Vec2(560, 50), Vec2(610, 100), Vec2(560, 150), Vec2(510, 100)};
    turned.cornerUv = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    turned.min = {510, 50};
    turned.max = {610, 150};
    ui.quads = {clipped, turned};
    s.r().setUiDrawList(&ui);
    Image img = s.frame(2);
    s.r().setUiDrawList(nullptr);
    EXPECT_GT(pixel(img, 350, 315).g, 0.7f);
    EXPECT_LT(pixel(img, 450, 315).g, 0.7f) << "the clip holds";
    Rgb centre = pixel(img, 560, 100), corner = pixel(img, 515, 55);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.3f);
    EXPECT_FALSE(corner.r > 0.9f && corner.g < 0.3f) << "a turned quad fills its diamond, not its box";
}

// Round HUD buttons (a soft disc under a ring) are drawn in pieces that skip
// their clear texels and read no texture where the picture is opaque white; the
// picture must be the one the whole quads give. The same buttons drawn as corner
// quads (always whole) sit beside them over the same backdrop.
TEST(GlRenderer, SplitUiQuadsDrawTheSamePictureAsWholeOnes) {
    GlScene s;
    REQUIRE_GL(s);
    ImagePtr disc = roundSprite(0), ring = roundSprite(59);
    auto button = [&](Vec2 at, float size, bool whole) {
        std::vector<UiQuad> out;
        for (auto [img, color] : {std::pair{disc.get(), Color(0.86f, 0.24f, 0.18f, 0.5f)},
                                  std::pair{ring.get(), Color(1, 1, 1, 0.35f)}}) {
            UiQuad q;
            q.min = at;
            q.max = at + Vec2(size);
            q.image = img;
            q.color = color;
            if (whole) {
                q.hasCorners = true;
                q.corners = {q.min, Vec2(q.max.x, q.min.y), q.max, Vec2(q.min.x, q.max.y)};
                q.cornerUv = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
            }
            out.push_back(q);
        }
        return out;
    };
    auto frame = [&](bool leftWhole) {
        UiDrawList ui;
        UiQuad backdrop;  // one colour under both buttons
        backdrop.min = {0, 0};
        backdrop.max = {float(kWidth), float(kHeight)};
        backdrop.color = Color(0.2f, 0.3f, 0.35f, 1);
        ui.quads.push_back(backdrop);
        for (const UiQuad& q : button({20.3f, 40.6f}, 250, leftWhole)) ui.quads.push_back(q);
        for (const UiQuad& q : button({340.3f, 40.6f}, 250, true)) ui.quads.push_back(q);
        s.r().setUiDrawList(&ui);
        Image img = s.frame(1);
        s.r().setUiDrawList(nullptr);
        return std::pair{img, s.r().stats().triangles};
    };
    auto [split, splitTriangles] = frame(false);
    auto [whole, wholeTriangles] = frame(true);
    EXPECT_GT(splitTriangles, wholeTriangles) << "the left button was drawn in pieces";
    EXPECT_LE(compare(split, whole, 1).share, 0.0)
        << "the whole frame agrees with the left button drawn whole";
    int differing = 0, worst = 0;
    for (int y = 30; y < 300; ++y)
        for (int x = 10; x < 280; ++x) {
            const uint8_t* a = &split.pixels[size_t(y * kWidth + x) * 4];
            const uint8_t* b = &split.pixels[size_t(y * kWidth + x + 320) * 4];
            int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            worst = std::max(worst, d);
            differing += d > 0;
        }
    EXPECT_LE(worst, 1) << "the split button looks like the whole one";
    EXPECT_LT(differing, 50);
    Rgb centre = pixel(split, 145, 165), corner = pixel(split, 22, 42);
    EXPECT_GT(centre.r, centre.b + 0.2f) << "the disc shows";
    EXPECT_NEAR(corner.r, 0.2f, 2 / 255.f) << "its clear corner shows the backdrop";

    // A picture edited after it was first drawn is looked through again: its corner now shows.
    for (size_t i = 3; i < disc->pixels.size(); i += 4) disc->pixels[i] = 255;
    ++disc->version;
    auto [edited, editedTriangles] = frame(false);
    Rgb filled = pixel(edited, 22, 42);
    EXPECT_GT(filled.r, corner.r + 0.2f) << "the edited disc covers its corner";
}

// The gun's camera clears only the depth to draw over the world: what it sees
// is on top even when the world's wall stands nearer, and its own parts still
// hide each other. Under a whole-screen sky the ground-less view below the
// horizon shows the fog colour.
TEST(GlRenderer, AGunCameraDrawsOverTheWorldAndItsOwnPartsInOrder) {
    GlScene s;
    REQUIRE_GL(s);
    auto& env = s.r().environment();
    env.fogColor = kFog;
    auto& sun = s.world->createObject("Sun").addComponent<Light>();
    sun.transform().setRotation(lookRotation({0.5f, -0.6f, 0.6f}));
    Camera& main = rendertest::addCamera(*s.world, {0, 0, 0}, {0, -0.3f, 1}, "Main");
    main.cullingMask = ~(1u << 10);
    Camera& gun = rendertest::addCamera(*s.world, {0, 0, 0}, {0, -0.3f, 1}, "Gun");
    gun.clearFlags = CameraClear::DepthOnly;
    gun.depth = 1;
    gun.cullingMask = 1u << 10;
    gun.nearClip = 0.01f;
    gun.farClip = 20;
    // A wall 2 m ahead in the world, and the gun's parts 3 and 4 m ahead on its layer.
    Vec3 ahead = glm::normalize(Vec3(0, -0.3f, 1));
    rendertest::addMesh(*s.world, "Wall", makeBox(), paletteMaterial("Concrete"), ahead * 2.f,
                        {3, 0.6f, 0.1f});
    MeshPtr box = makeBox();
    auto& nearPart =
        rendertest::addMesh(*s.world, "Near", box, std::make_shared<Material>("N", Color(1, 0, 0, 1)),
                            ahead * 3.f + Vec3(0.2f, 0, 0), Vec3(0.4f));
    auto& farPart = rendertest::addMesh(
        *s.world, "Far", box, std::make_shared<Material>("F", Color(0, 1, 0, 1)), ahead * 4.f, Vec3(1.2f));
    nearPart.gameObject().setLayer(10);
    farPart.gameObject().setLayer(10);
    Image img = s.frame(2);
    auto at = [&](Vec3 p) {
        Vec3 sp = main.worldToScreenPoint(p);
        return pixel(img, int(std::lround(sp.x)), int(std::lround(sp.y)));
    };
    Rgb red = at(ahead * 3.f + Vec3(0.2f, 0, 0)), green = at(ahead * 4.f - Vec3(0.35f, 0, 0));
    EXPECT_GT(red.r, red.g + 0.3f) << "the gun's near part hides its far one";
    EXPECT_GT(green.g, green.r + 0.2f) << "the gun shows over the nearer wall";
    // Straight down the view's lower edge there is nothing but the fog-coloured sky.
    Rgb low = pixel(img, kWidth / 2, kHeight - 3);
    EXPECT_NEAR(low.r, kFog.r, 1.5f / 255.f);
    EXPECT_NEAR(low.g, kFog.g, 1.5f / 255.f);
    EXPECT_NEAR(low.b, kFog.b, 1.5f / 255.f);
    EXPECT_GT(std::abs(pixel(img, kWidth / 2, 2).luminance() - Rgb{kFog.r, kFog.g, kFog.b}.luminance()),
              0.02f)
        << "above, the sky's own colour";
}

// A file's picture lives on in its texture alone once drawn: its pixels are freed,
// and it draws the same after a long absence (the texture is kept, not evicted and
// then uploaded from nothing) as a copy that keeps its pixels.
TEST(GlRenderer, AFilesPictureIsFreedOnceDrawnAndStillDrawsTheSame) {
    GlScene s;
    REQUIRE_GL(s);
    auto disc = [](bool releasable) {
        ImagePtr img = roundSprite(0);
        img->releasable = releasable;
        return img;
    };
    ImagePtr file = disc(true), kept = disc(false);
    auto frame = [&](const Image* img, int frames = 1) {
        UiDrawList ui;
        UiQuad backdrop;
        backdrop.min = {0, 0};
        backdrop.max = {float(kWidth), float(kHeight)};
        backdrop.color = Color(0.2f, 0.3f, 0.35f, 1);
        ui.quads.push_back(backdrop);
        if (img) {
            UiQuad q;
            q.min = {20.3f, 40.6f};
            q.max = q.min + Vec2(250);
            q.image = img;
            q.color = Color(0.86f, 0.24f, 0.18f, 0.8f);
            ui.quads.push_back(q);
        }
        s.r().setUiDrawList(&ui);
        Image out = s.frame(frames);
        s.r().setUiDrawList(nullptr);
        return out;
    };
    Image reference = frame(kept.get());
    Image first = frame(file.get());
    EXPECT_TRUE(file->pixels.empty()) << "freed once uploaded";
    EXPECT_EQ(kept->pixels.size(), size_t(128 * 128 * 4)) << "a picture that may be edited keeps its pixels";
    EXPECT_LE(compare(first, reference, 0).share, 0.0);
    EXPECT_GT(pixel(first, 145, 165).r, pixel(first, 22, 42).r + 0.2f)
        << "the disc shows, its corner is clear";

    frame(nullptr, 200);  // long enough for unused textures to go
    Image again = frame(file.get());
    EXPECT_LE(compare(again, reference, 0).share, 0.0) << "drawn from the kept texture";

    // Pixels given back (a new picture at the same address) are uploaded again.
    *file = *disc(false);
    for (size_t i = 0; i < file->pixels.size(); i += 4) file->pixels[i + 1] = 0;  // magenta-ish white
    Image replaced = frame(file.get());
    EXPECT_LT(pixel(replaced, 145, 165).g, pixel(first, 145, 165).g - 0.1f) << "the new pixels show";
}

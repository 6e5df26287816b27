// Rendering components as scene files write them: materials shared by name,
// meshes from descriptions, render settings from the scene's settings block.
#include <gtest/gtest.h>

#include "engine/render/Effects.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;

namespace {

// One scene that covers the rendering components together. ManA and ManB describe the same capsule
// in two notations, and Crate derives a renamed material from Wood. The three MeshRenderers, two
// Cameras and one ParticleSystem are what the registry counts below rely on, so adding an object
// here means changing those numbers.
const char* kScene = R"({
  "settings": {"render": {"fogColor": [0.5, 0.4, 0.3], "fogStart": 12, "fogEnd": 40, "fog": true}},
  "objects": [
    {"name": "ManA", "components": [{"component": "MeshRenderer", "mesh": "capsule", "material": "Blue"}]},
    {"name": "ManB", "components": [{"component": "MeshRenderer", "mesh": {"shape": "capsule"}, "material": "Blue"}]},
    {"name": "Crate", "components": [{"component": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
        "material": {"base": "Wood", "name": "DarkWood", "color": [0.2, 0.1, 0.05]}}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10], "components": [
        {"component": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "cullingMask": -1},
        {"component": "PostProcess", "vignette": {"intensity": 0.4}, "chromaticAberration": {"intensity": 0.2}}]},
    {"name": "Scope", "components": [{"component": "Camera", "depth": 2, "targetSize": [256, 256]}]},
    {"name": "Sun", "rotation": [40, 30, 0], "components": [{"component": "Light", "type": "Directional",
        "intensity": 1.2}]},
    {"name": "Blood", "components": [{"component": "ParticleSystem", "shape": "Hemisphere", "blend": "Alpha",
        "bursts": [{"time": 0, "count": 12}], "colorOverLife": [[1, 0, 0, 1], [0.5, 0, 0, 0]], "gravity": 1}]},
    {"name": "Hole", "components": [{"component": "DecalRenderer", "shape": "BulletHole", "lifetime": 5}]},
    {"name": "Shadow", "components": [{"component": "BlobShadow", "radius": 0.6}]}
  ]})";

}  // namespace

TEST(RenderSceneFile, ComponentsLoadWithSharedMaterialsAndMeshes) {
    auto w = rendertest::makeWorld();
    // On failure the last log line is printed as the reason; the empty check is needed because
    // back() on an empty list is undefined.
    ASSERT_TRUE(w->scenes().loadSceneFromText("Test", kScene))
        << (w->log().lines().empty() ? "" : w->log().lines().back().text);
    auto* a = w->find("ManA")->getComponent<MeshRenderer>();
    auto* b = w->find("ManB")->getComponent<MeshRenderer>();
    ASSERT_TRUE(a && b);
    // Both objects name "Blue" and must get the same material, not two equal copies, so that they
    // can be drawn together.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->name, "Blue");
    EXPECT_EQ(a->mesh, b->mesh);  // "capsule" and {"shape": "capsule"} are one mesh
    auto* crate = w->find("Crate")->getComponent<MeshRenderer>();
    EXPECT_EQ(crate->sharedMaterial()->name, "DarkWood");
    EXPECT_FLOAT_EQ(crate->sharedMaterial()->color.r, 0.2f);
    // The inline description has a base, so its colour goes to a separate material called
    // DarkWood. Writing it into the base instead would recolour everything that uses Wood.
    EXPECT_NE(crate->sharedMaterial(),
              renderer(*w)->materials().get("Wood"));  // the shared Wood is untouched
    EXPECT_FLOAT_EQ(renderer(*w)->materials().get("Wood")->specular, paletteMaterial("Wood")->specular);

    // A renderer's own material leaves the shared one alone.
    a->material().color = Color(1, 0, 1, 1);
    // Calling material() is what gives ManA its own copy; sharedMaterial() still returns Blue, and
    // ManB, which uses it too, keeps its colour.
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(a->sharedMaterial()->name, "Blue");
    EXPECT_NE(b->sharedMaterial()->color, Color(1, 0, 1, 1));

    auto* cam = w->find("Cam")->getComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.f);
    EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
    // The scene says -1, which as an unsigned 32-bit mask has every bit set: all layers are
    // visible.
    EXPECT_EQ(cam->cullingMask, 0xffffffffu);
    // Scope is a camera as well, with depth 2, but Cam carries the MainCamera tag and is the one
    // returned.
    EXPECT_EQ(Camera::main(*w), cam);
    auto* scope = w->find("Scope")->getComponent<Camera>();
    // targetSize in the scene is enough to create the texture. The assert stops the test before
    // the width is read through a null pointer.
    ASSERT_TRUE(scope->targetTexture);
    EXPECT_EQ(scope->targetTexture->width(), 256);
    auto* pp = w->find("Cam")->getComponent<PostProcess>();
    EXPECT_FLOAT_EQ(pp->vignette.intensity, 0.4f);
    EXPECT_TRUE(pp->active());

    const Environment& env = renderer(*w)->currentEnvironment();
    // These values come from the scene's settings block, as no RenderSettings component exists
    // yet.
    EXPECT_FLOAT_EQ(env.fogStart, 12.f);
    EXPECT_FLOAT_EQ(env.fogColor.g, 0.4f);
    // A RenderSettings component takes over while enabled.
    auto& rs = w->createObject("Env").addComponent<RenderSettings>();
    rs.fogStart = 3;
    // The environment is asked for again after each change: fogStart goes from 12 to 3 while the
    // component is enabled, and back to 12 once it is disabled, so the scene's own settings must
    // survive underneath.
    EXPECT_FLOAT_EQ(renderer(*w)->currentEnvironment().fogStart, 3.f);
    rs.setEnabled(false);
    EXPECT_FLOAT_EQ(renderer(*w)->currentEnvironment().fogStart, 12.f);

    // Everything enabled is in the renderer's registry.
    auto& reg = renderer(*w)->registry();
    // ManA, ManB and Crate make 3.
    EXPECT_EQ(reg.size(RenderKind::Mesh), 3u);
    EXPECT_EQ(reg.size(RenderKind::Camera), 2u);
    EXPECT_EQ(reg.size(RenderKind::Particles), 1u);
    w->find("ManA")->setActive(false);
    // Deactivating an object takes its renderer out of the registry at once, without a step.
    EXPECT_EQ(reg.size(RenderKind::Mesh), 2u);
    w->destroy(*w->find("Crate"));
    // The count after destroy is read only once a step has run; ManB is then the last mesh left.
    w->step(rendertest::kFrame);
    EXPECT_EQ(reg.size(RenderKind::Mesh), 1u);
}

TEST(RenderSceneFile, BadValuesAreRefusedWithTheirPlace) {
    // The second field is a fragment of the expected log message, not the whole line.
    struct Case {
        const char* component;
        const char* says;
    };
    const Case cases[] = {
        {R"({"component": "MeshRenderer", "material": "Plaid"})", "unknown material \"Plaid\""},
        {R"({"component": "MeshRenderer", "mesh": "teapot"})", "unknown mesh shape"},
        {R"({"component": "MeshRenderer", "material": {"base": "Wood", "glow": 1}})",
         "material.glow: unknown field"},
        {R"({"component": "Camera", "clearFlags": "Sky"})", "unknown enum value"},
        {R"({"component": "ParticleSystem", "shape": "Donut"})", "unknown enum value"},
    };
    for (auto& c : cases) {
        // A fresh world for each case keeps its log separate, so a message from an earlier row
        // cannot satisfy a later one.
        auto w = rendertest::makeWorld();
        // Wraps the component in the smallest scene that holds it; the closing text ends the
        // component list, the object, the object list and the scene, in that order.
        std::string scene =
            std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}";
        EXPECT_FALSE(w->scenes().loadSceneFromText("Bad", scene)) << c.component;
        bool found = false;
        // The message and the object's name must stand in the same line, so that an author can
        // find the faulty object in a large scene.
        for (auto& l : w->log().lines())
            found = found ||
                    (l.text.find(c.says) != std::string::npos && l.text.find("Thing") != std::string::npos);
        EXPECT_TRUE(found) << c.component << " should log " << c.says;
    }
    // A broken settings block is logged; the scene still loads with defaults for what was wrong.
    auto w = rendertest::makeWorld();
    // Unlike a bad component, which fails the whole load above, a bad settings value lets the load
    // succeed.
    EXPECT_TRUE(
        w->scenes().loadSceneFromText("S", R"({"settings": {"render": {"fogEnd": "far"}}, "objects": []})"));
    EXPECT_TRUE(w->log().contains("settings.render"));
    // Compared with a default-constructed Environment rather than a number, so the test holds if
    // the default changes.
    EXPECT_FLOAT_EQ(renderer(*w)->environment().fogEnd, Environment{}.fogEnd);
}

TEST(RenderSceneFile, WithoutARendererNamesStillResolveFromThePalette) {
    // Passing false leaves out the null renderer, so there is no material library on a renderer to
    // ask.
    auto w = rendertest::makeWorld(false);
    ASSERT_TRUE(w->scenes().loadSceneFromText("T", R"({"objects": [{"name": "M", "components": [
        {"component": "MeshRenderer", "mesh": "box", "material": "Orange"}]}]})"));
    auto* m = w->find("M")->getComponent<MeshRenderer>();
    EXPECT_EQ(m->sharedMaterial()->name, "Orange");
    EXPECT_TRUE(m->mesh);
    // A renderer arriving later finds what is already enabled.
    w->setService(ServiceId::Renderer, makeNullRenderer());
    // The component was enabled before this renderer existed, so installing the service must
    // register it; otherwise the mesh would never be drawn.
    EXPECT_EQ(renderer(*w)->registry().size(RenderKind::Mesh), 1u);
}

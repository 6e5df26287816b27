// Animation content: every clip and controller under content/animation loads,
// and every Animator in a template or scene names a controller whose bone
// paths exist under it and whose event methods a component on it answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/Animator.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "tests/harness/Scenario.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// "Clips/Humanoid/Walk" for content/animation/Clips/Humanoid/Walk.json.
std::vector<std::string> pathsUnder(const std::string& folder) {
    std::vector<std::string> out;
    const fs::path root = fs::path(BRIM_CONTENT_DIR) / folder;
    if (!fs::exists(root)) return out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json") {
            fs::path rel = fs::relative(e.path(), root);
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    std::sort(out.begin(), out.end());
    return out;
}

// Everything wrong with the animators in the world, one line each.
std::vector<std::string> rigProblems(test::Scenario& s, const std::string& where) {
    std::vector<std::string> problems;
    for (Animator* a : s.world().findObjectsOfType<Animator>(true)) {
        const std::string at = where + " " + a->gameObject().path();
        const AnimatorController* c = a->controller();
        if (!c) {
            problems.push_back(at + ": controller \"" + a->controllerPath + "\" does not load");
            continue;
        }
        for (auto& bone : c->bones)
            if (!a->transform().find(bone))
                problems.push_back(at + ": no bone \"" + bone + "\" for " + c->path);
        for (auto& method : c->eventMethods()) {
            bool answered = false;
            for (auto& comp : a->gameObject().components()) {
                const ComponentType* type = s.world().registry().find(comp->typeName());
                answered = answered || (type && type->method(method));
            }
            if (!answered)
                problems.push_back(at + ": no component answers event \"" + method + "\" of " + c->path);
        }
    }
    return problems;
}

}  // namespace

TEST(AnimationContent, EveryClipAndControllerLoads) {
    test::Scenario s;
    AnimationLibrary& lib = animationSystem(s.world()).library();
    const auto clips = pathsUnder("animation/Clips");
    const auto controllers = pathsUnder("animation/Controllers");
    EXPECT_FALSE(clips.empty());
    EXPECT_FALSE(controllers.empty());
    for (auto& p : clips) {
        std::string err;
        EXPECT_NE(lib.clip("Clips/" + p, &err), nullptr)
            << "content/animation/Clips/" << p << ".json: " << err;
    }
    for (auto& p : controllers) {
        std::string err;
        const AnimatorController* c = lib.controller("Controllers/" + p, &err);
        EXPECT_NE(c, nullptr) << "content/animation/Controllers/" << p << ".json: " << err;
    }
}

TEST(AnimationContent, RigsHaveTheBonesAndMethodsTheirControllersNeed) {
    int animators = 0;
    for (auto& path : pathsUnder("resources")) {
        test::Scenario s;
        GameObject* g = s.world().resources().instantiate(path);
        if (!g) continue;  // EveryScenefileLoads and the template checks report broken templates
        animators += int(s.world().findObjectsOfType<Animator>(true).size());
        for (auto& p : rigProblems(s, "template " + path)) ADD_FAILURE() << p;
    }
    for (auto& name : pathsUnder("scenes")) {
        test::Scenario s;
        if (!s.loadScene(name)) continue;
        animators += int(s.world().findObjectsOfType<Animator>(true).size());
        for (auto& p : rigProblems(s, "scene " + name)) ADD_FAILURE() << p;
    }
    // Animated characters arrive with the enemies and player content; until then
    // there may be none, and the walk above is what checks them.
    RecordProperty("animators", animators);
}

// The check itself finds what it must: a rig missing a bone and a method.
TEST(AnimationContent, CheckReportsMissingBonesAndMethods) {
    test::Scenario s;
    GameObject& root = s.world().createObject("Zombie");
    s.world().createObject("swat:Hips", &root.transform());
    auto& a = root.addComponent<Animator>();
    a.setController("Controllers/Humanoid/Zombie");
    auto problems = rigProblems(s, "test");
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("no bone \"swat:Hips/swat:Spine1/swat:Head\"")) << problems.size();
    EXPECT_FALSE(has("no bone \"swat:Hips\" "));
    EXPECT_TRUE(has("event \"sendDamage\""));
    EXPECT_TRUE(has("event \"OnFallindAnimDone\""));
}

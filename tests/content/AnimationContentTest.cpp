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
        // An animator on an inactive object (a gun not yet taken out) has not bound
        // its controller: the library says whether it loads.
        const AnimatorController* c =
            a->controller() ? a->controller()
                            : animationSystem(s.world()).library().controller(a->controllerPath);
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

// The zombie controller on the standard rig: an attack lands once at its hit
// moment, the fall ends once, and the walk moves the legs.
class Strikes : public Component {
  public:
    template <class M>
    static void methods(M& m) {
        m("sendDamage", &Strikes::sendDamage);
        m("OnFallindAnimDone", &Strikes::OnFallindAnimDone);
    }
    void sendDamage() { hits.push_back(float(world().time().time)); }
    void OnFallindAnimDone() { ++falls; }
    std::vector<float> hits;
    int falls = 0;
};

TEST(AnimationContent, ZombieRigStrikesOnceAndFallsOnce) {
    const char* bones[] = {"swat:Hips",        "swat:Spine1",    "swat:Head",     "swat:LeftArm",
                           "swat:LeftForeArm", "swat:LeftHand",  "swat:RightArm", "swat:RightForeArm",
                           "swat:RightHand",   "swat:LeftUpLeg", "swat:LeftLeg",  "swat:LeftFoot",
                           "swat:RightUpLeg",  "swat:RightLeg",  "swat:RightFoot"};
    const int parent[] = {-1, 0, 1, 1, 3, 4, 1, 6, 7, 0, 9, 10, 0, 12, 13};
    test::Scenario s;
    s.world().registry().add<Strikes>("Strikes");
    GameObject& root = s.world().createObject("Zombie");
    std::vector<GameObject*> made;
    for (int i = 0; i < 15; ++i)
        made.push_back(&s.world().createObject(
            bones[i], parent[i] < 0 ? &root.transform() : &made[size_t(parent[i])]->transform()));
    auto& strikes = root.addComponent<Strikes>();
    auto& anim = root.addComponent<Animator>();
    anim.setController("Controllers/Humanoid/Zombie");
    EXPECT_TRUE(rigProblems(s, "test").empty());

    anim.setTrigger("Walk");
    float swing = 0;  // the thigh's widest swing over a loop of the walk
    for (int i = 0; i < 120; ++i) {
        s.step();
        swing = std::max(swing, glm::degrees(glm::angle(made[9]->transform().localRotation())));
    }
    EXPECT_EQ(anim.currentStateName(), "Walk");
    EXPECT_GT(swing, 10.f);

    const float t0 = float(s.world().time().time);
    anim.setTrigger("Attack");
    anim.play("Attack");
    for (int i = 0; i < 150; ++i) {
        anim.play("Attack");  // as the chase code does every frame while in reach
        s.step();
        if (!anim.isInState("Attack")) break;
    }
    ASSERT_EQ(strikes.hits.size(), 1u);
    EXPECT_NEAR(strikes.hits[0] - t0, 0.45f, 0.05f);

    anim.setTrigger("Death");
    s.seconds(3.f);
    EXPECT_EQ(anim.currentStateName(), "Death");
    EXPECT_EQ(strikes.falls, 1);
    anim.setTrigger("Hit");  // a body shot again does not flinch
    s.step();
    EXPECT_EQ(anim.currentStateName(), "Death");
    EXPECT_LT(made[0]->transform().position().y, 0.3f);  // the hips are on the ground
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

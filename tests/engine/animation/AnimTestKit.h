/*
 * Sets up animator scenarios from strings: clips and controllers are parsed from JSON text into
 * the world's animation library, and a small rig plays them. Add the clips first, then the
 * controller that names them, then the rig, since a controller naming an unknown clip is refused.
 * Tests read the outcome from the arm's angle and the probe's records.
 */
#pragma once
// A small rig and in-code clips for animator scenarios.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "tests/harness/Scenario.h"

namespace animtest {

using namespace engine;

// Counts the events it receives, in order, and can destroy or disable on one.
class EventProbe : public Component, public AnimatorCallbacks {
  public:
    // Clip events reach their handler through these names, so a "method" in a clip's JSON must
    // match one of them.
    template <class M>
    static void methods(M& m) {
        m("OnHit", &EventProbe::OnHit);
        m("OnStep", &EventProbe::OnStep);
        m("OnEnd", &EventProbe::OnEnd);
    }
    std::vector<std::string> got;
    std::vector<int> steps;
    std::vector<float> moves;
    int ikCalls = 0;
    std::string destroyOn, disableOn;
    void OnHit() { hit("OnHit"); }
    void OnStep(int foot) {
        steps.push_back(foot);
        hit("OnStep");
    }
    void OnEnd() { hit("OnEnd"); }
    void onAnimatorIK(Animator&) override { ++ikCalls; }
    void onAnimatorMove(Animator&, float dt) override { moves.push_back(dt); }

  private:
    // Records before acting, so the event that destroys or disables is itself in the list. An
    // empty destroyOn or disableOn matches no event.
    void hit(const std::string& what) {
        got.push_back(what);
        if (what == destroyOn) world().destroy(gameObject());
        if (what == disableOn) gameObject().getComponent<Animator>()->setEnabled(false);
    }
};

inline JsonValue json(const std::string& text) {
    std::string err;
    auto v = JsonValue::parse(text, &err);
    EXPECT_TRUE(v) << err << "\n" << text;
    return v ? *v : JsonValue();
}

inline void addClip(World& w, const std::string& path, const std::string& text) {
    std::string err;
    EXPECT_NE(animationSystem(w).library().addClip(path, json(text), &err), nullptr) << path << ": " << err;
}

inline void addController(World& w, const std::string& path, const std::string& text) {
    std::string err;
    EXPECT_NE(animationSystem(w).library().addController(path, json(text), &err), nullptr)
        << path << ": " << err;
}

// A clip that holds one bone at a fixed X rotation.
inline std::string holdClip(float degrees, float length = 1.f, bool loop = true,
                            const std::string& extra = "") {
    // The single key at time 0 holds for the whole clip. The extra text lands after the closed
    // bones object, so it must begin with a comma.
    return "{\"length\": " + std::to_string(length) + ", \"loop\": " + (loop ? "true" : "false") +
           ", \"bones\": {\"Hips/Arm\": {\"rotation\": [[0, [" + std::to_string(degrees) + ", 0, 0]]]}}" +
           extra + "}";
}

// Root "Rig" (with an Animator and an EventProbe) > Hips > Arm.
struct Rig {
    test::Scenario& s;
    GameObject* root = nullptr;
    Animator* anim = nullptr;
    EventProbe* probe = nullptr;
    Transform* arm = nullptr;

    Rig(test::Scenario& sc, const std::string& controller) : s(sc) {
        World& w = s.world();
        if (!w.registry().find("EventProbe")) w.registry().add<EventProbe>("EventProbe");
        root = &w.createObject("Rig");
        GameObject& hips = w.createObject("Hips", &root->transform());
        GameObject& armObj = w.createObject("Arm", &hips.transform());
        // Not zero, so that absolute and rest-relative position keys give different results.
        armObj.transform().setLocalPosition({0.2f, 0, 0});
        arm = &armObj.transform();
        probe = &root->addComponent<EventProbe>();
        anim = &root->addComponent<Animator>();
        anim->setController(controller);
    }
    float armDegrees() const {
        // w is the cosine of half the angle: 90 degrees gives 0.707, and twice its acos is 90
        // again. abs makes q and -q read alike, so the direction of the turn is lost.
        return glm::degrees(2.f * std::acos(std::clamp(std::abs(arm->localRotation().w), 0.f, 1.f)));
    }
};

}  // namespace animtest

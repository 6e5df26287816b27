#pragma once
// Shared pieces of the scene tests: a world pointed at the test data folder and
// a component that writes every lifecycle call into the world's log, so a test
// reads back exactly what the engine called and in which order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/core/Clock.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace scenetest {

inline constexpr float kFrame = 1.f / 60.f;

// Writes "life <label>.<event>" lines. The label defaults to the object's name.
class Recorder : public engine::Component {
  public:
    template <class F>
    static void fields(F& f) {
        f("label", &Recorder::label);
        f("frames", &Recorder::frames);
        f("target", &Recorder::target);
    }

    std::string label;
    bool frames = false;  // also note update / fixedUpdate / lateUpdate
    engine::GameObject* target = nullptr;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        if (frames) note("update");
    }
    void fixedUpdate() override {
        if (frames) note("fixed");
    }
    void lateUpdate() override {
        if (frames) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    std::string who() const { return label.empty() ? gameObject().name() : label; }
    void note(const std::string& event) const { world().log().info("life " + who() + "." + event); }
};

// The lifecycle lines of the log, without their "life " prefix.
inline std::vector<std::string> events(engine::World& w) {
    std::vector<std::string> out;
    for (auto& l : w.log().lines())
        if (l.text.rfind("life ", 0) == 0) out.push_back(l.text.substr(5));
    return out;
}

inline std::vector<std::string> errors(engine::World& w) {
    std::vector<std::string> out;
    for (auto& l : w.log().lines())
        if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
}

inline std::unique_ptr<engine::World> makeWorld(uint64_t seed = 1) {
    engine::WorldConfig config;
    config.seed = seed;
    config.contentDir = std::string(BRIM_TEST_DATA_DIR) + "/data";
    config.clock = std::make_unique<engine::ManualClock>();
    auto w = std::make_unique<engine::World>(std::move(config));
    w->registry().add<Recorder>("Recorder");
    return w;
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { w = makeWorld(); }
    void TearDown() override { w.reset(); }

    engine::World& world() { return *w; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) w->step(kFrame);
    }
    bool load(const std::string& json, const std::string& name = "Test") {
        return w->scenes().loadSceneFromText(name, json, name + ".json");
    }
    std::vector<std::string> events() { return scenetest::events(*w); }
    void clearLog() { w->log().clear(); }

    std::unique_ptr<engine::World> w;
};

}  // namespace scenetest

#include "tests/harness/Scenario.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "app/Runtime.h"
#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/scene/SceneManager.h"

namespace test {

namespace {
std::string makeTempDir() {
    auto base = std::filesystem::temp_directory_path() / "brimhollow-test";
    std::filesystem::create_directories(base);
    std::string tmpl = (base / "XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    char* d = mkdtemp(buf.data());
    return d ? std::string(d) : base.string();
}
}  // namespace

Scenario::Scenario(ScenarioOptions o) {
    runtime::Options ro;
    ro.headless = true;
    ro.realPhysics = o.realPhysics;
    ro.seed = o.seed;
    ro.adFillRate = o.adFillRate;
    auto clock = std::make_unique<engine::ManualClock>(o.unixStart);
    clock_ = clock.get();
    ro.clock = std::move(clock);
    dataDir_ = makeTempDir();
    ro.dataDir = dataDir_;
    if (!o.sqliteSettings) ro.settings = std::make_unique<engine::MemorySettingsStore>();
    world_ = runtime::createWorld(std::move(ro));
}

Scenario::~Scenario() {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

bool Scenario::loadScene(const std::string& name) {
    return world_->scenes().loadSceneNow(name);
}
bool Scenario::loadSceneText(const std::string& name, const std::string& json) {
    return world_->scenes().loadSceneFromText(name, json);
}

void Scenario::step(int frames) {
    for (int i = 0; i < frames; ++i) world_->step(kFrame);
}

void Scenario::seconds(float s) {
    step(int(std::ceil(s / kFrame - 1e-4f)));
}

bool Scenario::stepUntil(const std::function<bool()>& condition, float maxSeconds) {
    int frames = int(std::ceil(maxSeconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        step();
    }
    return condition();
}

void Scenario::keyDown(engine::Key k) {
    world_->input().queueKey(k, true);
}
void Scenario::keyUp(engine::Key k) {
    world_->input().queueKey(k, false);
}
void Scenario::pressKey(engine::Key k) {
    keyDown(k);
    step();
    keyUp(k);
}
void Scenario::tapKey(engine::Key k) {
    pressKey(k);
    step();
}
void Scenario::touchBegin(int f, engine::Vec2 p) {
    world_->input().queueTouch(f, engine::TouchPhase::Began, p);
}
void Scenario::touchMove(int f, engine::Vec2 p) {
    world_->input().queueTouch(f, engine::TouchPhase::Moved, p);
}
void Scenario::touchEnd(int f, engine::Vec2 p) {
    world_->input().queueTouch(f, engine::TouchPhase::Ended, p);
}

uint64_t Scenario::stateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    auto mixStr = [&](const std::string& s) { mix(s.data(), s.size()); };
    auto mixF = [&](float f) {
        int64_t q = int64_t(std::llround(double(f) * 1000.0));
        mix(&q, sizeof q);
    };
    std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& g) {
        mixStr(g.name());
        bool a = g.activeSelf();
        mix(&a, 1);
        auto p = g.transform().localPosition();
        auto r = g.transform().localRotation();
        auto sc = g.transform().localScale();
        mixF(p.x), mixF(p.y), mixF(p.z), mixF(r.w), mixF(r.x), mixF(r.y), mixF(r.z);
        mixF(sc.x), mixF(sc.y), mixF(sc.z);
        mixStr(g.tag());
        for (auto& c : g.components()) {
            mixStr(c->typeName());
            bool e = c->enabled();
            mix(&e, 1);
        }
        for (auto* ch : g.transform().children()) visit(ch->gameObject());
    };
    for (auto* r : world_->roots()) visit(*r);
    for (auto& k : world_->settings().keys()) {
        mixStr(k);
        mixStr(world_->settings().describe(k));
    }
    return h;
}

}  // namespace test

/*
 * Builds a headless world around a hand-moved clock and its own data folder, then drives it in
 * fixed frames. Key and touch events are queued on the world's input and reach the game at the
 * next step, so a test queues, steps and then checks.
 */
#include "tests/harness/Scenario.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "app/Runtime.h"
#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/render/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateHash.h"

namespace test {

namespace {
std::string makeTempDir() {
    auto base = std::filesystem::temp_directory_path() / "brimhollow-test";
    std::filesystem::create_directories(base);
    std::string tmpl = (base / "XXXXXX").string();
    // mkdtemp rewrites the X's in place, so it needs a writable, null-terminated copy.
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
    ro.contentDir = o.contentDir;
    auto clock = std::make_unique<engine::ManualClock>(o.unixStart);
    // Taken before the move: the options and then the world own the clock, and clock_ only borrows
    // it.
    clock_ = clock.get();
    ro.clock = std::move(clock);
    dataDir_ = makeTempDir();
    ro.dataDir = dataDir_;
    if (!o.sqliteSettings) ro.settings = std::make_unique<engine::MemorySettingsStore>();
    world_ = runtime::createWorld(std::move(ro));
}

Scenario::~Scenario() {
    // The world goes first so that it is no longer using files in the folder when that is deleted.
    // The error_code overload keeps a failed delete from throwing out of the destructor.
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
    // The small subtraction absorbs float error: a quotient of 60.00001 still gives 60 frames, not
    // 61. Zero seconds gives no step.
    step(int(std::ceil(s / kFrame - 1e-4f)));
}

// A condition that already holds returns true without stepping. The final check covers the state
// left by the last step.
bool Scenario::stepUntil(const std::function<bool()>& condition, float maxSeconds) {
    int frames = int(std::ceil(maxSeconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        step();
    }
    return condition();
}

void Scenario::setFocus(bool focused) {
    // The cast gives null for any other platform, and the focus change is then queued as input.
    if (auto* p = dynamic_cast<engine::NullPlatform*>(engine::platform(*world_)))
        p->setFocus(focused);
    else
        world_->input().queueFocus(focused);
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
    // Applies the queued release, so the key-up frame is current on return.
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
    return engine::stateHash(*world_);
}

}  // namespace test

#pragma once
// The scenario harness: a headless world for tests with null render and audio,
// real physics and navigation, a fixed 1/60 s frame, seeded randomness, a manual
// Unix clock and an in-memory settings store (or a temporary SQLite file).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/World.h"
#include "engine/input/Input.h"

namespace test {

struct ScenarioOptions {
    uint64_t seed = 1;
    int64_t unixStart = 1767225600;  // 2026-01-01 00:00:00 UTC
    bool sqliteSettings = false;     // a temporary file instead of memory
    bool realPhysics = true;
    // The advert stand-in's fill rate: none by default, so result dialogs change
    // screens at once; ads tests raise it.
    float adFillRate = 0.f;
    std::string contentDir = {};  // empty: the game's content
};

class Scenario {
  public:
    explicit Scenario(ScenarioOptions options = {});
    ~Scenario();

    engine::World& world() { return *world_; }
    engine::ManualClock& clock() { return *clock_; }
    engine::SettingsStore& settings() { return world_->settings(); }
    engine::Log& log() { return world_->log(); }
    engine::Input& input() { return world_->input(); }
    const std::string& dataDir() const { return dataDir_; }

    // Loads at once from content/scenes (false when refused; the log says why).
    bool loadScene(const std::string& name);
    bool loadSceneText(const std::string& name, const std::string& json);

    static constexpr float kFrame = 1.f / 60.f;
    void step(int frames = 1);
    void seconds(float s);  // whole frames covering s
    bool stepUntil(const std::function<bool()>& condition, float maxSeconds);

    // Input, applied at the start of the next step.
    void pressKey(engine::Key k);  // down now, up one frame later (call step() between)
    void keyDown(engine::Key k);
    void keyUp(engine::Key k);
    void tapKey(engine::Key k);  // down, one frame, up, one frame
    void touchBegin(int finger, engine::Vec2 pos);
    void touchMove(int finger, engine::Vec2 pos);
    void touchEnd(int finger, engine::Vec2 pos);
    // The game goes to the background (false) or comes back (true), as the
    // platform reports it: seen at the start of the next step.
    void setFocus(bool focused);

    engine::GameObject* find(const std::string& nameOrPath) { return world_->find(nameOrPath); }
    template <class T>
    T* get() {
        return world_->findObjectOfType<T>(true);
    }
    bool logged(const std::string& text) const { return world_->log().contains(text); }
    int loggedCount(const std::string& text) const { return world_->log().count(text); }

    // Hash of the world state: names, active flags, transforms (quantised), component types, settings.
    uint64_t stateHash() const;

  private:
    std::string dataDir_;
    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::World> world_;
};

}  // namespace test

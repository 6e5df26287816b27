#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/services/Service.h"

namespace engine {

class World;
class GameObject;

// Progress of an asynchronous scene load, 0…1; done once the scene is active
// (or refused: then failed() is true and the old scene stays).
struct AsyncOperation {
    float progress = 0.f;
    bool isDone = false;
    bool failed = false;
    std::string sceneName;
};

// Loads scenes by name from CONTENT/scenes/NAME.json. Loads happen at the end
// of the frame: the new scene is built and checked first, and only a valid
// scene replaces the old one (objects marked to survive loads stay).
class SceneManager {
  public:
    explicit SceneManager(World& world) : world_(world) {}

    // A later request in the same frame (or while an asynchronous load is under
    // way) replaces the earlier one, whose operation then ends as failed.
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    // At the end of the frame, from the same source as the active scene (file or text).
    void reloadActiveScene();

    // Loads at once, outside the frame loop (start-up, tests). False when refused.
    bool loadSceneNow(const std::string& name);
    // A scene from a JSON text (tests). The name is what activeSceneName() reports.
    bool loadSceneFromText(const std::string& name, const std::string& json,
                           const std::string& fileLabel = "<text>");

    const std::string& activeSceneName() const { return active_.name; }
    const SceneInfo& activeScene() const { return active_; }
    bool hasPending() const { return pending_ != nullptr; }
    int loadCount() const { return loadCount_; }

    void processPending();  // called by the world at the end of the frame
    std::string scenePath(const std::string& name) const;

  private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        bool async = false;
        int stage = 0;
        std::string error;
        std::unique_ptr<JsonValue> doc;
        std::string label;  // where doc came from
    };
    bool build(const std::string& name, const JsonValue& doc, const std::string& fileLabel);

    World& world_;
    SceneInfo active_;
    // The active scene's document when it came from a text rather than a file, for reloads.
    std::unique_ptr<JsonValue> activeText_;
    std::string activeTextLabel_;
    std::unique_ptr<Pending> pending_;
    int serialCounter_ = 1;
    int loadCount_ = 0;
};

}  // namespace engine

#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Json.h"

namespace engine {

class World;
class GameObject;
class Transform;

// Object templates by resource path: CONTENT/resources/PATH.json holds one
// object tree; instantiate() builds a live copy ("MyPrefab/Dialogs/GunDialog").
class Resources {
  public:
    explicit Resources(World& world) : world_(world) {}

    bool exists(const std::string& path) const;
    // Null (with the reason in the log) when the template is missing or broken.
    GameObject* instantiate(const std::string& path, Transform* parent = nullptr);
    // The parsed template, cached; null when missing or broken.
    const JsonValue* load(const std::string& path, std::string* error = nullptr);
    std::string filePath(const std::string& path) const;
    // Resource paths are plain relative names: no "..", no leading "/", no backslashes.
    static bool validPath(const std::string& path);

  private:
    World& world_;
    std::map<std::string, std::unique_ptr<JsonValue>> cache_;
};

}  // namespace engine

#pragma once
// Engine-internal: builds object trees from scene and template JSON.
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

class World;
class GameObject;
class Transform;

struct BuildResult {
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Builds staged (inactive to the world, not yet awake) objects; on success the
// caller activates them, on failure it frees them. templateRoot: the file is a
// template whose "/" paths start at its root object.
BuildResult buildObjects(World& world, const std::vector<JsonValue>& objects, Transform* parent,
                         const std::string& fileLabel, bool templateRoot);

// Frees staged objects without calling them.
void discardStaged(World& world, const std::vector<GameObject*>& roots);

}  // namespace engine

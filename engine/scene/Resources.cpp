/*
 * Turns a resource path into scene objects: the path is checked, mapped to a JSON file, parsed,
 * built and activated. instantiate() gets its document through load(), which keeps each parsed
 * template in cache_, so further copies of one template are built without reading the file again.
 */
#include "engine/scene/Resources.h"

#include <filesystem>

#include "engine/World.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

// Judges the text alone, without touching the disk: "Fx/Sparks" passes, "/Fx" and "Fx/../x" do
// not.
bool Resources::validPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

std::string Resources::filePath(const std::string& path) const {
    return world_.contentDir() + "/resources/" + path + ".json";
}

bool Resources::exists(const std::string& path) const {
    return validPath(path) && std::filesystem::is_regular_file(filePath(path));
}

const JsonValue* Resources::load(const std::string& path, std::string* error) {
    // A hit needs no path check, as only accepted paths are stored; failures are not stored, so
    // the next call tries the file again.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
    if (!validPath(path)) {
        if (error) *error = "not a valid resource path";
        return nullptr;
    }
    std::string err;
    auto doc = JsonValue::parseFile(filePath(path), &err);
    if (!doc) {
        if (error) *error = err;
        return nullptr;
    }
    if (!doc->isObject()) {
        if (error) *error = "a template must hold one object";
        return nullptr;
    }
    // Reached only with a valid document, so a failed load leaves no empty slot behind.
    auto& slot = cache_[path];
    slot = std::make_unique<JsonValue>(std::move(*doc));
    return slot.get();
}

GameObject* Resources::instantiate(const std::string& path, Transform* parent) {
    std::string err;
    const JsonValue* doc = load(path, &err);
    if (!doc) {
        world_.log().error("Resource \"" + path + "\" cannot be loaded: " + err);
        return nullptr;
    }
    auto result = buildObjects(world_, {*doc}, parent, filePath(path), true);
    if (!result.ok()) {
        for (auto& e : result.errors) world_.log().error(e);
        discardStaged(world_, result.roots);
        world_.log().error("Resource \"" + path + "\" refused");
        return nullptr;
    }
    if (result.roots.empty()) return nullptr;
    GameObject* root = result.roots[0];
    // Set before activation, so a copy under a persistent parent (serial 0) is already persistent
    // when its components wake.
    if (parent) root->setSceneSerial(parent->gameObject().sceneSerial());
    world_.activate(*root);
    return root;
}

}  // namespace engine

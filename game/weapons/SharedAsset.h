#pragma once
// Configuration assets that many objects share (a gun's Weapon, a gun's RayBullet):
// a scene names one by resource path ("Weapons/Pistol") and every field naming the
// same path gets the same instance. The JSON file holds the asset's fields.
#include <map>
#include <memory>
#include <string>

#include "engine/World.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Resources.h"

namespace Valtrik {

namespace detail {
// One cache per asset type; a new world starts with an empty one.
template <class T>
std::map<std::string, std::shared_ptr<T>>& sharedAssetCache() {
    static std::map<std::string, std::shared_ptr<T>> cache;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::World::addResetHook([] { cache.clear(); });
    }
    return cache;
}
}  // namespace detail

// Reads a resource path into the shared instance of T (null for "" or null).
template <class T>
bool readSharedAsset(const engine::JsonValue& v, std::shared_ptr<T>& out, engine::FieldContext& ctx) {
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out = nullptr;
        return true;
    }
    if (!v.isString()) return ctx.error(std::string("expected a resource path, got ") + v.typeName()), false;
    const std::string path = v.asString();
    auto& cache = detail::sharedAssetCache<T>();
    if (auto it = cache.find(path); it != cache.end()) {
        out = it->second;
        return true;
    }
    std::string why;
    const engine::JsonValue* doc = ctx.world().resources().load(path, &why);
    if (!doc) return ctx.error("missing asset \"" + path + "\"" + (why.empty() ? "" : ": " + why)), false;
    auto asset = std::make_shared<T>();
    static const std::vector<engine::FieldInfo> fl = engine::fieldsOf<T>();
    ctx.enterField("<" + path + ">");
    bool ok = engine::applyFields(asset.get(), fl, *doc, ctx);
    ctx.leaveField();
    if (!ok) return false;
    asset->assetPath = path;
    cache[path] = asset;
    out = asset;
    return true;
}

}  // namespace Valtrik

/*
 * Turns material names and JSON values into materials. A name is looked up first among those added
 * by the game, then in the built-in table, and the result is a fresh copy. MaterialLibrary keeps
 * the first copy it gets for a name and hands that same one to later callers, so they share its
 * edits. readJson goes through the renderer's library when there is one, and clones before
 * applying an object's own fields.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/core/Json.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Fields.h"

namespace engine {

namespace {

struct PaletteEntry {
    const char* name;
    Color color;
    Color emission;
    float specular, smoothness, rim;
    bool transparent;
};

// The built-in surfaces: plain colours, earth, stone, wood, metal and glass, and
// a few glowing accents. Games add their own named materials with addPaletteMaterial.
const PaletteEntry kPalette[] = {
    {"Default", {0.72f, 0.72f, 0.70f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.25f, false},
    {"White", {0.86f, 0.86f, 0.84f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.25f, false},
    {"Black", {0.09f, 0.09f, 0.10f, 1}, {0, 0, 0, 1}, 0.2f, 0.4f, 0.35f, false},
    {"Blue", {0.16f, 0.30f, 0.66f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.3f, false},
    {"Green", {0.22f, 0.52f, 0.22f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.3f, false},
    {"Orange", {0.92f, 0.46f, 0.12f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.3f, false},
    {"Red", {0.70f, 0.12f, 0.10f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.3f, false},
    {"Yellow", {0.88f, 0.76f, 0.22f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.3f, false},
    {"Ground", {0.33f, 0.35f, 0.26f, 1}, {0, 0, 0, 1}, 0.02f, 0.1f, 0.1f, false},
    {"Grass", {0.29f, 0.40f, 0.21f, 1}, {0, 0, 0, 1}, 0.02f, 0.1f, 0.1f, false},
    {"Dirt", {0.42f, 0.34f, 0.25f, 1}, {0, 0, 0, 1}, 0.02f, 0.1f, 0.1f, false},
    {"Asphalt", {0.22f, 0.22f, 0.24f, 1}, {0, 0, 0, 1}, 0.05f, 0.2f, 0.1f, false},
    {"Concrete", {0.55f, 0.54f, 0.51f, 1}, {0, 0, 0, 1}, 0.05f, 0.2f, 0.2f, false},
    {"Brick", {0.55f, 0.30f, 0.23f, 1}, {0, 0, 0, 1}, 0.04f, 0.2f, 0.2f, false},
    {"Plaster", {0.70f, 0.64f, 0.55f, 1}, {0, 0, 0, 1}, 0.04f, 0.2f, 0.2f, false},
    {"Roof", {0.36f, 0.20f, 0.17f, 1}, {0, 0, 0, 1}, 0.05f, 0.2f, 0.2f, false},
    {"Wood", {0.50f, 0.35f, 0.21f, 1}, {0, 0, 0, 1}, 0.05f, 0.25f, 0.2f, false},
    {"Crate", {0.60f, 0.45f, 0.26f, 1}, {0, 0, 0, 1}, 0.05f, 0.25f, 0.2f, false},
    {"Bark", {0.33f, 0.24f, 0.16f, 1}, {0, 0, 0, 1}, 0.02f, 0.1f, 0.2f, false},
    {"Leaves", {0.20f, 0.34f, 0.18f, 1}, {0, 0, 0, 1}, 0.03f, 0.2f, 0.3f, false},
    {"Metal", {0.50f, 0.52f, 0.56f, 1}, {0, 0, 0, 1}, 0.6f, 0.7f, 0.3f, false},
    {"Rust", {0.46f, 0.26f, 0.15f, 1}, {0, 0, 0, 1}, 0.15f, 0.3f, 0.2f, false},
    {"Glass", {0.60f, 0.75f, 0.85f, 0.35f}, {0, 0, 0, 1}, 0.8f, 0.9f, 0.5f, true},
    {"Lamp", {1.0f, 0.85f, 0.55f, 1}, {1.0f, 0.75f, 0.40f, 1}, 0, 0, 0, false},
    {"Fire", {1.0f, 0.55f, 0.15f, 1}, {1.0f, 0.45f, 0.10f, 1}, 0, 0, 0, false},
};

// Built on first use, so materials can be added even while other static objects are being
// initialised.
std::vector<MaterialPtr>& added() {
    static std::vector<MaterialPtr> all;
    return all;
}

}  // namespace

// Replaces an earlier material of the same name, so names stay unique here. The pointer itself is
// stored: later edits by the caller show up in later lookups, while a library that already holds
// the name keeps its own.
void addPaletteMaterial(MaterialPtr material) {
    if (!material) return;
    auto& all = added();
    std::erase_if(all, [&](const MaterialPtr& m) { return m->name == material->name; });
    all.push_back(std::move(material));
}

MaterialPtr paletteMaterial(const std::string& name) {
    // Searched before the built-in table, so a game can override a surface such as "Metal". The
    // clone keeps a caller's edits out of the palette.
    for (auto& m : added())
        if (m->name == name) return m->clone();
    for (auto& e : kPalette) {
        if (name != e.name) continue;
        auto m = std::make_shared<Material>(e.name, e.color);
        m->emission = e.emission;
        m->specular = e.specular;
        m->smoothness = e.smoothness;
        m->rim = e.rim;
        m->transparent = e.transparent;
        return m;
    }
    return nullptr;
}

// The built-in names are gathered once, but the full list is rebuilt on each call to pick up
// additions. The returned reference sees that rebuild, so copy the list to keep it.
const std::vector<std::string>& paletteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& e : kPalette) v.push_back(e.name);
        return v;
    }();
    static std::vector<std::string> all;
    all = names;
    for (auto& m : added())
        if (std::find(all.begin(), all.end(), m->name) == all.end()) all.push_back(m->name);
    return all;
}

// A failed lookup is not remembered, so a name added to the palette later can still be found.
MaterialPtr MaterialLibrary::get(const std::string& name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    MaterialPtr m = paletteMaterial(name);
    if (m) materials_[name] = m;
    return m;
}

// Looks only at what the library already holds and, unlike get, creates nothing.
MaterialPtr MaterialLibrary::find(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

void MaterialLibrary::add(MaterialPtr material) {
    // Replaces an entry of the same name; whoever holds the old material keeps it. The move only
    // takes effect in the assignment, after the name has been read for the key.
    if (material) materials_[material->name] = std::move(material);
}

std::vector<std::string> MaterialLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [n, m] : materials_) out.push_back(n);
    return out;
}

// Null clears the material and counts as success. An unknown name given as a string also sets out
// to null but fails, while an unknown base or a wrong type fails and leaves out as it was.
bool readJson(const JsonValue& value, MaterialPtr& out, FieldContext& ctx) {
    Renderer* r = renderer(ctx.world());
    auto named = [&](const std::string& name) -> MaterialPtr {
        // With a renderer the material is the shared one from its library; without one, each call
        // gives a separate copy.
        MaterialPtr m = r ? r->materials().get(name) : paletteMaterial(name);
        if (!m) ctx.error("unknown material \"" + name + "\"");
        return m;
    };
    if (value.isNull()) {
        out = nullptr;
        return true;
    }
    if (value.isString()) {
        out = named(value.asString());
        return out != nullptr;
    }
    if (!value.isObject()) {
        ctx.error(std::string("a material must be a name or an object, got ") + value.typeName());
        return false;
    }
    MaterialPtr m;
    if (value.has("base")) {
        MaterialPtr base = named(value.get("base").asString());
        if (!base) return false;
        // Without the clone, the overrides below would change the base for everyone using it. An
        // object based on the built-in "Metal" starts from specular 0.6 and smoothness 0.7.
        m = base->clone();
    } else {
        m = std::make_shared<Material>();
    }
    // The field list is the same for every material, so it is built only once.
    static const std::vector<FieldInfo> fields = fieldsOf<Material>();
    bool ok = applyFields(m.get(), fields, value, ctx, {"base"});
    // Set even when some field failed, so the caller gets the material along with the false
    // result.
    out = m;
    return ok;
}

}  // namespace engine

#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

class JsonValue;
class FieldContext;

// How a surface is shaded: a colour (times the mesh's vertex colours and an
// optional texture), lambert light with hemispheric ambient, a little specular,
// a soft rim that keeps silhouettes readable against the fog, and emission.
class Material {
  public:
    Material() = default;
    explicit Material(std::string n, Color c = Color::white()) : name(std::move(n)), color(c) {}

    std::string name = "Default";
    Color color = Color::white();
    Color emission = Color::black();  // added after lighting; alpha unused
    float specular = 0.1f;            // 0..1 highlight strength
    float smoothness = 0.3f;          // 0..1 highlight tightness
    float rim = 0.25f;                // 0..1 edge light
    bool transparent = false;         // alpha-blended, drawn after opaque surfaces back to front
    bool unlit = false;               // colour only (signs, glows)
    bool doubleSided = false;
    ImagePtr texture;  // RGBA, multiplied; tiled by tiling
    Vec2 tiling{1, 1};

    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

    template <class F>
    static void fields(F& f) {
        f("name", &Material::name);
        f("color", &Material::color);
        f("emission", &Material::emission);
        f("specular", &Material::specular);
        f("smoothness", &Material::smoothness);
        f("rim", &Material::rim);
        f("transparent", &Material::transparent);
        f("unlit", &Material::unlit);
        f("doubleSided", &Material::doubleSided);
        f("tiling", &Material::tiling);
    }
};

using MaterialPtr = std::shared_ptr<Material>;

// The game's shared materials by name. Names the library does not hold yet are
// looked up in the built-in dusk palette ("Black", "Blue", "Green", "Orange",
// "Wood", "Concrete", "Metal", "Ground", ...) and kept from then on, so every
// renderer naming "Wood" shares one material.
class MaterialLibrary {
  public:
    // The shared material of that name: the library's, else a palette entry;
    // null for a name neither knows.
    MaterialPtr get(const std::string& name);
    MaterialPtr find(const std::string& name) const;
    void add(MaterialPtr material);  // replaces one of the same name
    std::vector<std::string> names() const;

  private:
    std::map<std::string, MaterialPtr> materials_;
};

// A fresh copy of a palette material (built in or added); null when the name is not one.
MaterialPtr paletteMaterial(const std::string& name);
// Adds a named material to the palette of every world from now on (the game's
// own at start-up); replaces one of the same name.
void addPaletteMaterial(MaterialPtr material);
const std::vector<std::string>& paletteNames();

// Scene files give a material as a name ("Wood": shared) or as an object of its
// fields, optionally starting from a named one: {"base": "Wood", "color": [...]}.
bool readJson(const JsonValue& value, MaterialPtr& out, FieldContext& ctx);

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiImage.h"
#include "game/weapons/SharedAsset.h"

namespace Valtrik {

// One gun model's shared description: slots, gun objects and pickups point at
// the same Weapon, and the inventory finds gun objects by its id.
struct Weapon {
    std::string id = newWeaponId();
    std::string displayName;
    std::string description;
    std::string group;
    int space = 0;
    engine::ImagePtr image;
    std::string imageName;
    std::string drop;       // template path of what a drop throws into the world
    std::string assetPath;  // the resource it was read from ("" for one made in code)

    template <class F>
    static void fields(F& f) {
        f("id", &Weapon::id);
        f("displayName", &Weapon::displayName);
        f("description", &Weapon::description);
        f("group", &Weapon::group);
        f("space", &Weapon::space);
        f("image", &Weapon::image);
        f("imageName", &Weapon::imageName);
        f("drop", &Weapon::drop);
    }

    const std::string& Id() const { return id; }
    const std::string& DisplayName() const { return displayName; }
    const std::string& Group() const { return group; }
    // Reading the picture also records its name.
    const engine::ImagePtr& Image() {
        if (image) imageName = image->name;
        return image;
    }
    void setImage(engine::ImagePtr img) {
        image = std::move(img);
        imageName = image ? image->name : "";
    }
    // The asset's name, as a gun object under "FPCamera" is named.
    std::string name() const;

    // A fresh 36-character identifier.
    static std::string newWeaponId();
};

using WeaponPtr = std::shared_ptr<Weapon>;

inline bool readJson(const engine::JsonValue& v, WeaponPtr& out, engine::FieldContext& ctx) {
    return readSharedAsset(v, out, ctx);
}

// Marks a gun object (and a gun pickup) with its Weapon.
class WeaponIdentifier : public engine::Component {
  public:
    WeaponPtr weapon;

    template <class F>
    static void fields(F& f) {
        f("weapon", &WeaponIdentifier::weapon);
    }
    const WeaponPtr& Weapon() const { return weapon; }
};

}  // namespace Valtrik

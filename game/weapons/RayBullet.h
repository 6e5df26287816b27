/*
 * Data for an instant-hit gun's rays, read from JSON through the field list. Guns naming the same
 * resource path hold the same instance, so a value written through one of them is seen by the
 * others.
 */
#pragma once
#include <string>
#include <vector>

#include "game/weapons/Decal.h"
#include "game/weapons/SharedAsset.h"

namespace Valtrik {

// The rays of an instant-hit gun, shared by every gun of that model.
struct RayBullet {
    std::string model;
    std::string caliber;
    std::string type;
    int damage = 0;  // taken from the gun record at every shot
    float variance = 0.f;
    int numberbullet = 1;
    std::vector<DecalParams> bulletHitEffects;
    // Filled in by readSharedAsset once the fields have loaded; it is not in the field list.
    std::string assetPath;

    template <class F>
    static void fields(F& f) {
        f("model", &RayBullet::model);
        f("caliber", &RayBullet::caliber);
        f("type", &RayBullet::type);
        f("damage", &RayBullet::damage);
        f("variance", &RayBullet::variance);
        f("numberbullet", &RayBullet::numberbullet);
        f("bulletHitEffects", &RayBullet::bulletHitEffects);
    }
    int Damage() const { return damage; }
    float Variance() const { return variance; }
    int Numberbullet() const { return numberbullet; }
    const std::vector<DecalParams>& BulletHitEffects() const { return bulletHitEffects; }
};

using RayBulletPtr = std::shared_ptr<RayBullet>;

// Null or an empty string succeeds with a null pointer, while a failed load returns false and
// leaves out unchanged.
inline bool readJson(const engine::JsonValue& v, RayBulletPtr& out, engine::FieldContext& ctx) {
    return readSharedAsset(v, out, ctx);
}

}  // namespace Valtrik

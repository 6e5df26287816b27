#pragma once
#include <algorithm>

#include "engine/scene/Component.h"

namespace Valtrik {

// A gun's ammunition: bullets in the magazine and in reserve.
class WeaponReloadSystem : public engine::Component {
  public:
    int bulletCount = 0;
    int maxBulletCount = 0;
    int clipCount = 0;
    int maxClipCount = 0;

    template <class F>
    static void fields(F& f) {
        f("bulletCount", &WeaponReloadSystem::bulletCount);
        f("maxBulletCount", &WeaponReloadSystem::maxBulletCount);
        f("clipCount", &WeaponReloadSystem::clipCount);
        f("maxClipCount", &WeaponReloadSystem::maxClipCount);
    }
    int ClipCount() const { return clipCount; }
    void setClipCount(int v) { clipCount = std::min(maxClipCount, v); }
    bool BulletsIsEmpty() const { return bulletCount <= 0; }
    bool ClipsIsEmpty() const { return clipCount <= 0; }
};

}  // namespace Valtrik

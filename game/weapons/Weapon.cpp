#include "game/weapons/Weapon.h"

#include <random>

namespace Valtrik {

std::string Weapon::name() const {
    auto slash = assetPath.find_last_of('/');
    return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

std::string Weapon::newWeaponId() {
    // Version-4 layout; identity only, so the platform's entropy source is fine here.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    std::string s(36, '0');
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            s[i] = '-';
            continue;
        }
        s[i] = hex[gen() & 15];
    }
    s[14] = '4';
    s[19] = hex[8 + (gen() & 3)];
    return s;
}

}  // namespace Valtrik

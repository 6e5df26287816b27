/*
 * Gives the level enums their readable names, each list ordered so that an enum value is its
 * index.
 */
#include "game/levels/LevelsData.h"

const std::vector<std::string>& enumNames(TargetType) {
    static const std::vector<std::string> names = {"AIShooting", "UnlockGroupOfMan", "SaveProtection",
                                                   "MovingManShooting"};
    return names;
}

const std::vector<std::string>& enumNames(MovingmanColor) {
    static const std::vector<std::string> names = {"Black", "Blue", "Green", "Orange"};
    return names;
}

// A value beyond the names comes back as its number, such as "7".
std::string toString(TargetType t) {
    auto& n = enumNames(t);
    size_t i = size_t(t);
    return i < n.size() ? n[i] : std::to_string(int(t));
}

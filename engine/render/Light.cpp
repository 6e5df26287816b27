/*
 * Supplies the light type names, in the order of the enum.
 */
#include "engine/render/Light.h"

namespace engine {

const std::vector<std::string>& enumNames(LightType) {
    static const std::vector<std::string> n = {"Directional", "Point"};
    return n;
}

}  // namespace engine

/*
 * Stateless helpers for random positions, text, percentages and key presses; the random and input
 * ones use the global world.
 */
#include "game/effects/Extension.h"

#include <cctype>
#include <cmath>

#include "engine/World.h"

namespace Valtrik::Utility {

engine::Vec3 Extension::RandomPositionInCircle(const engine::Vec3& center, float radius) {
    auto& rnd = engine::world().random();
    // Uniform over the disc, not bunched at its centre.
    float a = rnd.range(0.f, 6.2831853f);
    // Area grows with the square of the radius, so the root evens out the density: a draw of 0.25
    // gives half the radius, which encloses a quarter of the area.
    float r = radius * std::sqrt(rnd.range(0.f, 1.f));
    return {center.x + r * std::cos(a), center.y, center.z + r * std::sin(a)};
}

engine::Vec3 Extension::RandomPositionInRectangle(const engine::Vec3& center, float lenght, float weight) {
    auto& rnd = engine::world().random();
    return {rnd.range(center.x - weight / 2, center.x + weight / 2), center.y,
            rnd.range(center.z - lenght / 2, center.z + lenght / 2)};
}

std::string Extension::AddSpaces(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (size_t i = 0; i < text.size(); ++i) {
        // std::isupper is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Each capital is split off, so a run of them is too: "HUD" becomes "H U D".
        if (i > 0 && std::isupper(c) && text[i - 1] != ' ') out += ' ';
        out += text[i];
    }
    return out;
}

float Extension::GetPersent(float value, float maxValue) {
    // A zero maximum would give infinity on a bar: nothing is full of nothing.
    return maxValue == 0.f ? 0.f : 100.f / maxValue * value;
}

int Extension::GetPressedKey() {
    auto& in = engine::world().input();
    // Starts at 1 because 0 is the answer for no key.
    for (int k = 1; k < int(engine::Key::Count); ++k)
        if (in.getKeyDown(engine::Key(k))) return k;
    return 0;
}

}  // namespace Valtrik::Utility

// The game's own named materials: people, zombies, soldiers, guns and cars, blood,
// the diamond and the goal marker, tuned for the dusk light of the levels.
#include "game/core/GamePalette.h"

#include "engine/render/Material.h"

namespace {

// One palette row. The table fills these fields by position, so a field added or moved here must
// change in every row too.
struct Entry {
    const char* name;
    engine::Color color;
    engine::Color emission;
    float specular, smoothness, rim;
    bool transparent;
};

// Emission is black except for Blood, Diamond and Marker, which glow a little by themselves.
const Entry kGamePalette[] = {
    {"GunMetal", {0.14f, 0.14f, 0.16f, 1}, {0, 0, 0, 1}, 0.7f, 0.75f, 0.3f, false},
    {"CarPaint", {0.55f, 0.14f, 0.12f, 1}, {0, 0, 0, 1}, 0.6f, 0.8f, 0.3f, false},
    {"Tyre", {0.08f, 0.08f, 0.08f, 1}, {0, 0, 0, 1}, 0.05f, 0.2f, 0.2f, false},
    {"Skin", {0.84f, 0.64f, 0.50f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.35f, false},
    {"ZombieSkin", {0.46f, 0.56f, 0.40f, 1}, {0, 0, 0, 1}, 0.1f, 0.3f, 0.4f, false},
    {"ZombieCloth", {0.34f, 0.30f, 0.27f, 1}, {0, 0, 0, 1}, 0.05f, 0.2f, 0.35f, false},
    {"Soldier", {0.30f, 0.34f, 0.22f, 1}, {0, 0, 0, 1}, 0.05f, 0.2f, 0.35f, false},
    {"Blood", {0.42f, 0.02f, 0.02f, 1}, {0.05f, 0, 0, 1}, 0.4f, 0.6f, 0.1f, false},
    {"Diamond", {0.45f, 0.85f, 1.0f, 0.9f}, {0.10f, 0.30f, 0.40f, 1}, 1.0f, 0.9f, 0.6f, false},
    {"Marker", {1.0f, 0.85f, 0.20f, 1}, {0.6f, 0.45f, 0.05f, 1}, 0, 0, 0.3f, false},
};

}  // namespace

// Each row becomes its own shared material, known to the engine by the row's name.
void registerGamePalette() {
    for (const Entry& e : kGamePalette) {
        auto m = std::make_shared<engine::Material>(e.name, e.color);
        m->emission = e.emission;
        m->specular = e.specular;
        m->smoothness = e.smoothness;
        m->rim = e.rim;
        m->transparent = e.transparent;
        // The move hands the material over and leaves m empty, so every property has to be set
        // above it.
        engine::addPaletteMaterial(std::move(m));
    }
}

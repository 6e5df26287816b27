#pragma once

// Adds the game's named materials ("ZombieSkin", "Soldier", "Blood", ...) to
// the engine's palette, so scene files can name them.
void registerGamePalette();

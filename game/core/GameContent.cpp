/*
 * Registers the sound recipes first, then the palette materials, in one call.
 */
#include "game/core/GameContent.h"

#include "game/core/GamePalette.h"
#include "game/core/GameSounds.h"

void registerGameContent() {
    registerGameSounds();
    registerGamePalette();
}

#include "game/GameComponents.h"

#include "engine/scene/Registry.h"

void registerGameComponents(engine::ComponentRegistry& registry) { (void)registry; }

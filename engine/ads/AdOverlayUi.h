#pragma once
// The advert viewer of a windowed run: a full-screen canvas over every other
// canvas that takes all input while it is up. An interstitial shows a close
// button; a rewarded video counts down with a skip button (which pays nothing)
// and offers the close once the reward is earned. Escape closes (or skips) it,
// and the game never sees that key. Built from the engine's own UI, so it draws
// with whatever renderer draws the game's canvases.
#include <memory>

#include "engine/ads/Ads.h"

namespace engine {

class World;

std::unique_ptr<AdOverlay> makeUiAdOverlay(World& world);

}  // namespace engine

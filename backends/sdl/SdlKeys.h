#pragma once
#include "engine/input/Input.h"

namespace backends {

// The engine key for an SDL scancode (physical key position, so WASD stays
// under the left hand on any layout); Unknown for keys the game does not use.
engine::Key keyFromScancode(int scancode);

}  // namespace backends

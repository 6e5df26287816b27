#pragma once
#include <cstdint>

namespace engine {

class World;

// A digest of the world's state: every object's name, tag, active flag and
// transform (quantised to a thousandth), its components' types and enabled
// flags, and every stored setting. Equal runs give equal hashes; replays and
// determinism tests compare them.
uint64_t stateHash(const World& world);

}  // namespace engine

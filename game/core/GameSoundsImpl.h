#pragma once
// Shared by the sound recipe files only.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace engine {
class ClipLibrary;
}
namespace gamesound {
namespace sounds {

// Removes DC, scales to the wanted peak and trims the silent tail.
engine::AudioClipPtr finish(const std::string& name, engine::synth::Buffer b, float peak);
void addEffects(engine::ClipLibrary& library);
engine::AudioClipPtr musicLoop();

}  // namespace sounds
}  // namespace gamesound

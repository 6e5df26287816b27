#pragma once
// Shared by the sound recipe files only.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace engine {
class ClipLibrary;
namespace sounds {

// Removes DC, scales to the wanted peak and trims the silent tail.
AudioClipPtr finish(const std::string& name, synth::Buffer b, float peak);
void addEffects(ClipLibrary& library);
AudioClipPtr musicLoop();

}  // namespace sounds
}  // namespace engine

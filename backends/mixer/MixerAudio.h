#pragma once
#include <memory>

#include "engine/services/Service.h"

namespace backends {

struct MixerOptions {
    int frequency = 44100;    // output rate; clips are resampled to it once and cached
    int channels = 32;        // sounds that can play at once
    int bufferFrames = 1024;  // device buffer: ~23 ms at 44.1 kHz
};

// The audio service on SDL2_mixer. When no audio device can be opened it logs
// an error and carries on exactly as the headless audio does (play state,
// counts and logs, no sound). SDL_AUDIODRIVER=dummy or disk work headless.
std::unique_ptr<engine::Service> makeMixerAudio(const MixerOptions& options = {});

}  // namespace backends

#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

// A zombie's growl every few seconds while it walks the level; each kind has its own voice.
class ZombieVoice : public engine::Component {
  public:
    engine::AudioClipPtr growl;
    float minGap = 3.5f;
    float maxGap = 8.f;

    template <class F>
    static void fields(F& f) {
        f("growl", &ZombieVoice::growl);
        f("minGap", &ZombieVoice::minGap);
        f("maxGap", &ZombieVoice::maxGap);
    }
    void start() override;
    void update() override;

  private:
    float next_ = 0;
};

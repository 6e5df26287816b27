#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

// Background music for the whole run: fades in and out, obeys the stored "music" switch.
class MusicManager : public engine::Component {
  public:
    static MusicManager* _instance;
    engine::AudioSource* audiosource = nullptr;

    template <class F>
    static void fields(F& f) {
        f("audiosource", &MusicManager::audiosource);
    }

    void start() override;
    void onDestroy() override;
    void playBGMusic(bool play);

    float volume() const { return volume_; }
    bool playing() const { return playing_; }
    // True while a fade runs: the map's music switch ignores taps meanwhile.
    bool fading() const { return fading_; }

  private:
    engine::Sequence fade(bool play);
    void apply();
    engine::SequenceHandle fade_ = 0;
    float volume_ = 0.f;
    bool playing_ = false;
    bool fading_ = false;
};

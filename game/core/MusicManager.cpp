#include "game/core/MusicManager.h"

#include "engine/World.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"

MusicManager* MusicManager::_instance = nullptr;

void MusicManager::start() {
    if (_instance && _instance != this) {
        // A later scene's copy leaves without a sound: a fade of its own would start the
        // track a second time over the one already playing, for the frame it has left.
        world().destroy(gameObject());
        return;
    }
    _instance = this;
    world().dontDestroyOnLoad(gameObject());
    if (!prefs().hasKey(Keys::music) || prefs().getInt(Keys::music, 0) == 1) prefs().setInt(Keys::music, 1);
    playBGMusic(true);
}

void MusicManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void MusicManager::playBGMusic(bool play) {
    if (fade_) stopSequence(fade_);
    fade_ = startSequence(fade(play));
}

// The source follows the fade: volume each step, play (or resume) at the start
// of a fade-in, pause at the end of a fade-out.
void MusicManager::apply() {
    if (!audiosource) return;
    audiosource->volume = volume_;
    if (playing_ && !audiosource->isPlaying()) audiosource->play();
    if (!playing_ && audiosource->isPlaying()) audiosource->pause();
}

engine::Sequence MusicManager::fade(bool play) {
    fading_ = true;
    if (play && prefs().getInt(Keys::music, 0) == 1) {
        volume_ = 0.f;
        playing_ = true;
        apply();
        while (volume_ < 0.6f) {
            volume_ = std::min(volume_ + 0.1f, 0.6f);
            apply();
            co_await engine::nextFrame();
        }
    } else {
        while (volume_ > 0.f) {
            volume_ = std::max(volume_ - 0.1f, 0.f);
            apply();
            co_await engine::nextFrame();
        }
        playing_ = false;  // paused: a later fade-in resumes where it was
        apply();
    }
    fading_ = false;
}

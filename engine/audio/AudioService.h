#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/services/Service.h"

namespace engine {

class AudioSource;
class AudioListener;
class ComponentRegistry;

using VoiceId = uint32_t;

// One started sound, as kept in the service's play record.
struct PlayRecord {
    std::string clip;
    std::string object;  // the playing source's object; "" for playClipAtPoint
    bool oneShot = false;
    int64_t frame = 0;
};

// A sound currently on a channel, for tests and debug views.
struct VoiceInfo {
    VoiceId id = 0;
    const AudioSource* source = nullptr;  // null for playClipAtPoint
    std::string clip;
    int channel = -1;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    double time = 0;  // seconds into the clip
    float gain = 0;   // what the channel gets: volume x distance x master
    float pan = 0;    // -1 left .. 1 right
};

// How a sound sits in space; AudioSource fills one from its fields.
enum class AudioRolloff { Logarithmic, Linear };
const std::vector<std::string>& enumNames(AudioRolloff);

struct SpatialParams {
    float spatialBlend = 0.f;  // 0 = 2D (no distance, no panning), 1 = fully 3D
    float minDistance = 1.f;   // full volume inside this distance
    float maxDistance = 50.f;  // silent beyond this distance
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    float panStereo = 0.f;  // fixed pan of the 2D part
};
// Gain and pan for a source at `source` heard by a listener at `listener`
// facing with `listenerRight` as its right-hand direction.
void spatialize(const SpatialParams& p, const Vec3& source, bool hasListener, const Vec3& listener,
                const Vec3& listenerRight, float& gain, float& pan);

// The audio service: plays clips for AudioSource components on the device's
// channels, follows the listener each frame (volume, distance, panning), and
// keeps a record of what was played. With the null device it runs the same
// logic without sound, so headless games and tests see the same play state.
// Sounds run on real time: the game's time scale does not slow or stop them.
class AudioService : public Service {
  public:
    // nullptr: a NullAudioDevice. clips() starts with every registered clip recipe (addClipRecipes).
    // startupLog: lines from opening the device, written to the world's log on attach.
    explicit AudioService(std::unique_ptr<AudioDevice> device = nullptr,
                          std::vector<LogLine> startupLog = {});
    ~AudioService() override;

    const char* name() const override { return "audio"; }
    void attach(World& world) override;
    void frameUpdate(float dt) override;

    ClipLibrary& clips() { return clips_; }
    AudioDevice& device() { return *device_; }
    bool hasOutput() const { return device_->hasOutput(); }

    // Master volume over every sound, 0..1.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    // Holds every sound where it is; sources keep their state. The service does so by
    // itself while the game is in the background (the input's focus).
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // A 3D one-shot at a point, not tied to any source: it plays to its end
    // even when the object that asked for it is destroyed at once.
    void playClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume = 1.f);

    // The listener the mix follows: the last enabled one.
    AudioListener* listener() const;

    // Record of started sounds (not resumes), newest last, at most playLogCapacity().
    const std::deque<PlayRecord>& recentPlays() const { return recent_; }
    int playCount(const std::string& clipName) const;
    int totalPlays() const { return totalPlays_; }
    void clearPlayLog();
    void setPlayLogCapacity(size_t n);
    size_t playLogCapacity() const { return logCapacity_; }

    std::vector<VoiceInfo> voices() const;
    int activeVoiceCount() const { return int(voices_.size()); }

    // --- for AudioSource and AudioListener ---
    // record: false for a restart of the same sound (a seek), which is not a new play.
    VoiceId startVoice(AudioSource& source, const AudioClipPtr& clip, bool oneShot, float volumeScale,
                       double startTime, bool record = true);
    void stopVoice(VoiceId id);
    void pauseVoice(VoiceId id, bool paused);
    bool voiceActive(VoiceId id) const;
    bool voicePaused(VoiceId id) const;
    double voiceTime(VoiceId id) const;
    // Stops and forgets every voice of the source (it is disabled or destroyed).
    void releaseSource(AudioSource& source);
    void listenerEnabled(AudioListener& listener);
    void listenerDisabled(AudioListener& listener);

  private:
    struct Voice {
        VoiceId id = 0;
        AudioSource* source = nullptr;
        AudioClipPtr clip;
        bool oneShot = false;
        bool loop = false;
        float pitch = 1.f;
        float volume = 1.f;     // one-shot scale, or the point sound's volume
        SpatialParams spatial;  // point sounds only; sources give theirs live
        Vec3 position{0};       // point sounds only
        double time = 0;
        bool paused = false;
        int channel = -1;
        uint64_t order = 0;
        float gain = 0, pan = 0;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    int takeChannel(float newGain);
    VoiceId begin(Voice v, const std::string& objectName, bool record);
    void mix(Voice& v);
    void drop(size_t index);
    void record(const std::string& clip, const std::string& object, bool oneShot);

    std::unique_ptr<AudioDevice> device_;
    std::vector<LogLine> startupLog_;
    World* world_ = nullptr;
    ClipLibrary clips_;
    std::vector<Voice> voices_;
    std::vector<bool> channelInUse_;
    std::vector<AudioListener*> listeners_;
    VoiceId nextId_ = 1;
    uint64_t order_ = 0;
    float master_ = 1.f;
    bool paused_ = false;
    bool warnedFull_ = false;
    bool warnedListeners_ = false;

    std::deque<PlayRecord> recent_;
    std::map<std::string, int> counts_;
    int totalPlays_ = 0;
    size_t logCapacity_ = 64;
};

// The world's audio service, or nullptr when none is installed.
AudioService* audio(World& world);

// The engine's own headless audio: full play logic, no output.
std::unique_ptr<Service> makeNullAudio();

// AudioSource and AudioListener for scene files.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine

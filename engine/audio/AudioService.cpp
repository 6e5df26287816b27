/*
 * Keeps the list of sounding voices in step with the channels of an AudioDevice. A start goes
 * through begin(), which mixes the voice first, because takeChannel() compares that gain with the
 * others when no channel is free. Each frameUpdate() advances the device, drops voices whose
 * channel has gone quiet, moves the clocks of the rest and sends fresh gain and pan. drop() is the
 * one place that removes a voice, so the voice list and the channel flags change together. It
 * erases from a vector, so no Voice pointer or index may be kept across it.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"

namespace engine {

const std::vector<std::string>& enumNames(AudioRolloff) {
    static const std::vector<std::string> names = {"Logarithmic", "Linear"};
    return names;
}

void spatialize(const SpatialParams& p, const Vec3& source, bool hasListener, const Vec3& listener,
                const Vec3& listenerRight, float& gain, float& pan) {
    float blend = std::clamp(p.spatialBlend, 0.f, 1.f);
    float pan2d = std::clamp(p.panStereo, -1.f, 1.f);
    if (blend <= 0.f || !hasListener) {
        gain = 1.f;
        pan = pan2d;
        return;
    }
    // These floors keep minD above zero and maxD above minD, so the divisions below never divide
    // by zero, whatever the fields hold.
    float minD = std::max(p.minDistance, 0.01f);
    float maxD = std::max(p.maxDistance, minD + 0.01f);
    Vec3 delta = source - listener;
    float d = glm::length(delta);
    float att;
    if (d <= minD) {
        att = 1.f;
    } else if (d >= maxD) {
        att = 0.f;
    } else if (p.rolloff == AudioRolloff::Linear) {
        // With a range of 1 to 50, a distance of 25.5 gives 1 - 24.5 / 49 = 0.5.
        att = 1.f - (d - minD) / (maxD - minD);
    } else {
        // Inverse distance, eased to silence over the last fifth of the range so
        // far-away sounds end instead of holding channels at a whisper.
        float edge = std::clamp((maxD - d) / (0.2f * maxD), 0.f, 1.f);
        // With the default range of 1 to 50, distance 10 gives 1/10 with edge still 1. At 45 the
        // edge is 5/10, so the result is about 0.011 instead of 0.022.
        att = (minD / d) * edge;
    }
    // Never hard-pan: a sound straight to one side still reaches the far ear a little.
    float side = d > 1e-4f ? glm::dot(delta / d, listenerRight) * 0.8f : 0.f;
    gain = (1.f - blend) + blend * att;
    pan = (1.f - blend) * pan2d + blend * side;
}

AudioService::AudioService(std::unique_ptr<AudioDevice> device, std::vector<LogLine> startupLog)
    : device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()),
      startupLog_(std::move(startupLog)) {
    // At least one slot exists even if the device reports no channels. The index into this vector
    // is the device's channel number.
    channelInUse_.assign(size_t(std::max(device_->channelCount(), 1)), false);
    applyClipRecipes(clips_);
}

AudioService::~AudioService() {
    for (Voice& v : voices_) {
        if (v.channel >= 0) device_->stop(v.channel);
        if (v.source) v.source->serviceGone();
    }
}

void AudioService::attach(World& world) {
    world_ = &world;
    // The device is opened before there is a world to log to, so its lines wait here. Clearing
    // them keeps a second attach from writing them again.
    for (const LogLine& line : startupLog_) world.log().write(line.level, line.text);
    startupLog_.clear();
}

void AudioService::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.f, 1.f);
}

void AudioService::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // A voice paused on its own stays paused when the whole service resumes. The two pause states
    // are kept apart, and a channel runs only when neither is set.
    for (const Voice& v : voices_) {
        if (paused)
            device_->pause(v.channel);
        else if (!v.paused)
            device_->resume(v.channel);
    }
}

AudioListener* AudioService::listener() const {
    return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioService::listenerEnabled(AudioListener& l) {
    // Removing the listener first means one enabled twice moves to the back instead of being
    // listed twice. When the back one is disabled, the one enabled before it takes over.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
    listeners_.push_back(&l);
    if (listeners_.size() > 1 && !warnedListeners_ && world_) {
        warnedListeners_ = true;
        world_->log().warning("audio: more than one audio listener is enabled; the last one enabled is used");
    }
}

void AudioService::listenerDisabled(AudioListener& l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

AudioService::Voice* AudioService::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioService::Voice* AudioService::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool AudioService::voiceActive(VoiceId id) const {
    // Id 0 means "no voice", which is also what a failed start returns.
    return id != 0 && find(id) != nullptr;
}

bool AudioService::voicePaused(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->paused;
}

double AudioService::voiceTime(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->time : 0.0;
}

// Sources are read afresh on each call, so changes to their fields or position are heard at the
// next mix. Point sounds use the values stored at their start. A one-shot scale may exceed 1:
// volume 0.5 with scale 2 gives 1 before distance and master, and the final product is clamped to
// 0..1.
void AudioService::mix(Voice& v) {
    SpatialParams sp = v.spatial;
    Vec3 pos = v.position;
    float volume = v.volume;
    if (v.source) {
        sp = v.source->spatialParams();
        pos = v.source->transform().position();
        volume *= v.source->effectiveVolume();
    }
    AudioListener* l = listener();
    Vec3 lp{0}, lr = kRight;
    if (l) {
        lp = l->transform().position();
        lr = l->transform().right();
    }
    float g, p;
    spatialize(sp, pos, l != nullptr, lp, lr, g, p);
    v.gain = std::clamp(volume * g * master_, 0.f, 1.f);
    v.pan = p;
}

int AudioService::takeChannel(float newGain) {
    for (size_t i = 0; i < channelInUse_.size(); ++i)
        if (!channelInUse_[i]) return int(i);
    // Every channel is busy: give the new sound the channel of the quietest
    // non-looping sound, if the new one is at least as loud. Loops are never cut.
    int victim = -1;
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (v.loop) continue;
        // Of equally quiet voices the one started first goes, since order grows with each start.
        if (victim < 0 || v.gain < voices_[size_t(victim)].gain ||
            (v.gain == voices_[size_t(victim)].gain && v.order < voices_[size_t(victim)].order))
            victim = int(i);
    }
    if (victim < 0 || voices_[size_t(victim)].gain > newGain) {
        if (!warnedFull_ && world_) {
            warnedFull_ = true;
            world_->log().warning("audio: every channel is busy; a sound was not played");
        }
        return -1;
    }
    int ch = voices_[size_t(victim)].channel;
    // Dropping the victim also marks its channel free; begin() claims it again for the new voice.
    drop(size_t(victim));
    return ch;
}

void AudioService::drop(size_t index) {
    Voice& v = voices_[index];
    if (v.channel >= 0) {
        device_->stop(v.channel);
        channelInUse_[size_t(v.channel)] = false;
    }
    voices_.erase(voices_.begin() + std::ptrdiff_t(index));
}

void AudioService::record(const std::string& clip, const std::string& object, bool oneShot) {
    ++totalPlays_;
    ++counts_[clip];
    // Only this list is bounded by the capacity. The per-clip counts and the total keep growing
    // until clearPlayLog().
    recent_.push_back({clip, object, oneShot, world_ ? world_->time().frameCount : 0});
    while (recent_.size() > logCapacity_) recent_.pop_front();
}

// Returns 0, with nothing recorded or sent to the device, when no channel can be had.
VoiceId AudioService::begin(Voice v, const std::string& objectName, bool doRecord) {
    v.id = nextId_++;
    // Skips 0 when the counter wraps, since 0 is reserved for "no voice".
    if (nextId_ == 0) nextId_ = 1;
    v.order = ++order_;
    mix(v);
    int ch = takeChannel(v.gain);
    if (ch < 0) return 0;
    v.channel = ch;
    channelInUse_[size_t(ch)] = true;
    device_->play(ch, v.clip, v.pitch, v.loop, v.time, v.gain, v.pan);
    // A sound started while the service is paused takes its channel but waits there until
    // setPaused(false).
    if (v.paused || paused_) device_->pause(ch);
    if (doRecord) record(v.clip->name(), objectName, v.oneShot);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

VoiceId AudioService::startVoice(AudioSource& source, const AudioClipPtr& clip, bool oneShot,
                                 float volumeScale, double startTime, bool doRecord) {
    // Clips without frames are refused here and in playClipAtPoint(), so the frame update does not
    // have to wrap time by the length of an empty clip.
    if (!clip || clip->frames() == 0) return 0;
    Voice v;
    v.source = &source;
    v.clip = clip;
    v.oneShot = oneShot;
    v.loop = !oneShot && source.loop;
    v.pitch = std::clamp(source.pitch, 0.05f, 4.f);
    v.volume = oneShot ? std::max(volumeScale, 0.f) : 1.f;
    double len = clip->length();
    v.time = std::clamp(startTime, 0.0, len);
    // A loop started at its very end begins again at 0, while a plain sound stays at the end and
    // finishes.
    if (v.time >= len) v.time = v.loop ? 0.0 : len;
    return begin(std::move(v), source.gameObject().name(), doRecord);
}

void AudioService::playClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume) {
    if (!clip || clip->frames() == 0) {
        if (world_) world_->log().warning("audio: playClipAtPoint without a clip");
        return;
    }
    Voice v;
    v.clip = clip;
    v.oneShot = true;
    v.volume = std::clamp(volume, 0.f, 1.f);
    v.spatial.spatialBlend = 1.f;
    v.position = position;
    begin(std::move(v), "", true);
}

void AudioService::stopVoice(VoiceId id) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) return drop(i);
}

void AudioService::pauseVoice(VoiceId id, bool paused) {
    Voice* v = find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    if (paused)
        device_->pause(v->channel);
    else if (!paused_)
        device_->resume(v->channel);
}

void AudioService::releaseSource(AudioSource& source) {
    // Runs backwards because drop() erases the entry and shifts only those after it, which have
    // been visited already.
    for (size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].source == &source) drop(i);
}

void AudioService::frameUpdate(float) {
    // Every sound holds while the game is in the background and goes on where it was after.
    if (world_) {
        const Input& in = world_->input();
        // Acts only in frames where the focus changes, so a setPaused() call made by the game
        // holds until the next change.
        if (in.focusLost() || in.focusGained()) setPaused(!in.hasFocus());
    }
    float real = world_ ? world_->time().unscaledDeltaTime : 0.f;
    // The device moves first so that a sound ending in this frame is seen as not busy below and
    // dropped at once.
    device_->update(real);
    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        if (!device_->busy(v.channel)) {
            drop(i);
            continue;
        }
        double len = v.clip->length();
        // The service keeps its own clock beside the device's: 0.5 real seconds at pitch 2 move
        // the voice 1 second through the clip.
        if (!v.paused && !paused_) v.time += double(real) * v.pitch;
        if (v.source) {
            // Loop and pitch follow the source live; the device restarts the
            // sound at the current place when either changes.
            bool loop = !v.oneShot && v.source->loop;
            float pitch = std::clamp(v.source->pitch, 0.05f, 4.f);
            // The comparison is with the pitch last sent to the device, so tiny changes cause no
            // restart, but a slow drift still gets through once it adds up to more than 0.005.
            if (loop != v.loop || std::fabs(pitch - v.pitch) > 0.005f) {
                v.loop = loop;
                v.pitch = pitch;
                if (v.loop) v.time = std::fmod(v.time, len);
                // With looping just switched off, a time past the end means the sound is over, so
                // it must not be restarted.
                if (!v.loop && v.time >= len) {
                    drop(i);
                    continue;
                }
                mix(v);
                device_->play(v.channel, v.clip, v.pitch, v.loop, v.time, v.gain, v.pan);
                // play() starts the channel running, so a pause has to be applied again after the
                // restart.
                if (v.paused || paused_) device_->pause(v.channel);
                continue;
            }
        }
        if (v.loop)
            v.time = std::fmod(v.time, len);
        else
            v.time = std::min(v.time, len);
        mix(v);
        device_->setMix(v.channel, v.gain, v.pan);
    }
}

int AudioService::playCount(const std::string& clipName) const {
    auto it = counts_.find(clipName);
    return it == counts_.end() ? 0 : it->second;
}

void AudioService::clearPlayLog() {
    recent_.clear();
    counts_.clear();
    totalPlays_ = 0;
}

void AudioService::setPlayLogCapacity(size_t n) {
    // At least one record is kept, even for a capacity of 0.
    logCapacity_ = std::max<size_t>(n, 1);
    while (recent_.size() > logCapacity_) recent_.pop_front();
}

// Returns copies, so callers may pause or stop voices while walking the result.
std::vector<VoiceInfo> AudioService::voices() const {
    std::vector<VoiceInfo> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_)
        out.push_back(
            {v.id, v.source, v.clip->name(), v.channel, v.oneShot, v.loop, v.paused, v.time, v.gain, v.pan});
    return out;
}

AudioService* audio(World& world) {
    // The cast is unchecked: whatever is installed under ServiceId::Audio must be an AudioService.
    return static_cast<AudioService*>(world.service(ServiceId::Audio));
}

std::unique_ptr<Service> makeNullAudio() {
    return std::make_unique<AudioService>();
}

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

}  // namespace engine

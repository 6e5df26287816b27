/*
 * Advances animators frame by frame and answers calls that set parameters or change state.
 * AnimationSystem ticks registered animators; a tick moves state time, fires clip events, finishes
 * a completed fade, picks a transition, blends sampled clips into a pose, writes it to the bones
 * and then runs the callbacks. Binding must come first, since it builds the arrays that share slot
 * numbers with the controller's lists. The serial_ counter ties the parts together: it goes up
 * when the playing states are replaced, so code that has called out to a handler can tell its
 * earlier readings are stale.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

AnimationSystem& animationSystem(World& world) {
    return world.animation();
}

void registerAnimationComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator");
}

// --- binding ---

void Animator::awake() {
    bind();
}

// deactivated_ separates two ways of being switched off: after the object was hidden the default
// state starts again, while an animator that was merely disabled resumes where it stopped.
void Animator::onEnable() {
    animationSystem(world()).add(*this);
    if (deactivated_ && controller_) {
        // Shown again (a gun taken out, a pooled character): start over, parameters kept.
        enter(controller_->defaultState, 0);
    }
    deactivated_ = false;
}

void Animator::onDisable() {
    animationSystem(world()).remove(*this);
    deactivated_ = !gameObject().activeInHierarchy();
    // Nothing consumed them this frame, and a frozen animator will not.
    if (controller_)
        for (size_t i = 0; i < params_.size(); ++i)
            if (controller_->parameters[i].type == ParameterType::Trigger) params_[i].b = false;
}

// Harmless after onDisable has already unregistered the animator, because remove() ignores one
// that holds no slot.
void Animator::onDestroy() {
    animationSystem(world()).remove(*this);
}

void Animator::setController(const std::string& path) {
    controllerPath = path;
    bind();
}

// Rebuilds all per-character state for the current path. An empty path or a failed load leaves no
// controller and empty arrays, a state the name and id accessors check for. Ids found earlier are
// indices into the old controller's lists, so callers must look them up again after a rebind.
void Animator::bind() {
    controller_ =
        controllerPath.empty() ? nullptr : animationSystem(world()).library().controller(controllerPath);
    params_.clear();
    bones_.clear();
    rest_.clear();
    current_ = {};
    next_ = {};
    // A handler may swap the controller in the middle of a tick; the new serial makes fireEvents
    // stop walking the old clip's events.
    ++serial_;
    if (!controller_) return;
    for (auto& p : controller_->parameters) {
        ParamValue v{};
        switch (p.type) {
            case ParameterType::Float:
                v.f = p.defaultFloat;
                break;
            case ParameterType::Int:
                v.i = p.defaultInt;
                break;
            // Bools take their default; a trigger starts unset whatever default it was given.
            default:
                v.b = p.defaultBool && p.type == ParameterType::Bool;
                break;
        }
        params_.push_back(v);
    }
    for (auto& path : controller_->bones) {
        // The report key holds the object's name, so several objects of one name sharing this
        // controller give one warning per missing bone.
        Transform* t = transform().find(path);
        if (!t && controller_->firstReport("bone:" + gameObject().name() + ":" + path))
            world().log().warning("Animator on \"" + gameObject().path() + "\": no bone \"" + path +
                                  "\" for \"" + controller_->path + "\"");
        // A missing bone still takes a slot, as a null. Without it, later entries would shift and
        // no longer match controller_->bones, boneChannels and the states' trackSlot numbers.
        bones_.push_back(t);
        rest_.push_back(t ? Pose{t->localPosition(), t->localRotation(), t->localScale()}
                          : Pose{Vec3(0), Quat(1, 0, 0, 0), Vec3(1)});
    }
    // Sizes both pose buffers to the bone count here, so sampling can copy into them each frame
    // without resizing.
    pose_ = rest_;
    blend_ = rest_;
    curveValues_.assign(controller_->curves.size(), 0.f);
    blendCurves_ = curveValues_;
    current_.state = controller_->defaultState;
}

// Paths the controller uses are answered from the bound list, including null for a bone that was
// missing at bind time; other paths are searched for in the hierarchy.
Transform* Animator::bone(std::string_view path) const {
    if (controller_)
        for (size_t i = 0; i < controller_->bones.size(); ++i)
            if (controller_->bones[i] == path) return bones_[i];
    return const_cast<Transform&>(transform()).find(path);
}

// --- parameters ---

void Animator::report(const std::string& what, const std::string& name) const {
    // With a controller, the once-only record belongs to the shared controller, so a second
    // animator making the same mistake stays quiet. Without one, the record is this animator's own
    // flag.
    const std::string key = what + ":" + name;
    if (!controller_) {
        // An object without a controller is one mistake, not one per call.
        if (noControllerReported_) return;
        noControllerReported_ = true;
        world().log().warning(
            "Animator on \"" + gameObject().path() + "\": " + what + " \"" + name + "\" but " +
            (controllerPath.empty() ? std::string("no controller")
                                    : "controller \"" + controllerPath + "\" did not load"));
        return;
    }
    if (controller_->firstReport(key))
        world().log().warning("Animator on \"" + gameObject().path() + "\": no " + what + " \"" + name +
                              "\" in \"" + controller_->path + "\"");
}

// Gives -1 without logging and does not check the type. Callers can keep the id to avoid a name
// search per call; the id setters check the type.
int Animator::parameterId(std::string_view name) const {
    return controller_ ? controller_->parameterIndex(name) : -1;
}

// Turns a name into an index, logging an unknown name or a type mismatch. The -1 it then returns
// makes the id setters do nothing and the getters return zero or false.
int Animator::param(std::string_view name, ParameterType type, const char* what) const {
    if (!controller_) {
        report("parameter", std::string(name));
        return -1;
    }
    int i = controller_->parameterIndex(name);
    if (i < 0) {
        report("parameter", std::string(name));
        return -1;
    }
    ParameterType actual = controller_->parameters[size_t(i)].type;
    if (actual != type) {
        report(std::string(what) + " parameter", std::string(name));
        return -1;
    }
    return i;
}

namespace {
// Guards the id setters, which ignore a bad id or a wrong type without logging; the named versions
// have already reported by then.
bool idOk(const AnimatorController* c, int id, ParameterType type) {
    return c && id >= 0 && size_t(id) < c->parameters.size() && c->parameters[size_t(id)].type == type;
}
}  // namespace

void Animator::setFloat(std::string_view name, float value) {
    setFloat(param(name, ParameterType::Float, "float"), value);
}
void Animator::setInteger(std::string_view name, int value) {
    setInteger(param(name, ParameterType::Int, "int"), value);
}
void Animator::setBool(std::string_view name, bool value) {
    setBool(param(name, ParameterType::Bool, "bool"), value);
}
void Animator::setTrigger(std::string_view name) {
    setTrigger(param(name, ParameterType::Trigger, "trigger"));
}
void Animator::resetTrigger(std::string_view name) {
    int id = param(name, ParameterType::Trigger, "trigger");
    if (id >= 0) params_[size_t(id)].b = false;
}
void Animator::setFloat(int id, float value) {
    if (idOk(controller_, id, ParameterType::Float)) params_[size_t(id)].f = value;
}
void Animator::setInteger(int id, int value) {
    if (idOk(controller_, id, ParameterType::Int)) params_[size_t(id)].i = value;
}
void Animator::setBool(int id, bool value) {
    if (idOk(controller_, id, ParameterType::Bool)) params_[size_t(id)].b = value;
}
// The flag stays up until a transition that tests it is taken, the trigger sweep in tick() runs,
// or the animator is disabled. A trigger that no transition uses in time is therefore dropped, not
// queued.
void Animator::setTrigger(int id) {
    if (idOk(controller_, id, ParameterType::Trigger)) params_[size_t(id)].b = true;
}
int Animator::getInteger(std::string_view name) const {
    int id = param(name, ParameterType::Int, "int");
    return id >= 0 ? params_[size_t(id)].i : 0;
}
// Triggers are readable too, and are tried first because param() would report one as a type
// mismatch.
bool Animator::getBool(std::string_view name) const {
    if (controller_) {
        int id = controller_->parameterIndex(name);
        if (id >= 0 && controller_->parameters[size_t(id)].type == ParameterType::Trigger)
            return params_[size_t(id)].b;
    }
    int id = param(name, ParameterType::Bool, "bool");
    return id >= 0 ? params_[size_t(id)].b : false;
}
int Animator::curveId(std::string_view name) const {
    return controller_ ? controller_->curveIndex(name) : -1;
}
// Returns the blended value from the last samplePose(), and 0 for an id out of range, so a -1 from
// curveId() can be passed straight in.
float Animator::getCurve(int id) const {
    return id >= 0 && size_t(id) < curveValues_.size() ? curveValues_[size_t(id)] : 0.f;
}
// Curves win: a curve hides a float parameter of the same name. The parameter is looked up without
// param() so that a miss is reported once, as neither kind.
float Animator::getFloat(std::string_view name) const {
    if (int c = curveId(name); c >= 0) return curveValues_[size_t(c)];
    if (controller_) {
        int id = controller_->parameterIndex(name);
        if (id >= 0 && controller_->parameters[size_t(id)].type == ParameterType::Float)
            return params_[size_t(id)].f;
    }
    report("curve or float parameter", std::string(name));
    return 0;
}

// --- states ---

const std::string& Animator::currentStateName() const {
    // The function returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    return controller_ && current_.state >= 0 ? controller_->states[size_t(current_.state)].name : none;
}
const std::string& Animator::nextStateName() const {
    static const std::string none;
    return controller_ && next_.state >= 0 ? controller_->states[size_t(next_.state)].name : none;
}
// During a fade this still matches the outgoing state; the incoming one becomes current when the
// fade finishes or is interrupted past its midpoint.
bool Animator::isInState(std::string_view state) const {
    return currentStateName() == state;
}
// Not wrapped or clamped: 2.5 seconds into a 1 second clip gives 2.5, the whole part counting
// finished loops. The exit-time test depends on that.
float Animator::normalizedTime() const {
    if (!controller_ || current_.state < 0) return 0;
    return float(current_.time / controller_->states[size_t(current_.state)].clip->length);
}
// Share of the incoming state: 0 without a fade, and 0.25 when 0.05 s of a 0.2 s fade has passed.
float Animator::transitionWeight() const {
    if (next_.state < 0) return 0;
    return fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f) : 1.f;
}

// Hard cut that drops any fade. A negative start counts as 0, and 0.5 in a 2 second clip starts at
// 1 second. Events before the start point are skipped, since firing covers just the time a tick
// moves through. Needs a bound controller and a valid state.
void Animator::enter(int state, float normalizedTime) {
    current_.state = state;
    current_.time = double(std::max(0.f, normalizedTime)) * controller_->states[size_t(state)].clip->length;
    next_ = {};
    ++serial_;
}

// A negative normalizedTime means "be in this state": a state already playing or fading in is not
// restarted. Zero or more restarts it at that point, even if it is already playing.
void Animator::play(std::string_view name, float normalizedTime) {
    int s = controller_ ? controller_->stateIndex(name) : -1;
    if (s < 0) return report("state", std::string(name));
    if (normalizedTime < 0) {
        if (next_.state == s) return;  // already on its way in
        if (current_.state == s) {
            if (next_.state >= 0) {  // called back while fading out: stay
                next_ = {};
                ++serial_;
            }
            return;
        }
        normalizedTime = 0;
    }
    enter(s, normalizedTime);
}

// Does nothing when the state is already fading in, or is playing with no fade under way, so it
// can be called every frame without restarting the fade.
void Animator::crossFade(std::string_view name, float duration) {
    int s = controller_ ? controller_->stateIndex(name) : -1;
    if (s < 0) return report("state", std::string(name));
    if (next_.state == s || (current_.state == s && next_.state < 0)) return;
    if (duration <= 0) return enter(s, 0);
    // Two states can be blended at most, so an interrupted fade must drop one. With A to B at
    // weight 0.6, a fade to C leaves from B; at 0.4 it leaves from A. The weight has to be read
    // before the fade fields below are reset.
    if (next_.state >= 0 && transitionWeight() >= 0.5f) current_ = next_;
    next_ = {s, 0};
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    ++serial_;
}

// A negative product runs the state's time backwards, which fireEvents allows for. The parameter
// is read afresh, so a change takes effect at the next tick.
float Animator::stateSpeed(int state) const {
    const AnimatorState& s = controller_->states[size_t(state)];
    float v = s.speed;
    if (s.speedParameter >= 0) v *= params_[size_t(s.speedParameter)].f;
    return v;
}

// Asked after calls into other components, since a handler may disable, hide or destroy this
// animator, and the step must then stop.
bool Animator::alive() const {
    return !isDestroying() && !gameObject().isDestroying() && enabled() && gameObject().activeInHierarchy();
}

// --- events ---

void Animator::callEvent(const AnimationEvent& e) {
    bool answered = false;
    const auto& comps = gameObject().components();
    // Walks by index and reads the size again each pass, because a handler may add components to
    // this object while the loop runs. Each component that has the method is called, not just the
    // first.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (c.isDestroying() || c.typeName().empty()) continue;
        const ComponentType* type = world().registry().find(c.typeName());
        const MethodInfo* m = type ? type->method(e.method) : nullptr;
        if (!m) continue;
        answered = true;
        m->call(c, e.argument);
        if (!alive()) return;
    }
    // Warns once per method name for this animator; a looping clip would otherwise log on each
    // pass.
    if (!answered && std::find(silentEvents_.begin(), silentEvents_.end(), e.method) == silentEvents_.end()) {
        silentEvents_.push_back(e.method);
        world().log().warning("Animator on \"" + gameObject().path() + "\": event \"" + e.method +
                              "\" has no receiver");
    }
}

// Fires the events of p's clip between state times from and to (to > from),
// once per pass: [from, to) for a loop, and a once clip's events at its very end
// fire when the time reaches the end. False when the animator is gone.
bool Animator::fireEvents(const Playing& p, float fromF, float toF) {
    const AnimationClip& clip = *controller_->states[size_t(p.state)].clip;
    if (clip.events.empty() || toF == fromF) return true;
    // A handler that calls play() or crossFade() can replace the state whose events are being
    // walked. The changed serial ends the walk, so the old clip's remaining events do not fire.
    const uint32_t serial = serial_;
    const double L = clip.length;
    const double from = std::min(fromF, toF), to = std::max(fromF, toF);
    const bool forward = toF > fromF;
    // One end of the span is left open so that an event on the border of two ticks fires once. At
    // 0.45, the step 0.40 to 0.45 skips it and the step 0.45 to 0.50 fires it. Playing backwards,
    // the open end swaps sides.
    auto inside = [&](double t) { return forward ? (from <= t && t < to) : (from < t && t <= to); };
    auto fire = [&](const AnimationEvent& e) {
        callEvent(e);
        return alive() && serial == serial_;
    };
    if (clip.loop) {
        // State time is not wrapped, so events are shifted by whole loops. With length 1, a step
        // from 0.9 to 1.1 covers passes 0 and 1, and an event at 0.05 is tested at 0.05 and 1.05;
        // the second fires. Rounding down, not towards zero, puts -0.1 in pass -1.
        const int64_t k0 = int64_t(std::floor(from / L)), k1 = int64_t(std::floor(to / L));
        for (int64_t k = k0; k <= k1; ++k)
            for (auto& e : clip.events)
                if (inside(double(e.time) + double(k) * L) && !fire(e)) return alive();
        return true;
    }
    for (auto& e : clip.events) {
        const bool atEnd = e.time >= L && forward && to >= L && from < L;
        if ((inside(e.time) || atEnd) && !fire(e)) return alive();
    }
    return true;
}

// --- transitions ---

bool Animator::conditionsHold(const AnimatorTransition& t, float norm, float prevNorm) const {
    if (t.hasExitTime) {
        // An any-state transition has no source of its own, so its exit time is measured on the
        // state now playing.
        const AnimationClip& clip = *controller_->states[size_t(t.from >= 0 ? t.from : current_.state)].clip;
        bool reached;
        // Crossing into a new loop also counts, or a step could jump the window: with exitTime
        // 0.9, going from 0.85 to 1.05 leaves a fraction of 0.05, yet 0.9 was passed.
        if (clip.loop && t.exitTime < 1) {
            float frac = norm - std::floor(norm);
            reached = frac >= t.exitTime || std::floor(norm) > std::floor(prevNorm);
        } else {
            // For a looping clip, an exit time of 1 or more counts whole plays: 2 waits for two
            // loops.
            reached = norm >= t.exitTime;
        }
        if (!reached) return false;
    }
    for (auto& c : t.conditions) {
        const ParamValue& v = params_[size_t(c.parameter)];
        const ParameterType type = controller_->parameters[size_t(c.parameter)].type;
        const float x = type == ParameterType::Int ? float(v.i) : v.f;
        bool ok = false;
        switch (c.op) {
            case ConditionOp::If:
                ok = v.b;
                break;
            case ConditionOp::IfNot:
                ok = !v.b;
                break;
            case ConditionOp::Greater:
                ok = x > c.value;
                break;
            case ConditionOp::Less:
                ok = x < c.value;
                break;
            case ConditionOp::Equals:
                // Condition values are stored as floats, so they are rounded to the nearest whole
                // number before the exact integer comparison.
                ok = v.i == int(std::lround(c.value));
                break;
            case ConditionOp::NotEqual:
                ok = v.i != int(std::lround(c.value));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Returns the first match in list order, or -1, and changes nothing; startTransition() consumes
// the triggers. Any-state transitions come first and may interrupt a fade.
int Animator::chooseTransition(float norm, float prevNorm) {
    for (int t : controller_->anyStateTransitions) {
        const AnimatorTransition& tr = controller_->transitions[size_t(t)];
        // Both sides of a fade count as self. Otherwise a bool that stays true, such as "Dead",
        // would restart the fade into its state on each tick.
        const bool self = tr.to == current_.state || tr.to == next_.state;
        if (self && !tr.canTransitionToSelf) continue;
        auto excluded = [&](int st) {
            return st >= 0 && std::find(tr.except.begin(), tr.except.end(), st) != tr.except.end();
        };
        if (excluded(current_.state) || excluded(next_.state)) continue;
        if (conditionsHold(tr, norm, prevNorm)) return t;
    }
    // A state's own transitions wait until the fade is over.
    if (next_.state >= 0) return -1;
    for (int t : controller_->states[size_t(current_.state)].transitions)
        if (conditionsHold(controller_->transitions[size_t(t)], norm, prevNorm)) return t;
    return -1;
}

void Animator::startTransition(int t) {
    const AnimatorTransition& tr = controller_->transitions[size_t(t)];
    // Consumes just the triggers this transition tests, so callbacks later in the tick no longer
    // see them as set. Bools keep their value.
    for (auto& c : tr.conditions)
        if (controller_->parameters[size_t(c.parameter)].type == ParameterType::Trigger)
            params_[size_t(c.parameter)].b = false;
    if (tr.duration <= 0) return enter(tr.to, 0);
    // Interrupting a fade: carry on from whichever side shows most.
    if (next_.state >= 0 && transitionWeight() >= 0.5f) current_ = next_;
    next_ = {tr.to, 0};
    fadeDuration_ = tr.duration;
    fadeElapsed_ = 0;
    ++serial_;
}

// --- pose ---

void Animator::sampleState(const Playing& p, std::vector<Pose>& out, std::vector<float>* curves) {
    // Writes just the channels this clip has tracks for. The caller must fill out and curves with
    // defaults first, as whatever the clip lacks is left untouched.
    const AnimatorState& s = controller_->states[size_t(p.state)];
    const AnimationClip& clip = *s.clip;
    const float t = clip.clipTime(float(p.time));
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const BoneTrack& tr = clip.tracks[k];
        const size_t slot = size_t(s.trackSlot[k]);
        Pose& pose = out[slot];
        if (tr.hasPosition)
            pose.position =
                clip.samplePosition(tr, t) + (clip.positionsFromRest ? rest_[slot].position : Vec3(0));
        if (tr.hasRotation) pose.rotation = clip.sampleRotation(tr, t);
        if (tr.hasScale) pose.scale = clip.sampleScale(tr, t);
    }
    if (curves)
        for (size_t k = 0; k < clip.curves.size(); ++k)
            (*curves)[size_t(s.curveSlot[k])] = clip.curves[k].second.evaluate(t);
}

void Animator::samplePose() {
    // Starting from rest keeps the last frame's pose from leaking in: a bone the present clip does
    // not move goes back to its rest place.
    std::copy(rest_.begin(), rest_.end(), pose_.begin());
    std::fill(curveValues_.begin(), curveValues_.end(), 0.f);
    sampleState(current_, pose_, &curveValues_);
    if (next_.state >= 0) {
        std::copy(rest_.begin(), rest_.end(), blend_.begin());
        std::fill(blendCurves_.begin(), blendCurves_.end(), 0.f);
        sampleState(next_, blend_, &blendCurves_);
        const float w = transitionWeight();
        for (size_t i = 0; i < pose_.size(); ++i) {
            pose_[i].position = glm::mix(pose_[i].position, blend_[i].position, w);
            pose_[i].rotation = glm::slerp(pose_[i].rotation, blend_[i].rotation, w);
            pose_[i].scale = glm::mix(pose_[i].scale, blend_[i].scale, w);
        }
        // A curve missing from one clip counts as 0 there. Fading from a value of 1 to a clip
        // without the curve gives 0.75 at weight 0.25.
        for (size_t i = 0; i < curveValues_.size(); ++i)
            curveValues_[i] += (blendCurves_[i] - curveValues_[i]) * w;
    }
    // All bones at once: a bone deep in the skeleton is marked changed once, not
    // once for every bone above it.
    writes_.clear();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* b = bones_[i];
        if (!b) continue;
        // The channels come from all of the controller's clips, not just those playing, so a bone
        // moved by an earlier state is written back to rest. Channels that no clip drives are left
        // alone for other code to set.
        const uint8_t ch = controller_->boneChannels[i];
        uint8_t mask = 0;
        if (ch & kChannelPosition) mask |= Transform::kWritePosition;
        if (ch & kChannelRotation) mask |= Transform::kWriteRotation;
        if (ch & kChannelScale) mask |= Transform::kWriteScale;
        if (mask) writes_.push_back({b, pose_[i].position, pose_[i].rotation, pose_[i].scale, mask});
    }
    Transform::applyLocalWrites(writes_);
}

// Caches the components that take callbacks, which saves a dynamic_cast over all of them per tick.
// A changed component count is the signal to rebuild.
void Animator::refreshCallbacks() {
    const auto& comps = gameObject().components();
    if (comps.size() == callbackComponentCount_) return;
    callbackComponentCount_ = comps.size();
    callbacks_.clear();
    for (auto& c : comps)
        if (auto* cb = dynamic_cast<AnimatorCallbacks*>(c.get())) callbacks_.push_back(cb);
}

// --- the step ---

void Animator::tick(float dt) {
    if (!controller_ || current_.state < 0) return;
    const float d = dt * speed;
    const float prevNorm = normalizedTime();
    // Copied before time moves, as the starting points of the spans whose events fire below.
    const Playing before = current_, nextBefore = next_;
    current_.time += double(d * stateSpeed(current_.state));
    if (next_.state >= 0) {
        next_.time += double(d * stateSpeed(next_.state));
        // The fade follows the animator's speed but not the states' speeds, and still moves
        // forward in reverse play. With dt 0.02 and speed 0.5 it gains 0.01 s; at speed 0 it
        // stands still.
        fadeElapsed_ += std::abs(d);
    }
    const uint32_t serial = serial_;
    // During a fade just the incoming state fires events, so two blended walks do not both sound
    // their steps.
    if (nextBefore.state >= 0) {
        if (!fireEvents(next_, float(nextBefore.time), float(next_.time))) return;
    } else if (!fireEvents(current_, float(before.time), float(current_.time))) {
        return;
    }
    // Skipped if an event changed the state, because next_ and the fade fields may then describe a
    // fade that has just begun.
    if (serial == serial_ && next_.state >= 0 && fadeElapsed_ >= fadeDuration_) {
        current_ = next_;
        next_ = {};
        ++serial_;
    }
    // After a state change prevNorm belongs to another state, and comparing against it could look
    // like a finished loop. Passing the present time twice rules that out.
    int t = chooseTransition(normalizedTime(), serial == serial_ ? prevNorm : normalizedTime());
    if (t >= 0) startTransition(t);
    // Sampled after the transition is chosen, so an instant change shows its new state in this
    // same frame.
    samplePose();

    refreshCallbacks();
    const auto& comps = gameObject().components();
    auto usable = [&](AnimatorCallbacks* cb) {
        auto* c = dynamic_cast<Component*>(cb);
        return c && !c->isDestroying() && c->enabled();
    };
    // Stops as soon as the component count changes, because the cached pointers may then refer to
    // removed components. The list is rebuilt on the next tick.
    for (size_t i = 0; i < callbacks_.size() && comps.size() == callbackComponentCount_; ++i) {
        if (!usable(callbacks_[i])) continue;
        callbacks_[i]->onAnimatorIK(*this);
        if (!alive()) return;
    }
    // Unused triggers expire here. Clearing before the move callbacks lets a trigger set in
    // onAnimatorMove last into the next tick.
    for (size_t i = 0; i < params_.size(); ++i)
        if (controller_->parameters[i].type == ParameterType::Trigger) params_[i].b = false;
    for (size_t i = 0; i < callbacks_.size() && comps.size() == callbackComponentCount_; ++i) {
        if (!usable(callbacks_[i])) continue;
        callbacks_[i]->onAnimatorMove(*this, dt);
        if (!alive()) return;
    }
}

// --- the system ---

void AnimationSystem::add(Animator& a) {
    // registered_ is the animator's index in the list, or negative when it is not listed. It makes
    // a second add harmless and lets remove() work without a search.
    if (a.registered_ >= 0) return;
    a.registered_ = int(animators_.size());
    animators_.push_back(&a);
    ++count_;
}

void AnimationSystem::remove(Animator& a) {
    if (a.registered_ < 0) return;
    // The slot is emptied, not erased, because an animator may be removed in the middle of a tick,
    // and erasing would shift the others under the running loop.
    animators_[size_t(a.registered_)] = nullptr;
    a.registered_ = -1;
    --count_;
    holes_ = true;
}

void AnimationSystem::tick(float dt) {
    ticking_ = true;
    // Animators enabled during the step join from the next frame on.
    const size_t n = animators_.size();
    // Animators with callbacks (IK that casts rays at the world) tick after the
    // others, so the world they look at already holds this frame's poses, and
    // physics brings a horde's bones up to date once a frame instead of twice.
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->late_ = !a->callbacks_.empty();
    // The late_ flags are settled before either pass. Testing callbacks_ here instead would tick
    // an animator twice if it filled its list during the first pass. A null slot is checked afresh
    // in both passes, since earlier ticks may have removed animators.
    for (const bool late : {false, true})
        for (size_t i = 0; i < n; ++i)
            if (Animator* a = animators_[i]; a && a->late_ == late && a->hasStarted() && !a->isDestroying())
                a->tick(dt);
    ticking_ = false;
    // Closes the gaps once both passes are done, keeping the order and updating the stored slots:
    // with A, a gap and C, C moves from slot 2 to slot 1.
    if (holes_) {
        size_t w = 0;
        for (Animator* a : animators_)
            if (a) {
                a->registered_ = int(w);
                animators_[w++] = a;
            }
        animators_.resize(w);
        holes_ = false;
    }
}

}  // namespace engine

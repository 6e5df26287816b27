/*
 * Reads animation clips and animator controllers from JSON, validates them, keeps them by path and
 * samples a clip's tracks at a given time. clip and controller try the loaded entries, then the
 * remembered failures, then the file; addClip and addController take a document that is already
 * parsed. A controller loads the clips its states name and replaces parameter, state, bone and
 * curve names by indices, so parameters must be read before states and states before transitions.
 * The library owns what it returns, and entries are not replaced, so pointers hold until clear.
 */
#include "engine/animation/AnimationAssets.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

// On failure out may already hold the first components, so use it only after a true result.
bool readVec3(const JsonValue& v, Vec3& out) {
    if (!v.isArray() || v.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!v.at(i).isNumber()) return false;
        out[int(i)] = float(v.at(i).asDouble());
    }
    return true;
}

// Keys of [time, [x, y, z]], sorted by time.
bool readVecKeys(const JsonValue& v, std::vector<std::pair<float, Vec3>>& out, std::string& err) {
    // Refusing an empty list guarantees each track at least one key, which sampleRotation needs
    // for front() and back().
    if (!v.isArray() || v.size() == 0) return err = "expected an array of [time, [x, y, z]] keys", false;
    for (size_t i = 0; i < v.size(); ++i) {
        JsonValue k = v.at(i);
        Vec3 value;
        if (!k.isArray() || k.size() != 2 || !k.at(0).isNumber() || !readVec3(k.at(1), value))
            return err = "key " + std::to_string(i) + " is not [time, [x, y, z]]", false;
        out.emplace_back(float(k.at(0).asDouble()), value);
    }
    // Stable, so two keys at the same time keep their file order and form a jump from the first
    // value to the second.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return true;
}

bool readCurve(const JsonValue& v, Curve& out, std::string& err) {
    if (!v.isArray() || v.size() == 0) return err = "expected an array of [time, value] keys", false;
    // Slopes are all or nothing: a single key without them sends the whole curve through
    // smoothTangents, even if other keys give their own.
    bool explicitSlopes = true;
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < v.size(); ++i) {
        JsonValue k = v.at(i);
        bool ok = k.isArray() && (k.size() == 2 || k.size() == 4);
        // Also skips the loop when the shape is already wrong, so no element of a non-array is
        // read.
        for (size_t j = 0; ok && j < k.size(); ++j) ok = k.at(j).isNumber();
        if (!ok) return err = "key " + std::to_string(i) + " is not [time, value(, in, out)]", false;
        CurveKey key{float(k.at(0).asDouble()), float(k.at(1).asDouble())};
        if (k.size() == 4) {
            key.inSlope = float(k.at(2).asDouble());
            key.outSlope = float(k.at(3).asDouble());
        } else {
            explicitSlopes = false;
        }
        keys.push_back(key);
    }
    out = Curve(std::move(keys));
    if (!explicitSlopes) out.smoothTangents();
    return true;
}

// Splits vector keys into one curve per axis, each with the same key times. The keys must arrive
// sorted, as readVecKeys leaves them.
void buildVecCurves(const std::vector<std::pair<float, Vec3>>& keys, Curve (&out)[3]) {
    for (int c = 0; c < 3; ++c) {
        std::vector<CurveKey> k;
        for (auto& [t, v] : keys) k.push_back({t, v[c]});
        out[c] = Curve(std::move(k));
        out[c].smoothTangents();
    }
}

// The Float returned for an unknown name is a placeholder; ok is the real answer.
ParameterType parseType(const std::string& s, bool& ok) {
    ok = true;
    if (s == "float") return ParameterType::Float;
    if (s == "int") return ParameterType::Int;
    if (s == "bool") return ParameterType::Bool;
    if (s == "trigger") return ParameterType::Trigger;
    ok = false;
    return ParameterType::Float;
}

// op is left untouched when the name is unknown.
bool parseOp(const std::string& s, ConditionOp& op) {
    static const std::pair<const char*, ConditionOp> kOps[] = {
        {"if", ConditionOp::If},     {"ifNot", ConditionOp::IfNot},   {"greater", ConditionOp::Greater},
        {"less", ConditionOp::Less}, {"equals", ConditionOp::Equals}, {"notEqual", ConditionOp::NotEqual}};
    for (auto& [name, value] : kOps)
        if (s == name) return op = value, true;
    return false;
}

// Linear search giving the first match, or -1. Works on any list whose elements have a name
// member.
template <class T>
int indexByName(const std::vector<T>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int(i);
    return -1;
}

// Finds or appends, so an index once given stays valid while the list grows. Starting empty, "hip"
// gives 0, "arm" gives 1, and "hip" again gives 0.
int indexOf(std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) return int(it - list.begin());
    list.push_back(name);
    return int(list.size()) - 1;
}

}  // namespace

float AnimationClip::clipTime(float t) const {
    if (length <= 0) return 0;
    // fmod keeps the sign of t, so negative times are moved up by one length. With length 2, t = 5
    // gives 1 and t = -0.5 gives 1.5. A looping clip at exactly its length is back at 0.
    if (loop) {
        float u = std::fmod(t, length);
        return u < 0 ? u + length : u;
    }
    return std::clamp(t, 0.f, length);
}

// Needs a track with at least one rotation key and sorted times; hasRotation marks such tracks.
// Times outside the keys hold the first or last rotation.
Quat AnimationClip::sampleRotation(const BoneTrack& track, float t) const {
    const auto& times = track.rotationTimes;
    const size_t n = times.size();
    if (n == 1 || t <= times.front()) return track.rotations.front();
    if (t >= times.back()) return track.rotations.back();
    // The two returns above keep i between 1 and n - 1, so i - 1 is valid. With times 0, 1, 3 and
    // t = 2, i is 2, the span is 2 and s is 0.5, halfway between the second and third keys.
    const size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const float span = times[i] - times[i - 1];
    const float s = span > 0 ? (t - times[i - 1]) / span : 1.f;
    return glm::slerp(track.rotations[i - 1], track.rotations[i], s);
}

// The three curves are filled only if the clip gave a position channel, which hasPosition records;
// sampleScale relates to hasScale in the same way.
Vec3 AnimationClip::samplePosition(const BoneTrack& track, float t) const {
    return {track.position[0].evaluate(t), track.position[1].evaluate(t), track.position[2].evaluate(t)};
}

Vec3 AnimationClip::sampleScale(const BoneTrack& track, float t) const {
    return {track.scale[0].evaluate(t), track.scale[1].evaluate(t), track.scale[2].evaluate(t)};
}

// Gives -1 for an unknown name. addController also calls this on the half-built controller, to
// resolve references and to catch duplicates.
int AnimatorController::parameterIndex(std::string_view name) const {
    return indexByName(parameters, name);
}
int AnimatorController::stateIndex(std::string_view name) const {
    return indexByName(states, name);
}
// curves holds plain strings, without the name member that indexByName needs, hence its own loop.
int AnimatorController::curveIndex(std::string_view name) const {
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i] == name) return int(i);
    return -1;
}

// Each method name appears once, in the order first met through the states and their clips, even
// when several states share a clip.
std::vector<std::string> AnimatorController::eventMethods() const {
    std::vector<std::string> out;
    for (auto& s : states)
        if (s.clip)
            for (auto& e : s.clip->events)
                if (std::find(out.begin(), out.end(), e.method) == out.end()) out.push_back(e.method);
    return out;
}

// Clips and controllers share one directory, so the path alone does not tell them apart; the keys
// in failed_ therefore carry a prefix.
std::string AnimationLibrary::filePath(const std::string& path) const {
    return world_.contentDir() + "/animation/" + path + ".json";
}

// Destroys the clips and controllers, so every pointer handed out before dangles; holders must
// drop theirs first. Forgetting the failures lets a corrected file be read again.
void AnimationLibrary::clear() {
    clips_.clear();
    controllers_.clear();
    failed_.clear();
}

namespace {

// Returns null with err set on the first problem. It touches no library state, so a rejected
// document leaves nothing behind.
std::unique_ptr<AnimationClip> parseClip(const std::string& path, const JsonValue& doc, std::string& err) {
    auto clip = std::make_unique<AnimationClip>();
    clip->path = path;
    if (!doc.isObject()) return err = "a clip is a JSON object", nullptr;
    // A misspelt key fails the load here instead of being silently ignored.
    for (auto& key : doc.keys())
        if (key != "length" && key != "loop" && key != "bones" && key != "curves" && key != "events" &&
            key != "positionsFromRest")
            return err = "unknown key \"" + key + "\"", nullptr;
    if (!doc.get("length").isNumber() || doc.get("length").asDouble() <= 0)
        return err = "\"length\" must be a number above 0", nullptr;
    clip->length = float(doc.get("length").asDouble());
    clip->loop = doc.get("loop").asBool(false);
    clip->positionsFromRest = doc.get("positionsFromRest").asBool(false);
    JsonValue bones = doc.get("bones");
    if (!bones.isNull() && !bones.isObject()) return err = "\"bones\" must be an object", nullptr;
    // A missing section becomes an empty key list, so a clip may have no bones at all.
    for (auto& bonePath : bones.isObject() ? bones.keys() : std::vector<std::string>{}) {
        JsonValue b = bones.get(bonePath);
        BoneTrack track;
        track.path = bonePath;
        const std::string where = "bone \"" + bonePath + "\": ";
        if (!b.isObject()) return err = where + "expected an object", nullptr;
        for (auto& channel : b.keys()) {
            std::vector<std::pair<float, Vec3>> keys;
            if (channel != "position" && channel != "rotation" && channel != "scale")
                return err = where + "unknown channel \"" + channel + "\"", nullptr;
            // err is both the inner message and the result; the right-hand side is built in full
            // before it is assigned.
            if (!readVecKeys(b.get(channel), keys, err)) return err = where + channel + ": " + err, nullptr;
            if (channel == "rotation") {
                track.hasRotation = true;
                // The keys are already in time order, so each rotation is compared with its true
                // neighbour in time, not its neighbour in the file.
                for (auto& [t, e] : keys) {
                    track.rotationTimes.push_back(t);
                    Quat q = eulerDegrees(e);
                    // Neighbouring keys on the same hemisphere, so slerp takes the short way.
                    if (!track.rotations.empty() && glm::dot(track.rotations.back(), q) < 0) q = -q;
                    track.rotations.push_back(q);
                }
            } else if (channel == "position") {
                track.hasPosition = true;
                buildVecCurves(keys, track.position);
            } else {
                track.hasScale = true;
                buildVecCurves(keys, track.scale);
            }
        }
        clip->tracks.push_back(std::move(track));
    }
    JsonValue curves = doc.get("curves");
    if (!curves.isNull() && !curves.isObject()) return err = "\"curves\" must be an object", nullptr;
    for (auto& name : curves.isObject() ? curves.keys() : std::vector<std::string>{}) {
        Curve c;
        if (!readCurve(curves.get(name), c, err)) return err = "curve \"" + name + "\": " + err, nullptr;
        clip->curves.emplace_back(name, std::move(c));
    }
    JsonValue events = doc.get("events");
    if (!events.isNull() && !events.isArray()) return err = "\"events\" must be an array", nullptr;
    for (size_t i = 0; i < events.size(); ++i) {
        JsonValue e = events.at(i);
        const std::string where = "event " + std::to_string(i) + ": ";
        AnimationEvent ev;
        if (!e.isObject() || !e.get("time").isNumber() || !e.get("method").isString() ||
            e.get("method").asString().empty())
            return err = where + "needs \"time\" and \"method\"", nullptr;
        ev.time = float(e.get("time").asDouble());
        ev.method = e.get("method").asString();
        // Both ends are allowed: in a clip of length 2, an event at 2 is accepted and one at 2.1
        // refused.
        if (ev.time < 0 || ev.time > clip->length) return err = where + "time outside the clip", nullptr;
        // An event carries one argument. If several kinds are given, the last of these tests wins:
        // with both "int" and "string", the string is kept.
        if (e.has("int")) ev.argument = int(e.get("int").asInt());
        if (e.has("float")) ev.argument = float(e.get("float").asDouble());
        if (e.has("string")) ev.argument = e.get("string").asString();
        if (e.has("bool")) ev.argument = e.get("bool").asBool();
        clip->events.push_back(std::move(ev));
    }
    // Events at the same time keep their file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

}  // namespace

// Loads on first use and returns the same pointer afterwards. A path that failed is not read again
// until clear, though each caller still gets the stored error text.
const AnimationClip* AnimationLibrary::clip(const std::string& path, std::string* error) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
    std::string err;
    std::unique_ptr<AnimationClip> clip;
    if (auto f = failed_.find("clip:" + path); f != failed_.end()) {
        err = f->second;
    } else if (!Resources::validPath(path)) {
        err = "not a valid animation path";
    } else if (auto doc = JsonValue::parseFile(filePath(path), &err)) {
        clip = parseClip(path, *doc, err);
    }
    if (!clip) {
        // emplace reports an insertion only the first time, so repeated requests for a broken clip
        // log one error.
        if (failed_.emplace("clip:" + path, err).second)
            world_.log().error("Animation clip \"" + path + "\" (" + filePath(path) + "): " + err);
        if (error) *error = err;
        return nullptr;
    }
    return (clips_[path] = std::move(clip)).get();
}

// Follows the same steps as clip, except that addController itself stores the result, so nothing
// is inserted here.
const AnimatorController* AnimationLibrary::controller(const std::string& path, std::string* error) {
    if (auto it = controllers_.find(path); it != controllers_.end()) return it->second.get();
    std::string err;
    const AnimatorController* out = nullptr;
    if (auto f = failed_.find("controller:" + path); f != failed_.end())
        err = f->second;
    else if (!Resources::validPath(path))
        err = "not a valid animation path";
    else if (auto doc = JsonValue::parseFile(filePath(path), &err))
        out = addController(path, *doc, &err);
    if (!out) {
        if (failed_.emplace("controller:" + path, err).second)
            world_.log().error("Animator controller \"" + path + "\" (" + filePath(path) + "): " + err);
        if (error) *error = err;
    }
    return out;
}

// Neither logs nor remembers a failure. Since clip searches the loaded entries before the
// failures, a clip added here is found even if loading that path failed earlier.
const AnimationClip* AnimationLibrary::addClip(const std::string& path, const JsonValue& doc,
                                               std::string* error) {
    std::string err;
    if (clips_.count(path)) {
        if (error) *error = "already loaded";  // animators may point at it: never replaced
        return nullptr;
    }
    auto clip = parseClip(path, doc, err);
    if (!clip) {
        if (error) *error = err;
        return nullptr;
    }
    return (clips_[path] = std::move(clip)).get();
}

// Builds the controller in a local object and stores it only at the very end, so any failure
// discards it whole. Clips loaded for its states on the way stay in the library.
const AnimatorController* AnimationLibrary::addController(const std::string& path, const JsonValue& root,
                                                          std::string* error) {
    auto ctl = std::make_unique<AnimatorController>();
    ctl->path = path;
    const JsonValue* doc = &root;
    auto fail = [&](const std::string& why) -> const AnimatorController* {
        if (error) *error = why;
        return nullptr;
    };
    if (controllers_.count(path)) return fail("already loaded");
    if (!doc->isObject()) return fail("a controller is a JSON object");
    for (auto& key : doc->keys())
        if (key != "parameters" && key != "defaultState" && key != "states" && key != "transitions" &&
            key != "anyState")
            return fail("unknown key \"" + key + "\"");

    JsonValue params = doc->get("parameters");
    for (size_t i = 0; i < params.size(); ++i) {
        JsonValue p = params.at(i);
        AnimatorParameter ap;
        bool ok = false;
        ap.name = p.get("name").asString();
        ap.type = parseType(p.get("type").asString(), ok);
        if (ap.name.empty() || !ok)
            return fail("parameter " + std::to_string(i) + ": needs a name and a type");
        if (ctl->parameterIndex(ap.name) >= 0) return fail("parameter \"" + ap.name + "\" twice");
        JsonValue d = p.get("default");
        // The default is read in all three forms whatever the declared type. The integer form
        // falls back on the float reading, cut toward zero.
        ap.defaultFloat = float(d.asDouble(0));
        ap.defaultInt = int(d.asInt(int64_t(d.asDouble(0))));
        ap.defaultBool = d.asBool(false);
        ctl->parameters.push_back(std::move(ap));
    }

    JsonValue states = doc->get("states");
    if (!states.isArray() || states.size() == 0) return fail("\"states\" must list at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        JsonValue s = states.at(i);
        AnimatorState st;
        st.name = s.get("name").asString();
        const std::string where = "state \"" + st.name + "\": ";
        if (st.name.empty()) return fail("state " + std::to_string(i) + ": needs a name");
        // Names must be unique, because transitions refer to states by name and the lookup would
        // only ever find the first.
        if (ctl->stateIndex(st.name) >= 0) return fail(where + "named twice");
        std::string clipErr;
        // Goes through the library, so states naming the same clip share one object that the
        // controller does not own.
        st.clip = clip(s.get("clip").asString(), &clipErr);
        if (!st.clip) return fail(where + "clip \"" + s.get("clip").asString() + "\": " + clipErr);
        st.speed = float(s.get("speed").asDouble(1));
        if (s.has("speedParameter")) {
            // Resolved against the parameters read above; the test for -1 must come before the
            // type lookup, which indexes with it.
            st.speedParameter = ctl->parameterIndex(s.get("speedParameter").asString());
            if (st.speedParameter < 0 ||
                ctl->parameters[size_t(st.speedParameter)].type != ParameterType::Float)
                return fail(where + "\"speedParameter\" must name a float parameter");
        }
        // bones collects the bones of all states, and trackSlot maps each clip track to its place
        // there. If one clip moves hip and spine and the next spine and arm, bones is hip, spine,
        // arm and the slots are 0, 1 and then 1, 2.
        for (auto& track : st.clip->tracks) {
            int slot = indexOf(ctl->bones, track.path);
            // indexOf appends at most one bone per call, so one push keeps boneChannels the same
            // length as bones.
            if (size_t(slot) >= ctl->boneChannels.size()) ctl->boneChannels.push_back(0);
            // Bits add up over the states: a bone with position in one clip and rotation in
            // another ends up with both.
            ctl->boneChannels[size_t(slot)] |=
                uint8_t((track.hasPosition ? kChannelPosition : 0) |
                        (track.hasRotation ? kChannelRotation : 0) | (track.hasScale ? kChannelScale : 0));
            st.trackSlot.push_back(slot);
        }
        // Curve names are merged over the states in the same way, with curveSlot running parallel
        // to the clip's curves.
        for (auto& [name, curve] : st.clip->curves) st.curveSlot.push_back(indexOf(ctl->curves, name));
        ctl->states.push_back(std::move(st));
    }
    if (doc->has("defaultState")) {
        ctl->defaultState = ctl->stateIndex(doc->get("defaultState").asString());
        if (ctl->defaultState < 0) return fail("\"defaultState\" names no state");
    }

    // Shared by both kinds of transition. It appends to ctl->transitions only after every check
    // has passed, so on success the callers can take the last element as the new one. For
    // any-state transitions "from" is not read.
    auto readTransition = [&](const JsonValue& t, bool any, std::string& why) -> bool {
        AnimatorTransition tr;
        if (!any) {
            tr.from = ctl->stateIndex(t.get("from").asString());
            if (tr.from < 0)
                return why = "\"from\" names no state: \"" + t.get("from").asString() + "\"", false;
        }
        tr.to = ctl->stateIndex(t.get("to").asString());
        if (tr.to < 0) return why = "\"to\" names no state: \"" + t.get("to").asString() + "\"", false;
        // A negative duration becomes 0.
        tr.duration = std::max(0.f, float(t.get("duration").asDouble(0)));
        // The presence of a number is what switches the exit time on; the 1 below is only the
        // value stored without one.
        tr.hasExitTime = t.get("exitTime").isNumber();
        tr.exitTime = float(t.get("exitTime").asDouble(1));
        tr.canTransitionToSelf = t.get("canTransitionToSelf").asBool(false);
        JsonValue except = t.get("except");
        if (!except.isNull() && (!any || !except.isArray()))
            return why = "\"except\" is a list of states, on any-state transitions only", false;
        // Excluded states are stored as indices, so they must be declared in "states" too.
        for (size_t k = 0; k < except.size(); ++k) {
            int st = ctl->stateIndex(except.at(k).asString());
            if (st < 0) return why = "\"except\" names no state: \"" + except.at(k).asString() + "\"", false;
            tr.except.push_back(st);
        }
        JsonValue conds = t.get("conditions");
        for (size_t k = 0; k < conds.size(); ++k) {
            JsonValue c = conds.at(k);
            TransitionCondition tc;
            tc.parameter = ctl->parameterIndex(c.get("parameter").asString());
            if (tc.parameter < 0)
                return why = "condition names no parameter: \"" + c.get("parameter").asString() + "\"", false;
            if (!parseOp(c.get("op").asString(), tc.op))
                return why = "unknown condition op \"" + c.get("op").asString() + "\"", false;
            const ParameterType type = ctl->parameters[size_t(tc.parameter)].type;
            const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
            const bool flagOp = tc.op == ConditionOp::If || tc.op == ConditionOp::IfNot;
            // If and IfNot go with bool and trigger, Greater and Less with float and int, Equals
            // and NotEqual with int alone. A float with "equals" passes the first half of the test
            // below, since both flags are false, and is refused by the second.
            const bool intOnly = tc.op == ConditionOp::Equals || tc.op == ConditionOp::NotEqual;
            if (flag != flagOp || (intOnly && type != ParameterType::Int))
                return why = "op \"" + c.get("op").asString() + "\" does not fit parameter \"" +
                             c.get("parameter").asString() + "\"",
                       false;
            tc.value = float(c.get("value").asDouble(0));
            tr.conditions.push_back(tc);
        }
        // Without either, nothing would say when the transition may start.
        if (tr.conditions.empty() && !tr.hasExitTime)
            return why = "a transition needs conditions or an exit time", false;
        ctl->transitions.push_back(std::move(tr));
        return true;
    };
    JsonValue trans = doc->get("transitions");
    for (size_t i = 0; i < trans.size(); ++i) {
        std::string why;
        if (!readTransition(trans.at(i), false, why))
            return fail("transition " + std::to_string(i) + ": " + why);
        // The state keeps an index, not a pointer, since the shared list may move as it grows.
        // Each state's transitions stay in file order.
        ctl->states[size_t(ctl->transitions.back().from)].transitions.push_back(int(ctl->transitions.size()) -
                                                                                1);
    }
    JsonValue any = doc->get("anyState");
    for (size_t i = 0; i < any.size(); ++i) {
        std::string why;
        if (!readTransition(any.at(i), true, why))
            return fail("any-state transition " + std::to_string(i) + ": " + why);
        // Any-state transitions go into the same list after the ordinary ones: with three of
        // those, the first here has index 3.
        ctl->anyStateTransitions.push_back(int(ctl->transitions.size()) - 1);
    }
    // The only place a controller enters the library; the move leaves the object at the same
    // address for the returned pointer.
    return (controllers_[path] = std::move(ctl)).get();
}

}  // namespace engine

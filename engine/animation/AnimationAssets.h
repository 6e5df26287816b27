#pragma once
// Animation content: clips and controllers, read from JSON under
// CONTENT/animation/ by path ("Clips/Humanoid/Walk" is
// content/animation/Clips/Humanoid/Walk.json). Both are shared, read-only data;
// the per-character state lives in the Animator.
//
// A clip:
//     { "length": 1.0, "loop": true,
//       "bones": { "Hips":          { "position": [[0, [0, 0.95, 0]], [0.5, [0, 0.99, 0]]] },
//                  "Hips/LeftUpLeg": { "rotation": [[0, [25, 0, 0]], [0.5, [-25, 0, 0]]] } },
//       "curves": { "IK Left Foot": [[0, 1], [0.5, 0, 0, 0]] },
//       "events": [ { "time": 0.45, "method": "OnStep", "int": 1 } ] }
// Bone paths are relative to the animator's object. Rotation keys are Euler
// degrees (the engine's Z, X, Y order), interpolated by slerp; position and scale
// keys are [time, [x, y, z]] on Hermite curves with smooth slopes. A curve key is
// [time, value] (smooth slopes) or [time, value, inSlope, outSlope]. An event may
// carry one argument: "int", "float", "string" or "bool". With
// "positionsFromRest": true, position keys are offsets from each bone's rest
// position (its place when the animator bound it), so one clip fits rigs of
// different proportions.
//
// A controller:
//     { "parameters": [ { "name": "Speed", "type": "float", "default": 0 },
//                       { "name": "Attack", "type": "trigger" } ],
//       "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "Clips/Humanoid/Idle" },
//                   { "name": "Walk", "clip": "Clips/Humanoid/Walk", "speed": 1.2,
//                     "speedParameter": "WalkScale" } ],
//       "transitions": [ { "from": "Idle", "to": "Walk", "duration": 0.2,
//                          "conditions": [ { "parameter": "Speed", "op": "greater", "value": 0.1 } ] },
//                        { "from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0.15 } ],
//       "anyState": [ { "to": "Death", "duration": 0.1,
//                       "conditions": [ { "parameter": "Dead", "op": "if" } ] },
//                     { "to": "Hit", "except": ["Death"], "conditions": [ ... ] } ] }
// Parameter types: "float", "int", "bool", "trigger". Condition ops: "if", "ifNot"
// (bool or trigger), "greater", "less" (float or int), "equals", "notEqual" (int).
// A transition fires when all its conditions hold and, if it has an exitTime, the
// state's normalised time has reached it (a looping state: each loop's fraction).
// A transition without conditions must have an exit time. An any-state
// transition leaves out the states in its "except" list (a dead body does not
// flinch) and, unless "canTransitionToSelf", the state it leads to.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace engine {

class World;

struct BoneTrack {
    std::string path;
    bool hasPosition = false, hasRotation = false, hasScale = false;
    Curve position[3];
    std::vector<float> rotationTimes;
    std::vector<Quat> rotations;
    Curve scale[3];
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    MessageArg argument;
};

struct AnimationClip {
    std::string path;
    float length = 1;
    bool loop = false;
    bool positionsFromRest = false;
    std::vector<BoneTrack> tracks;
    std::vector<std::pair<std::string, Curve>> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    Quat sampleRotation(const BoneTrack& track, float time) const;
    Vec3 samplePosition(const BoneTrack& track, float time) const;
    Vec3 sampleScale(const BoneTrack& track, float time) const;
    // Clip time for a state time: wrapped into [0, length) when looping, clamped otherwise.
    float clipTime(float stateTime) const;
};

enum class ParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionOp : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1;
    ConditionOp op = ConditionOp::If;
    float value = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = -1;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;                // cross-fade in seconds
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<int> except;           // any-state transitions only: states it never leaves
};

struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;
    float speed = 1;
    int speedParameter = -1;       // a float parameter multiplying speed
    std::vector<int> trackSlot;    // per clip track: its slot in the controller's bone list
    std::vector<int> curveSlot;    // per clip curve: its slot in the controller's curve list
    std::vector<int> transitions;  // indices into the controller's transitions, in order
};

// Channels a bone slot is driven on by some clip of the controller.
enum BoneChannel : uint8_t { kChannelPosition = 1, kChannelRotation = 2, kChannelScale = 4 };

struct AnimatorController {
    std::string path;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;
    int defaultState = 0;
    // Every bone path and curve name any of its clips uses; an animator resolves
    // these once.
    std::vector<std::string> bones;
    std::vector<uint8_t> boneChannels;
    std::vector<std::string> curves;

    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    int curveIndex(std::string_view name) const;
    // Event method names of every clip, for the content check.
    std::vector<std::string> eventMethods() const;
    // True the first time a name is reported, so a bad name is one log line.
    bool firstReport(const std::string& key) const { return reported_.insert(key).second; }

  private:
    mutable std::set<std::string> reported_;
};

// Loads and keeps clips and controllers by path. Errors name the file.
class AnimationLibrary {
  public:
    explicit AnimationLibrary(World& world) : world_(world) {}
    // Null when missing or broken (the reason in *error and, once, in the log).
    const AnimationClip* clip(const std::string& path, std::string* error = nullptr);
    const AnimatorController* controller(const std::string& path, std::string* error = nullptr);
    // Content made in code (tests, tools): parsed and kept under path (a path
    // already kept is refused: animators may point at it). Null with the reason in *error when the document
    // is wrong.
    const AnimationClip* addClip(const std::string& path, const JsonValue& doc, std::string* error = nullptr);
    const AnimatorController* addController(const std::string& path, const JsonValue& doc,
                                            std::string* error = nullptr);
    std::string filePath(const std::string& path) const;
    void clear();

  private:
    World& world_;
    std::map<std::string, std::unique_ptr<AnimationClip>> clips_;
    std::map<std::string, std::unique_ptr<AnimatorController>> controllers_;
    std::map<std::string, std::string> failed_;
};

}  // namespace engine

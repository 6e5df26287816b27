// Animator scenarios: transitions on each parameter kind, triggers, cross-fades,
// events once per pass, curves, play rules, bad names, and the animation step's
// place in the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/animation/AnimTestKit.h"

using namespace engine;
using namespace animtest;
using test::Scenario;

namespace {

// Idle (0 deg) and four states reached by one parameter kind each.
const char* kKinds = R"({
  "parameters": [ {"name": "Speed", "type": "float"}, {"name": "Mode", "type": "int"},
                  {"name": "Dead", "type": "bool"}, {"name": "Attack", "type": "trigger"} ],
  "defaultState": "Idle",
  "states": [ {"name": "Idle", "clip": "T/Idle"}, {"name": "Walk", "clip": "T/Walk"},
              {"name": "Run", "clip": "T/Run"}, {"name": "Dead", "clip": "T/Dead"},
              {"name": "Attack", "clip": "T/Attack"} ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "op": "greater", "value": 0.5}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Mode", "op": "equals", "value": 2}]},
    {"from": "Walk", "to": "Idle", "duration": 0.5, "conditions": [{"parameter": "Speed", "op": "less", "value": 0.5}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1.0}
  ],
  "anyState": [ {"to": "Dead", "conditions": [{"parameter": "Dead", "op": "if"}]},
                {"to": "Attack", "except": ["Dead", "Attack"], "conditions": [{"parameter": "Attack", "op": "if"}]} ]
})";

// Each state holds the arm at its own angle, so the angle alone tells which clip is posing it.
// Attack lasts 0.5 s, so its exit time of 1.0, a share of the clip, is reached after half a
// second.
void addKinds(World& w) {
    addClip(w, "T/Idle", holdClip(0));
    addClip(w, "T/Walk", holdClip(90));
    addClip(w, "T/Run", holdClip(60));
    addClip(w, "T/Dead", holdClip(30, 1, false));
    addClip(w, "T/Attack", holdClip(45, 0.5f, false));
    addController(w, "T/Kinds", kKinds);
}

TEST(Animator, EachParameterKindDrivesATransition) {
    struct Case {
        const char* kind;
        void (*set)(Animator&);
        const char* state;
        float degrees;
    } cases[] = {
        {"float", [](Animator& a) { a.setFloat("Speed", 1.f); }, "Walk", 90},
        {"int", [](Animator& a) { a.setInteger("Mode", 2); }, "Run", 60},
        {"bool (any state)", [](Animator& a) { a.setBool("Dead", true); }, "Dead", 30},
        {"trigger", [](Animator& a) { a.setTrigger("Attack"); }, "Attack", 45},
    };
    // A new scenario for each case keeps one case's parameters and state from leaking into the
    // next.
    for (auto& c : cases) {
        Scenario s;
        addKinds(s.world());
        Rig rig(s, "T/Kinds");
        s.step(5);
        EXPECT_EQ(rig.anim->currentStateName(), "Idle") << c.kind;
        // Conditions that do not hold leave it alone.
        rig.anim->setFloat("Speed", 0.2f);
        // Just short of both rules out of Idle: 0.2 is not greater than 0.5, and 1 does not equal
        // 2.
        rig.anim->setInteger("Mode", 1);
        s.step(2);
        EXPECT_EQ(rig.anim->currentStateName(), "Idle") << c.kind;
        c.set(*rig.anim);
        // One step is enough because these transitions give no duration: the new state is current
        // and its pose is complete in the same frame.
        s.step();
        EXPECT_EQ(rig.anim->currentStateName(), c.state) << c.kind;
        EXPECT_NEAR(rig.armDegrees(), c.degrees, 0.5f) << c.kind;
    }
    // An any-state transition leaves out the states in its "except" list.
    Scenario s;
    addKinds(s.world());
    Rig rig(s, "T/Kinds");
    rig.anim->setBool("Dead", true);
    s.step();
    // Dead is already the current state here, and it is on the except list of the any-state
    // transition to Attack, so the trigger must not pull the rig out of it.
    rig.anim->setTrigger("Attack");
    s.step();
    EXPECT_EQ(rig.anim->currentStateName(), "Dead");
}

TEST(Animator, TriggerIsConsumedOnceAndClearedWhenUnused) {
    Scenario s;
    addKinds(s.world());
    Rig rig(s, "T/Kinds");
    s.step();
    rig.anim->setTrigger("Attack");
    // getBool also reads triggers, which lets the test see one pending before the step and gone
    // after it.
    EXPECT_TRUE(rig.anim->getBool("Attack"));
    s.step();
    EXPECT_EQ(rig.anim->currentStateName(), "Attack");
    EXPECT_FALSE(rig.anim->getBool("Attack"));
    // Back to Idle at the clip's end and no second attack from the same trigger.
    s.seconds(0.6f);
    // 0.6 s outlasts the 0.5 s Attack clip, so the exit time has sent the rig back. A trigger that
    // was still set would start Attack again from Idle, which the further second would show.
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    s.seconds(1.f);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");

    // A trigger set where no transition reads it is gone after that frame.
    rig.anim->setFloat("Speed", 1.f);
    s.step();
    ASSERT_EQ(rig.anim->currentStateName(), "Walk");
    rig.anim->setTrigger("Attack");
    s.step();
    EXPECT_FALSE(rig.anim->getBool("Attack"));
    rig.anim->setFloat("Speed", 0.f);
    s.seconds(1.f);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");

    // resetTrigger takes one back before the step sees it.
    rig.anim->setTrigger("Attack");
    rig.anim->resetTrigger("Attack");
    s.step();
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
}

TEST(Animator, CrossFadeBlendsByElapsedShareOfItsDuration) {
    Scenario s;
    addKinds(s.world());
    Rig rig(s, "T/Kinds");
    rig.anim->setFloat("Speed", 1.f);
    s.step(3);
    ASSERT_EQ(rig.anim->currentStateName(), "Walk");
    rig.anim->setFloat("Speed", 0.f);  // Walk -> Idle over 0.5 s
    s.step();
    EXPECT_TRUE(rig.anim->isInTransition());
    EXPECT_EQ(rig.anim->nextStateName(), "Idle");
    // The fade starts in the frame it is chosen; each frame after adds 1/60 s.
    for (int frames : {7, 15, 22}) {
        // The loop values are frames since the fade began, so only the difference from the last
        // one is stepped: 7, then 8, then 7.
        s.step(frames - (frames == 7 ? 0 : (frames == 15 ? 7 : 15)));
        float w = rig.anim->transitionWeight();
        // At 15 frames, 0.25 s of the 0.5 s fade have passed: the weight is 0.5 and the arm stands
        // at 45 degrees.
        EXPECT_NEAR(w, frames * Scenario::kFrame / 0.5f, 1e-3f) << frames;
        // 90 deg blended toward 0 by slerp: linear in the angle.
        EXPECT_NEAR(rig.armDegrees(), 90.f * (1 - w), 0.5f) << frames;
    }
    // 22 frames are about 0.37 s, so another half second carries the fade past its end.
    s.seconds(0.5f);
    EXPECT_FALSE(rig.anim->isInTransition());
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    EXPECT_NEAR(rig.armDegrees(), 0.f, 0.5f);
}

// A looping 1 s clip with events at 0.3 and 0.8.
const char* kLoopEvents = R"(, "events": [ {"time": 0.3, "method": "OnStep", "int": 0},
                                          {"time": 0.8, "method": "OnStep", "int": 1} ])";

// Covers frames shorter than the gap between events as well as frames longer than a whole pass.
// The first 2.35 s frame alone must fire five events, at 0.3, 0.8, 1.3, 1.8 and 2.3, giving the
// steps 0, 1, 0, 1, 0.
TEST(Animator, LoopEventsFireOncePerPassAtAnyFrameRate) {
    struct Case {
        float dt;
        int frames;
    } cases[] = {{1 / 30.f, 90}, {1 / 60.f, 180}, {1 / 144.f, 432}, {0.7f, 5}, {2.35f, 2}};
    for (auto& c : cases) {
        Scenario s;
        addClip(s.world(), "T/Loop", holdClip(0, 1, true, kLoopEvents));
        addController(s.world(), "T/LoopCtl", R"({"states": [{"name": "Cycle", "clip": "T/Loop"}]})");
        Rig rig(s, "T/LoopCtl");
        // Steps the world directly, since the frame length is what varies here.
        for (int i = 0; i < c.frames; ++i) s.world().step(c.dt);
        const double total = double(c.dt) * c.frames;
        // Every pass of 0.3 + k and 0.8 + k before the clock, in time order.
        std::vector<int> want;
        // Ten passes are more than the longest run needs (2 x 2.35 = 4.7 s). No total falls on an
        // event time, so rounding in the summed clock cannot change the list: 3.0 s, for one, lies
        // between the events at 2.8 and 3.3. Keep both true when adding a case.
        for (int k = 0; k < 10; ++k)
            for (auto [t, foot] : {std::pair{0.3, 0}, std::pair{0.8, 1}})
                if (t + k < total) want.push_back(foot);
        EXPECT_EQ(rig.probe->steps, want) << "dt " << c.dt;
    }
}

TEST(Animator, OnceClipEndEventAndDisabledAnimatorsFireNothing) {
    Scenario s;
    addClip(s.world(), "T/Fall", holdClip(80, 1, false, R"(, "events": [{"time": 0.5, "method": "OnHit"},
                                                                        {"time": 1.0, "method": "OnEnd"}])"));
    addController(s.world(), "T/FallCtl", R"({"states": [{"name": "Fall", "clip": "T/Fall"}]})");
    Rig rig(s, "T/FallCtl");
    s.seconds(0.25f);
    // Stopped at 0.25 s, before the first event at 0.5. The two seconds that follow would pass
    // both events if the clock still ran.
    rig.anim->setEnabled(false);
    s.seconds(2.f);
    EXPECT_TRUE(rig.probe->got.empty());
    const float frozen = rig.anim->normalizedTime();
    EXPECT_NEAR(frozen, 0.25f, 0.02f);
    rig.anim->setEnabled(true);
    s.seconds(3.f);
    // The three seconds run far past the end of the 1 s clip, yet each event comes once, including
    // the one placed exactly on the end.
    EXPECT_EQ(rig.probe->got, (std::vector<std::string>{"OnHit", "OnEnd"}));
    // Restarting is a new pass.
    rig.anim->play("Fall", 0.f);
    s.seconds(1.2f);
    EXPECT_EQ(rig.probe->got.size(), 4u);
}

TEST(Animator, EventThatDestroysOrDisablesItsAnimatorEndsThePass) {
    for (const char* how : {"destroy", "disable"}) {
        Scenario s;
        // Two events one frame apart: a long frame covers both.
        addClip(
            s.world(), "T/Strike",
            holdClip(10, 1, true,
                     R"(, "events": [{"time": 0.3, "method": "OnHit"}, {"time": 0.31, "method": "OnEnd"}])"));
        addController(s.world(), "T/StrikeCtl", R"({"states": [{"name": "Strike", "clip": "T/Strike"}]})");
        Rig rig(s, "T/StrikeCtl");
        // The probe dies with its object in the destroy case, so it is watched through a Ref,
        // which then tests false; the raw pointer in the rig must not be used after that.
        Ref<EventProbe> probe(rig.probe);
        (std::string(how) == "destroy" ? rig.probe->destroyOn : rig.probe->disableOn) = "OnHit";
        // An ordinary frame first, so the animator is running and has an IK count to compare with.
        // The clock is still well before the event at 0.3.
        s.step();
        const int ikBefore = rig.probe->ikCalls;
        // Runs the clock from about 0.02 to 0.52 s, over both events in one frame. OnHit stops the
        // animator, so OnEnd must not follow although its time has passed too.
        s.world().step(0.5f);
        if (std::string(how) == "destroy") {
            EXPECT_FALSE(probe) << how;
            EXPECT_EQ(s.find("Rig"), nullptr);
        } else {
            EXPECT_EQ(rig.probe->got, std::vector<std::string>{"OnHit"}) << how;
            EXPECT_EQ(rig.probe->ikCalls, ikBefore) << "no IK pass after the event";
            s.seconds(2.f);
            EXPECT_EQ(rig.probe->got.size(), 1u);
        }
        s.seconds(1.f);  // nothing left to call into
    }
}

TEST(Animator, CurvesAreSampledWithThePoseAndBlended) {
    Scenario s;
    // Hermite with flat slopes: 0 -> 1 -> 0 with the half-way value 0.5 at 0.25 s.
    addClip(s.world(), "T/Feet",
            holdClip(0, 1, true,
                     R"(, "curves": {"IK Left Foot": [[0, 0, 0, 0], [0.5, 1, 0, 0], [1, 0, 0, 0]]})"));
    // A curve with a single key is constant: 0.2 at any time.
    addClip(s.world(), "T/Still", holdClip(0, 1, true, R"(, "curves": {"IK Left Foot": [[0, 0.2]]})"));
    addController(s.world(), "T/FeetCtl", R"({"parameters": [{"name": "Go", "type": "bool"}],
        "states": [{"name": "Walk", "clip": "T/Feet"}, {"name": "Still", "clip": "T/Still"}],
        "transitions": [{"from": "Walk", "to": "Still", "duration": 1.0, "conditions": [{"parameter": "Go", "op": "if"}]}]})");
    Rig rig(s, "T/FeetCtl");
    // Both clips last 1 s, so normalized time equals seconds. It keeps counting past 1 on a loop:
    // 1.25 is 0.25 into the second pass and gives 0.5 again. Each step is the exact remainder, so
    // the sample lands on the wanted time.
    for (auto [t, want] : {std::pair{0.25f, 0.5f}, {0.5f, 1.f}, {0.75f, 0.5f}, {1.25f, 0.5f}}) {
        while (rig.anim->normalizedTime() < t - 1e-4f) s.world().step(t - rig.anim->normalizedTime());
        EXPECT_NEAR(rig.anim->getFloat("IK Left Foot"), want, 1e-3f) << t;
    }
    // Half-way through a one-second fade from Walk at 1.25 s (0.5) toward Still (0.2).
    rig.anim->setBool("Go", true);
    s.world().step(0.25f);  // transition chosen at 1.5 s: Walk's curve is 1 there
    s.world().step(0.5f);   // Walk at 2.0 s gives 0; half-way to 0.2
    EXPECT_NEAR(rig.anim->transitionWeight(), 0.5f, 1e-4f);
    // Walk goes on playing while it fades out: 0 x 0.5 + 0.2 x 0.5 = 0.1. Had it stayed at its
    // value of 1 from 1.5 s, the result would be 0.6.
    EXPECT_NEAR(rig.anim->getFloat("IK Left Foot"), 0.1f, 1e-3f);
}

TEST(Animator, PositionKeysMayBeOffsetsFromTheRestPose) {
    Scenario s;
    // This shared tail also closes the outer object, which is why each prefix below opens a brace
    // and leaves it open.
    const char* keys = R"("bones": {"Hips/Arm": {"position": [[0, [0, 0.1, 0]], [1, [0, 0.1, 0]]]}}})";
    addClip(s.world(), "T/Abs", std::string(R"({"length": 1, )") + keys);
    addClip(s.world(), "T/Rel", std::string(R"({"length": 1, "positionsFromRest": true, )") + keys);
    addController(s.world(), "T/Pos",
                  R"({"states": [{"name": "Abs", "clip": "T/Abs"}, {"name": "Rel", "clip": "T/Rel"}]})");
    Rig rig(s, "T/Pos");  // the arm rests at (0.2, 0, 0)
    s.step();
    // The controller names no default state, so the first one listed, Abs, is playing. Its key
    // replaces the rest position, and the 0.2 in x is gone.
    EXPECT_LT(glm::distance(rig.arm->localPosition(), Vec3(0, 0.1f, 0)), 1e-5f);
    rig.anim->play("Rel");
    s.step();
    // The offset is added to the rest position, not to where Abs left the arm: that would give (0,
    // 0.2, 0).
    EXPECT_LT(glm::distance(rig.arm->localPosition(), Vec3(0.2f, 0.1f, 0)), 1e-5f);
}

TEST(Animator, PlayContinuesOrRestartsAndSpeedAndDisableFreeze) {
    Scenario s;
    addKinds(s.world());
    Rig rig(s, "T/Kinds");
    rig.anim->play("Run");
    s.seconds(0.5f);
    const float t = rig.anim->normalizedTime();
    EXPECT_NEAR(t, 0.5f, 0.02f);
    // Without a time, play on the state already playing leaves its clock alone; with a time, as
    // below, it jumps there at once, before any step.
    rig.anim->play("Run");  // every frame, as game code may
    s.step();
    EXPECT_GT(rig.anim->normalizedTime(), t);
    rig.anim->play("Run", 0.f);
    EXPECT_EQ(rig.anim->normalizedTime(), 0.f);
    rig.anim->speed = 2.f;
    s.seconds(0.25f);
    // 0.25 s at double speed is half of the 1 s clip. A frame now advances the clock by 1/30, so
    // the tolerance allows about one frame.
    EXPECT_NEAR(rig.anim->normalizedTime(), 0.5f, 0.04f);

    // Disabled: the pose stays where it is even if something else moves the bone.
    rig.anim->play("Walk");
    s.step();
    ASSERT_NEAR(rig.armDegrees(), 90.f, 0.5f);
    rig.anim->setEnabled(false);
    // No clip here holds 10 degrees, so any write by the disabled animator would show.
    rig.arm->setLocalRotation(eulerDegrees({10, 0, 0}));  // a ragdoll takes over
    s.seconds(0.5f);
    EXPECT_NEAR(rig.armDegrees(), 10.f, 0.5f);
    // The move and IK callbacks come in pairs, one of each for a stepped frame, and the disabled
    // stretch must not have added to just one of them.
    EXPECT_EQ(rig.probe->moves.size(), size_t(rig.probe->ikCalls));

    // Enabled again it resumes; an object shown again starts in the default state, parameters kept.
    rig.anim->setEnabled(true);
    // No transition tests for 7, so this value cannot change the state; it is only there to be
    // found again after the object was hidden.
    rig.anim->setInteger("Mode", 7);
    s.step();
    // Speed was never raised in this test, so Walk's rule for going to Idle holds. Its 0.5 s fade
    // keeps Walk the current state over these few frames; many more steps would make this Idle.
    EXPECT_EQ(rig.anim->currentStateName(), "Walk");
    rig.root->setActive(false);
    s.step();
    rig.root->setActive(true);
    // Read with no step in between: the return to the default state is done by the time setActive
    // returns.
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");
    EXPECT_EQ(rig.anim->getInteger("Mode"), 7);
}

TEST(Animator, UnknownNamesAreOneLogLineNotACrash) {
    Scenario s;
    addKinds(s.world());
    Rig rig(s, "T/Kinds");
    // Three rounds of the same mistakes, as game code would make them each frame, must still leave
    // one log line for each name.
    for (int i = 0; i < 3; ++i) {
        rig.anim->setFloat("Sped", 1.f);
        rig.anim->setTrigger("Atack");
        rig.anim->play("Jump");
        // Had this been stored, Mode would equal 2 and Idle would go to Run, so the check for Idle
        // below also shows that the value was refused.
        rig.anim->setFloat("Mode", 2.f);  // an int parameter set as a float
        EXPECT_EQ(rig.anim->getFloat("Nothing"), 0.f);
        s.step();
    }
    EXPECT_EQ(s.loggedCount("no parameter \"Sped\""), 1);
    EXPECT_EQ(s.loggedCount("no parameter \"Atack\""), 1);
    EXPECT_EQ(s.loggedCount("no state \"Jump\""), 1);
    EXPECT_EQ(s.loggedCount("no float parameter \"Mode\""), 1);
    EXPECT_EQ(s.loggedCount("\"Nothing\""), 1);
    EXPECT_EQ(rig.anim->currentStateName(), "Idle");

    // A controller that is not there: one error for the file, one warning for the animator.
    GameObject& other = s.world().createObject("Lost");
    auto& lost = other.addComponent<Animator>();
    lost.setController("Controllers/NoSuchThing");
    // These calls on an animator without a controller must neither crash nor add further lines
    // naming the missing path.
    lost.setFloat("Speed", 1);
    lost.play("Idle");
    s.step();
    EXPECT_EQ(s.loggedCount("\"Controllers/NoSuchThing\""), 2);
}

TEST(Animator, BadControllersAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A", "clip": "T/None"}]})", "clip \"T/None\""},
        {R"({"states": [{"name": "A", "clip": "T/Idle"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "\"to\" names no state"},
        {R"({"states": [{"name": "A", "clip": "T/Idle"}], "transitions": [{"from": "A", "to": "A"}]})",
         "conditions or an exit time"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A", "clip": "T/Idle"}],
             "anyState": [{"to": "A", "conditions": [{"parameter": "F", "op": "if"}]}]})",
         "does not fit"},
        {R"({"states": [{"name": "A", "clip": "T/Idle"}], "colour": 1})", "unknown key"},
        {R"({"states": [{"name": "A", "clip": "T/Idle"}],
             "transitions": [{"from": "A", "to": "A", "exitTime": 1, "except": ["A"]}]})",
         "any-state transitions only"},
    };
    Scenario s;
    // The one clip the library knows, so "T/None" is missing while the other cases get past their
    // clip and fail for the reason they list.
    addClip(s.world(), "T/Idle", holdClip(0));
    int n = 0;
    for (auto& c : cases) {
        std::string err;
        // Each case gets its own path, so no result depends on an earlier one.
        EXPECT_EQ(animationSystem(s.world()).library().addController("Bad/" + std::to_string(n++),
                                                                     json(c.json), &err),
                  nullptr);
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.json << " -> " << err;
    }
    std::string err;
    EXPECT_EQ(animationSystem(s.world()).library().addClip(
                  "Bad/Clip", json(R"({"length": 1, "events": [{"time": 2, "method": "X"}]})"), &err),
              nullptr);
    EXPECT_NE(err.find("outside the clip"), std::string::npos) << err;
}

// Writes the phase it is called from: update sets the parameter, the animation
// step moves the bone, lateUpdate sees the new pose in the same frame.
class Order : public Component, public AnimatorCallbacks {
  public:
    // Both pointers must be set before the first step, as the callbacks use them unchecked.
    std::vector<std::string>* out = nullptr;
    Transform* arm = nullptr;
    void update() override {
        out->push_back("update");
        gameObject().getComponent<Animator>()->setFloat("Speed", 1.f);
    }
    void onAnimatorIK(Animator&) override { out->push_back("ik"); }
    void onAnimatorMove(Animator&, float) override { out->push_back("move"); }
    void lateUpdate() override {
        float deg = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(arm->localRotation().w))));
        // Walk holds 90 degrees and Idle 0, so 89 is passed only when Walk's pose is fully in
        // place.
        out->push_back(deg > 89.f ? "late:walk" : "late:idle");
    }
};

TEST(Animator, StepsAfterUpdatesAndBeforeLateUpdate) {
    Scenario s;
    addKinds(s.world());
    Rig rig(s, "T/Kinds");
    std::vector<std::string> order;
    auto& o = rig.root->addComponent<Order>();
    o.out = &order;
    o.arm = rig.arm;
    s.step();
    // All of this happens in the very first step: update raises Speed over 0.5, the animator
    // switches to Walk and poses the arm, then lateUpdate reads it. Were the animation stepped
    // before the updates, the last entry would be "late:idle".
    EXPECT_EQ(order, (std::vector<std::string>{"update", "ik", "move", "late:walk"}));
    EXPECT_FLOAT_EQ(rig.probe->moves.back(), Scenario::kFrame);
}

}  // namespace

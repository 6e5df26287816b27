/*
 * Checks the three things driven by the list of player states: the muzzle's spread, the gun's
 * animation and the crosshair's arms. The spread test feeds hand-made lists through a stub, while
 * the others press buttons on a practice range and let the gun build its own. Spread entries are
 * compared with the whole list, order included, so the lists' exact content matters. Many checks
 * depend on time: a change is noticed, played and finished over several frames, and the waits are
 * chosen to fall inside or after those spans.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using Valtrik::PlayerState;

namespace {
// Stands in for the gun's animation system. The list is returned by reference and SpreadSystem
// keeps the pointer it was given, so assigning states changes what the next call sees; the stub
// must outlive the spread object.
struct FixedStates : Valtrik::IWeaponAnimatorCallbacks {
    std::vector<PlayerState> states;
    void PutAway() override {}
    float GetTakeTime() const override { return 0; }
    float GetPutAwayTime() const override { return 0; }
    const std::vector<PlayerState>& ActiveState() override { return states; }
    const std::vector<PlayerState>& FullActiveState() override { return states; }
};
}  // namespace

TEST(Spread, TheFirstEntryEqualToTheStateListTurnsTheMuzzle) {
    Scenario s;
    auto& point = s.world().createObject("Muzzle");
    FixedStates cb;
    Valtrik::SpreadSystem spread;
    spread.Initialize(nullptr, nullptr, &point, &cb);
    // The four numbers are x maximum, x minimum, y maximum and y minimum in degrees: 3, 2, 5, 4
    // turns the muzzle 2 to 3 about x and 4 to 5 about y.
    spread.bulletSpread = {
        {{PlayerState::Walk}, 1, 1, 1, 1},
        {{PlayerState::Walk, PlayerState::Fire}, 3, 2, 5, 4},
        {{PlayerState::Walk, PlayerState::Fire}, 9, 9, 9, 9},  // never reached: the first match wins
        {{PlayerState::Fire, PlayerState::Walk}, 7, 7, 7, 7},  // order matters
    };
    struct Case {
        std::vector<PlayerState> states;
        float minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {{PlayerState::Walk}, 1, 1, 1, 1},
        {{PlayerState::Walk, PlayerState::Fire}, 2, 3, 4, 5},
    };
    for (const Case& c : cases) {
        cb.states = c.states;
        // The angle may land anywhere in its range, so one call would prove little; the small
        // margin in the checks absorbs the conversion to a rotation and back.
        for (int i = 0; i < 20; ++i) {
            spread.BulletSpreadProcessing();
            engine::Vec3 e = point.transform().localEulerAngles();
            EXPECT_GE(e.x, c.minX - 1e-3f);
            EXPECT_LE(e.x, c.maxX + 1e-3f);
            EXPECT_GE(e.y, c.minY - 1e-3f);
            EXPECT_LE(e.y, c.maxY + 1e-3f);
        }
    }
    // Sets an angle that no entry above could produce, so an untouched muzzle can be told from one
    // turned again.
    point.transform().setLocalEulerAngles(engine::Vec3(0.5f, 0.5f, 0));
    cb.states = {PlayerState::Run, PlayerState::InAir};
    spread.BulletSpreadProcessing();
    EXPECT_NEAR(point.transform().localEulerAngles().x, 0.5f, 1e-3f) << "no entry: nothing changes";
}

TEST(GunAnimation, StateListsFollowTheButtonsAndTheMagazine) {
    Range r(1);
    auto* anim = r.gun()->getComponent<Valtrik::WeaponAnimationSystem>();
    r.ammo()->bulletCount = 0;
    r.pbc->OnFireButtonTap();
    r.s.step();
    EXPECT_EQ(anim->Anim().Fire, 0) << "firing an empty magazine";
    EXPECT_EQ(anim->Anim().Reload, 0) << "about to reload, same frame";
    r.pbc->OnFireButtonReleased();
    // Outlasts the rifle's 2.3 s empty reload, so the next tap fires a loaded gun and no reload
    // state enters the list.
    r.s.seconds(3.f);
    r.pbc->isZoomButtonPressed = true;
    r.pbc->OnFireButtonTap();
    r.s.step();
    // The whole list is compared, so the order counts too: the stance first, then Fire, then
    // Sight.
    EXPECT_EQ(anim->ActiveState(),
              (std::vector<PlayerState>{PlayerState::Idle, PlayerState::Fire, PlayerState::Sight}));
    r.pbc->OnFireButtonReleased();
    r.pbc->isZoomButtonPressed = false;
    r.pbc->OnJumpButtonTap();
    r.s.step(10);
    EXPECT_EQ(anim->ActiveState().back(), PlayerState::InAir);
    // Read ten frames into the jump and compared one frame later, so this checks a rise per frame
    // and not a single offset.
    float y = r.gun()->transform().localPosition().y;
    r.s.step();
    EXPECT_GT(r.gun()->transform().localPosition().y, y) << "the gun rises each airborne frame";
}

// The state playing or being faded into.
static bool playing(const engine::Animator* a, const char* state) {
    // During a fade the current name is still that of the outgoing state, so the incoming one is
    // accepted as well.
    return a->currentStateName() == state || (a->isInTransition() && a->nextStateName() == state);
}

// The gun's animation controller plays what the parameters say: take out when
// shown, a kick per shot (a slow gun once a shot), the sights at the eye, a reload
// stretched to the reload's time, and put away before the gun is hidden.
TEST(GunAnimation, TheControllerPlaysTheGunsClips) {
    Range r(2);  // the shotgun: one kick per 0.85 s shot, 2.2 s reload
    auto* gun = r.gun();
    auto* anim = gun->getComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    auto* model = &gun->transform().find("Model")->gameObject();
    auto* magazine = &gun->transform().find("Model/Magazine")->gameObject();
    EXPECT_EQ(anim->currentStateName(), "Idle") << "taken out at the start, then idle";
    r.attack()->spreadSystem.bulletSpread.clear();

    // The later offsets are measured from this resting place, so the checks do not depend on where
    // the model sits under the gun.
    const engine::Vec3 rest = model->transform().localPosition();
    r.pbc->OnFireButtonTap();
    r.s.step(3);
    EXPECT_TRUE(playing(anim, "Fire"));
    EXPECT_LT(model->transform().localPosition().z, rest.z - 0.02f) << "kicked back";
    r.s.seconds(0.5f);
    EXPECT_NEAR(model->transform().localPosition().z, rest.z, 0.01f) << "home before the next shot";
    // With the 3 frames and 0.5 s before it this makes 1.0 s since the first shot: past the 0.85 s
    // delay, well short of a third shot at twice that, and early enough to catch the second kick.
    r.s.seconds(0.45f);  // the second shot of the held trigger kicks again
    EXPECT_EQ(r.attack()->shotsFired(), 2);
    EXPECT_LT(model->transform().localPosition().z, rest.z - 0.02f);
    r.pbc->OnFireButtonReleased();
    r.s.seconds(0.5f);

    r.pbc->isZoomButtonPressed = true;
    r.s.seconds(0.4f);
    EXPECT_EQ(anim->currentStateName(), "Sight");
    EXPECT_LT(model->transform().localPosition().x, rest.x - 0.1f) << "the sights on the centre line";
    r.pbc->OnFireButtonTap();
    r.s.step(3);
    EXPECT_TRUE(playing(anim, "SightFire")) << "a shot while aiming keeps the sights up";
    EXPECT_LT(model->transform().localPosition().x, rest.x - 0.1f);
    r.pbc->OnFireButtonReleased();
    r.pbc->isZoomButtonPressed = false;
    r.s.seconds(1.f);

    const float magRest = magazine->transform().localPosition().y;
    // Three rounds left make this an ordinary reload started by the button; an empty magazine
    // would start one by itself.
    r.ammo()->bulletCount = 3;
    r.pbc->OnReloadButtonPressed();
    r.s.step();
    r.pbc->OnReloadButtonReleased();
    r.s.step(2);
    EXPECT_TRUE(playing(anim, "Reload"));
    // The clip is 1.7 s long and the reload 2.2 s, so it plays at about 0.77 of its speed and both
    // end together.
    EXPECT_NEAR(anim->getFloat("ReloadSpeed"), 1.7f / 2.2f, 1e-3f) << "the clip lasts the reload's time";
    r.s.seconds(0.9f);
    EXPECT_LT(magazine->transform().localPosition().y, magRest - 0.1f) << "the magazine comes out";
    r.s.seconds(1.6f);
    EXPECT_FALSE(r.ammo()->isReloading);
    EXPECT_NE(anim->currentStateName(), "Reload");

    // From here r.gun() names the rifle, even while the shotgun is still being put away, so the
    // shotgun is watched through the pointer taken at the start.
    r.s.settings().setInt("gunNumber", 1);
    r.pbc->OnGunSelect(2);
    r.s.step(3);
    EXPECT_TRUE(playing(anim, "PutAway"));
    EXPECT_TRUE(gun->activeSelf()) << "hidden only after its put-away time";
    r.s.seconds(0.5f);
    EXPECT_FALSE(gun->activeSelf());
    auto* rifle = r.gun()->getComponent<engine::Animator>();
    EXPECT_EQ(rifle->currentStateName(), "TakeOut");
}

TEST(Crosshair, ArmsSpreadByStateHideInDialogsAndOnTheScope) {
    Range r(3);  // the sniper rifle hides its crosshair in the scope
    auto* ch = r.gun()->getComponent<Valtrik::UI::Crosshair>();
    ASSERT_NE(ch->crosshairComponents.up, nullptr) << "arms found on the gameplay canvas";
    // Replaces the gun's table with one entry: the states, the distance the arms move to, and the
    // seconds the movement takes.
    ch->crosshairStates = {{{PlayerState::Idle, PlayerState::Fire}, 40.f, 0.3f}};
    r.gc->_gamestate = GameState::Gameplay;
    r.s.step();
    EXPECT_TRUE(ch->crosshairComponents.up->activeSelf());
    r.ammo()->bulletCount = 5;
    r.pbc->OnFireButtonTap();
    r.s.seconds(0.1f);
    r.s.step(2);
    EXPECT_TRUE(ch->crosshairAnimationIsRunning) << "noticed within 0.1 s and a frame";
    float y0 = ch->crosshairComponents.up->transform().localPosition().y;
    // Longer than the entry's 0.3 s, so the movement must have ended by itself with the trigger
    // still held.
    r.s.seconds(0.35f);
    EXPECT_FALSE(ch->crosshairAnimationIsRunning) << "stops after sec";
    EXPECT_GT(ch->crosshairComponents.up->transform().localPosition().y, y0) << "toward 40";
    EXPECT_LT(ch->crosshairComponents.left->transform().localPosition().x, 0.f);
    r.pbc->OnFireButtonReleased();

    r.gc->_gamestate = GameState::Dialog;
    r.s.step();
    EXPECT_FALSE(ch->crosshairComponents.up->activeSelf()) << "hidden at once in a dialog";
    r.gc->_gamestate = GameState::Gameplay;
    // A slider below its maximum counts as aiming, and the maximum as not aiming, which is why
    // setting it back shows the arms again.
    r.pbc->zoomSlider->setValue(30.f);
    r.s.step();
    EXPECT_FALSE(ch->crosshairComponents.up->activeSelf()) << "hidden while aiming through the scope";
    r.pbc->zoomSlider->setValue(r.pbc->zoomSlider->maxValue);
    r.s.step();
    EXPECT_TRUE(ch->crosshairComponents.up->activeSelf());
}

// Hiding a gun deactivates its object, and a repeating check on it must be started anew when the
// gun returns. If it were not, the flag tested at the end would stay false.
TEST(Crosshair, TheStateWatchRunsAgainWhenItsGunComesBack) {
    Range r(0);
    auto* pistolGun = r.gun();
    auto* ch = pistolGun->getComponent<Valtrik::UI::Crosshair>();
    r.gc->_gamestate = GameState::Gameplay;
    r.s.settings().setInt("gunNumber", 1);
    r.pbc->OnGunSelect(2);
    r.s.seconds(1.f);
    r.s.settings().setInt("gunNumber", 0);
    r.pbc->OnGunSelect(1);
    r.s.seconds(1.f);
    ASSERT_EQ(r.gun(), pistolGun);
    // Set after the gun is back, so a reaction can only come from a watch that is running now.
    ch->crosshairStates = {{{PlayerState::Idle, PlayerState::Fire}, 50.f, 0.3f}};
    r.pbc->OnFireButtonTap();
    // Long enough for the watch to notice the shot, within about 0.1 s, and too short for the 0.3
    // s movement to finish.
    r.s.seconds(0.2f);
    EXPECT_TRUE(ch->crosshairAnimationIsRunning) << "the pistol's crosshair still reacts";
    r.pbc->OnFireButtonReleased();
}

/*
 * Runs the guns' reload rules on a practice range. A test builds a Range for one gun index, writes
 * the magazine (bulletCount) and the reserve (clipCount) directly, presses buttons through pbc,
 * then advances the clock with step and seconds and reads the counts back. Nothing moves between
 * those calls, so timed checks are placed just before and just after the moment a reload should
 * end.
 */
#include <gtest/gtest.h>

#include "tests/game/PracticeRange.h"

using namespace test;

TEST(Ammunition, ReloadRefillsFromTheReserveAfterItsTime) {
    struct Case {
        int magazine, reserve, capacity;
        bool pressed;
        float expectTime;
        int magAfter, reserveAfter;
    };
    // The rifle: reloadTime 1.8, emptyReloadTime 2.3.
    const Case cases[] = {
        {30, 90, 30, true, 1.8f, 30, 90},  // full: still a reload, moves nothing
        {0, 90, 30, false, 2.3f, 30, 60},  // empty: starts by itself, the empty time
        {20, 5, 30, true, 1.8f, 25, 0},
        {20, 20, 30, true, 1.8f, 30, 10},
    };
    for (const Case& c : cases) {
        Range r(1);
        auto* a = r.ammo();
        a->maxBulletCount = c.capacity;
        a->maxClipCount = 300;
        a->bulletCount = c.magazine;
        a->clipCount = c.reserve;
        if (c.pressed) r.pbc->OnReloadButtonPressed();
        r.s.step();
        EXPECT_TRUE(a->isReloading) << c.magazine << "/" << c.reserve;
        // One step has already run, so for 1.8 s this looks at about 1.72 s, and the next wait
        // looks at about 1.87 s. The amount moved is the smaller of the gap and the reserve: 20 of
        // 30 with 5 spare gives 25 and 0.
        r.s.seconds(c.expectTime - 0.1f);
        EXPECT_TRUE(a->isReloading) << c.magazine << "/" << c.reserve;
        EXPECT_EQ(a->bulletCount, c.magazine) << "refilled in one step at the end";
        r.s.seconds(0.15f);
        EXPECT_FALSE(a->isReloading);
        EXPECT_EQ(a->bulletCount, c.magAfter) << c.magazine << "/" << c.reserve;
        EXPECT_EQ(a->clipCount, c.reserveAfter) << c.magazine << "/" << c.reserve;
    }
}

TEST(Ammunition, SequentialReloadTimeGrowsWithTheMissingBullets) {
    Range r(2);
    auto* a = r.ammo();
    a->reloadType = Valtrik::ReloadType::Sequential;
    a->maxBulletCount = 8;
    a->bulletCount = 3;
    a->startTime = 0.5f;
    a->iterationTime = 0.4f;
    // Start time plus one iteration per missing bullet: 0.5 + (8 - 3) * 0.4 = 2.5 s.
    EXPECT_FLOAT_EQ(a->CalculateMaxTime(3, 8, 0.5f, 0.4f), 2.5f);
    r.pbc->OnReloadButtonPressed();
    r.s.seconds(2.4f);
    EXPECT_TRUE(a->isReloading);
    r.s.seconds(0.15f);
    EXPECT_FALSE(a->isReloading);
    EXPECT_EQ(a->bulletCount, 8);
}

TEST(Ammunition, AFullMagazineReloadStillBlocksFiring) {
    Range r(1);
    auto* a = r.ammo();
    int shots = r.attack()->shotsFired();
    r.pbc->OnReloadButtonPressed();
    r.s.step();
    // The trigger is not released, so the same press fires once the rifle's 1.8 s reload is over,
    // between the two waits below.
    r.pbc->OnFireButtonTap();
    r.s.seconds(1.5f);
    EXPECT_EQ(r.attack()->shotsFired(), shots) << "no shot while the reload runs";
    r.s.seconds(0.5f);
    EXPECT_GT(r.attack()->shotsFired(), shots);
    EXPECT_LT(a->bulletCount, a->maxBulletCount);
}

TEST(Ammunition, AnEmptyGunOffersBulletsOnceAndReloadsWhenTheyCome) {
    Range r(0);
    auto* a = r.ammo();
    a->bulletCount = 0;
    a->clipCount = 0;
    r.s.step();
    EXPECT_TRUE(r.pbc->isBuyBulletsButtonTrue);
    EXPECT_TRUE(r.pbc->isInvoking("buyBulletsPulse"));
    r.pbc->OnFireButtonTap();
    r.s.step();
    EXPECT_TRUE(r.pbc->isInvoking("changeGunPulse")) << "firing an empty gun pulses the change-gun button";
    r.pbc->OnFireButtonReleased();
    a->clipCount += 50;  // bought in the bullet shop
    r.s.step();
    EXPECT_TRUE(a->isReloading) << "the next frame reloads";
    EXPECT_FALSE(r.pbc->isBuyBulletsButtonTrue);
    EXPECT_FALSE(r.pbc->isInvoking("buyBulletsPulse"));
}

TEST(Ammunition, PuttingTheGunAwayCutsTheReloadWithoutRefilling) {
    Range r(0);
    auto* pistol = r.ammo();
    pistol->bulletCount = 4;
    r.pbc->OnReloadButtonPressed();
    r.s.step();
    ASSERT_TRUE(pistol->isReloading);
    // The stored index counts from zero and OnGunSelect from one, so 1 and 2 mean the same gun.
    r.s.settings().setInt("gunNumber", 1);
    r.pbc->OnGunSelect(2);
    r.s.seconds(1.f);
    EXPECT_FALSE(pistol->isReloading) << "not left reloading for the rest of the level";
    EXPECT_EQ(pistol->bulletCount, 4) << "the cut reload moves nothing";
    r.s.settings().setInt("gunNumber", 0);
    r.pbc->OnGunSelect(1);
    r.s.seconds(1.f);
    r.pbc->OnReloadButtonPressed();
    r.s.seconds(1.5f);
    EXPECT_EQ(pistol->bulletCount, pistol->maxBulletCount) << "the pistol reloads again";
}

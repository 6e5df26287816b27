/*
 * Checks that the zoom slider drives the scope: moving it off its maximum starts aiming, sets the
 * scope camera's field of view and slows the look, and choosing another gun undoes all of it.
 */
#include <gtest/gtest.h>

#include "game/player/FPWeaponZoom.h"
#include "tests/game/PracticeRange.h"

using namespace test;

TEST(Zoom, TheSliderZoomsTheScopeSlowsTheLookAndEasesTheView) {
    Range r(3);  // the sniper rifle: range 8 ... 60
    auto* zoom = r.s.get<Valtrik::FPWeaponZoom>();
    auto* overlay = r.s.world().find("GameplayHUD/ScopeOverlay");
    EXPECT_EQ(overlay, nullptr) << "hidden until aiming";
    // The slider's value is the scope camera's field of view itself, so a lower value is a closer
    // view.
    r.pbc->zoomSlider->setValue(30.f);
    r.s.step();
    EXPECT_TRUE(r.pbc->isZoomButtonPressed);
    EXPECT_FLOAT_EQ(r.pbc->scopeCamera->fieldOfView, 30.f);
    EXPECT_TRUE(r.pbc->scopeCamera->enabled()) << "the scope camera draws while aiming";
    EXPECT_TRUE(zoom->scopeShown());
    EXPECT_NE(r.s.world().find("GameplayHUD/ScopeOverlay"), nullptr);
    // The look slows in proportion to the zoom: 30 / 330 is about 0.09.
    EXPECT_FLOAT_EQ(r.fp->Device_Sensitivity, 30.f / 330.f);
    r.s.seconds(1.5f);
    EXPECT_FALSE(zoom->ZoomIsRunning()) << "the easing ends within a tolerance";
    EXPECT_FLOAT_EQ(r.fp->m_Camera->fieldOfView, zoom->fovValue);

    r.s.settings().setInt("gunNumber", 1);
    // The argument is one above the stored gun number, here 2 for gun 1.
    r.pbc->OnGunSelect(2);  // a new gun leaves the scope
    r.s.seconds(1.5f);
    EXPECT_FALSE(r.pbc->isZoomButtonPressed);
    // The slider must return to its maximum as well, since any lower value means aiming.
    EXPECT_FLOAT_EQ(r.pbc->zoomSlider->value(), r.pbc->maxZoom);
    EXPECT_FALSE(zoom->scopeShown());
    EXPECT_FLOAT_EQ(r.fp->m_Camera->fieldOfView, zoom->wasFOVValue);
}

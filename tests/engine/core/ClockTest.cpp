// Unix time from an injectable clock: tests move a manual clock instead of sleeping.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/World.h"
#include "engine/core/Clock.h"

namespace {

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    engine::ManualClock c;
    EXPECT_EQ(c.unixNow(), 1767225600);  // 2026-01-01 00:00:00 UTC
    c.advance(180);
    EXPECT_EQ(c.unixNow(), 1767225780);
    // A negative step moves the clock back: 1767225780 - 30 = 1767225750.
    c.advance(-30);
    EXPECT_EQ(c.unixNow(), 1767225750);
    c.set(86400);
    EXPECT_EQ(c.unixNow(), 86400);
}

TEST(Clock, TheWorldUsesTheInjectedClockAndFramesDoNotMoveIt) {
    engine::WorldConfig config;
    auto clock = std::make_unique<engine::ManualClock>(1000);
    // The pointer is taken before ownership moves through the config into the world; it stays
    // usable only while w holds the clock.
    auto* manual = clock.get();
    config.clock = std::move(clock);
    engine::World w(std::move(config));
    EXPECT_EQ(&w.clock(), manual);
    for (int i = 0; i < 600; ++i) w.step(1.f / 60);
    EXPECT_EQ(w.clock().unixNow(), 1000);
    manual->advance(300);
    EXPECT_EQ(w.clock().unixNow(), 1300);
}

TEST(Clock, TheSystemClockIsTheDeviceClockInWholeSeconds) {
    engine::World w;  // no clock given: the system clock
    // A second may tick over between the calls, so the reading is bracketed by two others instead
    // of being compared for equality.
    int64_t before = std::time(nullptr);
    int64_t now = w.clock().unixNow();
    int64_t after = std::time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace

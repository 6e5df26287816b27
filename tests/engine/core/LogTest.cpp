// The debug log: three levels, read back by tests, echoed, bounded in long runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"

using engine::Log;
using engine::LogLevel;

namespace {

TEST(Log, KeepsEveryLineWithItsLevel) {
    Log log;
    log.info("Level 3 started");
    log.warning("Instance already exists");
    log.error("Scene \"X\" refused");
    log.info("Level 3 started");
    // The repeated line is stored again, not merged with its first occurrence, which is why there
    // are four lines and a count of 2 below.
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[2].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[2].text, "Scene \"X\" refused");
    EXPECT_TRUE(log.contains("already exists"));
    EXPECT_FALSE(log.contains("Level 4"));
    EXPECT_EQ(log.count("Level 3 started"), 2);
    EXPECT_STREQ(engine::toString(LogLevel::Warning), "warning");
    log.clear();
    EXPECT_TRUE(log.lines().empty());
}

TEST(Log, EchoesToStderrAndFeedsASink) {
    Log log;
    std::vector<std::string> sunk;
    // The sink keeps a reference to sunk, so nothing may be logged once that vector is gone.
    log.setSink([&](const engine::LogLine& l) {
        sunk.push_back(std::string(engine::toString(l.level)) + ":" + l.text);
    });
    log.setEcho(true);
    ::testing::internal::CaptureStderr();
    log.warning("low ammo");
    log.error("no settings file");
    // This ends the capture as well as reading it, so both lines have to be logged before it.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[warning] low ammo\n[error] no settings file\n");
    EXPECT_EQ(sunk, (std::vector<std::string>{"warning:low ammo", "error:no settings file"}));
}

TEST(Log, ACapacityBoundsMemoryAndKeepsTheNewestLines) {
    for (size_t cap : {1u, 2u, 5u, 100u}) {
        Log log;
        log.setCapacity(cap);
        for (int i = 0; i < 1000; ++i) {
            log.info("line " + std::to_string(i));
            // Checked after each line, so the bound holds throughout the run and not just at its
            // end. The size may fall below the capacity, which leaves the log free to drop old
            // lines in batches.
            ASSERT_LE(log.lines().size(), cap) << "capacity " << cap;
        }
        EXPECT_EQ(log.lines().back().text, "line 999");
    }
}

}  // namespace

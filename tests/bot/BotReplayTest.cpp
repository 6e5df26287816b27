// A bot game is only touches: recorded, it replays without the bot to the same end.
#include <gtest/gtest.h>

#include "engine/scene/StateHash.h"
#include "tests/bot/BotRun.h"

using namespace test;

namespace {

struct Kind {
    // Becomes part of the test's name and of the journal's file name, so it must be unique and
    // made of letters, digits or underscores, as googletest requires.
    const char* name;
    int level;
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class BotReplay : public testing::TestWithParam<Kind> {};

}  // namespace

// Plays a level with the bot while recording, then feeds the journal to a second world and
// compares state hashes. Both worlds need the same seed, launch setting and way into the level, or
// they differ before the first touch.
TEST_P(BotReplay, ARecordedBotGameReplaysToTheSameHash) {
    const Kind k = GetParam();
    const std::string path = testing::TempDir() + "/bot-" + k.name + ".rep";
    // These outlive the block below, which destroys the recorded world before the replay builds
    // its own.
    uint64_t recorded = 0;
    int64_t frames = 0;
    std::string line;
    {
        BotRun run(7);
        run.s.settings().setInt("launch", 0);
        ASSERT_TRUE(enterLevel(run.s, k.level));
        // Recording starts once the level is entered, so frame 0 of the journal is the first step
        // inside it; the replay enters the level first for the same reason.
        runtime::Recorder rec(run.s.world(), "Level_" + std::to_string(k.level), 7);
        bot::BotOptions o;
        o.seed = 7;
        o.level = k.level;
        run.start(o);
        ASSERT_TRUE(run.play(400.f, &rec));
        ASSERT_EQ(run.player->results().size(), 1u);
        line = bot::resultLine(run.player->results()[0]);
        frames = run.frames;
        // Taken after the last step and before anything else touches the world, to match the
        // moment the replay is hashed.
        recorded = engine::stateHash(run.s.world());
        std::string why;
        ASSERT_TRUE(rec.finish(path, frames, &why)) << why;
    }
    std::string error;
    auto journal = runtime::loadJournal(path, std::string(BRIM_CONTENT_DIR), &error);
    ASSERT_TRUE(journal) << error;
    EXPECT_GT(journal->entries.size(), 100u) << "the game was played with touches";

    BotRun replay(7);
    replay.s.settings().setInt("launch", 0);
    ASSERT_TRUE(enterLevel(replay.s, k.level));
    runtime::Player player(replay.s.world(), *journal);
    // BotRun::play needs a bot, and there is none here, so its loop is repeated by hand in the
    // same order: input, step, clock. Leaving out tick() would hold the Unix clock still, unlike
    // in the recording.
    for (int64_t f = 0; f < journal->frames; ++f) {
        player.beforeFrame(f);
        replay.s.step();
        replay.tick();
    }
    EXPECT_EQ(engine::stateHash(replay.s.world()), recorded) << line;
    EXPECT_NE(replay.s.find("MissionCompleteDialog"), nullptr)
        << "the replay reaches the same result: " << line;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BotReplay,
                         testing::Values(Kind{"KillZombies", 2}, Kind{"FreeTheCagedGroups", 3},
                                         Kind{"ProtectTheDiamond", 5}, Kind{"ShootTheMenInTheColour", 6}),
                         [](const testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

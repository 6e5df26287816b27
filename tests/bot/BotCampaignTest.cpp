// The campaign proven by play: the bot walks the map, the briefing and the loading
// bar into each level, plays it with the on-screen controls and reads the result.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/dialogs/MissionResult.h"
#include "tests/bot/BotRun.h"

using namespace test;

namespace {

// A player who has won every level before `level` with three stars, and holds the coins of that road.
void progressBefore(Scenario& s, int level, int coins) {
    s.settings().setInt(Keys::launch, 0);
    s.settings().setInt(Keys::tutorial, level == 1 ? 1 : 0);
    s.settings().setInt(Keys::coin, coins);
    s.settings().setInt(std::string(Keys::gunLocked) + "0", 1);
    s.settings().setInt(Keys::zombie_1, 1);
    for (int n = 1; n < level; ++n) s.settings().setInt(starsKey(n), 3);
}

// The bot set to play one level from the map, the road before it won and `coins` held.
bool startOn(BotRun& run, int level, int coins, bot::BotOptions o = {}) {
    progressBefore(run.s, level, coins);
    if (!loadMap(run.s)) return false;
    o.firstLevel = o.lastLevel = level;
    run.start(o);
    return true;
}

bool unlockedOnMap(Scenario& s, int level) {
    EXPECT_TRUE(s.loadScene("LevelMap"));
    s.step(3);
    auto* b = s.find("MapCanvas/MapScreen/MapScroll/Viewport/Content/Level" + std::to_string(level));
    auto* button = b ? b->getComponent<engine::Button>() : nullptr;
    return button && button->interactable;
}

struct Case {
    int level;
    int coins;  // held when the level starts
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << "Level_" << c.level;
}

class Campaign : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Campaign, TheLevelIsWonFromTheMapAndItsProgressStored) {
    const Case c = GetParam();
    BotRun run(1);
    if (c.level > 1) run.s.settings().setInt(starsKey(c.level), 1);  // an older, worse result: replaced
    ASSERT_TRUE(startOn(run, c.level, c.coins));
    ASSERT_TRUE(run.play(1500.f)) << "the level did not end";
    ASSERT_FALSE(run.player->failed()) << run.player->error();
    // As the campaign does, a lost level is played again, up to three more times.
    const auto& results = run.player->results();
    ASSERT_GE(results.size(), 1u);
    ASSERT_LE(results.size(), 4u);
    const bot::LevelResult r = results.back();
    EXPECT_TRUE(r.won) << bot::resultLine(r);
    // The stars the dialog gave follow its kills and head shots; the default skill shoots mostly heads.
    EXPECT_EQ(r.stars, missionStars(r.kills, r.headshots)) << bot::resultLine(r);
    EXPECT_GE(r.stars, 2) << bot::resultLine(r);
    EXPECT_GE(r.kills, r.headshots);
    // Stored: the best stars, the coins earned on top of those held (less any bullets bought),
    // and the next level open.
    int earned = 0;
    for (auto& played : results) earned += played.coins - played.spent;
    EXPECT_EQ(run.s.settings().getInt(starsKey(c.level)), r.stars);
    EXPECT_EQ(run.s.settings().getInt(Keys::coin), c.coins + earned) << bot::resultLine(r);
    EXPECT_EQ(run.s.settings().getInt(Keys::tutorial), 0) << "the tutorial is shown once";
    if (c.level < 15) {
        EXPECT_TRUE(unlockedOnMap(run.s, c.level + 1));
    }
}

// Every level; the coins are about what the road there earns.
INSTANTIATE_TEST_SUITE_P(Levels, Campaign,
                         testing::Values(Case{1, 10}, Case{2, 15}, Case{3, 25}, Case{4, 30}, Case{5, 40},
                                         Case{6, 80}, Case{7, 85}, Case{8, 90}, Case{9, 100}, Case{10, 160},
                                         Case{11, 170}, Case{12, 190}, Case{13, 200}, Case{14, 290},
                                         Case{15, 300}),
                         [](const testing::TestParamInfo<Case>& i) {
                             return "Level_" + std::to_string(i.param.level);
                         });

// At the lowest skill the bot is slow to turn and aims wide: it loses, and the loss
// stores nothing a win would; the failed dialog's Restart plays the level again.
TEST(CampaignLoss, TheLowestSkillLosesAndRestartPlaysAgain) {
    BotRun run(1);
    const int level = 9;
    bot::BotOptions o;
    o.skill = bot::kLowestSkill;
    o.retries = 1;
    ASSERT_TRUE(startOn(run, level, 50, o));
    int storedStarsAtLoss = -1, coinsAtLoss = -1;
    bool failedDialog = false;
    run.player->onResult = [&](const bot::LevelResult& r) {
        if (r.won || storedStarsAtLoss >= 0) return;
        storedStarsAtLoss = run.s.settings().getInt(starsKey(level));
        coinsAtLoss = run.s.settings().getInt(Keys::coin);
        failedDialog = run.s.find("MissionFailed") != nullptr;
    };
    const bool ended = run.play(900.f);
    const auto& results = run.player->results();
    for (auto& r : results) std::printf("%s\n", bot::resultLine(r).c_str());
    ASSERT_TRUE(ended);
    ASSERT_FALSE(run.player->failed()) << run.player->error();
    ASSERT_EQ(results.size(), 2u) << "lost, restarted from the failed dialog, played again";
    EXPECT_FALSE(results[0].won) << bot::resultLine(results[0]);
    EXPECT_TRUE(failedDialog);
    EXPECT_EQ(storedStarsAtLoss, 0) << "a lost level keeps no stars";
    EXPECT_EQ(coinsAtLoss, 50 + results[0].coins - results[0].spent)
        << "coins earned before the loss are kept";
    EXPECT_EQ(run.s.world().scenes().activeSceneName(), "Level_9") << "Restart reloads the level";
    if (!results[1].won) {
        EXPECT_FALSE(unlockedOnMap(run.s, level + 1));
    }
}

// The quick skills turn by the pad's whole reach and more in a frame: the drag is
// cut to the pad, so they turn (a longer drag used to lift the thumb every frame and
// never turn, and the level was lost with no kill).
class FastSkill : public testing::TestWithParam<int> {};

TEST_P(FastSkill, WinsALevelOfLongTurns) {
    BotRun run(4);
    bot::BotOptions o;
    o.skill = GetParam();
    o.retries = 0;
    ASSERT_TRUE(startOn(run, 7, 85, o));
    ASSERT_TRUE(run.play(600.f)) << "the level did not end";
    ASSERT_FALSE(run.player->failed()) << run.player->error();
    ASSERT_EQ(run.player->results().size(), 1u);
    const bot::LevelResult r = run.player->results().back();
    EXPECT_TRUE(r.won) << bot::resultLine(r);
    EXPECT_GE(r.stars, 2) << bot::resultLine(r);
}

INSTANTIATE_TEST_SUITE_P(Skills, FastSkill, testing::Values(4, bot::kHighestSkill),
                         [](const testing::TestParamInfo<int>& i) {
                             return "Skill_" + std::to_string(i.param);
                         });

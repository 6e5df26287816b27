// A recorded game replays to the same end: touches on the stick walk the player,
// and a second world fed the journal ends on the same state hash.
#include <gtest/gtest.h>

#include "app/Replay.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateHash.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
// A person's session: a tap on level 1 of the map, Play on its briefing, then the
// stick and the look pad in the level.
void play(Scenario& s, runtime::Recorder* rec, int frames) {
    auto* button = s.world().find("MapCanvas/Levels/Level1");
    ASSERT_NE(button, nullptr);
    engine::Vec2 tap = button->getComponent<engine::RectTransform>()->screenRect().center();
    engine::Vec2 playAt{0};
    for (int f = 0; f < frames; ++f) {
        if (rec) rec->setFrame(f);
        if (f == 2) s.touchBegin(7, tap);
        if (f == 3) s.touchEnd(7, tap);
        if (f == 6)
            if (auto* play = s.world().find("MissionInfoDialog/Panel/Continue")) {
                playAt = play->getComponent<engine::RectTransform>()->screenRect().center();
                s.touchBegin(8, playAt);
            }
        if (f == 7) s.touchEnd(8, playAt);
        const int g = f - 50;  // frames since the level came in
        if (g == 10) s.touchBegin(0, {190, 530});
        if (g > 10 && g < 70) s.touchMove(0, {190, 530 - float(g - 10)});  // the stick, pushed forward
        if (g == 70) s.touchEnd(0, {190, 470});
        if (g == 20) s.touchBegin(1, {900, 300});  // the look pad, dragged right
        if (g > 20 && g < 40) s.touchMove(1, {900 + float(g - 20) * 6, 300});
        if (g == 40) s.touchEnd(1, {1020, 300});
        s.step();
    }
}
}  // namespace

TEST(Replay, ARecordedGameReplaysToTheSameHash) {
    const std::string path = testing::TempDir() + "/session.rep";
    const int frames = 140;
    uint64_t recorded = 0;
    {
        Scenario s;
        ASSERT_TRUE(loadMap(s));
        runtime::Recorder rec(s.world(), "LevelMap", 1);
        play(s, &rec, frames);
        EXPECT_EQ(s.world().scenes().activeSceneName(), "Level_1") << "the recorded tap entered the level";
        recorded = engine::stateHash(s.world());
        std::string why;
        ASSERT_TRUE(rec.finish(path, frames, &why)) << why;
    }
    std::string error;
    auto journal = runtime::loadJournal(path, std::string(BRIM_CONTENT_DIR), &error);
    ASSERT_TRUE(journal) << error;
    EXPECT_EQ(journal->endHash, recorded);
    EXPECT_GT(journal->entries.size(), 40u);
    Scenario s;
    ASSERT_TRUE(loadMap(s));
    runtime::Player player(s.world(), *journal);
    s.touchBegin(3, {640, 360});  // a person touching the window during a replay is not heard
    for (int64_t f = 0; f < journal->frames; ++f) {
        player.beforeFrame(f);
        s.step();
    }
    EXPECT_EQ(s.world().scenes().activeSceneName(), "Level_1");
    EXPECT_EQ(engine::stateHash(s.world()), recorded);
}

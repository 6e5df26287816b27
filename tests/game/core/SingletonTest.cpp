/*
 * Exercises two holders that create their instance when a lookup finds none. The instance is
 * shared by the whole class, so the tests check what happens to it across scene loads, mid-scene
 * destruction, quitting and a new Scenario.
 */
#include <gtest/gtest.h>

#include "game/core/Singleton.h"
#include "tests/harness/Scenario.h"

using namespace test;

namespace {
class Shaker : public Singleton<Shaker> {};
class Pool : public Valtrik::Utility::Singleton<Pool> {};
}  // namespace

TEST(Singleton, CreatesOnDemandAndSurvivesLoads) {
    Scenario s;
    Pool* p = Pool::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject().name(), "(singleton) Pool");
    EXPECT_TRUE(p->gameObject().isPersistent());
    EXPECT_EQ(Pool::Instance(), p) << "one instance";
    ASSERT_TRUE(s.loadSceneText("Other", R"({"objects": []})"));
    EXPECT_EQ(Pool::Instance(), p);
}

TEST(Singleton, TwoInTheSceneIsAnErrorAndTheFirstIsKept) {
    Scenario s;
    auto& a = s.world().createObject("A").addComponent<Shaker>();
    s.world().createObject("B").addComponent<Shaker>();
    // Both components exist before this first lookup, so the lookup itself meets the duplicate,
    // returns A's and logs the error.
    EXPECT_EQ(Shaker::Instance(), &a);
    EXPECT_TRUE(
        s.logged("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                 "Reopening the scene might fix it."));
}

TEST(Singleton, AfterQuitNothingIsRecreated) {
    Scenario s;
    Pool* p = Pool::Instance();
    Shaker* k = Shaker::Instance();
    // Quit has to come before the destroys. Without it a lookup after a destroy makes a new
    // instance, as the per-level test below shows.
    s.world().quit();
    s.world().destroy(p->gameObject());
    s.world().destroy(k->gameObject());
    s.step();
    // Counted after the step, when the destroyed objects are gone, so an object created by either
    // lookup would raise the number.
    size_t objects = s.world().objectCount();
    EXPECT_EQ(Pool::Instance(), nullptr);
    EXPECT_TRUE(
        s.logged("[Singleton] Instance 'Pool' already destroyed on application quit. Won't create again - "
                 "returning null."));
    // Removes Pool's message, which would otherwise break the check that Shaker logs nothing.
    s.log().clear();
    EXPECT_EQ(Shaker::Instance(), nullptr);
    EXPECT_TRUE(s.log().lines().empty()) << "the plain holder stays silent";
    EXPECT_EQ(s.world().objectCount(), objects);
}

// A per-level holder goes with its scene; the next level must find its own.
TEST(Singleton, APerLevelHolderIsFoundAgainInTheNextLevel) {
    Scenario s;
    const char* level = R"({"objects": [{"name": "Cam"}]})";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(s.loadSceneText("Level_" + std::to_string(round + 1), level));
        auto& own = s.world().find("Cam")->addComponent<Shaker>();
        EXPECT_EQ(Shaker::Instance(), &own) << "level " << round + 1;
        EXPECT_FALSE(own.gameObject().isPersistent());
    }
    // Destroyed mid-scene (not quitting): a later call makes a fresh one.
    s.world().destroy(Shaker::Instance()->gameObject());
    s.step();
    EXPECT_NE(Shaker::Instance(), nullptr);
}

TEST(Singleton, ANewRunStartsClean) {
    {
        Scenario s;
        // The first run ends with its Pool destroyed; neither that pointer nor any state about it
        // may reach the second run.
        s.world().destroy(Pool::Instance()->gameObject());
        s.step();
    }
    Scenario s2;
    EXPECT_NE(Pool::Instance(), nullptr);
}

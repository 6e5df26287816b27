// Caged groups: the player walks up to each gate in turn; the inner zone opens it
// without the button, the group walks off to the meeting spot, the arrow turns to
// the next group, and the last group wins. Zones of hidden or opened cages free nothing.
#include <gtest/gtest.h>

#include "game/hud/GameUIManager.h"
#include "game/levels/DirectionIndecator.h"
#include "game/levels/MyTargetMan.h"
#include "game/levels/PickUpItem.h"
#include "game/levels/TargetObject.h"
#include "game/levels/TargetPanel.h"
#include "tests/game/levels/MissionFixture.h"

using namespace test;

namespace {

engine::Vec3 flat(engine::Vec3 v) {
    return {v.x, 0, v.z};
}

// The ground point `metres` in front of a cage's gate (the gate faces the cage's +z).
engine::Vec3 before(engine::GameObject* cage, float metres) {
    return flat(cage->transform().position() + cage->transform().forward() * (2.f + metres));
}

bool messageShown() {
    auto* hud = Valtrik::UI::GameUIManager::_cust_instance;
    auto* window = hud ? hud->_HUDComponents.runtimeMessage.messageWindow : nullptr;
    return window && window->activeSelf() &&
           hud->_HUDComponents.runtimeMessage.message->text == Valtrik::PickUpItem::kGateMessage;
}

// Walks from 7 m out toward the gate until the group counts (the inner zone opens it).
bool walkIntoGate(Mission& m, engine::GameObject* cage) {
    int freed = m.lc->_groupOfManCount;
    m.standAt(before(cage, 7.f), cage->transform().position());
    m.s.step(2);
    return m.walkForward(
        [&] {
            m.shootCloseZombies(m.player->transform().position(), 8.f);  // none stands in the way
            return m.lc->_groupOfManCount > freed;
        },
        6.f);
}

}  // namespace

TEST(Cages, EachGroupInTurnWinsAndTheFreedMenGatherAtTheMeetingSpot) {
    for (int level : {3, 8, 12}) {
        Mission m(level);
        ASSERT_TRUE(m.ok()) << level;
        m.toughen();
        auto groups = m.lc->groupsOfMans;  // the controller's list shrinks as groups are freed
        ASSERT_EQ(int(groups.size()), m.lc->_init_GroupOfMan) << level;
        auto* arrow = m.s.get<DirectionIndecator>();
        ASSERT_NE(arrow, nullptr) << level;
        engine::GameObject* safe = m.lc->myManPartol;
        ASSERT_NE(safe, nullptr);
        for (size_t i = 0; i < groups.size(); ++i) {
            engine::GameObject* cage = groups[i];
            ASSERT_EQ(m.lc->currentGroupOfManTarget, cage) << level << " " << i;
            for (size_t j = i + 1; j < groups.size(); ++j)
                EXPECT_FALSE(groups[j]->activeSelf()) << "later groups hidden";
            // The arrow has turned toward this group and holds still.
            engine::Vec3 d = cage->transform().position() - arrow->transform().position();
            float h = DirectionIndecator::heading(d.x, d.z);
            m.s.seconds(1.1f);
            EXPECT_NEAR(arrow->angles().y, h, 0.5f) << level << " " << i;
            ASSERT_TRUE(walkIntoGate(m, cage)) << level << ": gate " << i << " did not open";
            EXPECT_EQ(m.lc->_groupOfManCount, int(i) + 1);
            auto* cageObject = cage->getComponent<TargetObject>();
            ASSERT_NE(cageObject, nullptr);
            m.s.seconds(0.2f);
            EXPECT_TRUE(cageObject->isOpen());
            EXPECT_TRUE(cageObject->fancyGate->getComponent<engine::Animator>()->isInState("Open"));
            for (auto* zone : cage->getComponentsInChildren<Valtrik::PickUpItem>(true))
                EXPECT_FALSE(zone->enabled());
            m.s.seconds(2.2f);  // the group leaves the list, the next is shown
        }
        ASSERT_TRUE(m.s.stepUntil([&] { return m.gc->_gamestate == GameState::GamePreWin; }, 3.f)) << level;
        EXPECT_EQ(TargetPanel::_instance->txtOtherAchieved->text, std::to_string(groups.size()));

        // Every freed man walks to the meeting spot and stops within 10 units of it.
        auto freed = m.s.world().findObjectsOfType<MyTargetMan>();
        ASSERT_GE(freed.size(), groups.size() * 2);
        m.s.stepUntil(
            [&] {
                for (auto* man : freed)
                    if (glm::distance(flat(man->transform().position()), flat(safe->transform().position())) >
                        MyTargetMan::kStopDistance + 0.3f)
                        return false;
                return true;
            },
            60.f);
        m.s.seconds(1.f);  // the last ones come to a halt
        for (auto* man : freed) {
            EXPECT_TRUE(man->isFreeMan);
            float dist = glm::distance(flat(man->transform().position()), flat(safe->transform().position()));
            EXPECT_LE(dist, MyTargetMan::kStopDistance + 0.05f) << level << " " << man->gameObject().path();
            EXPECT_GT(dist, MyTargetMan::kStopDistance - 2.f) << "he stops as he comes within 10";
            EXPECT_TRUE(man->navMeshAgent->isStopped());
        }
    }
}

TEST(Cages, TheOuterZoneAsksTheButtonOpensAndHiddenOrOpenedCagesFreeNothing) {
    Mission m(8);
    ASSERT_TRUE(m.ok());
    m.toughen();
    auto groups = m.lc->groupsOfMans;
    ASSERT_GE(groups.size(), 3u);

    // Out of order: the third cage is hidden, its zones with it.
    m.standAt(before(groups[2], 0.9f), groups[2]->transform().position());
    m.s.seconds(0.5f);
    EXPECT_EQ(m.lc->_groupOfManCount, 0);

    // In the first cage's outer zone: the message, and nothing until the button.
    m.standAt(before(groups[0], 3.5f), groups[0]->transform().position());
    m.s.seconds(0.5f);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(m.lc->_groupOfManCount, 0);
    m.pbc->OnPickUpButtonPressed();
    m.s.step(3);
    EXPECT_EQ(m.lc->_groupOfManCount, 1);
    EXPECT_FALSE(m.pbc->isPickUpButtonPressed);
    m.pbc->OnPickUpButtonReleased();
    m.s.seconds(2.5f);
    ASSERT_EQ(m.lc->currentGroupOfManTarget, groups[1]);

    // Back into the opened cage's inner zone, button held: the current group stays caged.
    m.standAt(before(groups[0], 0.9f), groups[0]->transform().position());
    m.pbc->OnPickUpButtonPressed();
    m.s.seconds(1.f);
    m.pbc->OnPickUpButtonReleased();
    EXPECT_EQ(m.lc->_groupOfManCount, 1) << "an opened cage frees nothing from afar";

    // Into the second gate's inner zone with the button held in the same step: one group.
    m.standAt(before(groups[1], 6.f), groups[1]->transform().position());
    m.s.step(2);
    m.pbc->OnPickUpButtonPressed();
    ASSERT_TRUE(m.walkForward([&] { return m.lc->_groupOfManCount > 1; }, 6.f));
    m.s.seconds(0.5f);
    m.pbc->OnPickUpButtonReleased();
    EXPECT_EQ(m.lc->_groupOfManCount, 2);
    m.s.seconds(2.5f);
    EXPECT_EQ(m.lc->_groupOfManCount, 2);
    EXPECT_EQ(m.lc->currentGroupOfManTarget, groups[2]);
}

TEST(Cages, TheLastGroupsWinWaitsForPlayWhenPausedMeanwhile) {
    Mission m(3);
    ASSERT_TRUE(m.ok());
    m.toughen();
    auto groups = m.lc->groupsOfMans;
    ASSERT_TRUE(walkIntoGate(m, groups[0]));
    m.s.seconds(2.5f);
    ASSERT_TRUE(walkIntoGate(m, groups[1]));
    m.s.seconds(1.5f);
    m.gc->_gamestate = GameState::Dialog;  // paused just before the check
    m.s.seconds(2.f);
    EXPECT_EQ(m.gc->_gamestate, GameState::Dialog);
    m.gc->_gamestate = GameState::Gameplay;
    m.s.step(2);
    EXPECT_EQ(m.gc->_gamestate, GameState::GamePreWin);
}

TEST(Cages, TheArrowOnlyTurnsInCageLevelsWhileItsFlagIsUp) {
    struct Case {
        float dx, dz, heading;
    };
    const Case headings[] = {{1, 3, 90},   {3, 1, 180}, {-3, -1, 0}, {-1, -3, 270}, {1, -3, 270},
                             {3, -1, 180}, {-3, 1, 0},  {-1, 3, 90}, {2, 2, 90},    {-2, -2, 0},
                             {2, -2, 270}, {-2, 2, 0},  {0, 5, -1},  {5, 0, -1}};
    for (const Case& c : headings)
        EXPECT_EQ(DirectionIndecator::heading(c.dx, c.dz), c.heading) << c.dx << " " << c.dz;

    Mission m(12);
    ASSERT_TRUE(m.ok());
    auto* arrow = m.s.get<DirectionIndecator>();
    ASSERT_NE(arrow, nullptr);
    m.s.seconds(1.5f);
    EXPECT_FALSE(DirectionIndecator::changeDir);
    // Each heading is reached (270 included: the yaw is kept in [0, 360), not read back) and
    // the model's -x then points at the target's side.
    for (float h : {270.f, 0.f, 90.f, 180.f, 270.f}) {
        engine::Vec3 at = arrow->transform().position();
        engine::Vec3 dir = h == 90    ? engine::Vec3(1, 0, 3)
                           : h == 180 ? engine::Vec3(3, 0, 1)
                           : h == 270 ? engine::Vec3(1, 0, -3)
                                      : engine::Vec3(-3, 0, 1);
        m.lc->currentGroupOfManTarget->transform().setPosition(at + dir * 5.f);
        DirectionIndecator::changeDir = true;
        m.s.seconds(0.5f);
        EXPECT_NEAR(arrow->angles().y, h, 0.01f);
        engine::Vec3 points = arrow->transform().rotation() * engine::Vec3(-1, 0, 0);
        EXPECT_GT(glm::dot(glm::normalize(points), glm::normalize(dir)), 0.7f) << h;
        DirectionIndecator::changeDir = false;
    }
    // Flag down: it stays where it is.
    engine::Vec3 held = arrow->angles();
    m.lc->currentGroupOfManTarget->transform().setPosition(arrow->transform().position() +
                                                           engine::Vec3(-9, 0, -1));
    m.s.seconds(0.5f);
    EXPECT_EQ(arrow->angles(), held);
    // A target straight along x (dz = 0) changes nothing even with the flag up.
    m.lc->currentGroupOfManTarget->transform().setPosition(arrow->transform().position() +
                                                           engine::Vec3(7, 0, 0));
    DirectionIndecator::changeDir = true;
    m.s.seconds(0.3f);
    EXPECT_EQ(arrow->angles(), held);
    DirectionIndecator::changeDir = false;

    // In a level of another kind an arrow never moves.
    Mission other(6);
    ASSERT_TRUE(other.ok());
    auto& obj = other.s.world().createObject("Arrow");
    auto& a = obj.addComponent<DirectionIndecator>();
    other.s.step();
    DirectionIndecator::changeDir = true;
    other.s.seconds(0.5f);
    EXPECT_EQ(a.angles(), engine::Vec3(0));
    DirectionIndecator::changeDir = false;
}

TEST(Cages, TheLampCyclesTowardANewColourEachStepOutOfTwenty) {
    Mission m(3);
    ASSERT_TRUE(m.ok());
    auto* cage = m.lc->currentGroupOfManTarget->getComponent<TargetObject>();
    ASSERT_NE(cage, nullptr);
    engine::Color start{1, 0, 0, 1}, next{0, 0, 1, 1};
    cage->startColor = start;
    cage->nextColor = next;
    EXPECT_EQ(cage->Color_Change(20), start) << "n mod 20 = 0 gives the start colour";
    EXPECT_EQ(cage->Color_Change(7), next);
    EXPECT_EQ(cage->startColor, next) << "reached: the next colour becomes the start";
    EXPECT_NE(cage->nextColor, next);
    for (int i = 0; i < 3; ++i) {
        engine::Color c = cage->randomColor();
        for (float v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 100.f / 255.f - 1e-6f);
            EXPECT_LE(v, 250.f / 255.f + 1e-6f);
        }
    }
    engine::Color before = cage->light->color;
    m.s.seconds(2.5f);
    EXPECT_NE(cage->light->color, before) << "the lamp keeps changing";
    EXPECT_GE(cage->counter, 3);
}

// Tweens: moves, scale, colour and alpha over a duration, completion
// callbacks, chains, kill, and tweens that die with their object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "engine/ui/Colorable.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;

namespace {

// A minimal coloured component for the colour and alpha tweens to act on. It keeps the value in a
// plain field, so the tests can read the result directly.
class Swatch : public Component, public Colorable {
  public:
    Color c{1, 0, 0, 1};
    Color color() const override { return c; }
    void setColor(const Color& v) override { c = v; }
};

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
void expectNear(const Color& a, const Color& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

class TweenTest : public scenetest::SceneTest {
  protected:
    // The base set-up comes first because the object is created in its world.
    void SetUp() override {
        SceneTest::SetUp();
        obj = &world().createObject("Panel");
    }
    Vec3 pos() const { return obj->transform().localPosition(); }
    GameObject* obj = nullptr;
};

TEST_F(TweenTest, MovesFromWhereTheObjectIsWhenTheTweenStartsToTheExactTarget) {
    int done = 0;
    auto h = tween::moveLocal(*obj, {10, 0, 0}, 1.f).onComplete([&] { ++done; });
    obj->transform().setLocalPosition({2, 4, 0});  // before the first frame: the start is read then
    step(30);
    // Thirty frames are half of the one second duration. Halfway from (2, 4, 0) to (10, 0, 0) is
    // (6, 2, 0), which proves that the start was not read when the tween was made.
    expectNear(pos(), {6, 2, 0});
    EXPECT_TRUE(h.isActive());
    step(30);
    // Compared exactly, not within a tolerance: the last frame must land on the target without
    // rounding error.
    EXPECT_EQ(pos(), Vec3(10, 0, 0));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.isActive());
    step(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(world().tweens().count(), 0u);

    // One axis leaves the others alone.
    obj->transform().setLocalPosition({1, 2, 3});
    // Two tweens move the same object at once, so each may write only its own axis or it would
    // undo the other's work.
    tween::moveLocalY(*obj, 10.f, 0.5f);
    tween::moveLocalZ(*obj, -3.f, 0.5f);
    step(30);
    EXPECT_EQ(pos(), Vec3(1, 10, -3));
    tween::moveLocalX(*obj, 0.f, 0.f);  // zero duration: there on the next frame
    step();
    EXPECT_EQ(pos().x, 0.f);
}

TEST_F(TweenTest, WorldMoveScaleColourAndAlpha) {
    auto& parent = world().createObject("Parent");
    parent.transform().setLocalPosition({100, 0, 0});
    parent.transform().setLocalScale(Vec3(2));
    obj->transform().setParent(&parent.transform(), false);
    tween::scale(parent, Vec3(4), 0.5f).setEase(Ease::OutQuad);
    // The parent ends at x = 100 with scale 4, so the child's local x must end at (110 - 100) / 4
    // = 2.5. A local target fixed at the starting scale of 2 would be 5 and would miss.
    tween::move(*obj, {110, 0, 0}, 0.5f);
    auto& swatch = obj->addComponent<Swatch>();
    tween::color(*obj, Color(0, 0, 1, 1), 1.f);
    step(30);
    expectNear(parent.transform().localScale(), Vec3(4));
    // The world target holds although the parent's scale changed on the way.
    expectNear(obj->transform().position(), {110, 0, 0});
    // The colour tween lasts twice as long as the moves, so it is only halfway from red to blue
    // here.
    expectNear(swatch.c, {0.5f, 0, 0.5f, 1});
    step(30);
    expectNear(swatch.c, {0, 0, 1, 1});

    tween::alpha(*obj, 0.f, 0.5f);
    step(15);
    // Alpha is halfway from 1 to 0 after 15 of 30 frames, and the red, green and blue values stay
    // as they were.
    expectNear(swatch.c, {0, 0, 1, 0.5f});
    step(15);
    expectNear(swatch.c, {0, 0, 1, 0});
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    for (Ease e :
         {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::OutBack}) {
        EXPECT_NEAR(applyEase(e, 0.f), 0.f, 1e-6f) << int(e);
        EXPECT_NEAR(applyEase(e, 1.f), 1.f, 1e-6f) << int(e);
        EXPECT_NEAR(applyEase(e, 2.f), 1.f, 1e-6f) << "clamped " << int(e);
    }
    EXPECT_NEAR(applyEase(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(applyEase(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(applyEase(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_GT(applyEase(Ease::OutBack, 0.8f), 1.f) << "overshoots before settling";
}

TEST_F(TweenTest, ThenStartsTheNextLinkWhenThisOneCompletes) {
    std::vector<std::string> order;
    auto a = tween::moveLocalX(*obj, 1.f, 0.5f).onComplete([&] { order.push_back("a"); });
    // then returns a handle to the link just added, so calling it on that handle appends to the
    // end of the chain. Here a takes frames 1 to 30, b 31 to 60 and c 61 to 75.
    auto b = a.then(tween::moveLocalX(*obj, 3.f, 0.5f).onComplete([&] { order.push_back("b"); }));
    auto c = b.then(tween::scale(*obj, Vec3(2), 0.25f).onComplete([&] { order.push_back("c"); }));
    step(15);
    EXPECT_NEAR(pos().x, 0.5f, 1e-4f);
    EXPECT_EQ(obj->transform().localScale(), Vec3(1)) << "a held link does not move";
    step(15);
    EXPECT_NEAR(pos().x, 1.f, 1e-4f);
    step(15);
    EXPECT_NEAR(pos().x, 2.f, 1e-4f) << "the next link starts from where the first ended, on time";
    // This brings the total to 59 frames, one short of the end of b, so the next step pins the
    // exact frame on which it completes.
    step(14);
    EXPECT_TRUE(b.isActive());
    step();
    EXPECT_FALSE(b.isActive());
    EXPECT_EQ(pos().x, 3.f);
    step(15);
    EXPECT_EQ(obj->transform().localScale(), Vec3(2));
    EXPECT_FALSE(c.isActive());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));

    // A link made before the one it follows still waits for it, and still starts on time.
    auto second = tween::moveLocalY(*obj, 2.f, 0.5f);
    auto first = tween::moveLocalY(*obj, 1.f, 0.5f);
    first.then(second);
    step(45);
    // The first link reaches 1 after 30 frames, and the other 15 frames take the second halfway
    // from 1 to 2, giving 1.5.
    EXPECT_NEAR(pos().y, 1.5f, 1e-4f);

    // Completion callbacks may start new tweens, the usual way to bounce a panel.
    obj->transform().setLocalPosition({0, 0, 0});
    tween::moveLocalY(*obj, 10.f, 0.3f).onComplete([this] { tween::moveLocalY(*obj, 0.f, 0.2f); });
    step(18);
    EXPECT_NEAR(pos().y, 10.f, 1e-4f);
    // The way back lasts 0.2 seconds, or 12 frames; the thirteenth leaves room for a tween started
    // inside a callback.
    step(13);
    EXPECT_NEAR(pos().y, 0.f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrFinishesOnRequest) {
    int done = 0;
    auto a = tween::moveLocalX(*obj, 10.f, 1.f).onComplete([&] { ++done; });
    step(30);
    a.kill();
    float x = pos().x;
    step(60);
    EXPECT_EQ(pos().x, x);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(a.isActive());
    a.kill();  // again: nothing

    auto b = tween::moveLocalX(*obj, 20.f, 1.f).onComplete([&] { ++done; });
    b.then(tween::moveLocalY(*obj, 5.f, 0.5f));
    step(10);
    // Finishing early takes effect inside the call: the object is on the target and the callback
    // has run before another frame passes.
    b.kill(true);
    EXPECT_EQ(pos().x, 20.f);
    EXPECT_EQ(done, 1);
    step(30);
    EXPECT_NEAR(pos().y, 5.f, 1e-4f) << "a chain goes on after its link is finished early";

    // Killing a link without finishing it ends the rest of its chain.
    auto c = tween::moveLocalZ(*obj, 5.f, 0.5f);
    auto d = c.then(tween::scale(*obj, Vec3(3), 0.5f));
    step(5);
    c.kill();
    // The waiting link is dropped at once, without a frame in between, and its scale must never be
    // applied.
    EXPECT_FALSE(d.isActive());
    step(60);
    EXPECT_EQ(obj->transform().localScale(), Vec3(1));
    EXPECT_EQ(world().tweens().count(), 0u);

    // killAll on an object ends every tween it owns.
    tween::moveLocalX(*obj, 0.f, 1.f);
    tween::scale(*obj, Vec3(2), 1.f);
    tween::killAll(*obj);
    EXPECT_EQ(world().tweens().count(), 0u);
}

TEST_F(TweenTest, DelaysTimeScaleAndUnscaledTweens) {
    tween::moveLocalX(*obj, 1.f, 0.5f).setDelay(0.5f);
    step(15);
    // After 30 frames the delay is over and the start is read as -1. Fifteen frames later the
    // object is halfway to 1, at 0, and after 60 frames it arrives.
    obj->transform().setLocalPosition({-1, 0, 0});  // during the delay: the start is read after it
    step(15);
    EXPECT_NEAR(pos().x, -1.f, 1e-4f);
    step(15);
    EXPECT_NEAR(pos().x, 0.f, 1e-4f);
    step(15);
    EXPECT_NEAR(pos().x, 1.f, 1e-4f);

    // Game time stands still from here on, while the frames stepped below still carry real time
    // for the unscaled tween.
    world().time().timeScale = 0.f;
    auto& other = world().createObject("Other");
    tween::moveLocalX(*obj, 5.f, 0.5f);
    tween::moveLocalX(other, 5.f, 0.5f).setUnscaled();
    step(30);
    EXPECT_NEAR(pos().x, 1.f, 1e-4f) << "a game-time tween waits while paused";
    EXPECT_NEAR(other.transform().localPosition().x, 5.f, 1e-4f) << "an unscaled one goes on (pause menus)";
}

TEST_F(TweenTest, TweensDieWithTheirObject) {
    auto& child = world().createObject("Child", &obj->transform());
    int done = 0;
    tween::moveLocalX(*obj, 10.f, 1.f).onComplete([&] { ++done; });
    tween::scale(child, Vec3(2), 1.f).onComplete([&] { ++done; });
    // Each link lasts 6 frames, so after the 10 frames below the first is done and the second is
    // under way when the object is destroyed.
    auto then = tween::moveLocalX(*obj, 1.f, 0.1f).then(tween::moveLocalY(*obj, 1.f, 0.1f));
    step(10);
    // Destroying the parent takes the child with it, so the child's scale tween has to end as
    // well.
    world().destroy(*obj);
    step();
    EXPECT_EQ(world().tweens().count(), 0u);
    EXPECT_FALSE(then.isActive());
    // Longer than any of the durations above, so a tween that had survived would have completed
    // and raised the count.
    step(90);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world().objectCount(), 0u);
}

}  // namespace

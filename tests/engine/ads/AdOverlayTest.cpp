// The windowed advert viewer: it covers every canvas and takes all input while
// up (held keys let go, Escape closes it unseen, taps below it reach nothing);
// an interstitial closes on its button, a video skips for nothing or closes
// paid once its countdown has run out.
#include <gtest/gtest.h>

#include "engine/ads/AdOverlayUi.h"
#include "engine/ads/Ads.h"
#include "engine/touch/DesktopControls.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;

namespace {

struct AdWorld : uitest::UiWorld {
    AdsService* ads = nullptr;
    int clicksBelow = 0;
    AdWorld() {
        AdsConfig c;
        c.loadLatency = 0.1f;
        c.videoSeconds = 2.f;
        auto s = std::make_unique<AdsService>(c);
        ads = s.get();
        ads->setOverlay(makeUiAdOverlay(world));
        world.setService(ServiceId::Ads, std::move(s));
        // A game button right under the advert's middle.
        GameObject& game = canvas("GameCanvas", 10);
        GameObject& b = box("GameButton", game, {1280, 720});
        b.addComponent<Button>().onClick.addListener([this] { ++clicksBelow; });
        step();
    }
    void key(Key k, bool down) {
        world.input().queueKey(k, down);
        step();
    }
    void click(Vec2 p) {
        world.input().queueMouseMove(p);
        world.input().queueMouseButton(MouseButton::Left, true);
        step();
        world.input().queueMouseButton(MouseButton::Left, false);
        step();
    }
    GameObject* overlay() { return world.find("[AdOverlay]"); }
};

const Vec2 kCloseButton{1280 - 70, 70};
const Vec2 kSkipButton{1280 - 130, 720 - 70};
const Vec2 kMiddle{640, 360};

}  // namespace

TEST(AdOverlay, InterstitialTakesAllInputAndClosesOnItsButtonOrEscape) {
    AdWorld w;
    auto ad = w.ads->CreateInterstitial("unit");
    int closed = 0;
    ad->OnAdClosed = [&] { ++closed; };
    ad->LoadAd({});
    w.step(10);
    ASSERT_TRUE(ad->IsLoaded());

    auto& desktop = installDesktopControls(w.world);
    desktop.setMouseCaptured(true);  // looking with the mouse
    w.key(Key::W, true);             // and walking, when the advert comes up
    ASSERT_TRUE(w.world.input().getKey(Key::W));
    ad->Show();
    ASSERT_NE(w.overlay(), nullptr);
    w.step();
    EXPECT_FALSE(desktop.mouseCaptured()) << "the pointer is let go for the advert's buttons";
    EXPECT_TRUE(w.world.input().getKeyUp(Key::W)) << "a key held under the advert lets go";
    EXPECT_FALSE(w.world.input().getKey(Key::W));

    w.click(kMiddle);
    w.tap(0, kMiddle);
    EXPECT_EQ(w.clicksBelow, 0) << "nothing under the advert is reached";
    EXPECT_EQ(closed, 0) << "only the close button closes it";
    w.key(Key::W, false);
    w.click(kCloseButton);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(w.overlay(), nullptr) << "hidden again";
    EXPECT_FALSE(w.world.input().hasSink());

    // A fresh one closes with Escape, and the game never sees that key.
    auto next = w.ads->CreateInterstitial("unit");
    next->OnAdClosed = [&] { ++closed; };
    next->LoadAd({});
    w.step(10);
    next->Show();
    w.step();
    w.world.input().queueKey(Key::Escape, true);
    w.step();
    EXPECT_FALSE(w.world.input().getKeyDown(Key::Escape));
    EXPECT_EQ(closed, 2);
    w.key(Key::Escape, false);
    w.tap(0, kMiddle);
    EXPECT_EQ(w.clicksBelow, 1) << "the game has its input back";
}

TEST(AdOverlay, VideoSkipsForNothingOrClosesPaidAfterItsCountdown) {
    AdWorld w;
    auto& video = w.ads->Instance();
    int rewarded = 0, closed = 0;
    video.OnAdRewarded = [&](const std::string&, double) { ++rewarded; };
    video.OnAdClosed = [&] { ++closed; };

    video.LoadAd({}, "unit");
    w.step(10);
    video.Show();
    w.step();
    w.click(kCloseButton);
    EXPECT_EQ(closed, 0) << "no close button while the video runs";
    w.click(kSkipButton);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0) << "a skipped video pays nothing";

    video.LoadAd({}, "unit");
    w.step(10);
    video.Show();
    w.step(150);  // past the two-second video: the reward is earned, the viewer waits for the close
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.ads->showing());
    w.click(kSkipButton);
    EXPECT_EQ(closed, 1) << "the skip button has gone with the countdown";
    w.click(kCloseButton);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(w.clicksBelow, 0);
}

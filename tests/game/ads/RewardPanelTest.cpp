/*
 * Drives the reward video panels and the spacing of interstitials through a loaded map scene, with
 * time under the test's control. The usual path is to build an AdsWorld, let the start-up loads
 * answer, create a panel, tap it, and then run frames until the video has closed and the reward
 * has landed. Outcomes are read from the coin balance, the stored settings, the captions and the
 * log. Two times are in play: s.seconds runs frames, while s.clock().advance jumps the wall clock
 * that the waits are measured against, so a test often needs both.
 */
#include <gtest/gtest.h>

#include "game/ads/InterstitialAdsIntervalManager.h"
#include "game/core/Constants.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/ads/AdsFixture.h"

using namespace test;

namespace {
constexpr const char* kCoinOffer = "Watch video to\nget 50 coins";

// Tap, then the video plays to its end (5 s) and the reward lands 0.03 s after the close.
void watch(AdsWorld& w, WatchVideoTimer* panel) {
    panel->WatchVideo();
    // The margin covers playback and payout only. A video must already be loaded when this runs,
    // which is why tests settle first; otherwise the 1 s load latency would eat into the 5.3 s.
    w.s.seconds(5.3f);
}
}  // namespace

TEST(RewardPanel, FreshInstallOffersTheVideoAndAWatchedOnePaysAndLocksBothPanels) {
    AdsWorld w;
    w.settle();
    WatchVideoTimer* coins = w.panel("ShopDialog");
    EXPECT_TRUE(coins->isCoinShop);
    EXPECT_FALSE(coins->isBulleteShop);
    // The stored value is 1 while a video is on offer and turns to 2 once a paid video has started
    // the wait.
    EXPECT_EQ(w.s.settings().getInt(Keys::enableSpin), 1);
    EXPECT_EQ(w.caption(coins), kCoinOffer);

    int before = GameController::coins;
    watch(w, coins);
    EXPECT_EQ(GameController::coins, before + 50);
    EXPECT_TRUE(w.s.logged("REWARD Close : isRewardComplete - True isRequestForVideoFromCoins : True"));
    EXPECT_TRUE(w.s.logged("It Can find"));
    EXPECT_TRUE(w.s.logged("Coin Given success"));
    EXPECT_TRUE(w.s.logged("Request for Reward Video From : Event when close reward"));
    EXPECT_EQ(w.s.settings().getInt(Keys::enableSpin), 2);
    EXPECT_TRUE(w.locked(coins));
    // The request flag must be down again after the payout, or the controller would still count
    // this panel as waiting for a video.
    EXPECT_FALSE(w.ads->isRequestForVideoFromShop);

    // 10 s later a panel shows the countdown, and the bullet panel shares the wait.
    w.s.clock().advance(10);
    WatchVideoTimer* coins2 = w.panel("ShopDialog");
    // The wait is 300 s, so 10 s into it 290 s remain, which reads as 4 minutes 50. The panel was
    // created after the lock began, so it can only have this from the stored time.
    EXPECT_EQ(w.caption(coins2), "Watch video in\n00:04:50");
    EXPECT_TRUE(w.locked(coins2));
    WatchVideoTimer* bullets = w.panel("BulletShopDialog");
    EXPECT_TRUE(bullets->isBulleteShop);
    EXPECT_TRUE(w.locked(bullets));

    // A tap while locked does nothing.
    bullets->WatchVideo();
    w.s.step();
    EXPECT_FALSE(w.ads->isRequestForVideoFromBulletShop);

    // The countdown ticks each second and unlocks at the stored time.
    w.s.clock().advance(289);
    // The wall clock now stands at 10 + 289 = 299 s of 300. Advancing it runs no frames, so a
    // second of frames is needed for the panel's tick to redraw the caption; those frames do not
    // move the wall clock, hence one second still shows.
    w.s.seconds(1.f);
    EXPECT_EQ(w.caption(coins2), "Watch video in\n00:00:01");
    w.s.clock().advance(1);
    w.s.seconds(1.f);
    EXPECT_EQ(w.caption(coins2), kCoinOffer);
    EXPECT_FALSE(w.locked(coins2));
}

TEST(RewardPanel, ClockSetBackAYearLocksNoLongerThanTheInterval) {
    AdsWorld w;
    w.settle();
    watch(w, w.panel("ShopDialog"));
    ASSERT_EQ(w.s.settings().getInt(Keys::enableSpin), 2);
    // Taken literally, the stored unlock time is now 31,536,000 + 300 s away. The wait has to be
    // cut to one interval and then really run down from the new time, which the 300 s advance
    // below checks; capping only the displayed text would leave the panel locked.
    w.s.clock().advance(-365 * 86400);
    WatchVideoTimer* p = w.panel("ShopDialog");
    EXPECT_EQ(w.caption(p), "Watch video in\n00:05:00");
    w.s.clock().advance(300);
    w.s.seconds(1.f);
    EXPECT_FALSE(w.locked(p));
}

TEST(RewardPanel, BulletPanelOffersTheFirstPackOfTheCurrentGunAndAddsItToTheClip) {
    AdsWorld w;
    w.settle();
    ASSERT_FALSE(w.gc->gunInfo.empty());
    // The last gun is used because a fresh store holds gun 0, so the panel has to follow the
    // stored number.
    int gun = int(w.gc->gunInfo.size()) - 1;
    w.s.settings().setInt(Keys::gunNumber, gun);
    // at() throws for a gun without packs, so the test fails here instead of reading an empty
    // list.
    int n = w.gc->gunInfo[size_t(gun)].bulleteCount.at(0);
    auto& ammoObject = w.s.world().createObject("Gun");
    auto& ammo = ammoObject.addComponent<Valtrik::WeaponReloadSystem>();
    // Starting from 7 tells adding apart from overwriting: the clip must end at 7 + n, not n.
    ammo.clipCount = 7;
    WatchVideoTimer* p = w.panel("BulletShopDialog");
    EXPECT_EQ(w.caption(p), "Watch video to\nget " + std::to_string(n) + " bullets");
    watch(w, p);
    EXPECT_EQ(ammo.clipCount, 7 + n);

    // A stored gun number outside the list offers nothing rather than reading past it.
    w.s.settings().setInt(Keys::gunNumber, 99);
    EXPECT_EQ(p->rewardAmount(), 0);
}

TEST(RewardPanel, SkippedVideoPaysNothingEvenAfterAPaidOne) {
    AdsWorld w;
    w.settle();
    WatchVideoTimer* p = w.panel("ShopDialog");
    w.service->script().watchVideoToEnd = false;
    int before = GameController::coins;
    p->WatchVideo();
    w.s.seconds(1.2f);
    EXPECT_TRUE(w.s.logged("REWARD Close : isRewardComplete - False"));
    EXPECT_FALSE(w.ads->isRequestForVideoFromShop);
    EXPECT_FALSE(w.ads->isRequestForVideoFromBulletShop);
    EXPECT_EQ(GameController::coins, before);
    EXPECT_EQ(w.s.settings().getInt(Keys::enableSpin), 1) << "the panel stays ready";

    // A stale reward flag from an earlier video is never read by a later skip.
    w.settle();
    w.ads->isRewardComplete = true;
    // Closing the first video requested another, and the settle above gave that load time to
    // answer, so this tap has a video to show and skip.
    p->WatchVideo();
    w.s.seconds(1.2f);
    EXPECT_EQ(GameController::coins, before);
}

TEST(RewardPanel, FailedLoadShowsNotAvailableThenOkClearsAndALaterTapPays) {
    AdsWorld w;
    // Set before settling, so the start-up loads are already pending but come back without a
    // video.
    w.service->config().fillRate = 0.f;
    w.settle();
    ASSERT_FALSE(w.ads->videoLoaded());
    // The start-up load must have answered, so that the one load counted further down is known to
    // come from the taps.
    ASSERT_TRUE(w.ads->isRewardCallBackDone);
    WatchVideoTimer* p = w.panel("ShopDialog");
    int loads = w.service->Instance().loadsStarted();
    p->WatchVideo();
    w.s.step();
    EXPECT_TRUE(w.s.logged("Video Not loaded : WatchVideoTimer Script"));
    // The dialog manager's loading dialog, from its template.
    Loading* loading = w.s.get<Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->gameObject().name(), "loadingDialog");
    ASSERT_EQ(loading->lodingtxt.size(), 3u);
    ASSERT_TRUE(loading->infotxt && loading->btn_OK && loading->btn_Cancel);
    // While the load is pending the player can only cancel; the message and OK appear after the
    // failure, checked again below with the states swapped.
    EXPECT_FALSE(loading->infotxt->activeSelf());
    EXPECT_FALSE(loading->btn_OK->activeSelf());
    EXPECT_TRUE(loading->btn_Cancel->activeSelf());
    p->WatchVideo();  // a second tap while the first waits loads nothing more
    w.s.step();
    EXPECT_TRUE(w.s.logged("Already Request"));
    loading = w.s.get<Loading>();  // the second tap's dialog replaced the first
    ASSERT_NE(loading, nullptr);
    // The load does not begin at the tap but within these 2 s. The next 1.2 s cover its 1 s
    // latency, and the six steps after that let the dialog switch over.
    w.s.seconds(2.f);
    EXPECT_EQ(w.service->Instance().loadsStarted(), loads + 1);
    EXPECT_TRUE(w.s.logged("Request for Reward Video From : IsLoaded False from shop"));
    w.s.seconds(1.2f);
    EXPECT_TRUE(w.s.logged("REWARD LOAD FAIL True   :  False Art : No fill isloades : False"));
    w.s.step(6);
    EXPECT_FALSE(loading->btn_Cancel->activeSelf());
    EXPECT_TRUE(loading->btn_OK->activeSelf());
    EXPECT_TRUE(loading->infotxt->activeSelf());
    EXPECT_FALSE(loading->lodingtxt[0]->activeSelf());
    EXPECT_TRUE(w.ads->isRequestForVideoFromShop) << "a failed load keeps the request flag";

    loading->Ok_Cancel_Both();
    w.s.step();
    EXPECT_FALSE(w.ads->isRequestForVideoFromShop);
    // The dialog takes a moment to close, so it is looked for only after 0.6 s.
    w.s.seconds(0.6f);
    EXPECT_EQ(w.s.find("loadingDialog"), nullptr);

    // The network's adverts come back: the next tap loads and shows at once.
    w.service->config().fillRate = 1.f;
    int before = GameController::coins;
    p->WatchVideo();
    // First the delay before the load, then its 1 s latency with a little room. The video opens by
    // itself, and the 5.2 s below play it to the end and pay.
    w.s.seconds(2.f + 1.1f);
    EXPECT_TRUE(w.service->showing()) << "a video that loads while a panel waits is shown";
    w.s.seconds(5.2f);
    EXPECT_EQ(GameController::coins, before + 50);
}

TEST(RewardPanel, NoNetworkChangesNothing) {
    AdsWorld w;
    w.settle();
    nullWeb(w.s).setReachable(false);
    WatchVideoTimer* p = w.panel("ShopDialog");
    p->WatchVideo();
    w.s.step();
    EXPECT_FALSE(w.ads->isRequestForVideoFromShop);
    EXPECT_FALSE(w.service->showing());
}

TEST(InterstitialPacing, DueAtOnceOnAFreshInstallThenEvery180Seconds) {
    AdsWorld w;
    InterstitialAdsIntervalManager pacing;
    EXPECT_TRUE(pacing.IsTimeToDisplayInterstitial());
    pacing.reSetTime();
    EXPECT_EQ(w.s.settings().getInt(Keys::enableInterstitial), 2);
    EXPECT_FALSE(pacing.IsTimeToDisplayInterstitial());
    w.s.clock().advance(179);
    // A new manager is built for each question, so the answer has to come from the stored time and
    // not from a member of the one that reset it.
    EXPECT_FALSE(InterstitialAdsIntervalManager().IsTimeToDisplayInterstitial());
    w.s.clock().advance(1);
    EXPECT_TRUE(InterstitialAdsIntervalManager().IsTimeToDisplayInterstitial());

    // A clock set back a year waits one interval, not a year.
    pacing.reSetTime();
    w.s.clock().advance(-365 * 86400);
    EXPECT_FALSE(pacing.IsTimeToDisplayInterstitial());
    w.s.clock().advance(180);
    EXPECT_TRUE(pacing.IsTimeToDisplayInterstitial());
}

TEST(InterstitialPacing, CheckAdsTimeMarksTheFirstRunOnly) {
    AdsWorld w;
    InterstitialAdsIntervalManager pacing;
    pacing.checkAdsTime();
    EXPECT_EQ(w.s.settings().getInt(Keys::enableInterstitial), 1);
    pacing.reSetTime();
    // The second call must leave the 2 written by reSetTime; putting back 1 would make a running
    // wait look like a first run.
    pacing.checkAdsTime();
    EXPECT_EQ(w.s.settings().getInt(Keys::enableInterstitial), 2);
}

/*
 * Runs the button that offers coins or bullets for a watched video, then imposes a wait. onEnable
 * picks the reward from the parent dialogs and shows the offer or resumes the countdown. A tap
 * passes through WatchVideo to Readytowatchvideo, which plays a loaded video or opens the loading
 * dialog and waits for one. The ads controller then calls the matching reward method, which stores
 * the next allowed time. An enableSpin of 1 means available now, and 2 leaves the decision to that
 * time.
 */
#include "game/ads/WatchVideoTimer.h"

#include <cstdio>

#include "engine/World.h"
#include "engine/net/Web.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdsController.h"
#include "game/ads/DialogCalls.h"
#include "game/ads/RewardClock.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/BulletShop.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace {
// Climbs from the direct parent to the root; the object's own name is not tested.
bool hasParentNamed(engine::GameObject& g, std::initializer_list<const char*> names) {
    for (auto* t = g.transform().parent(); t; t = t->parent())
        for (const char* n : names)
            if (t->gameObject().name() == n) return true;
    return false;
}
}  // namespace

// Coins are a constant, while bullets come from the first entry of the current gun's bulleteCount.
// A missing controller, gun or entry gives 0.
int WatchVideoTimer::rewardAmount() const {
    if (!isBulleteShop) return Constants::coinOnWatchVideo;
    GameController* gc = need<GameController>();
    if (!gc) return 0;
    const gunInfo* gun = gc->currentGun();
    if (!gun || gun->bulleteCount.empty()) return 0;
    return gun->bulleteCount.front();
}

std::string WatchVideoTimer::offerText() const {
    return "Watch video to\nget " + std::to_string(rewardAmount()) + (isBulleteShop ? " bullets" : " coins");
}

void WatchVideoTimer::onEnable() {
    // The shop dialogs are named by the dialog manager; their components come with the dialogs.
    isBulleteShop = hasParentNamed(gameObject(), {"BulletShopDialog", "BulletShop"});
    isCoinShop = !isBulleteShop && hasParentNamed(gameObject(), {"ShopDialog", "Dialog_Shop"});
    world().log().info(std::string("BOOL : ") + (isBulleteShop ? "True" : "False"));
    int64_t now = rewardclock::now();
    // On the first run the offer is made available with no wait.
    if (!prefs().hasKey(Keys::enableSpin)) {
        rewardclock::store(Keys::ServerDateTime, now);
        prefs().setInt(Keys::enableSpin, 1);
    }
    if (prefs().getInt(Keys::enableSpin) == 2 &&
        now < rewardclock::nextTime(Keys::nextadsin, nextAdsTimeInSec, now)) {
        restartCountdown();
        return;
    }
    setText(timerString.get(), offerText());
}

// The countdown must not go on while the panel is off; onEnable starts it again if time is still
// left.
void WatchVideoTimer::onDisable() {
    cancelInvoke("showTimer");
}

void WatchVideoTimer::restartCountdown() {
    // Cancelling first keeps a repeated call from running two timers. The zero delay writes the
    // remaining time without waiting a second.
    cancelInvoke("showTimer");
    invokeRepeating(
        "showTimer", [this] { showTimer(); }, 0.f, 1.f);
}

void WatchVideoTimer::WatchVideo() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    auto* web = engine::web(world());
    if (!web || !web->reachable()) {
        dialogs::info("Network Error\ncheck your internet connection");
        return;
    }
    int64_t now = rewardclock::now();
    if (prefs().getInt(Keys::enableSpin) == 1 ||
        now >= rewardclock::nextTime(Keys::nextadsin, nextAdsTimeInSec, now))
        startSequence(Readytowatchvideo());
}

engine::Sequence WatchVideoTimer::Readytowatchvideo() {
    AdsController* ads = need<AdsController>();
    if (!ads) co_return;
    // The request is recorded before any load can finish, because the controller's load callback
    // reads it to decide whether to play the video.
    ads->requestVideoFor(isBulleteShop);
    if (ads->videoLoaded()) {
        world().log().info("Video loaded : WatchVideoTimer Script");
        ads->ShowRewardBasedVideo();
        co_return;
    }
    world().log().info("Video Not loaded : WatchVideoTimer Script");
    dialogs::loading();
    // The load already outstanding serves this request too: its callback finds the flag set and
    // plays the video.
    if (!ads->isRewardCallBackDone) {
        world().log().info("Already Request");
        co_return;
    }
    world().log().info(std::string("IS calback Done : WatchVideoTimer Script : ") +
                       (isBulleteShop ? "True" : "False") + "  :  " + (isCoinShop ? "True" : "False"));
    // A load is under way from this tap on: a second tap waits for it instead of loading again.
    ads->isRewardCallBackDone = false;
    co_await engine::seconds(2.f);
    // The controller is looked up again, as it may have gone during the two seconds.
    if (auto* a = need<AdsController>()) a->RequestRewardBasedVideo("IsLoaded False from shop");
}

void WatchVideoTimer::giveRewardCoin() {
    int coins = Constants::coinOnWatchVideo;
    if (auto* a = need<AnalyticsManager>()) a->AnalyticsOnWatchVideoForCoin(coins);
    dialogs::info("Congratulation..\nyou got " + std::to_string(coins) + " coins");
    {
        // The coins and the wait for the next video are kept together or not at all.
        engine::SettingsTransaction tx(prefs());
        GameController::addCoin(coins);
        world().log().info("Coin Given success");
        startWaitingTime();
    }
}

void WatchVideoTimer::giveRewardBullets() {
    int bullets = rewardAmount();
    GameController* gc = need<GameController>();
    // The level is reported counted from one, so 0 stands for no controller.
    if (auto* a = need<AnalyticsManager>())
        a->AnalyticsOnWatchVideoForBullet(gc ? gc->currentLevelNumber + 1 : 0, bullets);
    dialogs::info("Congratulation..\nyou got " + std::to_string(bullets) + " bullets");
    engine::SettingsTransaction tx(prefs());
    if (auto* ammo = ammoInHand()) ammo->clipCount += bullets;  // the gun in hand, not one being put away
    startWaitingTime();
}

void WatchVideoTimer::startWaitingTime() {
    // One reading of the clock serves both stored times, so they differ by exactly the interval.
    int64_t now = rewardclock::now();
    prefs().setInt(Keys::enableSpin, 2);
    rewardclock::store(Keys::ServerDateTime, now);
    rewardclock::store(Keys::nextadsin, now + nextAdsTimeInSec);
    restartCountdown();
}

void WatchVideoTimer::showTimer() {
    int64_t now = rewardclock::now();
    int64_t next = rewardclock::nextTime(Keys::nextadsin, nextAdsTimeInSec, now);
    if (now < next) {
        makePanekEnableDissable(false);
        int64_t left = next - now;
        char buf[64];
        // 3725 seconds left gives 01:02:05. The hours wrap at 24.
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(left / 3600 % 24), int(left / 60 % 60),
                      int(left % 60));
        setText(timerString.get(), std::string("Watch video in\n") + buf);
        return;
    }
    makePanekEnableDissable(true);
    // The timer stops itself once the wait is over; startWaitingTime starts it again after the
    // next reward.
    cancelInvoke("showTimer");
    setText(timerString.get(), offerText());
}

// Switches the button's response and its colours together, so a greyed panel cannot be tapped. A
// missing button, image or text is skipped.
void WatchVideoTimer::makePanekEnableDissable(bool makeEnable) {
    if (auto* b = gameObject().getComponent<engine::Button>()) b->interactable = makeEnable;
    if (gameObject().transform().childCount() > 0)
        if (auto* img = gameObject().transform().child(0)->gameObject().getComponent<engine::UiImage>())
            img->setColor(makeEnable ? engine::Color(1, 1, 1, 1) : engine::Color(0.62f, 0.62f, 0.62f, 1));
    if (auto* t = timerString.get())
        t->setColor(makeEnable ? engine::Color(1, 1, 1, 1) : engine::Color(0.95f, 0.95f, 0.95f, 1));
}

/*
 * Decides from stored settings whether an interstitial is due, and records each showing. With
 * enableInterstitial at 1 an advert is due at once; after reSetTime sets it to 2, the stored next
 * time decides. checkAdsTime writes the 1 only when the key is absent, so it never cancels a
 * running wait.
 */
#include "game/ads/InterstitialAdsIntervalManager.h"

#include "engine/World.h"
#include "game/ads/RewardClock.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"

bool InterstitialAdsIntervalManager::IsTimeToDisplayInterstitial() {
    int64_t now = rewardclock::now();
    int64_t next = rewardclock::nextTime(Keys::nextadsin_Interstitial, nextAdsTimeInSec, now);
    engine::world().log().info(
        "serverTime : " + rewardclock::dateText(prefs().getInt(Keys::ServerDateTime_Interstitial)) +
        " curentTme : " + rewardclock::dateText(now) + " NExtTime: " + rewardclock::dateText(next));
    if (prefs().getInt(Keys::enableInterstitial) == 1) return true;
    return now >= next;
}

void InterstitialAdsIntervalManager::reSetTime() {
    int64_t now = rewardclock::now();
    prefs().setInt(Keys::enableInterstitial, 2);
    rewardclock::store(Keys::ServerDateTime_Interstitial, now);
    // With the default 180, a showing at 1000 makes the next one due at 1180.
    rewardclock::store(Keys::nextadsin_Interstitial, now + nextAdsTimeInSec);
}

void InterstitialAdsIntervalManager::checkAdsTime() {
    if (prefs().hasKey(Keys::enableInterstitial)) return;
    rewardclock::store(Keys::ServerDateTime_Interstitial, rewardclock::now());
    prefs().setInt(Keys::enableInterstitial, 1);
}

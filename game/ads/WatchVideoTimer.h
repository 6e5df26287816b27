#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"

// The reward panel of the coin shop and the bullet shop: a button offering
// coins or bullets for a watched video, locked with a countdown for
// nextAdsTimeInSec after each reward. Both panels share one waiting time.
class WatchVideoTimer : public engine::Component {
  public:
    engine::Ref<engine::Text> timerString;
    int nextAdsTimeInSec = 300;
    bool isBulleteShop = false;
    bool isCoinShop = false;

    template <class F>
    static void fields(F& f) {
        f("timerString", &WatchVideoTimer::timerString);
        f("nextAdsTimeInSec", &WatchVideoTimer::nextAdsTimeInSec);
    }
    template <class M>
    static void methods(M& m) {
        m("WatchVideo", &WatchVideoTimer::WatchVideo);
    }

    void onEnable() override;
    void onDisable() override;

    void WatchVideo();
    void giveRewardCoin();
    void giveRewardBullets();
    void showTimer();
    void makePanekEnableDissable(bool makeEnable);
    // The offer's amount: 50 coins, or the first bullet pack of the current gun (0 when unknown).
    int rewardAmount() const;
    std::string offerText() const;

  private:
    engine::Sequence Readytowatchvideo();
    void startWaitingTime();
    void restartCountdown();
};

#pragma once

// The pacing of interstitials: at most one every nextAdsTimeInSec seconds of
// the device clock. A plain object; every result dialog makes its own, and all
// share their state through the stored settings.
class InterstitialAdsIntervalManager {
  public:
    int nextAdsTimeInSec = 180;

    bool IsTimeToDisplayInterstitial();
    void reSetTime();
    void checkAdsTime();
};

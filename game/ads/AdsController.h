#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

// The only component that talks to the advertising service. It keeps one
// interstitial and the shared rewarded video loaded, shows them when asked and
// turns their notifications into the game's actions: the screen change a result
// dialog put off for an interstitial, the reward a panel asked a video for.
// The first controller lives for the whole run; a later copy removes itself.
class AdsController : public engine::Component {
  public:
    static AdsController* _instance;

    // The identifiers at the ad network are configuration: a stored setting of
    // these names replaces the built-in value (the test units of the network).
    static constexpr const char* kAppIdKey = "adsAppId";
    static constexpr const char* kInterstitialIdKey = "adsInterstitialId";
    static constexpr const char* kRewardIdKey = "adsRewardId";
    static constexpr const char* kTestDevicesKey = "adsTestDevices";  // comma-separated

    std::string android_APP_ID = "ca-app-pub-3940256099942544~3347511713";
    std::string android_INTERTITIAL_ID = "ca-app-pub-3940256099942544/1033173712";
    std::string android_REWARD_ID = "ca-app-pub-3940256099942544/5224354917";
    // Devices that always get test adverts (32 hexadecimal digits each).
    std::vector<std::string> testDevices = {"33BE2250B43518CCDA7DE426D04EE231",
                                            "2077EF9A63D2B398840261C8221A0C9B"};
    std::shared_ptr<engine::InterstitialAd> interstitial;
    engine::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool isIntestitialForBack = false;
    bool isIntestitialForRestart = false;
    bool isIntestitialForRestartFromLvlComp = false;
    bool isIntestitialForBackFromLvlComp = false;
    bool isIntestitialForNextFromLvlComp = false;
    bool isRequestForVideoFromShop = false;
    bool isRequestForVideoFromBulletShop = false;
    bool isRewardCallBackDone = true;
    bool isRewardComplete = false;

    template <class F>
    static void fields(F& f) {
        f("android_APP_ID", &AdsController::android_APP_ID);
        f("android_INTERTITIAL_ID", &AdsController::android_INTERTITIAL_ID);
        f("android_REWARD_ID", &AdsController::android_REWARD_ID);
        f("testDevices", &AdsController::testDevices);
    }

    void awake() override;
    void onDestroy() override;

    void RequestInterstitial();
    void RequestRewardBasedVideo(const std::string& fromWere);
    engine::AdRequest CreateAdRequest();
    void ShowInterstitial();
    void ShowRewardBasedVideo();
    bool interstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }
    bool videoLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }
    // A reward panel's request: its flag set and the other's cleared, and a
    // load marked under way so a second tap issues none.
    void requestVideoFor(bool bulletShop);
    // A result dialog's interstitial: shown (true; the close performs the dialog's
    // transition named by `purpose`) when one is loaded and due, else a new one is asked for.
    bool showBetweenScreens(const std::string& purpose, bool blackScreen);

    engine::Sequence taskToPerformOnInterstitialClose(std::string task);
    engine::Sequence giveRwardCoin();
    engine::Sequence giveRwardBullets();

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

  private:
    void readConfiguration();
    engine::AdsService* service();
    void log(const std::string& s);
};

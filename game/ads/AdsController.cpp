/*
 * Keeps one interstitial and the service's shared rewarded video requested, and turns their
 * callbacks into scene changes and rewards. An interstitial round starts in showBetweenScreens,
 * which records the purpose in a flag; the close handler consumes that flag, starts the matching
 * sequence and requests the next advert. A rewarded round starts when a panel sets a request flag;
 * the load callback then plays the video, the reward callback only notes completion, and the close
 * callback pays. isRewardCallBackDone is cleared by whoever starts a video load and set again when
 * the load succeeds or fails.
 */
#include "game/ads/AdsController.h"

#include <algorithm>
#include <cctype>

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/ads/DialogCalls.h"
#include "game/ads/InterstitialAdsIntervalManager.h"
#include "game/ads/Loading.h"
#include "game/ads/WatchVideoTimer.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/dialogs/MissionResult.h"
#include "game/levels/EnterLevel.h"

AdsController* AdsController::_instance = nullptr;

namespace {
// The lambda runs during static initialization, so the hook is registered without an explicit
// call. It keeps the static pointer from carrying over a world reset.
const bool kResetHook = [] {
    engine::World::addResetHook([] { AdsController::_instance = nullptr; });
    return true;
}();

const char* tf(bool b) {
    return b ? "True" : "False";
}

// The last level scene is "Level_15": index 14.
constexpr int kLastLevelIndex = 14;
}  // namespace

// The result may be null, so awake, RequestInterstitial and CreateAdRequest each test it before
// use.
engine::AdsService* AdsController::service() {
    return engine::ads(world());
}

void AdsController::log(const std::string& s) {
    world().log().info(s);
}

void AdsController::awake() {
    // Starting true lets the test near the end of this method send the first video request.
    isRewardCallBackDone = true;
    isRewardComplete = false;
    // A duplicate leaves before it touches the service, so the callbacks and the advert gate stay
    // with the first controller.
    if (_instance && _instance != this) {
        world().destroy(gameObject());
        return;
    }
    _instance = this;
    world().dontDestroyOnLoad(gameObject());
    // The stored identifiers must be in place before Initialize and the first requests use them.
    readConfiguration();
    auto* ads = service();
    // Without a service this object is still the instance, but rewardBasedVideo stays null and the
    // methods that use the video do nothing with it.
    if (!ads) return;
    ads->SetiOSAppPauseOnBackground(true);
    ads->Initialize(android_APP_ID);
    interstitial.reset();
    rewardBasedVideo = &ads->Instance();
    // The service outlives every scene but not the controller's object: each
    // handler checks that this controller is still there.
    engine::Ref<AdsController> self(this);
    // Adapts a member function pointer to a callback that looks the controller up on every call
    // and passes on whatever arguments arrive.
    auto on = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (AdsController* c = self.get()) (c->*fn)(args...);
        };
    };
    rewardBasedVideo->OnAdLoaded = on(&AdsController::HandleRewardBasedVideoLoaded);
    rewardBasedVideo->OnAdFailedToLoad = [self](const std::string& m) {
        if (AdsController* c = self.get()) c->HandleRewardBasedVideoFailedToLoad(m);
    };
    rewardBasedVideo->OnAdOpening = on(&AdsController::HandleRewardBasedVideoOpened);
    rewardBasedVideo->OnAdStarted = on(&AdsController::HandleRewardBasedVideoStarted);
    rewardBasedVideo->OnAdRewarded = [self](const std::string& type, double amount) {
        if (AdsController* c = self.get()) c->HandleRewardBasedVideoRewarded(type, amount);
    };
    rewardBasedVideo->OnAdClosed = on(&AdsController::HandleRewardBasedVideoClosed);
    rewardBasedVideo->OnAdLeavingApplication = on(&AdsController::HandleRewardBasedVideoLeftApplication);
    // The requests come after the callbacks are assigned, so a quick answer from the service
    // already finds its handler.
    RequestInterstitial();
    if (isRewardCallBackDone) {
        isRewardCallBackDone = false;
        RequestRewardBasedVideo("From game state method");
    }
    // The result dialogs' advert gate; the desktop counts as a device.
    ResultAdvert::gate = [](const std::string& purpose, bool blackScreen) {
        // Nothing is captured: the instance is read at each call, and with none present the answer
        // is false, meaning no advert was shown.
        return AdsController::_instance && AdsController::_instance->showBetweenScreens(purpose, blackScreen);
    };
}

// Each current value is passed as the default, so an absent setting leaves the identifier as it
// was.
void AdsController::readConfiguration() {
    android_APP_ID = prefs().getString(kAppIdKey, android_APP_ID);
    android_INTERTITIAL_ID = prefs().getString(kInterstitialIdKey, android_INTERTITIAL_ID);
    android_REWARD_ID = prefs().getString(kRewardIdKey, android_REWARD_ID);
    // A present key replaces the whole list instead of adding to it; an absent one keeps the
    // devices already set.
    if (!prefs().hasKey(kTestDevicesKey)) return;
    testDevices.clear();
    std::string list = prefs().getString(kTestDevicesKey);
    // Splits at commas and skips empty pieces. For "A1,,B2" the pieces start at 0, 3 and 4: "A1"
    // is kept, the empty one is dropped, and "B2" ends at the size, 6, because no comma follows.
    // Then `at` becomes 7 and the loop ends. Spaces are not trimmed.
    for (size_t at = 0; at <= list.size();) {
        size_t comma = std::min(list.find(',', at), list.size());
        std::string id = list.substr(at, comma - at);
        if (!id.empty()) testDevices.push_back(id);
        at = comma + 1;
    }
}

bool AdsController::showBetweenScreens(const std::string& purpose, bool blackScreen) {
    InterstitialAdsIntervalManager pacing;
    // The loaded test comes first, so the pacing check, which writes a log line and may correct
    // the stored time, runs only with an advert in hand.
    if (!interstitialLoaded() || !pacing.IsTimeToDisplayInterstitial()) {
        RequestInterstitial();
        return false;
    }
    if (blackScreen) dialogs::blackScreen();
    // The interval is counted from the moment of showing, not from the close.
    pacing.reSetTime();
    // The flag must be set before ShowInterstitial, which may call the close handler directly. A
    // purpose that matches none of the names sets no flag, and the close then only requests
    // another advert.
    if (purpose == "isIntestitialForBack")
        isIntestitialForBack = true;
    else if (purpose == "isIntestitialForRestart")
        isIntestitialForRestart = true;
    else if (purpose == "isIntestitialForRestartFromLvlComp")
        isIntestitialForRestartFromLvlComp = true;
    else if (purpose == "isIntestitialForBackFromLvlComp")
        isIntestitialForBackFromLvlComp = true;
    else if (purpose == "isIntestitialForNextFromLvlComp")
        isIntestitialForNextFromLvlComp = true;
    ShowInterstitial();
    return true;
}

// Undoes what awake set up, but only for the registered instance. A duplicate destroyed by awake
// also arrives here and must not strip the live controller of its gate and callbacks.
void AdsController::onDestroy() {
    if (_instance != this) return;
    _instance = nullptr;
    ResultAdvert::gate = nullptr;
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    if (rewardBasedVideo) {
        // The shared video stays with the service; it must not call back into a dead controller.
        auto& v = *rewardBasedVideo;
        // The callbacks without parameters can be cleared in one chain; the two that carry
        // arguments follow separately.
        v.OnAdLoaded = v.OnAdOpening = v.OnAdStarted = v.OnAdClosed = v.OnAdLeavingApplication = nullptr;
        v.OnAdFailedToLoad = nullptr;
        v.OnAdRewarded = nullptr;
    }
}

engine::AdRequest AdsController::CreateAdRequest() {
    // The stand-in's identifier is a random one of this install, used for nothing but this line.
    std::string id = service() ? service()->deviceUniqueIdentifier() : "";
    // The parameter is unsigned char because std::toupper is undefined for negative values other
    // than EOF.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    log("Device ID : " + id);
    engine::AdRequestBuilder b;
    b.AddKeyword("game");
    for (auto& d : testDevices) b.AddTestDevice(d);
    return b.SetGender("Male")
        .SetBirthday(1985, 1, 1)
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

// Replaces the held advert, loaded or not, with a fresh one. With no service the pointer stays
// empty, which interstitialLoaded reports as false.
void AdsController::RequestInterstitial() {
    auto* ads = service();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    if (!ads) return;
    interstitial = ads->CreateInterstitial(android_INTERTITIAL_ID);
    log("Request for interstitial");
    engine::Ref<AdsController> self(this);
    interstitial->OnAdLoaded = [self] {
        if (auto* c = self.get()) c->HandleInterstitialLoaded();
    };
    interstitial->OnAdFailedToLoad = [self](const std::string& m) {
        if (auto* c = self.get()) c->HandleInterstitialFailedToLoad(m);
    };
    interstitial->OnAdOpening = [self] {
        if (auto* c = self.get()) c->HandleInterstitialOpened();
    };
    interstitial->OnAdClosed = [self] {
        if (auto* c = self.get()) c->HandleInterstitialClosed();
    };
    interstitial->OnAdLeavingApplication = [self] {
        if (auto* c = self.get()) c->HandleInterstitialLeftApplication();
    };
    // LoadAd comes last so that a notification sent during the call already has its handler.
    interstitial->LoadAd(CreateAdRequest());
}

// Callers clear isRewardCallBackDone before calling, and the load callbacks set it again.
void AdsController::RequestRewardBasedVideo(const std::string& fromWere) {
    if (!rewardBasedVideo) return;
    if (rewardBasedVideo->IsLoaded()) {
        log("AlreadyLoaded Do no need to rewadr request : RewardBasedVideoAd   " + gameObject().name() +
            " (AdsController)");
        // No load is started here, so no callback will follow to set the flag; left false, it
        // would make the panel believe a load is still under way.
        isRewardCallBackDone = true;
        return;
    }
    log("Request for Reward Video From : " + fromWere);
    rewardBasedVideo->LoadAd(CreateAdRequest(), android_REWARD_ID);
}

void AdsController::requestVideoFor(bool bulletShop) {
    isRequestForVideoFromBulletShop = bulletShop;
    isRequestForVideoFromShop = !bulletShop;
}

void AdsController::ShowInterstitial() {
    log("Interstitial ready to show : ");
    if (interstitialLoaded()) {
        interstitial->Show();
        return;
    }
    log("Interstitial is not ready yet");
    // The caller has put the black screen up and waits for the close: run it now.
    HandleInterstitialClosed();
}

void AdsController::ShowRewardBasedVideo() {
    if (!videoLoaded()) {
        log("Reward is not ready yet");
        return;
    }
    log("Last thrid call for video");
    // A completion left from an earlier video must not count for this one.
    isRewardComplete = false;
    rewardBasedVideo->Show();
}

void AdsController::HandleInterstitialLoaded() {
    log("INTERTITIAL LOADED ");
}
void AdsController::HandleInterstitialFailedToLoad(const std::string&) {
    log("INTERTITIAL LOAD failed ");
}
void AdsController::HandleInterstitialOpened() {
    log("INTERTITIAL Open ");
}
void AdsController::HandleInterstitialLeftApplication() {
    log("INTERTITIAL Left Application ");
}

// Takes the first set flag in a fixed order and clears only that one, so each close performs at
// most one transition.
void AdsController::HandleInterstitialClosed() {
    log("INTERTITIAL Closed ");
    const char* task = nullptr;
    if (isIntestitialForRestart) {
        isIntestitialForRestart = false;
        task = "restart";
    } else if (isIntestitialForBack) {
        isIntestitialForBack = false;
        task = "back";
    } else if (isIntestitialForBackFromLvlComp) {
        isIntestitialForBackFromLvlComp = false;
        task = "backlvlComp";
    } else if (isIntestitialForNextFromLvlComp) {
        isIntestitialForNextFromLvlComp = false;
        task = "nextlevel";
    } else if (isIntestitialForRestartFromLvlComp) {
        isIntestitialForRestartFromLvlComp = false;
        task = "restartLvlComp";
    }
    // With no flag set there is no transition, only the request for the next advert.
    if (task) startSequence(taskToPerformOnInterstitialClose(task));
    RequestInterstitial();
}

// The task is taken by value because the coroutine resumes after the caller's string is gone.
engine::Sequence AdsController::taskToPerformOnInterstitialClose(std::string task) {
    dialogs::blackScreen();
    // The cover is asked for before the wait, so it can be up by the time the scene work begins.
    co_await engine::seconds(0.03f);
    auto& scenes = world().scenes();
    // The controller may be null. The restart and map branches still change the scene then; the
    // next-level branch gives up, since it needs the level index.
    GameController* gc = need<GameController>();
    if (task == "restart") {
        scenes.reloadActiveScene();
    } else if (task == "back") {
        if (gc) gc->_gamestate = GameState::LevelMapScreen;
        scenes.loadScene("LevelMap");
    } else if (task == "backlvlComp") {
        if (gc) gc->_gamestate = GameState::LevelMapScreen;
        scenes.loadScene("LevelMap");
    } else if (task == "nextlevel") {
        if (!gc) co_return;
        gc->_gamestate = GameState::LevelMapScreen;
        // The index counts from zero. From 13 the sum is 14, which is not above the limit, so the
        // last level opens; from 14 it is 15 and the branch for the end of the game runs.
        if (gc->currentLevelNumber + 1 > kLastLevelIndex) {
            // Past the last level: the index stays on it, the cover goes and Next works again.
            gc->currentLevelNumber = kLastLevelIndex;
            while (auto* black = world().find("BlackScreen")) {
                black->setActive(
                    false);  // find() sees active objects only; destroy() waits for the frame's end
                world().destroy(*black);
            }
            if (auto* done = world().find("MissionCompleteDialog"))
                for (const char* name : {"Next", "NextButton", "btn_Next"})
                    if (auto* next = done->findDescendant(name))
                        if (auto* b = next->getComponent<engine::Button>()) b->interactable = true;
            dialogs::info("Next level underconstruction!");
            co_return;
        }
        gc->currentLevelNumber += 1;
        // enterLevel is given the number counted from one: leaving index 4 makes the index 5 and
        // passes 6.
        enterLevel(world(), gc->currentLevelNumber + 1);
    } else if (task == "restartLvlComp") {
        if (gc) gc->_gamestate = GameState::LevelMapScreen;
        co_await engine::nextFrame();
        scenes.reloadActiveScene();
    }
}

void AdsController::HandleRewardBasedVideoLoaded() {
    isRewardCallBackDone = true;
    log(std::string("REWARD LOADED : ") + tf(videoLoaded()));
    // A set flag means a panel is waiting, so the video plays at once. With neither set, the video
    // stays loaded for a later tap.
    if (isRequestForVideoFromShop || isRequestForVideoFromBulletShop) ShowRewardBasedVideo();
}

void AdsController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log(std::string("REWARD LOAD FAIL ") + tf(isRequestForVideoFromShop) + "   :  " +
        tf(isRequestForVideoFromBulletShop) + " Art : " + message + " isloades : " + tf(videoLoaded()));
    isRewardCallBackDone = true;
    // A failed load that no panel waits for needs no message.
    if (!isRequestForVideoFromShop && !isRequestForVideoFromBulletShop) return;
    if (auto* loading = world().findObjectOfType<Loading>())
        startSequence(loading->videoNotAvailable());
    else
        log("Loading instance nill");
}

void AdsController::HandleRewardBasedVideoOpened() {
    log("REWARD OPEN ");
}

void AdsController::HandleRewardBasedVideoStarted() {
    isRewardComplete = false;
    log("REWARD Start ");
}

// Only records the completion; payment waits for the close callback. The network's type and amount
// are ignored, as the panel determines the reward.
void AdsController::HandleRewardBasedVideoRewarded(const std::string&, double) {
    log("REWARD COMplete ");
    isRewardComplete = true;
}

void AdsController::HandleRewardBasedVideoLeftApplication() {
    log("REWARD Left Application ");
}

void AdsController::HandleRewardBasedVideoClosed() {
    log(std::string("REWARD Close : isRewardComplete - ") + tf(isRewardComplete) +
        " isRequestForVideoFromCoins : " + tf(isRequestForVideoFromShop));
    if (auto* loading = world().findObjectOfType<Loading>()) startSequence(loading->videoLoaded());
    bool complete = isRewardComplete;
    isRewardComplete = false;  // read once: a later skipped video never pays on it
    // A video closed early clears both requests. Otherwise the load requested below would play by
    // itself as soon as it finished.
    if (!complete) {
        isRequestForVideoFromShop = false;
        isRequestForVideoFromBulletShop = false;
    } else if (isRequestForVideoFromShop) {
        isRequestForVideoFromShop = false;
        startSequence(giveRwardCoin());
    } else if (isRequestForVideoFromBulletShop) {
        isRequestForVideoFromBulletShop = false;
        startSequence(giveRwardBullets());
    }
    // False here means a load is already outstanding, so a second one is not started.
    if (isRewardCallBackDone) {
        isRewardCallBackDone = false;
        RequestRewardBasedVideo("Event when close reward");
    }
}

engine::Sequence AdsController::giveRwardCoin() {
    log(world().findObjectOfType<WatchVideoTimer>() ? "It Can find" : "It can not find");
    co_await engine::seconds(0.03f);
    // The panel is looked up again because the one found for the log line may have been destroyed
    // during the wait.
    if (auto* panel = world().findObjectOfType<WatchVideoTimer>()) panel->giveRewardCoin();
}

// Works as giveRwardCoin does, but the panel works out the number of bullets from the current gun.
engine::Sequence AdsController::giveRwardBullets() {
    log(world().findObjectOfType<WatchVideoTimer>() ? "It Can find" : "It can not find");
    co_await engine::seconds(0.03f);
    if (auto* panel = world().findObjectOfType<WatchVideoTimer>()) panel->giveRewardBullets();
}

/*
 * Drives the advert controller against a scripted ad service and checks how the game moves on once
 * an advert closes. Loads take time, so a test usually settles first, sets a flag for what should
 * follow, shows the interstitial and runs the clock past the viewer's close. The action chosen by
 * the flag may need a few more frames, so steps come before the final checks. Results are read
 * from the game state, the active scene, the log and the service's count of loads.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "game/dialogs/InfoDialogs.h"
#include "tests/game/ads/AdsFixture.h"

using namespace test;

TEST(AdsController, StartUpLoadsBothAdvertsAndLogsTheInstallsRandomId) {
    AdsWorld w;
    ASSERT_NE(w.ads, nullptr);
    ASSERT_NE(w.service, nullptr);
    EXPECT_TRUE(w.s.logged("Request for interstitial"));
    EXPECT_TRUE(w.s.logged("Request for Reward Video From : From game state method"));
    EXPECT_FALSE(w.ads->isRewardCallBackDone) << "a load is under way";
    w.settle();
    EXPECT_TRUE(w.ads->interstitialLoaded());
    EXPECT_TRUE(w.ads->videoLoaded());
    EXPECT_TRUE(w.ads->isRewardCallBackDone);
    EXPECT_TRUE(w.s.logged("REWARD LOADED : True"));
    EXPECT_FALSE(w.service->showing()) << "a video loaded with no panel waiting is not shown";

    // The id is 32 upper-case hexadecimal digits, the same for every request of the run.
    std::string id = w.service->deviceUniqueIdentifier();
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(id.size(), 32u);
    // One request each for the interstitial and the video at start-up; the count is taken before
    // anything below asks again.
    EXPECT_EQ(w.s.loggedCount("Device ID : " + id), 2);
    const auto& req = w.service->requests().back();
    EXPECT_EQ(req.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(req.testDevices.size(), 2u);
    EXPECT_EQ(req.extras.at("color_bg"), "9B30FF");
    EXPECT_EQ(req.birthYear, 1985);
    EXPECT_FALSE(req.childDirected);

    // A second controller from a later map load removes itself; the first stays.
    AdsController* first = w.ads;
    ASSERT_TRUE(w.s.loadScene("LevelMap"));
    // The new map brings its own controller; these frames let it remove itself before the count.
    w.s.step(2);
    EXPECT_EQ(AdsController::_instance, first);
    EXPECT_EQ(w.s.world().findObjectsOfType<AdsController>().size(), 1u);

    // A loaded video is not loaded again.
    int loads = w.service->Instance().loadsStarted();
    w.ads->RequestRewardBasedVideo("test");
    EXPECT_EQ(w.service->Instance().loadsStarted(), loads);
    EXPECT_TRUE(w.s.logged("AlreadyLoaded Do no need to rewadr request : "));
}

TEST(AdsController, InterstitialCloseRunsTheFirstFlagInItsOrderAndKeepsTheOther) {
    AdsWorld w;
    w.settle();
    w.ads->isIntestitialForBackFromLvlComp = true;
    w.ads->isIntestitialForNextFromLvlComp = true;
    // The index is zero-based, so 13 is the fourteenth level. Going back leaves it alone; the
    // second close raises it to 14 and loads Level_15.
    w.gc->currentLevelNumber = 13;
    w.ads->ShowInterstitial();
    EXPECT_TRUE(w.service->showing());
    w.s.seconds(1.f);  // the scripted viewer closes it after 1 s
    EXPECT_TRUE(w.s.logged("INTERTITIAL Closed "));
    EXPECT_FALSE(w.ads->isIntestitialForBackFromLvlComp);
    EXPECT_TRUE(w.ads->isIntestitialForNextFromLvlComp) << "only the flag acted on is cleared";
    // The flag is cleared with the close itself; these frames let the action behind it finish.
    w.s.step(3);
    EXPECT_EQ(w.s.world().scenes().activeSceneName(), "LevelMap");
    EXPECT_EQ(w.gc->_gamestate, GameState::LevelMapScreen);

    // The next close runs "nextlevel": index 13 loads the fifteenth level scene.
    w.settle();
    ASSERT_TRUE(w.ads->interstitialLoaded()) << "every close requests the next interstitial";
    w.ads->ShowInterstitial();
    w.s.seconds(1.1f);
    EXPECT_EQ(w.s.world().scenes().activeSceneName(), "Level_15");
    EXPECT_EQ(w.gc->currentLevelNumber, 14);
    EXPECT_FALSE(w.ads->isIntestitialForNextFromLvlComp);
}

TEST(AdsController, NextLevelPastTheLastStaysOnItAndLoadsNothing) {
    AdsWorld w;
    w.settle();
    w.gc->currentLevelNumber = 14;
    // Set to something other than LevelMapScreen, so the later check shows that the close path
    // changed it.
    w.gc->_gamestate = GameState::GameComplete;
    w.s.world().createObject("BlackScreen");
    w.ads->isIntestitialForNextFromLvlComp = true;
    w.ads->ShowInterstitial();
    w.s.seconds(1.2f);
    EXPECT_EQ(w.s.world().scenes().activeSceneName(), "LevelMap");
    EXPECT_EQ(w.gc->currentLevelNumber, 14) << "the index stays a valid level";
    EXPECT_EQ(w.gc->_gamestate, GameState::LevelMapScreen);
    EXPECT_EQ(w.s.find("BlackScreen"), nullptr) << "no black screen is left up";
    auto* info = w.s.find("inFoDialog");
    ASSERT_NE(info, nullptr) << "the message says why nothing loads";
    auto* message = info->getComponent<InfoDialog>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(getText(message->txtMsg), "Next level underconstruction!");
}

TEST(AdsController, NetworkIdentifiersFromTheSettingsReplaceTheBuiltInOnes) {
    Scenario s;
    // The settings go in before loadMap, because the controller picks them up when the map scene
    // starts it; that is why a bare Scenario is used here.
    s.settings().setString(AdsController::kAppIdKey, "ca-app-pub-0000000000000000~1111111111");
    s.settings().setString(AdsController::kInterstitialIdKey, "unit/inter");
    // The doubled comma leaves an empty entry, which is dropped: three pieces give two devices.
    s.settings().setString(AdsController::kTestDevicesKey,
                           "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,,BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");
    loadMap(s);
    auto* ads = AdsController::_instance;
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(engine::ads(s.world())->appId(), "ca-app-pub-0000000000000000~1111111111");
    EXPECT_EQ(ads->interstitial->adUnitId(), "unit/inter");
    EXPECT_EQ(ads->android_REWARD_ID, "ca-app-pub-3940256099942544/5224354917") << "unset: the built-in one";
    EXPECT_EQ(
        engine::ads(s.world())->requests().back().testDevices,
        (std::vector<std::string>{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"}));
}

TEST(AdsController, AnInterstitialThatCannotShowRunsTheClosePathAtOnce) {
    AdsWorld w;
    w.service->config().fillRate = 0.f;
    // Start-up has already asked for an interstitial under the old fill rate, so a new request is
    // made to get a load that fails.
    w.ads->RequestInterstitial();
    w.settle();
    EXPECT_TRUE(w.s.logged("INTERTITIAL LOAD failed "));
    ASSERT_FALSE(w.ads->interstitialLoaded());
    w.ads->isIntestitialForBack = true;
    w.gc->_gamestate = GameState::Gameover;
    w.ads->ShowInterstitial();
    EXPECT_TRUE(w.s.logged("Interstitial is not ready yet"));
    EXPECT_FALSE(w.ads->isIntestitialForBack);
    w.s.step(3);
    EXPECT_EQ(w.gc->_gamestate, GameState::LevelMapScreen);

    // With no flag set a close only asks for a new interstitial.
    int loads = w.service->loadsStarted();
    // The count was taken after the close path above had run, so its own request is not included
    // and exactly one more is expected.
    w.ads->HandleInterstitialClosed();
    w.s.step(3);
    EXPECT_EQ(w.service->loadsStarted(), loads + 1);
    EXPECT_EQ(w.gc->_gamestate, GameState::LevelMapScreen);
}

TEST(AdsController, ADestroyedInterstitialSendsNothing) {
    AdsWorld w;
    auto old = w.ads->interstitial;
    int closedCalls = 0;
    // Counts load events of the first interstitial, and is attached while that one is still
    // loading. If it finished its load after being replaced, the count would rise.
    old->OnAdLoaded = [&] { ++closedCalls; };
    w.ads->RequestInterstitial();  // replaces and destroys the one loading
    w.settle();
    EXPECT_EQ(closedCalls, 0);
    EXPECT_TRUE(w.ads->interstitialLoaded());
}

TEST(AdsController, RestartFromTheResultDialogWaitsOneFrameMore) {
    AdsWorld w;
    w.settle();
    // LevelMap is active both before and after, so the scene name cannot show a reload; a larger
    // serial can.
    int serial = w.s.world().currentSceneSerial();
    w.ads->isIntestitialForRestartFromLvlComp = true;
    w.ads->ShowInterstitial();
    w.s.seconds(1.f);
    ASSERT_TRUE(w.s.logged("INTERTITIAL Closed "));
    w.s.step(2);  // 0.03 s
    EXPECT_EQ(w.gc->_gamestate, GameState::LevelMapScreen);
    // This makes five frames since the close was seen, about 0.08 s, by which time the reload must
    // have happened.
    w.s.step(3);
    EXPECT_GT(w.s.world().currentSceneSerial(), serial) << "the active scene was loaded again";
    EXPECT_EQ(w.s.world().scenes().activeSceneName(), "LevelMap");
}

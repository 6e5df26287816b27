/*
 * Checks the controller that lives across scenes: what it writes to the settings on a first and a
 * later launch, how coins move between memory and store, its time conversions, the order in which
 * the back key picks a dialog, and the connection check. Most tests load the map or a level in a
 * Scenario, change settings or objects behind the controller's back, and look at what it makes of
 * them. The back key tests put fake dialogs under the names the controller looks for. The relaunch
 * test instead builds two worlds over one data directory, so that only the saved file links them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include "app/Runtime.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Constants.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {

// Stands in for any dialog: records which back action reached it.
class FakeDialog : public engine::Component {
  public:
    // Kept in order of arrival, so a test can check the last action as well as the whole list.
    std::vector<std::string> calls;
    // Publishes the handlers under string names, which is how the back key can reach them without
    // knowing this class. The strings must match what the controller asks for letter by letter,
    // odd spellings included.
    template <class M>
    static void methods(M& m) {
        m("OnNoClicked", &FakeDialog::OnNoClicked);
        m("OnOkClicked", &FakeDialog::OnOkClicked);
        m("OnClose", &FakeDialog::OnClose);
        m("Gun_InFoNo", &FakeDialog::Gun_InFoNo);
        m("OnNotNowButtonClicked", &FakeDialog::OnNotNowButtonClicked);
        m("OnPlayButtonClicked", &FakeDialog::OnPlayButtonClicked);
        m("OnBackButtonPreesed", &FakeDialog::OnBackButtonPreesed);
        m("OnCloseBtnClocked", &FakeDialog::OnCloseBtnClocked);
    }
    void OnNoClicked() { calls.push_back("OnNoClicked"); }
    void OnOkClicked() { calls.push_back("OnOkClicked"); }
    void OnClose() { calls.push_back("OnClose"); }
    void Gun_InFoNo() { calls.push_back("Gun_InFoNo"); }
    void OnNotNowButtonClicked() { calls.push_back("OnNotNowButtonClicked"); }
    void OnPlayButtonClicked() { calls.push_back("OnPlayButtonClicked"); }
    void OnBackButtonPreesed() { calls.push_back("OnBackButtonPreesed"); }
    void OnCloseBtnClocked() { calls.push_back("OnCloseBtnClocked"); }
};

// The object's name decides which dialog this passes for, and the parent allows nesting. Tests add
// FakeDialog to the world's registry before using it, so that its methods can be found by name.
FakeDialog& openFake(Scenario& s, const std::string& name, engine::Transform* parent = nullptr) {
    auto& g = s.world().createObject(name, parent);
    return g.addComponent<FakeDialog>();
}

}  // namespace

TEST(GameController, FirstLaunchGiftsOnceThenLaterLaunchesKeepTheStore) {
    Scenario s;
    auto& p = s.settings();
    EXPECT_EQ(p.getInt("sound"), 0) << "a fresh store plays no sound before the map has shown";
    GameController* gc = loadMap(s);
    ASSERT_NE(gc, nullptr);
    // The default of -1 keeps a missing key from passing as the expected 0.
    EXPECT_EQ(p.getInt("launch", -1), 0);
    EXPECT_EQ(p.getInt("tutorial"), 1);
    EXPECT_EQ(p.getInt("coin"), 10);
    EXPECT_EQ(p.getInt("gunLocked0"), 1);
    EXPECT_EQ(p.getInt("gunNumber"), 0);
    EXPECT_EQ(p.getInt("versioncode"), 4);
    EXPECT_EQ(GameController::coins, 10);
    EXPECT_EQ(p.getInt("sound"), 1) << "the map switches sound on for a new player";
    EXPECT_EQ(p.getInt("music"), 1);

    // The player spends, moves on; re-entering the map must not give again.
    GameController::subCoin(4);
    // These values differ from what a first launch writes: a second gift would put the tutorial
    // back to 1, whereas the version code is expected to return to 4.
    p.setInt("tutorial", 0);
    p.setInt("versioncode", 1);
    // Leftovers of a level are planted on the surviving controller, which must reset them when the
    // map loads again.
    gc->_gamestate = GameState::Gameplay;
    gc->isReadyToStartLevel = true;
    ASSERT_TRUE(s.loadScene("LevelMap"));
    s.step(2);
    EXPECT_EQ(s.world().findObjectsOfType<GameController>().size(), 1u);
    EXPECT_EQ(GameController::_instance, gc) << "the first controller of the run survives";
    EXPECT_EQ(gc->_gamestate, GameState::LevelMapScreen);
    EXPECT_EQ(gc->lastState, GameState::LevelMapScreen);
    EXPECT_FALSE(gc->isReadyToStartLevel);
    // 10 given at first launch less 4 spent; a repeated gift would show here.
    EXPECT_EQ(p.getInt("coin"), 6);
    EXPECT_EQ(GameController::coins, 6);
    EXPECT_EQ(p.getInt("tutorial"), 0);
    EXPECT_EQ(p.getInt("versioncode"), 4) << "rewritten at every map load";
}

TEST(GameController, RecordsComeFromTheMapScene) {
    Scenario s;
    GameController* gc = loadMap(s);
    ASSERT_EQ(gc->levelsData.size(), 15u);
    ASSERT_EQ(gc->gunInfo.size(), 6u) << "the shop's five guns and the launcher found in a level";
    std::set<TargetType> kinds;
    for (size_t i = 0; i < gc->levelsData.size(); ++i) {
        // Level numbers start at 1 while the list index starts at 0, so entry 0 is level 1.
        EXPECT_EQ(gc->levelsData[i].levelNumber, int(i) + 1);
        kinds.insert(gc->levelsData[i].targetType);
    }
    EXPECT_EQ(kinds.size(), 4u) << "every mission kind is played somewhere";
    bool heavy = false;
    for (auto& g : gc->gunInfo) {
        // Counts and prices are parallel lists, one price for each pack, so unequal lengths would
        // leave a pack without a price.
        EXPECT_EQ(g.bulleteCount.size(), g.bulletPrice.size()) << g.GunName;
        heavy = heavy || g.GunName.find("Machine") != std::string::npos ||
                g.GunName.find("Launcher") != std::string::npos;
    }
    EXPECT_TRUE(heavy);
}

TEST(GameController, CoinsAddReadsTheStoreSubUsesTheMemoryCopy) {
    Scenario s;
    loadMap(s);
    s.settings().setInt("coin", 100);  // changed behind the controller's back
    GameController::subCoin(5);
    // Subtracting starts from the 10 in memory and overwrites the stored 100.
    EXPECT_EQ(s.settings().getInt("coin"), 5) << "10 in memory - 5";
    s.settings().setInt("coin", 100);
    GameController::addCoin(5);
    // Adding starts from the store, 100 + 5, and brings the copy in memory level with it again.
    // The store is set back to 100 first because the subtraction left 5 there.
    EXPECT_EQ(s.settings().getInt("coin"), 105);
    EXPECT_EQ(GameController::coins, 105);
}

// Minutes are not carried into hours: 3600 s reads 60:00. Both parts are padded to two digits, so
// 65 s reads 01:05.
TEST(GameController, TimeString) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "00:00"},   {5, "00:05"},   {65, "01:05"},   {90, "01:30"},
                 {599, "09:59"}, {600, "10:00"}, {3600, "60:00"}, {3599, "59:59"}};
    for (auto& c : cases) EXPECT_EQ(GameController::timeString(c.value), c.text) << c.value;
}

TEST(GameController, UnixTimeRoundTripsInLocalTime) {
    // A zone with daylight saving, so the autumn hour that happens twice is covered.
    const char* old = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may not survive the setenv below.
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // In Berlin 1711846800 is the moment in March 2024 when clocks jump from 02:00 to 03:00.
    // 1729990800 and 1729994399 are 02:00:00 and 02:59:59 in the second pass of the repeated
    // October hour, and 1729994400 is 03:00:00. In that hour the local time alone fits two
    // instants 3600 s apart, so a wrong choice shows as an hour's error.
    for (int t : {0, 1, 59, 86399, 1000000000, 1711846800, 1729990800, 1729994400, 1729994399, 2000000000}) {
        DateTime d = GameController::UnixTimeStampToDateTime(t);
        EXPECT_EQ(GameController::DateTimeToUnixTimestamp(d), t) << t;
    }
    DateTime epoch = GameController::UnixTimeStampToDateTime(0);
    EXPECT_EQ(epoch.year, 1970);
    EXPECT_EQ(epoch.hour, 1) << "Berlin is UTC+1 in winter";
    // The zone belongs to the whole process, so it is put back, or removed if it was unset, before
    // other tests run.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(GameController, BackKeyOnTheMapClosesTheTopDialogInOrder) {
    Scenario s;
    s.world().registry().add<FakeDialog>("FakeDialog");
    loadMap(s);
    // Both dialogs are open at once, so the key has to choose between them: the action dialog
    // comes first.
    auto& info = openFake(s, "inFoDialog");
    auto& action = openFake(s, "inFoActionDialog");
    s.pressKey(engine::Key::Escape);
    EXPECT_EQ(action.calls, std::vector<std::string>{"OnNoClicked"});
    EXPECT_TRUE(info.calls.empty()) << "only the first step that applies runs";

    s.world().destroy(action.gameObject());
    s.world().destroy(info.gameObject());
    auto& gun = openFake(s, "GunDialog");
    auto& panel = s.world().createObject("Gun_InfoPanel", &gun.transform());
    // The step lets the destroyed dialogs go and the new ones settle before the next key.
    s.step();
    s.pressKey(engine::Key::Escape);
    EXPECT_EQ(gun.calls, std::vector<std::string>{"Gun_InFoNo"}) << "the info panel closes, not the dialog";
    // A panel that exists but is inactive counts as closed, so the same key now reaches the gun
    // dialog itself.
    panel.setActive(false);
    s.pressKey(engine::Key::Escape);
    EXPECT_EQ(gun.calls.back(), "OnClose");
    EXPECT_FALSE(s.world().quitRequested());

    s.world().destroy(gun.gameObject());
    s.step();
    s.pressKey(engine::Key::Escape);
    EXPECT_TRUE(s.world().quitRequested()) << "no dialog open: the back key quits";
}

TEST(GameController, BackKeyInALevelPrefersTheOpenDialogOverPause) {
    Scenario s;
    s.world().registry().add<FakeDialog>("FakeDialog");
    s.settings().setInt("tutorial", 0);
    // A stored 0 marks the first launch as done, so entering the level does not give the gift and
    // switch the tutorial back on.
    s.settings().setInt("launch", 0);
    GameController* gc = enterLevel(s, 2);
    ASSERT_NE(gc, nullptr);
    auto& failed = openFake(s, "MissionFailed");
    gc->_gamestate = GameState::Gameover;
    s.pressKey(engine::Key::Escape);
    EXPECT_EQ(failed.calls, std::vector<std::string>{"OnBackButtonPreesed"});
    EXPECT_EQ(gc->_gamestate, GameState::Gameover) << "no pause behind the failed dialog";

    // A pause dialog asking to go back: the back key resumes.
    s.world().destroy(failed.gameObject());
    auto& pause = openFake(s, "PauseDialog");
    // The confirmation is recognised by its name beneath the pause dialog, yet the call goes to
    // the pause dialog.
    s.world().createObject("GoBackConforDialog", &pause.transform());
    s.step();
    s.pressKey(engine::Key::Escape);
    EXPECT_EQ(pause.calls, std::vector<std::string>{"OnPlayButtonClicked"});

    s.world().destroy(pause.gameObject());
    s.step();
    // Any state but Gameplay would hide a pause that is tied to running play; here the state must
    // still turn to Dialog.
    gc->_gamestate = GameState::GamePreWin;
    s.pressKey(engine::Key::Escape);
    EXPECT_EQ(gc->_gamestate, GameState::Dialog) << "nothing open: pause is asked for in any state";
    EXPECT_FALSE(s.world().quitRequested());
}

TEST(GameController, ConnectionCheckRepeatsUntilReachableThenStartsRequests) {
    Scenario s;
    GameController* gc = loadMap(s);
    // Several rounds pass offline, and the check must still be scheduled after them.
    s.seconds(3.f);
    EXPECT_FALSE(gc->isInternetAvailbale);
    EXPECT_TRUE(gc->isInvoking("checkInternetConnection"));
    EXPECT_FALSE(s.logged("OurApp Jason Done"));

    nullWeb(s).setReachable(true);
    // Just over a second, so that the repeating check comes round once with the network up.
    s.seconds(1.05f);
    EXPECT_TRUE(gc->isInternetAvailbale);
    EXPECT_FALSE(gc->isInvoking("checkInternetConnection")) << "the check stops itself once online";
    EXPECT_EQ(s.loggedCount("OurApp Jason Done"), 1);
    EXPECT_EQ(s.loggedCount("Shop price jason Done"), 1);
    // Requests already made are counted first, so the later comparison sees just the three from
    // the next 3 s.
    int before = s.loggedCount("Invoke for ourapp json : 0");
    EXPECT_GE(before, 1);
    s.seconds(3.f);
    EXPECT_EQ(s.loggedCount("Invoke for ourapp json : 0"), before + 3) << "asked again every second";
}

TEST(GameController, ALaterLaunchKeepsWhatThePlayerEarned) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("brim-relaunch-" + std::to_string(::getpid()));
    // Anything left by an earlier run would count as an existing store and suppress the first
    // gift. The process id in the name keeps parallel runs apart.
    fs::remove_all(dir);
    // Each call builds a new world over the same directory, as starting the game again would.
    auto launch = [&] {
        runtime::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.clock = std::make_unique<engine::ManualClock>();
        return runtime::createWorld(std::move(o));
    };
    {
        // The world is destroyed at the end of this block, before the second one opens the same
        // settings.
        auto w = launch();
        ASSERT_TRUE(w->settings().durable()) << "the game keeps its settings in a file";
        ASSERT_TRUE(w->scenes().loadSceneNow("LevelMap"));
        w->step(1.f / 60.f);
        GameController::addCoin(35);  // a good level
        GameController::_instance->UnLockAndDefaultGun(2);
    }
    {
        auto w = launch();
        ASSERT_TRUE(w->scenes().loadSceneNow("LevelMap"));
        w->step(1.f / 60.f);
        // The 10 given at first launch plus the 35 earned. Giving it again would make 55, and
        // losing the earnings would leave 10.
        EXPECT_EQ(w->settings().getInt("coin"), 45) << "no second gift, nothing lost";
        EXPECT_EQ(GameController::coins, 45);
        EXPECT_EQ(w->settings().getInt("gunNumber"), 2);
        EXPECT_EQ(w->settings().getInt("gunLocked2"), 1);
        EXPECT_EQ(w->settings().getInt("tutorial"), 1) << "the tutorial has not been played yet";
    }
    fs::remove_all(dir);
}

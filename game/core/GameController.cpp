/*
 * Keeps one controller alive across scenes and drives what is not tied to a single level: saved
 * coins and guns, the back key, pausing and the background downloads. start() settles which
 * instance survives, hands out the first-launch gifts, resets the state to the map screen and
 * begins polling the connection once a second. When the network answers, that poll gives way to
 * request loops that run until JSONFetcher reports its documents done. update() routes Escape and
 * lost focus by the active scene's name. Prefs hold the lasting coin balance, and the static coins
 * mirrors it.
 */
#include "game/core/GameController.h"

#include <ctime>

#include "engine/World.h"
#include "engine/net/Web.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Constants.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/BackKeyRoute.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/LevelMapWidget.h"
#include "game/dialogs/MapScreenUI.h"
#include "game/remote/JSONFetcher.h"

GameController* GameController::_instance = nullptr;
int GameController::coins = 0;

namespace {
// The in-memory balance belongs to one run.
const bool kResetHook = [] {
    // Both statics outlive a World, so a stale pointer left here would make the next run's start()
    // take its own controller for a duplicate and destroy it.
    engine::World::addResetHook([] {
        GameController::coins = 0;
        GameController::_instance = nullptr;
    });
    return true;
}();
}  // namespace

void GameController::awake() {
    audioSource = gameObject().getComponent<engine::AudioSource>();
    if (!audioSource) {
        audioSource = &gameObject().addComponent<engine::AudioSource>();
        audioSource->playOnAwake = false;
    }
}

void GameController::start() {
    auto& w = world();
    // A duplicate gives up its object, but the method runs on: through gc it still resets the
    // surviving controller and refreshes the coins and map captions.
    if (_instance && _instance != this) {
        w.destroy(gameObject());
    } else {
        _instance = this;
        w.dontDestroyOnLoad(gameObject());
    }
    GameController* gc = _instance;

    // Presence of the key is the mark, as the value stored under it is 0.
    if (!prefs().hasKey(Keys::launch)) {
        // The first-launch gifts and the mark that they were given are written together:
        // a crash in between must neither lose them nor give them twice.
        engine::SettingsTransaction tx(prefs());
        prefs().setInt(Keys::tutorial, 1);
        prefs().setInt(Keys::launch, 0);
        addCoin(10);
        gc->UnLockAndDefaultGun(0);
    }
    gc->isReadyToStartLevel = false;
    gc->_gamestate = GameState::LevelMapScreen;
    gc->lastState = GameState::LevelMapScreen;
    setCoins();
    prefs().setInt(Keys::versioncode, Keys::ourVersionCode);
    // The fetcher rides on this object, so it lives as long as the run.
    if (gc == this && !JSONFetcher::_instance) gameObject().addComponent<JSONFetcher>();
    invokeRepeating(
        "checkInternetConnection", [this] { checkInternetConnection(); }, 0.f, 1.f);
    // Map levels count from 1 and records from 0, so level 1 takes levelsData[0]; levels past the
    // end of the records keep their caption.
    if (auto* map = LevelMapWidget::_instance)
        for (int i = 1; i <= map->levelCount(); ++i)
            if (auto* l = map->level(i); l && i - 1 < int(gc->levelsData.size()))
                l->setCaption(gc->levelsData[size_t(i - 1)].levelShortInfo);
}

void GameController::onDestroy() {
    // A destroyed duplicate must leave the survivor's pointer alone.
    if (_instance == this) _instance = nullptr;
}

void GameController::update() {
    if (_instance != this) return;
    if (world().input().focusLost()) OnFocusLost();
    if (!world().input().getKeyDown(engine::Key::Escape)) return;
    if (world().scenes().activeSceneName() == Constants::prefs_MAP_SCREEN_NAME)
        escapForMapScreen();
    else
        escapForGamePLayScreen();
}

const LevelsData* GameController::currentLevel() const {
    if (currentLevelNumber < 0 || currentLevelNumber >= int(levelsData.size())) return nullptr;
    return &levelsData[size_t(currentLevelNumber)];
}

const ::gunInfo* GameController::currentGun() const {
    int n = prefs().getInt(Keys::gunNumber);
    if (n < 0 || n >= int(gunInfo.size())) return nullptr;
    return &gunInfo[size_t(n)];
}

// Adds to the stored balance, so saved coins count even before setCoins() has loaded them: 40
// stored plus 10 gives 50 while coins still reads 0.
void GameController::addCoin(int value) {
    int balance = prefs().getInt(Keys::coin) + value;
    prefs().setInt(Keys::coin, balance);
    coins = balance;
    setCoins();
}

// Works from the in-memory balance, which must already match the stored one.
void GameController::subCoin(int value) {
    coins = coins - value;
    prefs().setInt(Keys::coin, coins);
    setCoins();
}

void GameController::setCoins() {
    coins = prefs().getInt(Keys::coin);
    if (MapScreenUI::_instance) setText(MapScreenUI::_instance->txtCoins, std::to_string(coins));
}

void GameController::UnLockAndDefaultGun(int gunNumber) {
    prefs().setInt(gunLockedKey(gunNumber), 1);
    prefs().setInt(Keys::gunNumber, gunNumber);
}

void GameController::playButtonTapSound() {
    if (prefs().getInt(Keys::sound) != 1 || !audioSource || !s_clip_buttonTap) return;
    audioSource->playOneShot(s_clip_buttonTap);
}

void GameController::checkInternetConnection() {
    auto* web = engine::web(world());
    if (web && web->reachable()) {
        isInternetAvailbale = true;
        // Without a fetcher both documents count as not done, so the request loops start anyway
        // and look for one on each tick.
        JSONFetcher* fetcher = need<JSONFetcher>();
        if (!fetcher || !fetcher->isOurAppJsonDone) {
            world().log().info("OurApp Jason Done");
            invokeRepeating(
                "InvokeForOurAppJsonRequest", [this] { InvokeForOurAppJsonRequest(); }, 0.f, 1.f);
        }
        if (!fetcher || !fetcher->isVersionCodeJsonDone) {
            world().log().info("Shop price jason Done");
            invokeRepeating(
                "InvokeForVersionCodeJson", [this] { InvokeForVersionCodeJson(); }, 0.f, 1.f);
        }
        cancelInvoke("checkInternetConnection");
    } else {
        isInternetAvailbale = false;
    }
}

void GameController::InvokeForVersionCodeJson() {
    JSONFetcher* fetcher = need<JSONFetcher>();
    if (fetcher && fetcher->isVersionCodeJsonDone) cancelInvoke("InvokeForVersionCodeJson");
    if (fetcher) fetcher->requestVersionCodeJson();
}

void GameController::InvokeForOurAppJsonRequest() {
    world().log().info("Invoke for ourapp json : " + std::to_string(ourAppFinalArray.size()));
    JSONFetcher* fetcher = need<JSONFetcher>();
    if (fetcher && fetcher->isOurAppJsonDone) {
        cancelInvoke("InvokeForOurAppJsonRequest");
        startSequence(fetchOurAppImage());
    }
    if (fetcher) fetcher->requestOurAppJson();
}

engine::Sequence GameController::fetchOurAppImage() {
    // One empty slot per app is laid out before the wait, and each request then carries its app's
    // index.
    ourAppSpriteArray.assign(ourAppFinalArray.size(), nullptr);
    co_await engine::seconds(1.f);
    JSONFetcher* fetcher = need<JSONFetcher>();
    if (fetcher && fetcher->isOurAppJsonDone)
        for (size_t i = 0; i < ourAppFinalArray.size(); ++i)
            fetcher->requestOurAppImage(ourAppFinalArray[i].img_url, int(i));
}

void GameController::escapForMapScreen() {
    // A true result means the route used the key, so the game quits only when nothing on the map
    // screen took it.
    if (BackKeyRoute::run(world(), BackKeyRoute::mapScreen())) return;
    world().quit();
}

void GameController::escapForGamePLayScreen() {
    if (BackKeyRoute::run(world(), BackKeyRoute::gameplay())) return;
    openGamePause();
}

// The game went to the background (the window lost the focus or was minimised, the
// phone switched apps): play stops behind the pause dialog, as the back key would
// stop it, and stays stopped after the player comes back until they resume. The
// sounds hold by themselves meanwhile (the audio follows the focus).
void GameController::OnFocusLost() {
    if (world().scenes().activeSceneName() == Constants::prefs_MAP_SCREEN_NAME) return;
    if (_gamestate != GameState::Gameplay) return;  // a dialog, the tutorial or the end already holds play
    world().log().info("focus lost: the game pauses");
    openGamePause();
}

void GameController::openGamePause() {
    // Asked in any state; the manager refuses a second pause dialog. With no pause
    // dialog to end it, Dialog would freeze the level, so the state stays as it was.
    GameState before = _gamestate;
    _gamestate = GameState::Dialog;
    DialogManager* dm = need<DialogManager>();
    // A refusal with PauseDialog already in the world keeps the Dialog state, because that dialog
    // will end it.
    if (!(dm && dm->dialog_GamePause()) && !world().find("PauseDialog")) _gamestate = before;
}

std::string GameController::timeString(int value) {
    int minutes = value / 60;
    int seconds = value % 60;
    std::string m = std::to_string(minutes);
    std::string s = std::to_string(seconds);
    // Below 600 seconds the minutes have one digit and need the zero: 75 gives 01:15, 600 gives
    // 10:00, 6000 gives 100:00.
    if (value < 600) m = "0" + m;
    if (seconds <= 9) s = "0" + s;
    return m + ":" + s;
}

DateTime GameController::UnixTimeStampToDateTime(int unixTimeStamp) {
    std::time_t t = std::time_t(unixTimeStamp);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0; the daylight flag is kept so that the repeated
    // autumn hour converts back to the same timestamp.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_isdst};
}

int GameController::DateTimeToUnixTimestamp(const DateTime& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.minute;
    tm.tm_sec = d.second;
    tm.tm_isdst = d.isDst;
    // mktime reads the fields as local time and, with isDst at -1, works out daylight saving
    // itself.
    return int(std::mktime(&tm));
}

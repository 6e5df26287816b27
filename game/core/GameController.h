#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/core/GameState.h"
#include "game/levels/LevelsData.h"
#include "game/remote/AppInfo.h"

// A local date and time (what UnixTimeStampToDateTime gives and DateTimeToUnixTimestamp takes).
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int isDst = -1;  // daylight-saving flag of the local time, -1 = unknown
    bool operator==(const DateTime&) const = default;
};

// The one object that lives for the whole run: game state, coin balance, the
// level and gun records, the back key, the connection check and time helpers.
class GameController : public engine::Component {
  public:
    static GameController* _instance;

    bool isReadyToStartLevel = false;
    GameState _gamestate = GameState::LevelMapScreen;
    GameState lastState = GameState::LevelMapScreen;
    std::vector<::gunInfo> gunInfo;
    std::vector<LevelsData> levelsData;
    int currentLevelNumber = 0;
    static int coins;
    std::vector<engine::ImagePtr> ourAppSpriteArray;
    std::vector<AppInfo> ourAppFinalArray;
    bool isInternetAvailbale = false;
    engine::AudioClipPtr s_clip_buttonTap;
    engine::AudioSource* audioSource = nullptr;

    template <class F>
    static void fields(F& f) {
        f("gunInfo", &GameController::gunInfo);
        f("levelsData", &GameController::levelsData);
        f("currentLevelNumber", &GameController::currentLevelNumber);
        f("s_clip_buttonTap", &GameController::s_clip_buttonTap);
    }
    template <class M>
    static void methods(M& m) {
        m("playButtonTapSound", &GameController::playButtonTapSound);
    }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    static void addCoin(int value);
    static void subCoin(int value);
    static void setCoins();
    void UnLockAndDefaultGun(int gunNumber);
    void playButtonTapSound();
    int tapSoundsPlayed() const { return audioSource ? audioSource->playCount() : 0; }

    void checkInternetConnection();
    void InvokeForVersionCodeJson();
    void InvokeForOurAppJsonRequest();
    engine::Sequence fetchOurAppImage();

    void escapForMapScreen();
    void escapForGamePLayScreen();
    // The game went to the background during play: the pause dialog opens.
    void OnFocusLost();

    static std::string timeString(int value);
    static DateTime UnixTimeStampToDateTime(int unixTimeStamp);
    static int DateTimeToUnixTimestamp(const DateTime& dateTime);

  private:
    void openGamePause();

  public:
    // The current level's record, or null when the index is outside the list.
    const LevelsData* currentLevel() const;
    // The record of the stored gun, or null when the index is outside the list.
    const ::gunInfo* currentGun() const;
};

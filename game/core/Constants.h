#pragma once
#include <string_view>

// The game's fixed values. The web addresses are deployment values; the ones
// here point at the local development server (tools/remote-server).
struct Constants {
    static constexpr std::string_view prefs_HOME_SCREEN_NAME = "Home";
    static constexpr std::string_view prefs_MAP_SCREEN_NAME = "LevelMap";
    static constexpr std::string_view PrefsKey_GunLock = "gunLocked";
    static constexpr std::string_view PrefsKey_currentGunNumber = "gunNumber";
    static constexpr std::string_view prefs_Coin = "coin";

    static constexpr int coinOnHeadShot = 10;
    static constexpr int coinOnAIShot = 1;
    static constexpr int coinOnWatchVideo = 50;

    static constexpr float dialogLongSpeed = 0.3f;
    static constexpr float dialogShortSpeed = 0.2f;

    static constexpr std::string_view url_ThisApp =
        "https://play.google.com/store/apps/details?id=com.valtrik.brimhollow";
    static constexpr std::string_view url_ThisApp_IOS =
        "https://apps.apple.com/developer/valtrik/id0000000000";
    static constexpr std::string_view url_App_Version_Price = "http://127.0.0.1:8765/brimhollow/version.json";
    static constexpr std::string_view url_App_Version_Price_IOS =
        "http://127.0.0.1:8765/brimhollow/version_ios.json";
    static constexpr std::string_view url_App_Privacypolicy = "http://127.0.0.1:8765/brimhollow/privacy.html";
    static constexpr std::string_view url_App_OurApps = "http://127.0.0.1:8765/brimhollow/ourapps.json";
};

// Every stored key the game uses. Defaults are the readers' defaults: 0 unless noted.
namespace Keys {
inline constexpr const char* launch = "launch";                    // absent = first launch
inline constexpr const char* tutorial = "tutorial";                // 1 = show the first-run tutorial
inline constexpr const char* coin = "coin";                        // coin balance
inline constexpr const char* gunLocked = "gunLocked";              // + n: 1 = gun n owned
inline constexpr const char* gunNumber = "gunNumber";              // selected gun, 0-based
inline constexpr const char* versioncode = "versioncode";          // our version code, 4
inline constexpr const char* sound = "sound";                      // 1 = sound effects on
inline constexpr const char* music = "music";                      // 1 = music on
inline constexpr const char* lastplayedlevel = "lastplayedlevel";  // default 1
inline constexpr const char* playerpos = "playerpos";              // last start point index, default 0
inline constexpr const char* zombie_1 = "zombie_1";                // 1 = new-zombie panel shown
inline constexpr const char* enableInterstitial = "enableInterstitial";
inline constexpr const char* ServerDateTime_Interstitial = "ServerDateTime_Interstitial";
inline constexpr const char* nextadsin_Interstitial = "nextadsin_Interstitial";
inline constexpr const char* enableSpin = "enableSpin";
inline constexpr const char* ServerDateTime = "ServerDateTime";
inline constexpr const char* nextadsin = "nextadsin";
inline constexpr const char* enableUpdateDialog = "enableUpdateDialog";
inline constexpr const char* ServerDateTimeUpdateDialog = "ServerDateTimeUpdateDialog";
inline constexpr const char* nextadsinUpdateDialog = "nextadsinUpdateDialog";

inline constexpr int lastplayedlevelDefault = 1;
inline constexpr int playerposDefault = 0;
inline constexpr int ourVersionCode = 4;
}  // namespace Keys

#include <cstdio>
#include <string>

// "Level." + three-digit level number + ".StarsCount" (level 7 → Level.007.StarsCount).
inline std::string starsKey(int levelNumber) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", levelNumber);
    return buf;
}
inline std::string gunLockedKey(int gun) {
    return std::string(Keys::gunLocked) + std::to_string(gun);
}

namespace Keys {
inline constexpr const char* lookSensitivity = "lookSensitivity";  // look speed in percent, default 100
inline constexpr const char* leftHanded = "leftHanded";            // 1 = on-screen controls mirrored
inline constexpr int lookSensitivityDefault = 100;
inline constexpr int lookSensitivityMin = 25;
inline constexpr int lookSensitivityMax = 250;
}  // namespace Keys

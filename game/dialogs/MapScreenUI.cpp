/*
 * Drives the level map screen. Once the game controller exists, a start sequence fills in the gun
 * picture, the switches and the level captions, waits a frame and scrolls the map. A level pick
 * arrives as an event from the level widget and passes through OnLevelSelected and LoadLevel to
 * the mission briefing. The buttons change the stored sound and music settings or hand over to a
 * dialog, the platform or another scene. Those two settings are shared state: a value of 1 means
 * on, and anything else counts as off.
 */
#include "game/dialogs/MapScreenUI.h"

#include "engine/World.h"
#include "engine/render/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Images.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/MusicManager.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/LevelMapWidget.h"
#include "game/dialogs/SettingsDialog.h"
#include "game/levels/EnterLevel.h"
#include "game/remote/PrivacyPolicyWebView.h"
#include "game/remote/RemoteAddresses.h"

MapScreenUI* MapScreenUI::_instance = nullptr;

namespace {
void tap() {
    if (auto* gc = GameController::_instance) gc->playButtonTapSound();
}
}  // namespace

// The address is url_ThisApp on every platform, unlike rateUrl, which chooses one by platform.
std::string MapScreenUI::shareText() {
    return "Brimhollow\n If you ever wanted to play shooting games then start to play these fun action "
           "shooting "
           "game.\nGet it now " +
           std::string(Constants::url_ThisApp);
}

void MapScreenUI::awake() {
    _instance = this;
}

void MapScreenUI::onDestroy() {
    // If another screen has already awoken and taken the pointer, it must keep it, so only the
    // current holder clears it.
    if (_instance == this) _instance = nullptr;
}

void MapScreenUI::start() {
    startSequence(startUp());
}

void MapScreenUI::onEnable() {
    subscribe();
}

void MapScreenUI::onDisable() {
    unsubscribe();
}

// The widget may start after this screen: subscribing is tried again once the controller is up.
void MapScreenUI::subscribe() {
    // Both onEnable and startUp call this. Without the flag a second listener would be added, and
    // one pick would be handled twice.
    if (subscribed_ || !LevelMapWidget::_instance) return;
    levelListener_ =
        LevelMapWidget::_instance->levelReached.addListener([this](int n) { OnLevelSelected(n); });
    subscribed_ = true;
}

void MapScreenUI::unsubscribe() {
    if (!subscribed_) return;
    // The widget may be gone before this screen is disabled. The flag is cleared even then, so the
    // next onEnable can subscribe to whichever widget exists.
    if (LevelMapWidget::_instance) LevelMapWidget::_instance->levelReached.removeListener(levelListener_);
    subscribed_ = false;
}

engine::Sequence MapScreenUI::startUp() {
    // Everything below uses the controller without a null check, so code that needs it has to stay
    // after this wait.
    co_await engine::until([] { return GameController::_instance != nullptr; });
    subscribe();
    GameController* gc = GameController::_instance;
    if (currentGunImage) {
        int n = prefs().getInt(Keys::gunNumber);
        // The stored gun number is an index into gunInfo. When it is out of range, or the image
        // fails to load, the picture already on the screen stays.
        if (n >= 0 && n < int(gc->gunInfo.size()))
            if (auto img = engine::loadImage(gc->gunInfo[size_t(n)].gunImg)) currentGunImage->setSprite(img);
    }
    GameController::setCoins();
    // A missing key is written as 1, so a first run starts with sound on, while a stored 0 is left
    // alone. Both keys must be settled before showSwitches reads them.
    if (!prefs().hasKey(Keys::sound) || prefs().getInt(Keys::sound) == 1) prefs().setInt(Keys::sound, 1);
    if (!prefs().hasKey(Keys::music) || prefs().getInt(Keys::music) == 1) prefs().setInt(Keys::music, 1);
    showSwitches();
    // Captions may have been written before the markers started; the widget keeps them.
    if (auto* w = LevelMapWidget::_instance) {
        // Levels count from 1 and records from 0, so level 1 takes its caption from levelsData[0].
        // Markers beyond the last record get no caption here.
        for (int i = 1; i <= w->levelCount(); ++i)
            if (auto* l = w->level(i); l && i - 1 < int(gc->levelsData.size()))
                l->setCaption(gc->levelsData[size_t(i - 1)].levelShortInfo);
        w->refresh();
    }
    // One frame lets every layout settle (the canvas sizes the viewport from the window).
    co_await engine::nextFrame();
    scrollToLastPlayedLevel();
    // Music that is already playing carries on instead of being started again on each visit to the
    // map.
    if (auto* music = MusicManager::_instance; music && !music->playing()) music->playBGMusic(true);
}

void MapScreenUI::showSwitches() {
    bool sound = prefs().getInt(Keys::sound) == 1, music = prefs().getInt(Keys::music) == 1;
    setShown(btnSoundOn, sound);
    setShown(btnSoundOff, !sound);
    setShown(btnMusicOn, music);
    setShown(btnMusicOff, !music);
}

// Moves the content by the negated sum of the viewport's and the level marker's local positions,
// which brings the marker to the viewport's origin. With the viewport at (10, 0) and the marker at
// (300, -120), the content goes to (-310, 120). If the widget or the marker is missing, the
// marker's part counts as zero.
void MapScreenUI::scrollToLastPlayedLevel() {
    if (!mapScrollview || !mapScrollview->content) return;
    engine::RectTransform* viewport = mapScrollview->viewport;
    engine::Vec3 v = viewport ? viewport->transform().localPosition() : engine::Vec3(0);
    engine::Vec3 p(0);
    int last = prefs().getInt(Keys::lastplayedlevel, Keys::lastplayedlevelDefault);
    if (auto* w = LevelMapWidget::_instance)
        if (auto* obj = w->levelObject(last)) p = obj->transform().localPosition();
    auto& content = mapScrollview->content->transform();
    content.setLocalPosition(engine::Vec3(0));
    content.setLocalPosition(engine::Vec3(-(v.x + p.x), -(v.y + p.y), 0));
    // Scroll speed left from before would carry the map away from the position just set.
    mapScrollview->stopMovement();
}

void MapScreenUI::OnLevelSelected(int levelNumber) {
    auto* gc = need<GameController>();
    // A pick is ignored while a briefing exists or the game is in the dialog state, so a tap on
    // the map behind a dialog can't open a second one.
    if (world().find("MissionInfoDialog") || (gc && gc->_gamestate == GameState::Dialog)) return;
    tap();
    LoadLevel(levelNumber);
}

void MapScreenUI::LoadLevel(int levelNo) {
    auto* dm = DialogManager::_instance;
    auto* gc = GameController::_instance;
    if (!dm || !gc) return;
    // The selection has to succeed before the dialog opens, because the briefing takes its text
    // and pictures from the controller's current level.
    if (!selectLevel(world(), levelNo)) return;
    dm->dialog_MissionInfoDialog();
}

void MapScreenUI::onSounButtonClicked() {
    // The stored value decides the direction, not which button is visible, so the buttons and the
    // setting agree again after each click.
    if (prefs().getInt(Keys::sound) == 1) {
        setShown(btnSoundOff, true);
        setShown(btnSoundOn, false);
        prefs().setInt(Keys::sound, 0);
    } else {
        tap();  // still silent: "sound" is not 1 yet
        prefs().setInt(Keys::sound, 1);
        setShown(btnSoundOff, false);
        setShown(btnSoundOn, true);
    }
}

void MapScreenUI::onMusicButtonClicked() {
    // While a fade runs the switch does not react (the fade would fight the new one).
    if (auto* music = MusicManager::_instance; music && music->fading()) return;
    if (prefs().getInt(Keys::music) == 1) {
        setShown(btnMusicOff, true);
        setShown(btnMusicOn, false);
        // The setting is stored before the music manager is called, and it is kept even when there
        // is no manager to act on it.
        prefs().setInt(Keys::music, 0);
        if (auto* music = MusicManager::_instance) music->playBGMusic(false);
    } else {
        prefs().setInt(Keys::music, 1);
        setShown(btnMusicOff, false);
        setShown(btnMusicOn, true);
        if (auto* music = MusicManager::_instance) music->playBGMusic(true);
    }
}

void MapScreenUI::OnCoinButtonClicked() {
    tap();
    if (auto* dm = need<DialogManager>()) dm->dialog_Shop();
}

void MapScreenUI::OnGunButtonClicked() {
    tap();
    if (auto* dm = need<DialogManager>()) dm->dialog_Gun();
}

void MapScreenUI::onOurAppButtonClicked() {
    tap();
    if (auto* dm = need<DialogManager>()) dm->dialog_OurApp();
}

std::string MapScreenUI::rateUrl() {
    // The game's own page on Android (and on the desktop); Apple's store shows the maker's page.
#if defined(__APPLE__)
    return std::string(Constants::url_ThisApp_IOS);
#else
    // The __APPLE__ macro is defined on macOS as well as iOS, so a Mac desktop build takes the
    // branch above.
    return std::string(Constants::url_ThisApp);
#endif
}

void MapScreenUI::OnRate() {
    tap();
    // The store page opens in the system's browser or store app (only http/https links are opened).
    if (auto* p = engine::platform(world())) p->openUrl(rateUrl());
}

void MapScreenUI::OnShare() {
    tap();
    if (auto* p = engine::platform(world())) p->share(shareText(), shareTitle, shareSubject);
}

void MapScreenUI::OnPrivacy() {
    tap();
    if (auto* dm = need<DialogManager>()) dm->dialog_PrivacyPolicy();
}

void MapScreenUI::OnFeedBack() {
    tap();
    world().log().info("feedback method");
    Mail::SendMail(remote::feedbackAddress(), feedbackSubject, " ");
}

void MapScreenUI::OnBackButtonClicked() {
    tap();
    world().scenes().loadScene(std::string(Constants::prefs_HOME_SCREEN_NAME));
}

void MapScreenUI::OnSettingsButtonClicked() {
    tap();
    SettingsDialog::open(&transform());
}

/*
 * Decides whether to offer an update and runs the dialog that offers it. The dialog's awake stores
 * the times that applyUpdateRule later reads, so the stored preferences, not an object, carry the
 * waiting time from one prompt to the next.
 */
#include "game/remote/UpdateAppScreen.h"

#include "engine/World.h"
#include "engine/render/Platform.h"
#include "engine/ui/Button.h"
#include "game/ads/DialogCalls.h"
#include "game/ads/RewardClock.h"
#include "game/ads/Slide.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"

namespace {
constexpr int kDay = 86400;

}  // namespace

void UpdateAppScreen::applyUpdateRule(int vCode, bool versionDocumentDone) {
    // Equal codes do not prompt: with 7 stored, a vCode of 7 returns here and 8 goes on.
    if (!(prefs().getInt(Keys::versioncode) < vCode) || versionDocumentDone) return;
    auto& log = engine::world().log();
    int64_t now = rewardclock::now();
    int64_t next = rewardclock::nextTime(Keys::nextadsinUpdateDialog, kDay, now);
    log.info("ServerTime : " + rewardclock::dateText(prefs().getInt(Keys::ServerDateTimeUpdateDialog)));
    log.info("CurrentTime : " + rewardclock::dateText(now));
    log.info("NextTime : " + rewardclock::dateText(next));
    // The key is first written by a dialog's awake, so until one has been shown the time does not
    // hold the prompt back.
    if (prefs().hasKey(Keys::enableUpdateDialog) && now < next) return;
    dialogs::update();
}

void UpdateAppScreen::awake() {
    int64_t now = rewardclock::now();
    prefs().setInt(Keys::enableUpdateDialog, 1);
    rewardclock::store(Keys::ServerDateTimeUpdateDialog, now);
    // Stored when the dialog opens, not when it closes, so quitting with it still open starts the
    // wait as well.
    rewardclock::store(Keys::nextadsinUpdateDialog, now + nextNextDayDialogTime);
}

void UpdateAppScreen::start() {
    slide::in(slide::firstChild(gameObject()), -650.f, 10.f, 0.5f, 0.1f);
}

void UpdateAppScreen::OnlaterbtnUpdateDialog() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    if (closing_) return;
    closing_ = true;
    startSequence(closeSequence());
}

void UpdateAppScreen::OnUpdatebtnUpdateDialog() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    // Both buttons share this flag, so the first tap decides and the store link opens at most once
    // per dialog.
    if (closing_) return;
    closing_ = true;
    startSequence(closeSequence());
    if (auto* p = engine::platform(world())) p->openUrl(std::string(Constants::url_ThisApp));
}

engine::Sequence UpdateAppScreen::closeSequence() {
    slide::out(slide::firstChild(gameObject()), -10.f, 650.f, 0.1f, 0.5f);
    co_await engine::seconds(0.4f);
    world().destroy(gameObject());
}

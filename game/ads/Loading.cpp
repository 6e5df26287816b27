/*
 * Runs the loading dialog: it slides in, loops its caption and waits for a button or the ads
 * controller. Either button leads to closeBoth, which withdraws the video request, while the
 * controller runs videoNotAvailable or videoLoaded.
 */
#include "game/ads/Loading.h"

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsController.h"
#include "game/ads/Slide.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Ui.h"

// Null when the dialog has no child; the slide functions accept that.
engine::GameObject* Loading::panel() {
    return slide::firstChild(gameObject());
}

void Loading::start() {
    slide::in(panel(), -650.f, 10.f, 0.3f, 0.2f);
    for (auto& t : lodingtxt) {
        setShown(t.get(), false);
        world().log().info("Anim stop ans false tetx");
    }
    animating_ = true;
    animTime_ = 0;
    setShown(infotxt.get(), false);
    setShown(btn_OK.get(), false);
    setShown(btn_Cancel.get(), true);
}

// The caption's animation: its pieces come up one after another, then start again.
void Loading::update() {
    if (!animating_ || lodingtxt.empty()) return;
    animTime_ += world().time().unscaledDeltaTime;
    // With three pieces the count runs 0 to 3 and wraps: 0.7 seconds shows two, 1.25 seconds shows
    // none again.
    int shown = int(animTime_ / 0.3f) % int(lodingtxt.size() + 1);
    for (size_t i = 0; i < lodingtxt.size(); ++i) setShown(lodingtxt[i].get(), int(i) < shown);
}

void Loading::Ok_Cancel_Both() {
    // A second tap during the slide would start a second close.
    if (closing_) return;
    closing_ = true;
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    startSequence(closeBoth());
}

engine::Sequence Loading::closeBoth() {
    // With the flags cleared, a load that finishes later does not start a video.
    if (auto* ads = need<AdsController>()) {
        ads->isRequestForVideoFromShop = false;
        ads->isRequestForVideoFromBulletShop = false;
    }
    world().log().info("Ads Not Load Close Wait");
    slide::out(panel(), -10.f, 650.f, 0.2f, 0.3f);
    // Matches the two slide parts, 0.2 and 0.3 seconds, so the object goes when the movement ends.
    co_await engine::seconds(0.5f);
    world().destroy(gameObject());
}

// Run by the ads controller: every step looks the dialog up again, as it may
// have been closed in between.
engine::Sequence Loading::videoNotAvailable() {
    engine::Ref<Loading> self(this);
    world().log().info("Loading Dialog Video NOt avalilable");
    // Must come first, or update would bring back the caption pieces hidden below.
    animating_ = false;
    co_await engine::endOfFrame();
    if (!self) co_return;
    setShown(self->btn_Cancel.get(), false);
    co_await engine::endOfFrame();
    if (!self) co_return;
    setShown(self->btn_OK.get(), true);
    co_await engine::endOfFrame();
    if (!self) co_return;
    for (auto& t : self->lodingtxt) setShown(t.get(), false);
    co_await engine::endOfFrame();
    if (!self) co_return;
    setShown(self->infotxt.get(), true);
    co_await engine::nextFrame();
}

engine::Sequence Loading::videoLoaded() {
    engine::Ref<Loading> self(this);
    if (auto* ads = need<AdsController>())
        world().log().info(std::string("Video Loaded :  ") +
                           (ads->isRequestForVideoFromShop ? "True" : "False") + "  :  " +
                           (ads->isRequestForVideoFromBulletShop ? "True" : "False"));
    slide::out(panel(), -10.f, 650.f, 0.2f, 0.3f);
    co_await engine::seconds(0.1f);
    if (self) world().destroy(self->gameObject());
}

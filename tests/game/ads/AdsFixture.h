#pragma once
// The map scene with its ads controller, a reachable network and the advert
// stand-in answering after its latency (1 s) with a fill rate of 1.
#include <gtest/gtest.h>

#include "engine/ads/Ads.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdsController.h"
#include "game/ads/Loading.h"
#include "game/ads/WatchVideoTimer.h"
#include "game/core/Ui.h"
#include "tests/game/GameTestUtil.h"

namespace test {

struct AdsWorld {
    Scenario s;
    GameController* gc = nullptr;
    AdsController* ads = nullptr;
    engine::AdsService* service = nullptr;

    AdsWorld() {
        gc = loadMap(s);
        nullWeb(s).setReachable(true);
        ads = AdsController::_instance;
        service = engine::ads(s.world());
        service->config().fillRate = 1.f;  // decided when a load answers, so the start-up loads fill
    }
    // Until the start-up loads have answered.
    void settle() { s.seconds(1.2f); }

    // A reward panel inside a dialog object named `dialog` ("ShopDialog" or "BulletShopDialog").
    WatchVideoTimer* panel(const std::string& dialog) {
        auto& w = s.world();
        auto& d = w.createObject(dialog);
        auto& p = w.createObject("WatchVideoPanel", &d.transform());
        p.setActive(false);
        p.addComponent<engine::Button>();
        w.createObject("Image", &p.transform()).addComponent<engine::UiImage>();
        auto& caption = w.createObject("Caption", &p.transform()).addComponent<engine::Text>();
        auto& timer = p.addComponent<WatchVideoTimer>();
        timer.timerString = &caption;
        p.setActive(true);
        return &timer;
    }
    std::string caption(WatchVideoTimer* t) { return getText(t->timerString.get()); }
    bool locked(WatchVideoTimer* t) { return !t->gameObject().getComponent<engine::Button>()->interactable; }
};

}  // namespace test

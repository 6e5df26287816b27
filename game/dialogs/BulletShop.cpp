/*
 * Sells bullets for the current gun in one dialog and shows the coin balance in another. The
 * current gun's two lists, prices and bullet counts, are read by the same index as the packs in
 * the template. Too few coins lead to a message that remembers the bullet shop as its origin, so
 * that closing the coin shop can bring the player back.
 */
#include "game/dialogs/BulletShop.h"

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace {
const char* kNotEnough = "You don't have enough coins.\nPlease purchase coins first.";
}

Valtrik::WeaponReloadSystem* ammoInHand() {
    // The gameplay buttons know the gun in the hand even while the last one is still
    // being put away (then two guns are showing and the first found may be the old one).
    if (auto* buttons = PlayerButtonController::cust_instance) return buttons->reloadSystem();
    // Reached only without the buttons: when they exist their answer stands, even if it is null.
    return engine::world().findObjectOfType<Valtrik::WeaponReloadSystem>();
}

void BulletShop::start() {
    slideIn(-650.f);
    GameController* gc = need<GameController>();
    const gunInfo* g = gc ? gc->currentGun() : nullptr;
    if (!g) return;
    showSprite(gunImg, g->gunImg);
    for (size_t i = 0; i < bulletShopData.size(); ++i) {
        auto& pack = bulletShopData[i];
        // A pack needs both a count and a price: with 3 counts and 2 prices the third panel is
        // hidden.
        setShown(pack.mainPanel, i < g->bulleteCount.size() && i < g->bulletPrice.size());
        if (i < g->bulleteCount.size()) setText(pack.txtBulleteValue, std::to_string(g->bulleteCount[i]));
        if (i < g->bulletPrice.size()) setText(pack.txtCoins, std::to_string(g->bulletPrice[i]));
    }
}

void BulletShop::onPanelClicked(int i) {
    if (closing()) return;
    tap();
    GameController* gc = need<GameController>();
    const gunInfo* g = gc ? gc->currentGun() : nullptr;
    // Negative indexes are refused here, before the casts to size_t would turn them into huge
    // ones.
    if (!g || i < 0 || i >= int(g->bulletPrice.size()) || i >= int(g->bulleteCount.size())) return;
    int price = g->bulletPrice[size_t(i)];
    int bullets = g->bulleteCount[size_t(i)];
    if (GameController::coins < price) {
        invoke(
            "notEnough",
            [this] {
                if (auto* dm = need<DialogManager>()) {
                    // Set before the message opens: openShopFromInfo reads it to know which dialog
                    // sent the player.
                    dm->isInfoFromBulletShop = true;
                    dm->dialog_InfoAction(kNotEnough);
                }
                world().log().info("Coind Not Enough");
            },
            0.1f);
        return;
    }
    // Bullets go to the gun in hand; with no gun there is nothing to sell and nothing is charged.
    auto* ammo = ammoInHand();
    if (!ammo) return;
    if (auto* a = need<AnalyticsManager>()) a->AnalyticsPurchaseBuletsFromCoin(price, bullets);
    {
        // The block ends the transaction before the message below is created.
        engine::SettingsTransaction tx(prefs());
        GameController::subCoin(price);
        ammo->clipCount += bullets;
    }
    if (auto* dm = need<DialogManager>())
        dm->dialog_Info("Congratulation..\nyou got " + std::to_string(ammo->clipCount) + " Bullets");
}

void BulletShop::OnCloseBtnClocked() {
    if (!beginClose()) return;
    tap();
    slideOut(650.f, [this] {
        restoreLastState();
        destroySelf();
    });
}

void Dialog_Shop::start() {
    slideIn(-650.f);
}

void Dialog_Shop::update() {
    setText(txtCoins, std::to_string(GameController::coins));
}

void Dialog_Shop::OnClose() {
    if (!beginClose()) return;
    tap();
    slideOut(650.f);
    // Closing runs on its own 0.4 s timer, while the slide takes 0.2 + 0.3 = 0.5 s, so the next
    // dialog opens before the panel has finished moving.
    invoke(
        "close",
        [this] {
            if (auto* dm = need<DialogManager>()) dm->returnFromShop();
            destroySelf();
        },
        0.4f);
}

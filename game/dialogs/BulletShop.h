#pragma once
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/dialogs/DialogBehaviour.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace Valtrik {
class WeaponReloadSystem;
}
// The ammunition of the gun in the hand, or null outside a level.
Valtrik::WeaponReloadSystem* ammoInHand();

// One pack of the bullet shop, set in the template.
struct BulletShopData {
    engine::GameObject* mainPanel = nullptr;
    engine::Text* txtCoins = nullptr;
    engine::Text* txtBulleteValue = nullptr;

    template <class F>
    static void fields(F& f) {
        f("mainPanel", &BulletShopData::mainPanel);
        f("txtCoins", &BulletShopData::txtCoins);
        f("txtBulleteValue", &BulletShopData::txtBulleteValue);
    }
};

// Packs of bullets for the gun in hand, bought with coins.
class BulletShop : public DialogBehaviour {
  public:
    engine::UiImage* gunImg = nullptr;
    std::vector<BulletShopData> bulletShopData;

    template <class F>
    static void fields(F& f) {
        f("gunImg", &BulletShop::gunImg);
        f("bulletShopData", &BulletShop::bulletShopData);
    }
    template <class M>
    static void methods(M& m) {
        m("onPanelClicked", &BulletShop::onPanelClicked);
        m("OnCloseBtnClocked", &BulletShop::OnCloseBtnClocked);
    }

    void start() override;
    void onPanelClicked(int panelNumber);
    void OnCloseBtnClocked();
};

// The coin shop. Closing it leads back to the gun dialog or the bullet shop when
// the player came from their not-enough-coins message.
class Dialog_Shop : public DialogBehaviour {
  public:
    engine::Text* txtCoins = nullptr;

    template <class F>
    static void fields(F& f) {
        f("txtCoins", &Dialog_Shop::txtCoins);
    }
    template <class M>
    static void methods(M& m) {
        m("OnClose", &Dialog_Shop::OnClose);
    }

    void start() override;
    void update() override;
    void OnClose();
};

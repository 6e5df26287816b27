#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/dialogs/DialogBehaviour.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

// One gun's panel in the gun dialog, set in the template.
struct CanonPanelData {
    engine::GameObject* mainPanel = nullptr;  // its first child shows while the gun is owned
    engine::GameObject* lockImage = nullptr;
    engine::GameObject* selectedPanelFrame = nullptr;
    int price = 0;  // unlock price in coins
    engine::Text* txtPrice = nullptr;

    template <class F>
    static void fields(F& f) {
        f("mainPanel", &CanonPanelData::mainPanel);
        f("lockImage", &CanonPanelData::lockImage);
        f("selectedPanelFrame", &CanonPanelData::selectedPanelFrame);
        f("price", &CanonPanelData::price);
        f("txtPrice", &CanonPanelData::txtPrice);
    }
};

// The guns as panels, locked or owned, the selected one framed; a tap opens the
// gun's information, whose Use selects it or asks to unlock it for its price.
class GunDialog : public DialogBehaviour {
  public:
    engine::GameObject* Gun_InfoPanel = nullptr;
    engine::Text* infoText = nullptr;
    int gunNumberFromInfo = 0;
    std::vector<CanonPanelData> gunPanels;
    engine::Vec3 dialogPos{0, 0, 0};
    engine::Vec3 dialogPos1{0, 900, 0};
    int clickedPanelNumber = -1;

    template <class F>
    static void fields(F& f) {
        f("Gun_InfoPanel", &GunDialog::Gun_InfoPanel);
        f("infoText", &GunDialog::infoText);
        f("gunPanels", &GunDialog::gunPanels);
        f("dialogPos", &GunDialog::dialogPos);
        f("dialogPos1", &GunDialog::dialogPos1);
    }
    template <class M>
    static void methods(M& m) {
        m("OnGunPanelClick", &GunDialog::OnGunPanelClick);
        m("Gun_InFoYes", &GunDialog::Gun_InFoYes);
        m("Gun_InFoNo", &GunDialog::Gun_InFoNo);
        m("OnClose", &GunDialog::OnClose);
    }

    void onEnable() override;
    void OnGunPanelClick(int gunNumber);
    void UnLockCanon(int gunNumber, int price);
    void setAsCurrentSelectedGunFrame(int currentGunNumber);
    void setFrameOnCurrentGunDialog(int currentGunNumber, bool IsEnabled);
    void cancelPanelAnimInvoke();
    void showGunInFoPanel(int gunNumber);
    void Gun_InFoYes();
    void Gun_InFoNo();
    void OnDialogDissable();
    void OnClose();

    bool confirmationShown() const { return Gun_InfoPanel && Gun_InfoPanel->activeSelf() && !answering_; }
    static bool owned(int gunNumber);

  private:
    void setLockImage(int n);
    void showFrameOnly(int n);
    void hideConfirmation(bool leaveLeft);
    bool answering_ = false;  // Yes or No tapped; the confirmation is on its way out
};

// One gun's figures with Use and Not now.
class GunInfoDialog : public DialogBehaviour {
  public:
    engine::Text* txtTitle = nullptr;
    engine::Text* txtDamage = nullptr;
    engine::Text* txtRange = nullptr;
    engine::Text* txtBullet = nullptr;
    engine::Text* txtBulletClip = nullptr;
    engine::UiImage* gunImage = nullptr;
    int gunNumber = 0;

    template <class F>
    static void fields(F& f) {
        f("txtTitle", &GunInfoDialog::txtTitle);
        f("txtDamage", &GunInfoDialog::txtDamage);
        f("txtRange", &GunInfoDialog::txtRange);
        f("txtBullet", &GunInfoDialog::txtBullet);
        f("txtBulletClip", &GunInfoDialog::txtBulletClip);
        f("gunImage", &GunInfoDialog::gunImage);
    }
    template <class M>
    static void methods(M& m) {
        m("OnUseButtonClicked", &GunInfoDialog::OnUseButtonClicked);
        m("OnNotNowButtonClicked", &GunInfoDialog::OnNotNowButtonClicked);
    }

    void start() override;
    // Set by the dialog manager right after creation.
    void setGun(int number);
    void OnUseButtonClicked();
    void OnNotNowButtonClicked();

  private:
    void slideAway(std::function<void()> then);
};

// The map screen's picture of the selected gun, when the map screen is showing.
void showMapGunPicture(int gunNumber);
// The gun dialog that is open (not closing), or null.
GunDialog* openGunDialog();

#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

struct DateTime;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The factory of every dialog: creates a dialog's template under the screen's
// user interface with its fixed object name. It keeps the first instance and
// survives scene loads; a later copy stays in place, idle.
//
// The four flags remember where a not-enough-coins message came from, so the
// coin shop can lead back to the gun dialog or the bullet shop.
class DialogManager : public engine::Component {
  public:
    static DialogManager* _instance;
    bool isInfoFromGunDialog = false;
    bool isInfoFromBulletShop = false;
    bool isShopFromGunDialog = false;
    bool isShopFromBulletDialog = false;

    void awake() override;
    void start() override;
    void onDestroy() override;

    engine::GameObject* dialog_Gun();
    engine::GameObject* dialog_GunInfo(int number);
    engine::GameObject* dialog_BulletShop();
    engine::GameObject* dialog_Shop();
    engine::GameObject* dialog_Info(const std::string& msz);
    engine::GameObject* dialog_InfoAction(const std::string& msz);
    engine::GameObject* dialog_MissionInfoDialog();
    engine::GameObject* dialog_PreWinPanel();
    engine::GameObject* dialog_MissionComplete();
    engine::GameObject* dialog_MissionFailed();
    engine::GameObject* dialog_GamePause();
    engine::GameObject* dialog_Loading();
    engine::GameObject* dialog_BlackScreen();
    engine::GameObject* dialog_SceneLoadingBar(engine::Transform* parent, const std::string& scenename);
    engine::GameObject* dialog_OurApp();
    engine::GameObject* appPanels(const std::string& appname, int number);
    engine::GameObject* dialog_PrivacyPolicy();
    engine::GameObject* dialog_Update();

    // Yes on the not-enough-coins message: the coin shop replaces the dialog the
    // message came from (the gun dialog is tested first).
    void openShopFromInfo();
    // The coin shop has closed: back to the gun dialog or the bullet shop, or the
    // state the shop interrupted.
    void returnFromShop();

    // Whole seconds since 1970-01-01 00:00:00 UTC of a UTC date and time; the
    // fraction of a second is cut off (00:01:30.9 gives 90).
    static int DateTimeToUnixTimestamp(const DateTime& utc, double fractionOfSecond = 0.0);

    // The showing screen's UI: the map screen, else the level UI; null means the scene root.
    engine::Transform* screenUI();
    engine::Transform* levelUI();
    engine::Transform* mapScreen();

  private:
    engine::GameObject* create(const std::string& resource, const std::string& name,
                               engine::Transform* parent, bool resetLayout = true);
    // An open (not closing) dialog of that name.
    bool isOpen(const std::string& name);
    void destroyOpen(const std::string& name);
};

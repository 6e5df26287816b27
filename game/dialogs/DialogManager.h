#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The factory of every dialog: creates a dialog's template under the screen's
// user interface with its fixed object name. It keeps the first instance and
// survives scene loads; a later copy stays in place, idle.
class DialogManager : public engine::Component {
  public:
    static DialogManager* _instance;
    bool isInfoFromGunDialog = false;
    bool isInfoFromBulletShop = false;
    bool isShopFromGunDialog = false;
    bool isShopFromBulletDialog = false;

    void awake() override;
    void onDestroy() override;

    engine::GameObject* dialog_Gun();
    engine::GameObject* dialog_BulletShop();
    engine::GameObject* dialog_GamePause();
    engine::GameObject* dialog_MissionFailed();
    engine::GameObject* dialog_PreWinPanel();

  private:
    engine::GameObject* create(const std::string& resource, const std::string& name,
                               engine::Transform* parent, bool resetLayout = true);
    // The showing screen's UI: the map screen, else the level UI; null means the scene root.
    engine::Transform* screenUI();
    engine::Transform* levelUI();
};

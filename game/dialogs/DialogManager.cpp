#include "game/dialogs/DialogManager.h"

#include "engine/World.h"
#include "engine/scene/Resources.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelSceneUImanager.h"

DialogManager* DialogManager::_instance = nullptr;

void DialogManager::awake() {
    if (!_instance) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    }
}

void DialogManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

engine::GameObject* DialogManager::create(const std::string& resource, const std::string& name,
                                          engine::Transform* parent, bool resetLayout) {
    auto* g = world().resources().instantiate(resource, parent);
    if (!g) return nullptr;
    g->setName(name);
    if (resetLayout) {
        g->transform().setLocalScale(engine::Vec3(1));
        g->transform().setLocalPosition(engine::Vec3(0));
    }
    return g;
}

engine::Transform* DialogManager::levelUI() {
    auto* ui = world().findObjectOfType<LevelSceneUImanager>();
    if (!ui || ui->transform().childCount() == 0) return nullptr;
    return ui->transform().child(0);
}

engine::Transform* DialogManager::screenUI() {
    // The level map's screen object comes with the map screen; in a level it is the level UI.
    if (auto* map = world().find("MapScreen")) return &map->transform();
    return levelUI();
}

engine::GameObject* DialogManager::dialog_Gun() {
    return create("MyPrefab/Dialogs/GunDialog", "GunDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_BulletShop() {
    return create("MyPrefab/Dialogs/BulletShopDialog", "BulletShopDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_GamePause() {
    if (world().find("PauseDialog")) return nullptr;
    return create("MyPrefab/Dialogs/PauseDialog", "PauseDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_MissionFailed() {
    if (world().find("MissionFailed")) return nullptr;
    auto* buttons = PlayerButtonController::cust_instance;
    return create("MyPrefab/Dialogs/MissionFailed", "MissionFailed",
                  buttons ? &buttons->transform() : nullptr, false);
}

engine::GameObject* DialogManager::dialog_PreWinPanel() {
    world().log().info("OK");
    return create("MyPrefab/Dialogs/PreWinPanel", "PreWinPanel", levelUI());
}

#include "game/dialogs/BackKeyRoute.h"

#include "engine/World.h"
#include "engine/scene/Registry.h"
#include "game/dialogs/DialogBehaviour.h"

namespace BackKeyRoute {

const std::vector<BackKeyStep>& mapScreen() {
    static const std::vector<BackKeyStep> route = {
        {"inFoActionDialog", "InfoDialog", "OnNoClicked"},
        {"inFoDialog", "InfoDialog", "OnOkClicked"},
        {"GunInFoDialog", "GunInfoDialog", "OnNotNowButtonClicked"},
        {"GunDialog", "GunDialog", "Gun_InFoNo", "Gun_InfoPanel"},
        {"GunDialog", "GunDialog", "OnClose"},
        {"MissionInfoDialog", "MissionInfoDialog", "OnClose"},
        {"ShopDialog", "Dialog_Shop", "OnClose"},
        {"MissionCompleteDialog", "MissionCompeletDialog", "OnClose"},
    };
    return route;
}

const std::vector<BackKeyStep>& gameplay() {
    // The gun dialog and the coin shop open in a level too: the back key closes
    // them rather than pausing over them.
    static const std::vector<BackKeyStep> route = {
        {"inFoActionDialog", "InfoDialog", "OnNoClicked"},
        {"inFoDialog", "InfoDialog", "OnOkClicked"},
        {"GunInFoDialog", "GunInfoDialog", "OnNotNowButtonClicked"},
        {"GunDialog", "GunDialog", "Gun_InFoNo", "Gun_InfoPanel"},
        {"GunDialog", "GunDialog", "OnClose"},
        {"ShopDialog", "Dialog_Shop", "OnClose"},
        {"GoBackConforDialog", "PauseDialog", "OnPlayButtonClicked", nullptr, "PauseDialog"},
        {"BulletShopDialog", "BulletShop", "OnCloseBtnClocked"},
        {"MissionCompleteDialog", "MissionCompeletDialog", "OnClose"},
        {"MissionFailed", "MissionFailed", "OnBackButtonPreesed"},
    };
    return route;
}

bool run(engine::World& world, const std::vector<BackKeyStep>& route) {
    for (const auto& step : route) {
        engine::GameObject* open = world.find(step.dialog);
        if (!open) continue;
        engine::GameObject* receiver = open;
        if (step.holder) {
            // The marker counts only while its own dialog is open (not closing).
            receiver = world.find(step.holder);
            if (!receiver) continue;
        }
        if (step.shownChild) {
            auto* child = receiver->findDescendant(step.shownChild);
            if (!child || !child->activeInHierarchy()) continue;
        }
        engine::sendMessage(*receiver, step.method);
        return true;
    }
    // A dialog on its way out takes the key too: nothing else opens or quits behind it.
    // (The pause dialog is not among these: pausing again right after Play must work.)
    for (const auto& step : route)
        if (!step.holder && world.find(std::string(step.dialog) + DialogBehaviour::kClosingSuffix))
            return true;
    return false;
}

}  // namespace BackKeyRoute

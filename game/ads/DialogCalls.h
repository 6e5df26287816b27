#pragma once
// The dialogs this subsystem opens, through the dialog manager's operations.
// A manager without the operation (or no manager) opens nothing, and the step
// is skipped, as every missing object in the game's flow is.
#include <string>

#include "engine/scene/GameObject.h"
#include "game/core/Managers.h"
#include "game/dialogs/DialogManager.h"

namespace dialogs {

template <class D = DialogManager>
engine::GameObject* loading() {
    D* dm = need<D>();
    if constexpr (requires(D & d) { d.dialog_Loading(); })
        return dm ? dm->dialog_Loading() : nullptr;
    else
        return nullptr;
}

template <class D = DialogManager>
engine::GameObject* blackScreen() {
    D* dm = need<D>();
    if constexpr (requires(D & d) { d.dialog_BlackScreen(); })
        return dm ? dm->dialog_BlackScreen() : nullptr;
    else
        return nullptr;
}

template <class D = DialogManager>
engine::GameObject* info(const std::string& message) {
    D* dm = need<D>();
    if constexpr (requires(D & d) { d.dialog_Info(message); })
        return dm ? dm->dialog_Info(message) : nullptr;
    else
        return nullptr;
}

template <class D = DialogManager>
engine::GameObject* update() {
    D* dm = need<D>();
    if constexpr (requires(D & d) { d.dialog_Update(); })
        return dm ? dm->dialog_Update() : nullptr;
    else
        return nullptr;
}

template <class D = DialogManager>
engine::GameObject* gun() {
    D* dm = need<D>();
    return dm ? dm->dialog_Gun() : nullptr;
}

template <class D = DialogManager>
engine::GameObject* bulletShop() {
    D* dm = need<D>();
    return dm ? dm->dialog_BulletShop() : nullptr;
}

template <class D = DialogManager>
engine::GameObject* appPanel(const std::string& appname, int number) {
    D* dm = need<D>();
    if constexpr (requires(D & d) { d.appPanels(appname, number); })
        return dm ? dm->appPanels(appname, number) : nullptr;
    else
        return nullptr;
}

}  // namespace dialogs

/*
 * Writes health, weapon, ammunition and message reports into the HUD widgets, and turns level
 * buttons into scene loads. GameUIManager creates its two managers in awake and forwards reports
 * to the HUD one, dropping those that arrive earlier. HUDManager holds its own copy of the widget
 * pointers, so changing _HUDComponents afterwards does not reach it. The menu window's active flag
 * is the only record of whether the menu is open, and update derives the HUD's visibility from it.
 */
#include "game/hud/GameUIManager.h"

#include <algorithm>
#include <charconv>

#include "engine/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Ui.h"
#include "game/hud/PlayerButtonController.h"

namespace Valtrik::UI {

// Two scenes come before the levels, so index 2 gives Level_1 and 7 gives Level_6. The index is
// not checked against the scenes that exist.
std::string sceneNameOfBuildIndex(int index) {
    if (index == 0) return "Home";
    if (index == 1) return "LevelMap";
    return "Level_" + std::to_string(index - 1);
}

void HUDManager::HealthProcessing(int health, int maxHealth) {
    // Only health is compared, so a change of maxHealth alone does not resize the bar.
    if (health == lastHealth) return;
    setText(components.healthPoint, std::to_string(health));
    if (components.healthScrollbar) {
        // 30 of 120 gives 0.25. A maximum of zero or less shows an empty bar instead of dividing
        // by it, and the clamp holds health above the maximum at full.
        float f = maxHealth > 0 ? float(health) / float(maxHealth) : 0.f;
        components.healthScrollbar->setSize(std::clamp(f, 0.f, 1.f));
    }
    lastHealth = health;
}

void HUDManager::WeaponProcessing(const std::string& name, const engine::ImagePtr& weaponSprite) {
    if (components.weaponName && !name.empty())
        setText(components.weaponName, name);
    else if (name.empty())
        setText(components.weaponName,
                "UnNamed Weapon: " + std::to_string(engine::world().random().range(0, 99)));
    // A null sprite leaves the previous weapon's picture in place.
    if (components.weaponImage && weaponSprite) components.weaponImage->setSprite(weaponSprite);
}

void HUDManager::AmmoProcessing(int bulletCount, int clipCount) {
    // The last value is stored only when a widget was there to show it.
    if (bulletCount != lastBulletCount && components.bulletCount) {
        setText(components.bulletCount, std::to_string(bulletCount));
        lastBulletCount = bulletCount;
    }
    if (clipCount != lastClipCount && components.clipCount) {
        setText(components.clipCount, std::to_string(clipCount));
        lastClipCount = clipCount;
    }
}

void HUDManager::DisplayHUD(bool display) {
    setShown(components.hudWindow, display);
}

void HUDManager::DisplayMessage(const std::string& message, const std::string& pickButtonText) {
    auto& box = components.runtimeMessage;
    // Without a message window the pick-up button is not shown either; HideMessage has the same
    // condition, so the two stay paired.
    if (!box.messageWindow) return;
    if (auto* buttons = PlayerButtonController::cust_instance; buttons && buttons->PickUpButton) {
        buttons->PickUpButton->setActive(true);
        setText(buttons->PickUpButton->getComponentInChildren<engine::Text>(true), pickButtonText);
    }
    setText(box.message, message);
    box.messageWindow->setActive(true);
}

void HUDManager::HideMessage() {
    auto& box = components.runtimeMessage;
    if (!box.messageWindow) return;
    if (auto* buttons = PlayerButtonController::cust_instance; buttons && buttons->PickUpButton)
        buttons->PickUpButton->setActive(false);
    setText(box.message, "");
    box.messageWindow->setActive(false);
}

void GameMenuManager::DisplayMenu(bool display) {
    setShown(menuWindow, display);
}

void GameMenuManager::Resume() {
    setShown(menuWindow, false);
}

void GameMenuManager::Quit() {
    engine::world().scenes().loadScene(sceneNameOfBuildIndex(0));
}

GameUIManager* GameUIManager::_cust_instance = nullptr;

void GameUIManager::awake() {
    // The first instance keeps the static pointer; a later one still builds its own managers.
    if (!_cust_instance) _cust_instance = this;
    gameMenuManager = std::make_unique<GameMenuManager>(menuWindow);
    hudManager = std::make_unique<HUDManager>(_HUDComponents);
}

void GameUIManager::update() {
    if (!menuWindow) return;
    bool open = menuWindow->activeSelf();
    hudManager->DisplayHUD(!open);
    gameMenuManager->DisplayMenu(open);
}

void GameUIManager::onDestroy() {
    // Destroying a second instance must not clear the pointer to the first.
    if (_cust_instance == this) _cust_instance = nullptr;
    Singleton<GameUIManager>::onDestroy();
}

void GameUIManager::HideMessage() {
    if (hudManager) hudManager->HideMessage();
}

void LevelBuilder::awake() {
    BuildLeves(levelParams, levelButtonTemplate, templatesParent);
}

void LevelBuilder::BuildLeves(const std::vector<LevelParam>& params, const std::string& buttonTemplate,
                              engine::GameObject* parent) {
    if (buttonTemplate.empty()) return;
    for (const auto& p : params) {
        auto* g = world().resources().instantiate(buttonTemplate, parent ? &parent->transform() : nullptr);
        // One failed copy ends the whole build, since the remaining buttons use the same template.
        if (!g) return;
        g->setName(p.name);
        // The listener keeps its own copy of the id, because the click comes long after this loop
        // and its params are gone.
        std::string id = p.id;
        if (auto* b = g->getComponent<engine::Button>())
            b->onClick.addListener([this, id] { LoadLevel(id); });
        if (g->transform().childCount() > 0)
            setText(g->transform().child(0)->gameObject().getComponent<engine::Text>(), p.name);
    }
}

void LevelBuilder::LoadLevel(const std::string& id) {
    int index = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), index);
    // Only an id that is a number from end to end counts as a build index: "3" loads Level_2,
    // while "3a" or a number too large for int is used as a scene name.
    if (!id.empty() && ec == std::errc() && end == id.data() + id.size())
        world().scenes().loadScene(sceneNameOfBuildIndex(index));
    else
        world().scenes().loadScene(id);
}

}  // namespace Valtrik::UI

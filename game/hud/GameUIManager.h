#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Singleton.h"
#include "game/weapons/IPlayerHud.h"

namespace engine {
class Button;
class GameObject;
class Scrollbar;
class Text;
class UiImage;
}  // namespace engine

namespace Valtrik::UI {

struct RuntimeMessage {
    engine::GameObject* messageWindow = nullptr;
    engine::Text* message = nullptr;

    template <class F>
    static void fields(F& f) {
        f("messageWindow", &RuntimeMessage::messageWindow);
        f("message", &RuntimeMessage::message);
    }
};

// The head-up display's widgets, set on GameUIManager in the HUD template.
struct HUDComponents {
    engine::GameObject* hudWindow = nullptr;
    engine::Scrollbar* healthScrollbar = nullptr;
    engine::Text* healthPoint = nullptr;
    engine::Text* bulletCount = nullptr;
    engine::Text* clipCount = nullptr;
    engine::Text* weaponName = nullptr;
    engine::UiImage* weaponImage = nullptr;
    RuntimeMessage runtimeMessage;

    template <class F>
    static void fields(F& f) {
        f("hudWindow", &HUDComponents::hudWindow);
        f("healthScrollbar", &HUDComponents::healthScrollbar);
        f("healthPoint", &HUDComponents::healthPoint);
        f("bulletCount", &HUDComponents::bulletCount);
        f("clipCount", &HUDComponents::clipCount);
        f("weaponName", &HUDComponents::weaponName);
        f("weaponImage", &HUDComponents::weaponImage);
        f("runtimeMessage", &HUDComponents::runtimeMessage);
    }
};

class IHUDCallbacks {
  public:
    virtual ~IHUDCallbacks() = default;
    virtual void HealthProcessing(int health, int maxHealth) = 0;
    virtual void WeaponProcessing(const std::string& name, const engine::ImagePtr& weaponSprite) = 0;
    virtual void AmmoProcessing(int bulletCount, int clipCount) = 0;
    virtual void DisplayHUD(bool display) = 0;
    virtual void DisplayMessage(const std::string& message, const std::string& pickButtonText) = 0;
    virtual void HideMessage() = 0;
    virtual HUDComponents GetHUDComponents() = 0;
};

class IGameMenuCallbacks {
  public:
    virtual ~IGameMenuCallbacks() = default;
    virtual void DisplayMenu(bool display) = 0;
    virtual void Resume() = 0;
    virtual void Quit() = 0;
};

// Writes health, ammunition, the weapon and the runtime message into the widgets.
// A value equal to the last one written is skipped (so a first 0 keeps the template's text).
class HUDManager : public IHUDCallbacks {
  public:
    explicit HUDManager(HUDComponents c) : components(c) {}
    HUDComponents components;
    int lastHealth = 0;
    int lastBulletCount = 0;
    int lastClipCount = 0;

    void HealthProcessing(int health, int maxHealth) override;
    void WeaponProcessing(const std::string& name, const engine::ImagePtr& weaponSprite) override;
    void AmmoProcessing(int bulletCount, int clipCount) override;
    void DisplayHUD(bool display) override;
    void DisplayMessage(const std::string& message, const std::string& pickButtonText) override;
    void HideMessage() override;
    HUDComponents GetHUDComponents() override { return components; }
};

class GameMenuManager : public IGameMenuCallbacks {
  public:
    explicit GameMenuManager(engine::GameObject* window) : menuWindow(window) {}
    engine::GameObject* menuWindow = nullptr;
    engine::GameObject* MenuWindow() const { return menuWindow; }

    void DisplayMenu(bool display) override;
    void Resume() override;
    void Quit() override;
};

// The level's head-up display: builds its HUD and menu managers at creation and
// hides the display exactly while the menu window (if any) is open. The player
// and the guns find it as their IPlayerHud; their reports go to the HUD manager.
class GameUIManager : public Singleton<GameUIManager>, public Valtrik::IPlayerHud {
  public:
    static GameUIManager* _cust_instance;
    engine::GameObject* menuWindow = nullptr;
    HUDComponents _HUDComponents;
    std::unique_ptr<GameMenuManager> gameMenuManager;
    std::unique_ptr<HUDManager> hudManager;

    template <class F>
    static void fields(F& f) {
        f("menuWindow", &GameUIManager::menuWindow);
        f("_HUDComponents", &GameUIManager::_HUDComponents);
    }
    template <class M>
    static void methods(M& m) {
        m("HideMessage", &GameUIManager::HideMessage);
    }

    HUDComponents& HUDComponentsRef() { return _HUDComponents; }
    engine::GameObject* MenuWindow() const { return menuWindow; }
    GameMenuManager* _GameMenuManager() const { return gameMenuManager.get(); }
    HUDManager* _HUDManager() const { return hudManager.get(); }

    void awake() override;
    void update() override;
    void onDestroy() override;
    void HideMessage();

    void WeaponProcessing(const std::string& name, const engine::ImagePtr& image) override {
        if (hudManager) hudManager->WeaponProcessing(name, image);
    }
    void AmmoProcessing(int bulletCount, int clipCount) override {
        if (hudManager) hudManager->AmmoProcessing(bulletCount, clipCount);
    }
    void HealthProcessing(int health, int maxHealth) override {
        if (hudManager) hudManager->HealthProcessing(health, maxHealth);
    }
};

struct LevelParam {
    std::string name;
    std::string id;
    template <class F>
    static void fields(F& f) {
        f("name", &LevelParam::name);
        f("id", &LevelParam::id);
    }
};

// Fills a menu with one button per level; a button loads its level by build
// index (a number) or by scene name. The button is an object template (resource
// path), since scene objects are not copied at run time.
class LevelBuilder : public engine::Component {
  public:
    std::vector<LevelParam> levelParams;
    std::string levelButtonTemplate;
    engine::GameObject* templatesParent = nullptr;

    template <class F>
    static void fields(F& f) {
        f("levelParams", &LevelBuilder::levelParams);
        f("levelButtonTemplate", &LevelBuilder::levelButtonTemplate);
        f("templatesParent", &LevelBuilder::templatesParent);
    }

    void awake() override;
    virtual void BuildLeves(const std::vector<LevelParam>& params, const std::string& buttonTemplate,
                            engine::GameObject* parent);
    void LoadLevel(const std::string& id);
};

// Scene names by build index: Home = 0, LevelMap = 1, Level_N = N + 1.
std::string sceneNameOfBuildIndex(int index);

}  // namespace Valtrik::UI

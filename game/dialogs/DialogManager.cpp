/*
 * Creates dialogs from templates and hangs them under the screen they belong to. Object names
 * record what is open: isOpen and destroyOpen search by the fixed name that create assigns. Four
 * flags carry the player through the coin shop: an isInfoFrom flag says which dialog led to the
 * message, openShopFromInfo turns it into an isShopFrom flag, and returnFromShop uses that to
 * reopen the dialog left behind.
 */
#include "game/dialogs/DialogManager.h"

#include <cmath>

#include "engine/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Colorable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogBehaviour.h"
#include "game/dialogs/GunDialog.h"
#include "game/dialogs/InfoDialogs.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelSceneUImanager.h"

DialogManager* DialogManager::_instance = nullptr;

namespace {
const char* kPath = "MyPrefab/Dialogs/";

// Sets a component's serialised string field by name, as a scene file would.
class ValueContext final : public engine::FieldContext {
  public:
    explicit ValueContext(engine::Component& c) : c_(c) {}
    void error(const std::string& message) override { c_.world().log().warning("[Dialogs] " + message); }
    // Object references are dropped: this context only ever applies a string value.
    void deferReference(const std::string&, std::function<bool(engine::GameObject*)>) override {}
    engine::GameObject& owner() override { return c_.gameObject(); }
    engine::World& world() override { return c_.world(); }

  private:
    engine::Component& c_;
};

// Wraps the value as a JSON string so the field's own reader can take it: a"b is passed as "a\"b".
// An unregistered component type, an unknown field or text that does not parse leaves the
// component unchanged.
void setStringField(engine::Component& c, const std::string& field, const std::string& value) {
    const engine::ComponentType* type = c.world().registry().typeOf(c);
    if (!type) return;
    std::string quoted = "\"";
    for (char ch : value) {
        if (ch == '"' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    quoted += '"';
    auto json = engine::JsonValue::parse(quoted);
    ValueContext ctx(c);
    for (auto& f : type->fields)
        if (f.name == field && json) f.apply(&c, *json, ctx);
}
}  // namespace

void DialogManager::awake() {
    // The first manager to awake keeps the role. A later one stays in its scene but never becomes
    // the instance, and its start returns early.
    if (!_instance) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    }
}

void DialogManager::start() {
    if (_instance != this) return;
    isInfoFromGunDialog = isInfoFromBulletShop = isShopFromGunDialog = isShopFromBulletDialog = false;
}

void DialogManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

// The name is set after instantiation because lookups, the back key route included, depend on it.
// Returns null when the template cannot be instantiated. Pass resetLayout as false to keep the
// template's own scale and position.
engine::GameObject* DialogManager::create(const std::string& resource, const std::string& name,
                                          engine::Transform* parent, bool resetLayout) {
    auto* g = world().resources().instantiate(kPath + resource, parent);
    if (!g) return nullptr;
    g->setName(name);
    if (resetLayout) {
        g->transform().setLocalScale(engine::Vec3(1));
        g->transform().setLocalPosition(engine::Vec3(0));
    }
    return g;
}

bool DialogManager::isOpen(const std::string& name) {
    return world().find(name) != nullptr;
}

void DialogManager::destroyOpen(const std::string& name) {
    if (auto* g = world().find(name)) {
        // Renamed at once so a replacement created this frame is the only one found.
        g->setName(name + DialogBehaviour::kClosingSuffix);
        world().destroy(*g);
    }
}

engine::Transform* DialogManager::mapScreen() {
    // The map screen is known by its component, whatever its object is called.
    for (auto& o : world().objects()) {
        // A map that is hidden or being destroyed does not count, which lets screenUI fall through
        // to the level.
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (c->typeName() == "MapScreenUI" && !c->isDestroying()) return &o->transform();
    }
    return nullptr;
}

engine::Transform* DialogManager::levelUI() {
    auto* ui = world().findObjectOfType<LevelSceneUImanager>();
    if (!ui || ui->transform().childCount() == 0) return nullptr;
    return ui->transform().child(0);
}

engine::Transform* DialogManager::screenUI() {
    if (auto* map = mapScreen()) return map;
    return levelUI();
}

// Null means either that the dialog is already open or that it could not be created. One that is
// closing has been renamed, so it does not block a new one.
engine::GameObject* DialogManager::dialog_Gun() {
    if (isOpen("GunDialog")) return nullptr;
    return create("GunDialog", "GunDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_GunInfo(int number) {
    // Replaces an open one instead of refusing, since the new call may be for another gun.
    destroyOpen("GunInFoDialog");
    auto* g = create("GunInFoDialog", "GunInFoDialog", screenUI());
    if (!g) return nullptr;
    if (auto* info = g->getComponent<GunInfoDialog>()) info->setGun(number);
    return g;
}

engine::GameObject* DialogManager::dialog_BulletShop() {
    if (isOpen("BulletShopDialog")) return nullptr;
    return create("BulletShopDialog", "BulletShopDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_Shop() {
    if (isOpen("ShopDialog")) return nullptr;
    return create("ShopDialog", "ShopDialog", screenUI());
}

// Does not check for an open message, so a second call adds another dialog with the same name.
engine::GameObject* DialogManager::dialog_Info(const std::string& msz) {
    auto* g = create("inFoDialog", "inFoDialog", screenUI());
    if (auto* info = g ? g->getComponent<InfoDialog>() : nullptr) setText(info->txtMsg, msz);
    return g;
}

engine::GameObject* DialogManager::dialog_InfoAction(const std::string& msz) {
    auto* g = create("inFoActionDialog", "inFoActionDialog", screenUI());
    if (auto* info = g ? g->getComponent<InfoDialog>() : nullptr) setText(info->txtMsg, msz);
    return g;
}

engine::GameObject* DialogManager::dialog_MissionInfoDialog() {
    return create("MissionInfoDialog", "MissionInfoDialog", mapScreen());
}

engine::GameObject* DialogManager::dialog_PreWinPanel() {
    world().log().info("OK");
    if (isOpen("PreWinPanel")) return nullptr;
    return create("PreWinPanel", "PreWinPanel", levelUI());
}

engine::GameObject* DialogManager::dialog_MissionComplete() {
    if (isOpen("MissionCompleteDialog")) return nullptr;
    return create("MissionCompleteDialog", "MissionCompleteDialog", levelUI());
}

engine::GameObject* DialogManager::dialog_MissionFailed() {
    if (isOpen("MissionFailed")) return nullptr;
    auto* buttons = PlayerButtonController::cust_instance;
    // Hangs under the gameplay buttons, not the level UI, and keeps the template's layout.
    return create("MissionFailed", "MissionFailed", buttons ? &buttons->transform() : nullptr, false);
}

engine::GameObject* DialogManager::dialog_GamePause() {
    if (isOpen("PauseDialog")) return nullptr;
    return create("PauseDialog", "PauseDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_Loading() {
    destroyOpen("loadingDialog");
    return create("loadingDialog", "loadingDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_BlackScreen() {
    return create("BlackScreen", "BlackScreen", screenUI());
}

engine::GameObject* DialogManager::dialog_SceneLoadingBar(engine::Transform* parent,
                                                          const std::string& scenename) {
    // Runs before the name check, so an empty scene name still removes the old bar.
    destroyOpen("SceneLoadingBar");
    if (scenename.empty()) return nullptr;
    auto* g = create("SceneLoadingBar", "SceneLoadingBar", parent, false);
    if (!g) return nullptr;
    // The bar's component belongs to the loading screen; its scene name is a serialised field.
    for (auto& c : g->components())
        if (c->typeName() == "SceneLoadingBar") setStringField(*c, "sceneName", scenename);
    return g;
}

engine::GameObject* DialogManager::dialog_OurApp() {
    return create("OurApps", "OurApps", screenUI());
}

engine::GameObject* DialogManager::appPanels(const std::string& appname, int number) {
    auto* apps = world().find("OurApps");
    engine::Transform* content = nullptr;
    if (apps) {
        auto* area = apps->findDescendant("Content");
        content = area ? &area->transform() : &apps->transform();
    }
    // Number 2 with the name "Foo" gives "2_Foo". Without an open "OurApps" dialog the panel gets
    // no parent.
    auto* g = create("ourapppanel", std::to_string(number) + "_" + appname, content);
    if (!g || g->transform().childCount() == 0) return g;
    auto& panel = g->transform().child(0)->gameObject();
    GameController* gc = need<GameController>();
    // The title is the panel's second child. A number outside the array leaves the template's
    // text.
    if (gc && number >= 0 && number < int(gc->ourAppFinalArray.size()) &&
        panel.transform().childCount() > 1) {
        auto& title = panel.transform().child(1)->gameObject();
        setText(title.getComponent<engine::Text>(), gc->ourAppFinalArray[size_t(number)].title);
    }
    engine::UiImage* picture = panel.getComponentInChildren<engine::UiImage>(true);
    if (picture && gc && number >= 0 && number < int(gc->ourAppSpriteArray.size()))
        picture->setSprite(gc->ourAppSpriteArray[size_t(number)]);
    // The panel pops from 0 to 1.2 and back to 1, 0.4 s each, while the picture fades in over 1 s.
    panel.transform().setLocalScale(engine::Vec3(0));
    engine::tween::scale(panel, engine::Vec3(1.2f), 0.4f)
        .then(engine::tween::scale(panel, engine::Vec3(1), 0.4f));
    if (picture) {
        picture->setColor(engine::Color(1, 1, 1, 0));
        engine::tween::color(picture->gameObject(), engine::Color(1, 1, 1, 1), 1.f);
    }
    return g;
}

engine::GameObject* DialogManager::dialog_PrivacyPolicy() {
    return create("PrivacyPolicyDialog", "PrivacyPolicyDialog", screenUI());
}

engine::GameObject* DialogManager::dialog_Update() {
    return create("UpdateAvailbleDialog", "UpdateAvailbleDialog", screenUI());
}

// Moves the origin from the message to the shop, clearing the first flag so that it cannot steer a
// later message. The old dialog is destroyed without its closing steps, so the bullet shop does
// not restore the game state here. With neither flag set nothing opens.
void DialogManager::openShopFromInfo() {
    if (isInfoFromGunDialog) {
        isInfoFromGunDialog = false;
        isShopFromGunDialog = true;
        dialog_Shop();
        destroyOpen("GunDialog");
    } else if (isInfoFromBulletShop) {
        isInfoFromBulletShop = false;
        isShopFromBulletDialog = true;
        dialog_Shop();
        destroyOpen("BulletShopDialog");
    }
}

// The game state is restored only when no dialog is reopened, because a reopened one still needs
// the Dialog state.
void DialogManager::returnFromShop() {
    if (isShopFromGunDialog) {
        isShopFromGunDialog = false;
        dialog_Gun();
    } else if (isShopFromBulletDialog) {
        isShopFromBulletDialog = false;
        dialog_BulletShop();
    } else if (GameController* gc = need<GameController>(); gc && gc->_gamestate == GameState::Dialog) {
        gc->_gamestate = gc->lastState;
    }
}

// Counts years from March, so that a leap day falls at the end of the year and January and
// February belong to the year before. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe
// = 135080, and 4 * 146097 + 135080 - 719468 = 0 days.
int DialogManager::DateTimeToUnixTimestamp(const DateTime& d, double fraction) {
    // Days from the civil date (proleptic Gregorian), independent of the local zone.
    int y = d.year - (d.month <= 2 ? 1 : 0);
    // Integer division rounds toward zero; the -399 makes it round down for negative years, so -1
    // falls in era -1 and yoe stays within 0 to 399.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int mp = (d.month + 9) % 12;
    // The fraction gives the days before month mp, counted from March = 0: for April, mp = 1 and
    // (153 + 2) / 5 = 31.
    int doy = (153 * mp + 2) / 5 + d.day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = (long long)era * 146097 + doe - 719468;
    double total = double(days) * 86400.0 + d.hour * 3600.0 + d.minute * 60.0 + d.second + fraction;
    // Drops the fraction toward zero, so 1.9 gives 1 and -0.5 gives 0.
    return int(std::trunc(total));
}

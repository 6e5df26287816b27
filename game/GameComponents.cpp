/*
 * Ties the game's component classes, and one engine class, to the text names they are registered
 * under. A single function receives the registry by reference and makes one add call per class,
 * passing the class as template argument and its name as a string. The includes above serve that
 * list: a class has to be declared here before it can be a template argument. Adding a component
 * therefore takes two edits, its header and its entry.
 */
#include "game/GameComponents.h"

#include "engine/net/WebView.h"
#include "engine/scene/Registry.h"
#include "game/ads/AdsController.h"
#include "game/ads/Loading.h"
#include "game/ads/WatchVideoTimer.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameController.h"
#include "game/core/HomeScreen.h"
#include "game/core/MusicManager.h"
#include "game/dialogs/BulletShop.h"
#include "game/dialogs/ButtonCall.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/GunDialog.h"
#include "game/dialogs/InfoDialogs.h"
#include "game/dialogs/LevelMapWidget.h"
#include "game/dialogs/MapScreenUI.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "game/dialogs/MissionResult.h"
#include "game/dialogs/SceneLoadingBar.h"
#include "game/dialogs/SettingsDialog.h"
#include "game/effects/Grenade.h"
#include "game/effects/MeleeWeapon.h"
#include "game/effects/PhysicsBullet.h"
#include "game/effects/UPoolManager.h"
#include "game/enemies/AIBehaviour.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/AISpawnManager.h"
#include "game/enemies/SpawnManager.h"
#include "game/enemies/TargetSecuritiZombie.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/enemies/ZombieVoice.h"
#include "game/hud/ControlsLayout.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/DirectionIndecator.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "game/levels/MovingMans.h"
#include "game/levels/MyTargetMan.h"
#include "game/levels/PickUpItem.h"
#include "game/levels/PowerUpAnimation.h"
#include "game/levels/SaveProtection.h"
#include "game/levels/TargetObject.h"
#include "game/levels/TargetPanel.h"
#include "game/player/FPCameraPostProcessing.h"
#include "game/player/FPController.h"
#include "game/player/FPGrab.h"
#include "game/player/FPSBody.h"
#include "game/player/FPWeaponZoom.h"
#include "game/player/PlayerHealth.h"
#include "game/player/ShakeCamera.h"
#include "game/remote/JSONFetcher.h"
#include "game/remote/OurApps.h"
#include "game/remote/PrivacyPolicyWebView.h"
#include "game/remote/UpdateAppScreen.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/Decal.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/TrainingDummy.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"

// Each string is the class name without its namespace, and no string occurs twice in the list; a
// new entry should keep to both. The compiler checks the template argument but not the text, so a
// mistyped name still builds and registers the class under the wrong name. Nothing here guards
// against a second call, which would run every add again on the registry it is given.
void registerGameComponents(engine::ComponentRegistry& r) {
    r.add<GameController>("GameController");
    r.add<MusicManager>("MusicManager");
    r.add<HomeScreen>("HomeScreen");
    r.add<AnalyticsManager>("AnalyticsManager");
    r.add<DialogManager>("DialogManager");
    r.add<ButtonCall>("ButtonCall");
    r.add<MissionInfoDialog>("MissionInfoDialog");
    r.add<PrePlayPanel>("PrePlayPanel");
    r.add<PreWinPanel>("PreWinPanel");
    // The text repeats the class's spelling letter for letter. Scene files refer to components by
    // registered name, so changing the string, even just its spelling, would break the link with
    // files that use the old one. Renaming the C++ class alone leaves the string, and so those
    // files, unaffected.
    r.add<MissionCompeletDialog>("MissionCompeletDialog");
    r.add<MissionFailed>("MissionFailed");
    r.add<PauseDialog>("PauseDialog");
    r.add<InfoDialog>("InfoDialog");
    r.add<GunDialog>("GunDialog");
    r.add<GunInfoDialog>("GunInfoDialog");
    r.add<BulletShop>("BulletShop");
    r.add<Dialog_Shop>("Dialog_Shop");
    r.add<LevelMapWidget>("LevelMapWidget");
    r.add<MapLevel>("MapLevel");
    r.add<MapScreenUI>("MapScreenUI");
    r.add<SceneLoadingBar>("SceneLoadingBar");
    r.add<SettingsDialog>("SettingsDialog");
    r.add<SettingsOpener>("SettingsOpener");
    r.add<JSONFetcher>("JSONFetcher");
    r.add<LevelController>("LevelController");
    r.add<TargetPanel>("TargetPanel");
    r.add<SaveProtection>("SaveProtection");
    r.add<LevelSceneUImanager>("LevelSceneUImanager");
    r.add<TutorialPanel>("TutorialPanel");
    r.add<MovingMans>("MovingMans");
    r.add<MyTargetMan>("MyTargetMan");
    r.add<TargetObject>("TargetObject");
    // The namespace is needed to find the class but is left out of the registered name. A class
    // with the same short name in another namespace would therefore need a different string, even
    // though C++ keeps the two types apart.
    r.add<Valtrik::PickUpItem>("PickUpItem");
    r.add<LevelPickupTarget>("LevelPickupTarget");
    r.add<PowerUpAnimation>("PowerUpAnimation");
    r.add<DirectionIndecator>("DirectionIndecator");
    r.add<PatrolIndecator>("PatrolIndecator");
    r.add<PlayerButtonController>("PlayerButtonController");
    r.add<ControlsLayout>("ControlsLayout");
    // Nested namespaces are dropped in the same way: Valtrik::UI::GameUIManager becomes plain
    // GameUIManager.
    r.add<Valtrik::UI::GameUIManager>("GameUIManager");
    r.add<Valtrik::UI::LevelBuilder>("LevelBuilder");
    r.add<Valtrik::FPController>("FPController");
    r.add<Valtrik::PlayerHealth>("PlayerHealth");
    r.add<Valtrik::FPWeaponZoom>("FPWeaponZoom");
    r.add<Valtrik::FPInventory>("FPInventory");
    r.add<Valtrik::WeaponIdentifier>("WeaponIdentifier");
    r.add<Valtrik::WeaponReloadSystem>("WeaponReloadSystem");
    r.add<Valtrik::WeaponAttackSystem>("WeaponAttackSystem");
    r.add<Valtrik::WeaponAnimationSystem>("WeaponAnimationSystem");
    r.add<Valtrik::DecalInstance>("DecalInstance");
    r.add<Valtrik::DecalDestroyer>("DecalDestroyer");
    r.add<Valtrik::UI::Crosshair>("Crosshair");
    r.add<Valtrik::TrainingDummy>("TrainingDummy");
    r.add<Valtrik::PracticeRange>("PracticeRange");
    r.add<Valtrik::AI::AIHealth>("AIHealth");
    // This entry and the next two have no qualifier although they stand between Valtrik::AI
    // classes. The qualifier follows the namespace a class is declared in, not its place in the
    // list, so moving a class between namespaces means editing its template argument here while
    // its string can stay.
    r.add<ZombieBehaviour>("ZombieBehaviour");
    r.add<ZombieVoice>("ZombieVoice");
    r.add<TargetSecuritiZombie>("TargetSecuritiZombie");
    r.add<Valtrik::AI::AIBehaviour>("AIBehaviour");
    r.add<Valtrik::AI::AIAnimatorHandler>("AIAnimatorHandler");
    r.add<Valtrik::AI::AIFieldOfView>("AIFieldOfView");
    r.add<Valtrik::AI::AISpawnManager>("AISpawnManager");
    // A different class from the AISpawnManager above, in Valtrik rather than Valtrik::AI. The two
    // registered names differ only by the AI prefix, so check which one is meant when using either
    // as text.
    r.add<Valtrik::SpawnManager>("SpawnManager");
    r.add<AdsController>("AdsController");
    r.add<WatchVideoTimer>("WatchVideoTimer");
    r.add<Loading>("Loading");
    r.add<UpdateAppScreen>("UpdateAppScreen");
    r.add<OurApps>("OurApps");
    r.add<OurAppPanel>("OurAppPanel");
    r.add<PrivacyPolicyWebView>("PrivacyPolicyWebView");
    // The only entry from the engine namespace; its header comes from engine/net rather than the
    // game folders.
    r.add<engine::WebViewObject>("WebViewObject");
    r.add<Valtrik::PhysicsBullet>("PhysicsBullet");
    r.add<Valtrik::Grenade>("Grenade");
    r.add<Valtrik::MeleeWeapon>("MeleeWeapon");
    r.add<Valtrik::PooledEffect>("PooledEffect");
    r.add<Valtrik::Utility::UPoolManager>("UPoolManager");
    r.add<Valtrik::FPCameraPostProcessing>("FPCameraPostProcessing");
    r.add<ShakeCamera>("ShakeCamera");
    r.add<Valtrik::FPSBody>("FPSBody");
    r.add<Valtrik::FPTilts>("FPTilts");
    r.add<Valtrik::FPGrab>("FPGrab");
}

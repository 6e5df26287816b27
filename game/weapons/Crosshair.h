/*
 * Holds the crosshair's settings and the component that acts on them. CrosshairStates entries map
 * a list of player states to a spread, CrosshairComponents names the four arms that move, and
 * Crosshair ties both to a weapon's animator callbacks. Each fields template passes a visitor the
 * names and member pointers of the configurable values.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/weapons/IWeaponAnimatorCallbacks.h"

namespace engine {
class UiImage;
}

namespace Valtrik::UI {

// An arm that was not found stays null, and the code that moves or hides arms passes over it.
struct CrosshairComponents {
    engine::GameObject* up = nullptr;
    engine::GameObject* down = nullptr;
    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;

    template <class F>
    static void fields(F& f) {
        f("up", &CrosshairComponents::up);
        f("down", &CrosshairComponents::down);
        f("left", &CrosshairComponents::left);
        f("right", &CrosshairComponents::right);
    }
};

// One spread setting: when the weapon's state list equals playerStates exactly, the arms head for
// value units from the centre for sec seconds.
struct CrosshairStates {
    std::vector<PlayerState> playerStates;
    float value = 20.f;
    float sec = 0.2f;

    template <class F>
    static void fields(F& f) {
        f("playerStates", &CrosshairStates::playerStates);
        f("value", &CrosshairStates::value);
        f("sec", &CrosshairStates::sec);
    }
};

// A gun's four-armed crosshair and its scope data (the scope camera and its
// field-of-view range). The arms spread with what the player is doing and hide
// outside play and, for scoped guns, while aiming.
class Crosshair : public engine::Component {
  public:
    CrosshairComponents crosshairComponents;
    std::vector<CrosshairStates> crosshairStates;
    std::vector<engine::UiImage*> hitEffect;
    std::vector<engine::GameObject*> AISideIndecator;
    engine::Camera* scopeCamera = nullptr;
    float minZoom = 20.f;
    float maxZoom = 60.f;
    // Alpha gained or lost per second by the hit images: at 5, a full rise or fade takes 0.2 s.
    float hitEffectSmooth = 5.f;
    bool hideOnZoom = false;
    bool crosshairAnimationIsRunning = false;
    bool hitEffectIsRunning = false;
    IWeaponAnimatorCallbacks* weaponAnimatorCallbacks = nullptr;
    // The state list the watch saw last. Starting at Idle means a gun that comes up idle triggers
    // no spread.
    std::vector<PlayerState> wasPlayerStates{PlayerState::Idle};
    // The arms live on the gameplay canvas, another template: found there by
    // path ("GameplayHUD/Crosshair" + "/Up", "/Down", "/Left", "/Right").
    std::string armsPath = "GameplayHUD/Crosshair";

    // The running flags and the last seen states are left out, since they belong to a running
    // crosshair and not to its settings.
    template <class F>
    static void fields(F& f) {
        f("crosshairComponents", &Crosshair::crosshairComponents);
        f("crosshairStates", &Crosshair::crosshairStates);
        f("AISideIndecator", &Crosshair::AISideIndecator);
        f("scopeCamera", &Crosshair::scopeCamera);
        f("minZoom", &Crosshair::minZoom);
        f("maxZoom", &Crosshair::maxZoom);
        f("hitEffectSmooth", &Crosshair::hitEffectSmooth);
        f("hideOnZoom", &Crosshair::hideOnZoom);
        f("armsPath", &Crosshair::armsPath);
    }

    const CrosshairComponents& CrosshairComponentsRef() const { return crosshairComponents; }
    bool HideOnZoom() const { return hideOnZoom; }

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    virtual engine::Sequence CrosshairUpdate();
    virtual void HitEffect();
    virtual void HitEffect(float smooth);
    virtual void ResetHitEffectAlpha(float smooth);
    void StartProcessing(float value, float sec);
    engine::Sequence HitEffectProcessing(float smooth);
    void SetVisible(bool visible);

  private:
    engine::Sequence spread(float value, float sec);
    void findArms();
    // Handles of the latest spread and hit animation, kept so that a new one can stop its
    // predecessor.
    engine::SequenceHandle crosshairAnimation_ = 0;
    engine::SequenceHandle hitEffectAnimation_ = 0;
    // Lets start see whether the watch already runs, so that two never poll side by side.
    engine::SequenceHandle watch_ = 0;
    bool begun_ = false;
};

}  // namespace Valtrik::UI

/*
 * Shared motion and closing rules for dialogs. A closing tap goes through beginClose, which admits
 * the first caller only, then slideOut, whose callback can destroy the dialog. The closing flag
 * and the name suffix change together, since other code finds open dialogs by name.
 */
#include "game/dialogs/DialogBehaviour.h"

#include "engine/World.h"
#include "engine/ui/Images.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"

engine::GameObject* DialogBehaviour::panel() const {
    auto& t = transform();
    return t.childCount() > 0 ? &t.child(0)->gameObject() : nullptr;
}

void DialogBehaviour::slideIn(float fromX, float over, float first, float second) {
    auto* p = panel();
    if (!p) return;
    engine::Vec3 pos = p->transform().localPosition();
    p->transform().setLocalPosition({fromX, pos.y, pos.z});
    // With fromX = -650 the panel overshoots to 10 in 0.3 s, then settles at 0 in 0.2 s.
    engine::tween::moveLocalX(*p, over, first).then(engine::tween::moveLocalX(*p, 0.f, second));
}

void DialogBehaviour::slideOut(float toX, std::function<void()> done, float back, float first, float second) {
    auto* p = panel();
    if (!p) {
        // With no panel to move, the callback runs at once, so a dialog that destroys itself there
        // still goes away.
        if (done) done();
        return;
    }
    // A slide-in still under way would pull x against the slide-out.
    engine::tween::killAll(*p);
    auto out = engine::tween::moveLocalX(*p, toX, second);
    if (done) out.onComplete(std::move(done));
    engine::tween::moveLocalX(*p, back, first).then(out);
}

bool DialogBehaviour::beginClose() {
    if (closing_) return false;
    closing_ = true;
    gameObject().setName(gameObject().name() + kClosingSuffix);
    return true;
}

void DialogBehaviour::cancelClose() {
    if (!closing_) return;
    closing_ = false;
    std::string name = gameObject().name();
    std::string suffix = kClosingSuffix;
    // Strips the suffix only if it is still there: "ShopDialog (closing)" becomes "ShopDialog",
    // any other name stays.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        gameObject().setName(name.substr(0, name.size() - suffix.size()));
}

void DialogBehaviour::destroySelf(float delay) {
    world().destroy(gameObject(), delay);
}

void DialogBehaviour::tap() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
}

void DialogBehaviour::restoreLastState() {
    GameController* gc = need<GameController>();
    if (gc && gc->_gamestate == GameState::Dialog) gc->_gamestate = gc->lastState;
}

void showSprite(engine::UiImage* image, const std::string& path) {
    if (!image || path.empty()) return;
    engine::ImagePtr sprite = engine::loadImage(path);
    if (!sprite && path.find('.') == std::string::npos) sprite = engine::loadImage(path + ".png");
    if (sprite) image->setSprite(sprite);
}

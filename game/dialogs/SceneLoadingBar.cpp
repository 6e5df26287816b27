#include "game/dialogs/SceneLoadingBar.h"

#include <cmath>

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Ui.h"
#include "game/levels/EnterLevel.h"

void SceneLoadingBar::start() {
    startSequence(load());
    startSequence(filler());
}

engine::Sequence SceneLoadingBar::load() {
    co_await engine::seconds(1.f);
    // "multi" is the lobby's name: the single-player game has no such scene to load.
    if (sceneName == "multi") co_return;
    // A level is entered the one way levels are entered, which also makes it the current one.
    if (int level = levelOfScene(sceneName)) {
        async = enterLevelAsync(world(), level);
        if (!async) world().log().warning("[Loading] \"" + sceneName + "\" cannot be entered");
        co_return;
    }
    async = world().scenes().loadSceneAsync(sceneName);
}

engine::Sequence SceneLoadingBar::filler() {
    co_await engine::seconds(1.f);
    // Once the load has started its real progress drives the bar (in update), so the
    // creeping stops: the bar and its percentage then always agree.
    while (!async && getFill(fillProgress) < 1.f) {
        setFill(fillProgress, getFill(fillProgress) + 0.018f);
        co_await engine::nextFrame();
    }
}

void SceneLoadingBar::update() {
    if (loadingCircle)
        loadingCircle->transform().rotate(engine::Vec3(0, 0, -circleSpeed * world().time().deltaTime));
    if (async) setFill(fillProgress, async->progress);
    int pct = int(std::floor(getFill(fillProgress) * 100.f + 1e-4f));
    setText(percentage, std::to_string(pct) + " %");
}

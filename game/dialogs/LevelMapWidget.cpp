/*
 * Keeps the level markers in step with the stored stars and reports which open level was tapped.
 * The widget gathers the markers below it, sorted by number, and refresh redraws them from the
 * settings. A marker's tap goes through the shared _instance to pick, which raises levelReached.
 * Stars and locks are static and read the settings directly, so they work without a widget.
 */
#include "game/dialogs/LevelMapWidget.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"

LevelMapWidget* LevelMapWidget::_instance = nullptr;

void MapLevel::start() {
    setText(numberText, std::to_string(number));
    if (button)
        button->onClick.addListener([this] {
            if (auto* w = LevelMapWidget::_instance) w->pick(number);
        });
}

void MapLevel::setCaption(const std::string& text) {
    setText(caption, text);
}

void LevelMapWidget::awake() {
    _instance = this;
    collect();
}

void LevelMapWidget::start() {
    collect();
    refresh();
}

// Clears the pointer only if it is still this widget's, so a newer widget that has taken over
// stays reachable.
void LevelMapWidget::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void LevelMapWidget::collect() {
    levels_.clear();
    for (auto* l : world().findObjectsOfType<MapLevel>(true))
        if (l->gameObject().transform().isChildOf(&transform())) levels_.push_back(l);
    std::sort(levels_.begin(), levels_.end(), [](MapLevel* a, MapLevel* b) { return a->number < b->number; });
}

MapLevel* LevelMapWidget::level(int n) const {
    for (auto* l : levels_)
        if (l->number == n) return l;
    return nullptr;
}

engine::GameObject* LevelMapWidget::levelObject(int n) const {
    auto* l = level(n);
    return l ? &l->gameObject() : nullptr;
}

int LevelMapWidget::stars(int n) {
    return prefs().getInt(starsKey(n), 0);
}

bool LevelMapWidget::isLocked(int n) {
    return n > 1 && stars(n - 1) <= 0;
}

// A finished level earns at least one star, which opens the next: 0 is stored as 1 and 5 as 3. A
// stored 3 is not lowered by a later 2. The result is stored even when no widget exists to redraw.
void LevelMapWidget::completeLevel(int n, int starCount) {
    starCount = std::clamp(starCount, 1, 3);
    if (starCount > stars(n)) prefs().setInt(starsKey(n), starCount);
    if (_instance) _instance->refresh();
}

void LevelMapWidget::refresh() {
    int last = prefs().getInt(Keys::lastplayedlevel, Keys::lastplayedlevelDefault);
    for (auto* l : levels_) {
        bool locked = isLocked(l->number);
        int s = stars(l->number);
        if (l->disc) l->disc->setColor(locked ? lockedColor : s > 0 ? doneColor : openColor);
        setShown(l->lockIcon, locked);
        if (l->numberText) l->numberText->gameObject().setActive(!locked);
        for (size_t i = 0; i < l->stars.size(); ++i) {
            auto* img = l->stars[i];
            if (!img) continue;
            img->gameObject().setActive(!locked);
            // With s = 2, stars 0 and 1 are full and star 2 is empty. A sprite that is not set
            // leaves the image as it is.
            bool on = int(i) < s;
            if (on ? starSprite : starEmptySprite) img->setSprite(on ? starSprite : starEmptySprite);
        }
        setShown(l->currentMarker, l->number == last && !locked);
        if (l->button) {
            l->button->interactable = !locked;
            l->button->disabledColor = engine::Color(1, 1, 1, 1);  // locked markers keep their grey look
        }
    }
}

void LevelMapWidget::pick(int n) {
    // Checked here too, since pick can be called without going through a marker's button.
    if (isLocked(n)) return;
    levelReached.invoke(n);
}

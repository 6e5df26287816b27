#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiImage.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

class LevelMapWidget;

// One level's marker on the map: a disc with the number, up to three stars, a
// lock while closed and the short caption under it.
class MapLevel : public engine::Component {
  public:
    int number = 1;  // 1-based level number
    engine::UiImage* disc = nullptr;
    engine::Text* numberText = nullptr;
    engine::Text* caption = nullptr;
    std::vector<engine::UiImage*> stars;
    engine::GameObject* lockIcon = nullptr;
    engine::GameObject* currentMarker = nullptr;  // the ring round the last played level
    engine::Button* button = nullptr;

    template <class F>
    static void fields(F& f) {
        f("number", &MapLevel::number);
        f("disc", &MapLevel::disc);
        f("numberText", &MapLevel::numberText);
        f("caption", &MapLevel::caption);
        f("stars", &MapLevel::stars);
        f("lockIcon", &MapLevel::lockIcon);
        f("currentMarker", &MapLevel::currentMarker);
        f("button", &MapLevel::button);
    }

    void start() override;
    void setCaption(const std::string& text);
};

// The level map: the numbered levels along a path, each locked until the level
// before it has stars, with the best star count of each kept in the stored
// settings. Picking an open level raises levelReached with its 1-based number.
class LevelMapWidget : public engine::Component {
  public:
    static LevelMapWidget* _instance;

    engine::ImagePtr starSprite, starEmptySprite;
    engine::Color openColor{0.98f, 0.62f, 0.18f, 1.f};
    engine::Color doneColor{0.32f, 0.74f, 0.36f, 1.f};
    engine::Color lockedColor{0.36f, 0.38f, 0.44f, 1.f};

    template <class F>
    static void fields(F& f) {
        f("starSprite", &LevelMapWidget::starSprite);
        f("starEmptySprite", &LevelMapWidget::starEmptySprite);
        f("openColor", &LevelMapWidget::openColor);
        f("doneColor", &LevelMapWidget::doneColor);
        f("lockedColor", &LevelMapWidget::lockedColor);
    }

    engine::UiEvent<int> levelReached;

    void awake() override;
    void start() override;
    void onDestroy() override;

    const std::vector<MapLevel*>& levels() const { return levels_; }
    int levelCount() const { return int(levels_.size()); }
    // The marker object of level n (1-based), or null.
    engine::GameObject* levelObject(int n) const;
    MapLevel* level(int n) const;

    // Stored best stars of level n (0 = not yet won).
    static int stars(int n);
    static bool isLocked(int n);
    // Keeps the better of the stored and the new star count (stars clamped to 1..3).
    static void completeLevel(int n, int starCount);

    // Brings every marker's look up to date with the stored stars.
    void refresh();
    // A tap on level n: ignored while it is locked.
    void pick(int n);

  private:
    void collect();
    std::vector<MapLevel*> levels_;
};

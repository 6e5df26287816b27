#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class EventSystem;
class FontLibrary;
class Graphic;
class ImageLibrary;
class World;

// What a graphic needs to draw itself: where it is, how it is clipped and faded.
struct UiDrawContext {
    UiPlacement placement;
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // window pixels (minx, miny, maxx, maxy)
    float alpha = 1.f;                    // canvas-group alpha above the graphic
    FontLibrary* fonts = nullptr;
    // Canvas space -> window pixels.
    Vec2 toScreen(Vec2 canvasPoint) const { return placement.toScreen(canvasPoint); }
    // Pixels per local unit along x (for picking glyph sizes).
    float pixelScale() const;
};

// One graphic in draw order, as the hit test sees it.
struct UiElementHit {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    UiPlacement placement;
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
    float alpha = 1.f;
    bool blocksRaycasts = true;
};

// The UI of one world: lays out every canvas, builds the frame's draw list,
// answers hit tests, owns the event system, the fonts and the sprite images.
// It lives on a hidden object that survives scene loads ("[UiSystem]"); create it
// with installUi() when the world is made so its update runs before the game's.
class UiSystem : public Component {
  public:
    UiSystem();
    ~UiSystem() override;

    static UiSystem* find(const World& world);

    // The frame's quads, built on first request each frame (or when forced).
    const UiDrawList& drawList();
    void buildDrawList(UiDrawList& out);
    // Every graphic in draw order (first drawn first), active ones only.
    std::vector<UiElementHit> collectElements();
    // The same for one canvas, appended to out (world canvases draw one by one).
    void collectElements(Canvas& canvas, std::vector<UiElementHit>& out);
    // Enabled canvases, world-space ones included, in the order they registered.
    const std::vector<Canvas*>& registeredCanvases() const { return registered_; }

    // Topmost raycast target under a window pixel point, or null.
    GameObject* raycast(Vec2 screenPoint);
    // Every raycast target under the point, topmost first.
    std::vector<GameObject*> raycastAll(Vec2 screenPoint);
    bool isPointerOverUi(Vec2 screenPoint) { return raycast(screenPoint) != nullptr; }

    // Root canvases in draw order.
    const std::vector<Canvas*>& canvases();
    // Canvases register themselves while enabled.
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);

    EventSystem& events() { return *events_; }
    FontLibrary& fonts() { return *fonts_; }
    ImageLibrary& images() { return *images_; }

    // Input is turned into UI events once per frame, as early as possible: in the
    // first fixedUpdate of the frame, or in update when no fixed step ran.
    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void update() override;
    void processInput();

  private:
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<ImageLibrary> images_;
    std::vector<Canvas*> registered_;
    std::vector<Canvas*> canvases_;
    UiDrawList drawList_;
    int64_t drawListFrame_ = -1;
    int64_t inputFrame_ = -1;
};

// Creates the world's UI system (once; later calls return it). Call it right
// after making the world so UI input is handled before game components update.
UiSystem& installUi(World& world);
// The world's UI system, created on first use.
UiSystem& uiSystem(World& world);
// The frame's UI quads for the renderer (built on first request each frame).
const UiDrawList& uiDrawList(World& world);
// Shorthands for game code: the element under a window point in the current world.
GameObject* uiElementAt(Vec2 screenPoint);

}  // namespace engine

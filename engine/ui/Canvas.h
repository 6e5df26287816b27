#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// The root of a UI tree, drawn over the 3D view in window space.
//
// The canvas is laid out in reference units and scaled to the window: with
// ScaleWithScreenSize the scale factor blends the width and height ratios of the
// window to the reference resolution in log space by matchWidthOrHeight
// (0 = match width, 1 = match height, 0.5 = halfway, the default), so a 1280x720
// layout fills a 1920x1080 window at scale 1.5 and keeps its proportions on other
// aspect ratios. ConstantPixelSize uses scaleFactor as it stands.
// Canvases draw in ascending sortOrder (ties in scene order); later ones are on top.
// A canvas inside another one is part of its tree and ignores its own sortOrder,
// unless overrideSorting is set: then it draws (and takes touches) at its own
// sortOrder among the root canvases, placed where its parents put it, so a dialog
// created under one screen's UI can still cover a UI drawn above that screen. It
// does not inherit the fades (CanvasGroup) or the clipping of the tree above it.
//
// A WorldSpace canvas sits in the 3D scene instead (a health bar over a head):
// its layout is referenceResolution units, shown worldSize metres wide and high
// (times its object's scale), centred on its object. faceCamera turns the drawn
// canvas to the camera's view each frame (its object's transform is left alone);
// otherwise it lies in its object's x-y plane, seen from -z. World canvases are
// drawn after opaque geometry, depth tested without depth writes, farthest first,
// in one or a few batched calls (engine/ui/WorldCanvas.h). They take no input, and
// clipping (RectMask) inside them applies to upright rectangles only.
class Canvas : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    Vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.f;  // used by ConstantPixelSize
    int sortOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vec2 worldSize{1.f, 0.125f};   // metres, WorldSpace only
    bool faceCamera = true;        // WorldSpace only
    bool overrideSorting = false;  // nested canvases: draw at this canvas's own sortOrder

    template <class F>
    static void fields(F& f) {
        f("referenceResolution", &Canvas::referenceResolution);
        f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f("scaleMode", &Canvas::scaleMode);
        f("scaleFactor", &Canvas::scaleFactor);
        f("sortOrder", &Canvas::sortOrder);
        f("renderMode", &Canvas::renderMode);
        f("worldSize", &Canvas::worldSize);
        f("faceCamera", &Canvas::faceCamera);
        f("overrideSorting", &Canvas::overrideSorting);
    }

    // Window size in pixels (the world's input screen size).
    Vec2 screenSize() const;
    // Pixels per canvas unit for the current window.
    float effectiveScale() const;
    // The canvas size in reference units for the current window.
    Vec2 size() const;
    // True for a canvas with no canvas above it.
    bool isRootCanvas() const;
    // A root screen canvas, or a nested one with overrideSorting inside a screen canvas:
    // drawn in its own turn rather than as part of the tree above it.
    bool drawsOnItsOwn() const;
    bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }

    void onEnable() override;
    void onDisable() override;
};

const std::vector<std::string>& enumNames(Canvas::ScaleMode);
const std::vector<std::string>& enumNames(Canvas::RenderMode);

}  // namespace engine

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
class Canvas : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    Vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.f;  // used by ConstantPixelSize
    int sortOrder = 0;

    template <class F>
    static void fields(F& f) {
        f("referenceResolution", &Canvas::referenceResolution);
        f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f("scaleMode", &Canvas::scaleMode);
        f("scaleFactor", &Canvas::scaleFactor);
        f("sortOrder", &Canvas::sortOrder);
    }

    // Window size in pixels (the world's input screen size).
    Vec2 screenSize() const;
    // Pixels per canvas unit for the current window.
    float effectiveScale() const;
    // The canvas size in reference units for the current window.
    Vec2 size() const;
    // True for a canvas with no canvas above it.
    bool isRootCanvas() const;

    void onEnable() override;
    void onDisable() override;
};

const std::vector<std::string>& enumNames(Canvas::ScaleMode);

}  // namespace engine

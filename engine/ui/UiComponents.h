#pragma once

namespace engine {
class ComponentRegistry;
// Registers the UI component types for scene files: "RectTransform", "Canvas",
// "CanvasGroup", "RectMask", "Text", "Image", "Button", "Slider", "Scrollbar", "ScrollRect".
void registerUiComponents(ComponentRegistry& registry);
}  // namespace engine

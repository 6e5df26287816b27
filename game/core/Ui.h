#pragma once
// Small helpers over the engine's UI elements, so game code reads plainly.
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

void setText(engine::Text* text, const std::string& value);
std::string getText(const engine::Text* text);
void setFill(engine::UiImage* image, float fill);
float getFill(const engine::UiImage* image);
inline void setShown(engine::GameObject* g, bool shown) {
    if (g) g->setActive(shown);
}

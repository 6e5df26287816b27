/*
 * Ties UI component types to the type names they go by in a ComponentRegistry. It keeps no state
 * of its own: one function makes all the calls on the registry it is given.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<RectMask>("RectMask");
    registry.add<Text>("Text");
    // The registered name differs from the class name here: UiImage goes by "Image".
    registry.add<UiImage>("Image");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<Scrollbar>("Scrollbar");
    registry.add<ScrollRect>("ScrollRect");
}

}  // namespace engine

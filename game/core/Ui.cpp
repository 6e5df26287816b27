/*
 * Null-tolerant reads and writes for text and fill images: a write to null does nothing, a read
 * from null gives "" or 0.
 */
#include "game/core/Ui.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

void setText(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}
std::string getText(const engine::Text* text) {
    return text ? text->text : std::string();
}
void setFill(engine::UiImage* image, float fill) {
    if (image) image->setFillAmount(fill);
}
float getFill(const engine::UiImage* image) {
    return image ? image->fillAmount : 0.f;
}

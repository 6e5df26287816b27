#pragma once
// Whether a text's laid-out lines fit its rect (content checks never let a line be cut off).
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace test {

// Empty when the text fits (or has no rect or no text); otherwise what it needs and what it has.
inline std::string textOverflow(engine::Text& t) {
    auto* rt = t.gameObject().getComponent<engine::RectTransform>();
    if (!rt || t.text.empty()) return {};
    auto keep = t.verticalOverflow;
    t.verticalOverflow = engine::VerticalWrapMode::Overflow;
    engine::TextLayout lay = t.layout();
    t.verticalOverflow = keep;
    engine::Rect r = rt->rect();
    if (lay.size.x <= r.width() + 0.5f && lay.size.y <= r.height() + 0.5f) return {};
    return t.gameObject().path() + " \"" + t.text + "\" needs " + std::to_string(lay.size.x) + "x" +
           std::to_string(lay.size.y) + " in " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

}  // namespace test

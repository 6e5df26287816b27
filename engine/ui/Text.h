#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class FontLibrary;
}

namespace engine {

enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

const std::vector<std::string>& enumNames(TextAnchor);
const std::vector<std::string>& enumNames(FontStyle);
const std::vector<std::string>& enumNames(HorizontalWrapMode);
const std::vector<std::string>& enumNames(VerticalWrapMode);

// A text element. Markup: "<b>" ... "</b>" makes a bold run (when richText is
// on); "\n" breaks the line; with wrapping on, lines break between words to fit
// the rect's width (a word longer than the width breaks between letters).
class Text : public Graphic {
  public:
    std::string text;
    std::string font = "DejaVuSans";  // a family name known to the UI system
    float fontSize = 14.f;            // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    Text() { raycastTarget = true; }

    template <class F>
    static void fields(F& f) {
        f("text", &Text::text);
        f("color", &Text::color_);
        f("font", &Text::font);
        f("fontSize", &Text::fontSize);
        f("fontStyle", &Text::fontStyle);
        f("alignment", &Text::alignment);
        f("lineSpacing", &Text::lineSpacing);
        f("richText", &Text::richText);
        f("horizontalOverflow", &Text::horizontalOverflow);
        f("verticalOverflow", &Text::verticalOverflow);
        f("raycastTarget", &Text::raycastTarget);
    }

    void setText(std::string t) { text = std::move(t); }
    const std::string& getText() const { return text; }
    bool bold() const { return fontStyle == FontStyle::Bold; }
    void setBold(bool b) { fontStyle = b ? FontStyle::Bold : FontStyle::Normal; }
    bool wordWrap() const { return horizontalOverflow == HorizontalWrapMode::Wrap; }
    void setWordWrap(bool w) {
        horizontalOverflow = w ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    }

    // The text with the markup taken out ("<b>5</b> kills" -> "5 kills").
    std::string plainText() const;
    // Laid out lines and glyphs for the element's current rect (canvas units).
    TextLayout layout() const;
    // Size the text needs: width of its longest line, height of its lines.
    Vec2 preferredSize() const;

    void draw(UiDrawList& out, const UiDrawContext& ctx) override;

  private:
    // The last layout and what it was made from; texts rarely change between frames.
    struct Cache {
        std::string text, font;
        float fontSize = -1, lineSpacing = 0;
        int flags = -1;
        Vec2 box{-1};
        const void* fonts = nullptr;
        TextLayout layout;
    };
    const TextLayout& cachedLayout(Vec2 box, FontLibrary* fonts) const;
    mutable Cache cache_;
};

}  // namespace engine

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class FontLibrary;
class FontFace;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A stretch of text with one weight.
struct TextRun {
    std::string text;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

// Splits "<b>...</b>" markup into runs (nesting counts; an unmatched "</b>" is
// ignored; text that only looks like a tag stays as text). With richText off the
// whole string is one run.
std::vector<TextRun> parseMarkup(std::string_view text, bool richText, bool baseBold = false);
std::string stripMarkup(std::string_view text, bool richText = true);

// UTF-8 to code points (invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view s);

struct TextStyle {
    std::string family = "DejaVuSans";
    float size = 14.f;
    float lineSpacing = 1.f;
    bool wrap = true;
    bool truncate = false;  // drop lines below the box (the first line always stays)
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct LaidGlyph {
    char32_t cp = 0;
    Vec2 pen{0};  // pen position on the baseline, from the box's top-left (x right, y down)
    float advance = 0;
    bool bold = false;
};

struct TextLine {
    std::vector<LaidGlyph> glyphs;
    float width = 0;      // advance width of the line
    float baseline = 0;   // y of the baseline from the box top (y down)
    std::u32string text;  // the line's characters, markup removed
    std::string utf8() const;
};

// Lines of text positioned inside a box of the given size (units = font size units).
struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0;
    Vec2 size{0};  // width of the longest line, height of all lines
    std::vector<std::string> lineTexts() const;
};

// Breaks runs into lines ("\n", and with wrap on between words so each line fits
// boxSize.x), then aligns the block in the box.
TextLayout layoutText(const std::vector<TextRun>& runs, const TextStyle& style, Vec2 boxSize,
                      FontLibrary* fonts);

}  // namespace engine

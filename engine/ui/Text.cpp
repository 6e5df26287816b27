/*
 * Draws a text element by laying out its marked-up string and emitting one textured quad per
 * visible glyph. Drawing and layout() share a cached layout that is rebuilt when the text, a style
 * setting, the box or the font library differs from the last call. Colour and pixel scale are
 * applied only while drawing, so fades and zooms do not cause a new layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiSystem.h"

namespace engine {

const std::vector<std::string>& enumNames(TextAnchor) {
    static const std::vector<std::string> n = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                               "LowerLeft",  "LowerCenter",  "LowerRight"};
    return n;
}
const std::vector<std::string>& enumNames(FontStyle) {
    static const std::vector<std::string> n = {"Normal", "Bold"};
    return n;
}
const std::vector<std::string>& enumNames(HorizontalWrapMode) {
    static const std::vector<std::string> n = {"Wrap", "Overflow"};
    return n;
}
const std::vector<std::string>& enumNames(VerticalWrapMode) {
    static const std::vector<std::string> n = {"Truncate", "Overflow"};
    return n;
}

namespace {

TextStyle styleOf(const Text& t) {
    TextStyle s;
    s.family = t.font;
    s.size = t.fontSize;
    s.lineSpacing = t.lineSpacing;
    s.wrap = t.wordWrap();
    s.truncate = t.verticalOverflow == VerticalWrapMode::Truncate;
    s.alignment = t.alignment;
    return s;
}

FontLibrary* fontsFor(const Text& t) {
    // With no UI system in the world this is null, and layoutText() then measures with its
    // built-in fixed faces.
    auto* ui = UiSystem::find(t.world());
    return ui ? &ui->fonts() : nullptr;
}

}  // namespace

std::string Text::plainText() const {
    return stripMarkup(text, richText);
}

const TextLayout& Text::cachedLayout(Vec2 box, FontLibrary* fonts) const {
    // Packs the small settings into separate bits; alignment has nine values and needs four of
    // them, bits 2 to 5. The result is never negative, so the cache's initial -1 forces the first
    // build.
    int flags = int(fontStyle) | int(alignment) << 2 | int(richText) << 6 | int(horizontalOverflow) << 7 |
                int(verticalOverflow) << 8;
    Cache& c = cache_;
    if (c.text != text || c.font != font || c.fontSize != fontSize || c.lineSpacing != lineSpacing ||
        c.flags != flags || c.box != box || c.fonts != fonts) {
        c.text = text;
        c.font = font;
        c.fontSize = fontSize;
        c.lineSpacing = lineSpacing;
        c.flags = flags;
        c.box = box;
        c.fonts = fonts;
        c.layout = layoutText(parseMarkup(text, richText, bold()), styleOf(*this), box, fonts);
    }
    // The reference points into the cache, so a later call with other inputs overwrites what it
    // refers to.
    return c.layout;
}

TextLayout Text::layout() const {
    return cachedLayout(uiPlacement(gameObject()).local.size(), fontsFor(*this));
}

Vec2 Text::preferredSize() const {
    TextStyle s = styleOf(*this);
    s.wrap = false;
    s.truncate = false;
    // Bypasses the cache so that measuring does not evict the layout used for drawing. The zero
    // box is harmless: with wrapping and truncation off, it shifts glyphs but does not affect the
    // size.
    return layoutText(parseMarkup(text, richText, bold()), s, Vec2(0), fontsFor(*this)).size;
}

void Text::draw(UiDrawList& out, const UiDrawContext& ctx) {
    if (text.empty() || !ctx.fonts || fontSize <= 0.f) return;
    Color c = multiply(multiply(color_, tint_), Color(1, 1, 1, ctx.alpha));
    if (c.a <= 0.f) return;
    const Rect& r = ctx.placement.local;
    const TextLayout& lay = cachedLayout(r.size(), ctx.fonts);
    int pixelSize = std::clamp(int(std::lround(fontSize * ctx.pixelScale())), 1, 256);
    // Glyphs are rasterised at a whole pixel size and scaled back: size 14 at scale 2 uses 28
    // pixels and 0.5 units per pixel. Above the 256 limit, the larger factor keeps the text at its
    // proper size.
    float upp = fontSize / float(pixelSize);  // local units per glyph pixel
    GlyphAtlas& atlas = ctx.fonts->atlas();
    const FontFace& regular = ctx.fonts->face(font, false);
    const FontFace& boldFace = ctx.fonts->face(font, true);
    for (auto& line : lay.lines) {
        for (auto& g : line.glyphs) {
            if (g.cp == U' ' || g.cp == U'\t') continue;
            const AtlasGlyph& ag = atlas.glyph(g.bold ? boldFace : regular, g.cp, pixelSize);
            if (ag.empty) continue;
            float x = r.min.x + g.pen.x + ag.offset.x * upp;
            // Layout y runs down from the top of the box while local y runs up, hence the
            // subtraction from the rect's top edge.
            float top = r.max.y - (g.pen.y + ag.offset.y * upp);
            Rect q({x, top - ag.size.y * upp}, {x + ag.size.x * upp, top});
            emitLocalQuad(out, ctx, q, ag.uvMin, ag.uvMax, c, atlas.image().get());
        }
    }
}

}  // namespace engine

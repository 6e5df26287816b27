#include <gtest/gtest.h>

#include <cmath>

#include "backends/stb/StbBackend.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::UiWorld;

TEST(UiMarkup, BoldRunsFromMarkup) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", false}}},
        {"<b>5</b> kills", {{"5", true}, {" kills", false}}},
        {"Kill <b>10</b> zombies in <b>2:00</b>",
         {{"Kill ", false}, {"10", true}, {" zombies in ", false}, {"2:00", true}}},
        {"<b>a<b>b</b>c</b>d", {{"abc", true}, {"d", false}}},  // nesting counts
        {"x</b>y", {{"xy", false}}},                            // stray closing tag dropped
        {"<b>open to the end", {{"open to the end", true}}},
        {"a < b and <bold>", {{"a < b and <bold>", false}}},  // not tags
        {"<B>caps</B>", {{"caps", true}}},
        {"", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(parseMarkup(k.text, true), k.runs);
    }
    EXPECT_EQ(parseMarkup("<b>raw</b>", false), (std::vector<TextRun>{{"<b>raw</b>", false}}));
    EXPECT_EQ(parseMarkup("base <b>x</b>", true, true), (std::vector<TextRun>{{"base x", true}}));
    EXPECT_EQ(stripMarkup("<b>5</b> / 10"), "5 / 10");
}

TEST(UiMarkup, Utf8DecodesAndSurvivesBadBytes) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
    EXPECT_EQ(decodeUtf8("x\xC3"), U"x\uFFFD");  // cut short
    EXPECT_EQ(decodeUtf8("\xFFy"), U"\uFFFDy");  // not a lead byte
    EXPECT_EQ(decodeUtf8("\xE2\x28\xA1z"), U"\uFFFD(\uFFFDz");
}

namespace {

// The stand-in face: 0.55 em per letter (bold 0.6), 0.3 em spaces, lines 1 em.
TextLayout fixedLayout(const std::string& text, float width, bool wrap = true,
                       TextAnchor a = TextAnchor::UpperLeft, Vec2 box = {0, 100}) {
    TextStyle s;
    s.size = 10;
    s.wrap = wrap;
    s.alignment = a;
    box.x = width;
    return layoutText(parseMarkup(text, true), s, box, nullptr);
}

}  // namespace

TEST(UiTextLayout, LineBreaksAtNewlinesAndBetweenWords) {
    // Each letter 5.5 units, a space 3: "aaaa" is 22 wide, "aaaa bb" 36.
    EXPECT_EQ(fixedLayout("aaaa bb", 40).lineTexts(), (std::vector<std::string>{"aaaa bb"}));
    EXPECT_EQ(fixedLayout("aaaa bb", 35).lineTexts(), (std::vector<std::string>{"aaaa", "bb"}));
    EXPECT_EQ(fixedLayout("one\ntwo", 500).lineTexts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(fixedLayout("a\n\nb", 500).lineTexts(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(fixedLayout("aaaa bb", 35, false).lineTexts(), (std::vector<std::string>{"aaaa bb"}));
    // A word wider than the box breaks between letters.
    EXPECT_EQ(fixedLayout("aaaaaaaaaa", 23).lineTexts(), (std::vector<std::string>{"aaaa", "aaaa", "aa"}));
    // Spaces at a break vanish; the width ignores trailing spaces.
    TextLayout l = fixedLayout("aaaa   bb  ", 30);
    EXPECT_EQ(l.lineTexts(), (std::vector<std::string>{"aaaa", "bb  "}));
    EXPECT_NEAR(l.lines[1].width, 11.f, 1e-4f);
    // Bold letters are wider, so the same words break sooner.
    EXPECT_EQ(fixedLayout("<b>aaaa</b> aaaa", 46).lineTexts(), (std::vector<std::string>{"aaaa", "aaaa"}));
    EXPECT_EQ(fixedLayout("aaaa aaaa", 47).lineTexts(), (std::vector<std::string>{"aaaa aaaa"}));
    EXPECT_TRUE(fixedLayout("<b>x</b>y", 100).lines[0].glyphs[0].bold);
    EXPECT_FALSE(fixedLayout("<b>x</b>y", 100).lines[0].glyphs[1].bold);
}

TEST(UiTextLayout, AlignmentPlacesTheBlockInTheBox) {
    struct Case {
        TextAnchor a;
        float x0, baseline0;
    };
    // "ab" is 11 wide, one line 10 high (ascent 8), in a 100 x 50 box.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 8},    {TextAnchor::UpperCenter, 44.5f, 8},
        {TextAnchor::UpperRight, 89, 8},  {TextAnchor::MiddleCenter, 44.5f, 28},
        {TextAnchor::LowerRight, 89, 48}, {TextAnchor::LowerLeft, 0, 48},
    };
    for (const Case& k : cases) {
        TextLayout l = fixedLayout("ab", 100, true, k.a, {100, 50});
        SCOPED_TRACE(int(k.a));
        EXPECT_NEAR(l.lines[0].glyphs[0].pen.x, k.x0, 1e-4f);
        EXPECT_NEAR(l.lines[0].baseline, k.baseline0, 1e-4f);
    }
    // Line spacing spreads the lines.
    TextStyle s;
    s.size = 10;
    s.lineSpacing = 1.5f;
    TextLayout two = layoutText(parseMarkup("a\nb", true), s, {100, 100}, nullptr);
    EXPECT_NEAR(two.lines[1].baseline - two.lines[0].baseline, 15.f, 1e-4f);
    EXPECT_NEAR(two.size.y, 25.f, 1e-4f);
}

TEST(UiTextLayout, TruncateDropsLinesBelowTheBox) {
    TextStyle s;
    s.size = 10;
    s.truncate = true;
    EXPECT_EQ(layoutText(parseMarkup("1\n2\n3\n4", true), s, {100, 25}, nullptr).lineTexts(),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(layoutText(parseMarkup("1\n2", true), s, {100, 3}, nullptr).lineTexts(),
              (std::vector<std::string>{"1"}));  // the first line always shows
}

TEST(UiText, DejaVuMetricsWrapAndBold) {
    UiWorld u;
    backends::installStb(u.world);
    FontLibrary& fonts = u.ui->fonts();
    const FontFace& regular = fonts.face("DejaVuSans", false);
    const FontFace& bold = fonts.face("DejaVuSans", true);
    ASSERT_EQ(dynamic_cast<const FixedFace*>(&regular), nullptr) << "DejaVu Sans not loaded";
    ASSERT_NE(&regular, &bold);
    // Real proportional metrics: 'W' is wider than 'i', bold wider than regular.
    EXPECT_GT(regular.advance(U'W'), 2 * regular.advance(U'i'));
    EXPECT_GT(bold.advance(U'a'), regular.advance(U'a'));
    EXPECT_NEAR(regular.metrics().lineHeight(), 1.164f, 0.01f);
    EXPECT_TRUE(regular.hasGlyph(U'\u00E9'));
    // Unknown families fall back to the default one.
    EXPECT_EQ(&fonts.face("NoSuchFont", false), &regular);

    GameObject& c = u.canvas();
    GameObject& g = u.rect("Goal", c, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {200, 100});
    Text& t = g.addComponent<Text>();
    t.fontSize = 20;
    t.setText("Kill <b>10</b> zombies before the sun goes down");
    EXPECT_EQ(t.plainText(), "Kill 10 zombies before the sun goes down");
    TextLayout l = t.layout();
    ASSERT_GE(l.lines.size(), 2u);
    for (auto& line : l.lines) EXPECT_LE(line.width, 200.f + 1e-3f);
    EXPECT_EQ(l.lines[0].utf8().substr(0, 8), "Kill 10 ");
    EXPECT_TRUE(l.lines[0].glyphs[5].bold);
    EXPECT_FALSE(l.lines[0].glyphs[4].bold);
    // Everything on one line when wrapping is off.
    t.setWordWrap(false);
    EXPECT_EQ(t.layout().lines.size(), 1u);
    EXPECT_GT(t.preferredSize().x, 200.f);
}

TEST(UiText, DrawsOneQuadPerInkedGlyphFromTheAtlas) {
    UiWorld u;
    backends::installStb(u.world);
    GameObject& c = u.canvas();
    GameObject& g = u.rect("Label", c, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {400, 60});
    Text& t = g.addComponent<Text>();
    t.fontSize = 24;
    t.alignment = TextAnchor::MiddleCenter;
    t.setText("Hi there");
    t.setColor({1, 0.5f, 0, 0.5f});
    u.step();
    const UiDrawList& dl = u.ui->drawList();
    ASSERT_EQ(dl.quads.size(), 7u);  // the space has no ink
    const Image* atlas = u.ui->fonts().atlas().image().get();
    for (auto& q : dl.quads) {
        EXPECT_EQ(q.image, atlas);
        EXPECT_EQ(q.color, Color(1, 0.5f, 0, 0.5f));
        EXPECT_GT(q.max.x, q.min.x);
        EXPECT_GE(q.min.x, 440.f);
        EXPECT_LE(q.max.x, 840.f);
    }
    // Centred: the ink's middle is near the rect's middle.
    float left = dl.quads.front().min.x, right = dl.quads.back().max.x;
    EXPECT_NEAR((left + right) * 0.5f, 640.f, 3.f);
    // The atlas holds coverage for the glyphs it handed out.
    const auto& q = dl.quads.front();
    int x = int(q.uvMin.x * atlas->width), y = int(q.uvMin.y * atlas->height);
    int w = int((q.uvMax.x - q.uvMin.x) * atlas->width), h = int((q.uvMax.y - q.uvMin.y) * atlas->height);
    int ink = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            ink += atlas->pixels[(size_t(yy) * atlas->width + xx) * 4 + 3] > 128;
    EXPECT_GT(ink, 10);
}

TEST(UiText, GlyphAtlasStartsOverWhenFull) {
    FixedFace face(false);
    GlyphAtlas atlas(96);
    uint64_t v0 = atlas.image()->version;
    // At 28 px the stand-in glyphs are 13 x 20 (15 x 22 with padding): 6 a shelf, 4 shelves.
    for (int i = 0; i < 24; ++i) EXPECT_FALSE(atlas.glyph(face, U'A' + i, 28).empty);
    EXPECT_EQ(atlas.resets(), 0);
    EXPECT_EQ(atlas.glyphCount(), 24u);
    EXPECT_GT(atlas.image()->version, v0);
    const AtlasGlyph& last = atlas.glyph(face, U'A' + 24, 28);
    EXPECT_EQ(atlas.resets(), 1);
    EXPECT_EQ(atlas.glyphCount(), 1u);
    EXPECT_EQ(last.uvMin, Vec2(1.f / 96));  // first slot again
    // A cached glyph is not placed twice.
    atlas.glyph(face, U'A' + 24, 28);
    EXPECT_EQ(atlas.glyphCount(), 1u);
    // Another size is another glyph.
    atlas.glyph(face, U'A' + 24, 14);
    EXPECT_EQ(atlas.glyphCount(), 2u);
}

TEST(UiText, GlyphAtlasGrowsWhenFullThenStartsOverAtItsLargestSize) {
    FixedFace face(false);
    // 96 at first, at most 192: the 28 px stand-ins (15 x 22 with padding) fill 24 slots, then 96.
    GlyphAtlas atlas(192, 96);
    EXPECT_EQ(atlas.image()->width, 96);
    EXPECT_EQ(atlas.image()->pixels.size(), size_t(96 * 96 * 4));
    auto inkAt = [&](const AtlasGlyph& g) {
        const Image& img = *atlas.image();
        int x = int(std::lround(g.uvMin.x * img.width)), y = int(std::lround(g.uvMin.y * img.height));
        int ink = 0;
        for (int yy = y; yy < y + int(g.size.y); ++yy)
            for (int xx = x; xx < x + int(g.size.x); ++xx)
                ink += img.pixels[(size_t(yy) * img.width + xx) * 4 + 3];
        return ink;
    };
    char32_t next = U'A';
    for (int i = 0; i < 24; ++i) atlas.glyph(face, next++, 28);
    EXPECT_EQ(atlas.resets(), 0);
    const AtlasGlyph grown = atlas.glyph(face, next++, 28);
    EXPECT_EQ(atlas.resets(), 1) << "a full atlas grows by starting over larger";
    EXPECT_EQ(atlas.image()->width, 192);
    EXPECT_EQ(atlas.image()->height, 192);
    EXPECT_EQ(atlas.image()->pixels.size(), size_t(192 * 192 * 4));
    EXPECT_EQ(grown.uvMin, Vec2(1.f / 192));
    EXPECT_GT(inkAt(grown), 0) << "its uvs point at its coverage in the larger image";
    // 12 a shelf, 8 shelves at 192: full again after 96, and then it stays at 192.
    for (int i = 1; i < 96; ++i) EXPECT_FALSE(atlas.glyph(face, next++, 28).empty);
    EXPECT_EQ(atlas.resets(), 1);
    const AtlasGlyph again = atlas.glyph(face, next++, 28);
    EXPECT_EQ(atlas.resets(), 2);
    EXPECT_EQ(atlas.image()->width, 192);
    EXPECT_GT(inkAt(again), 0);
}

TEST(UiText, GlyphAtlasThatFillsSlowlyStartsOverAtItsSize) {
    FixedFace face(false);
    GlyphAtlas atlas(192, 96);
    // Frames of the same text: every glyph asked for many times before the atlas fills.
    for (int frame = 0; frame < 10; ++frame)
        for (int i = 0; i < 24; ++i) atlas.glyph(face, U'A' + i, 28);
    EXPECT_EQ(atlas.resets(), 0);
    EXPECT_FALSE(atlas.glyph(face, U'a', 28).empty);
    EXPECT_EQ(atlas.resets(), 1);
    EXPECT_EQ(atlas.image()->width, 96) << "stale glyphs went; the text still fits at this size";
}

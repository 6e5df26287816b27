/*
 * Turns marked-up UTF-8 text into positioned glyphs. parseMarkup() splits the string into runs of
 * one weight, and layoutText() decodes these into a single character list, breaks it into lines,
 * drops lines that do not fit and finally aligns the rest. Pen positions are relative to their
 * line until that last pass, which adds the horizontal offset and sets the baseline. Coordinates
 * start at the box's top left with y pointing down.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/Font.h"

namespace engine {

namespace {

// Only the text is lowered, so tag must be passed in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool tagAt(std::string_view s, size_t i, std::string_view tag) {
    if (i + tag.size() > s.size()) return false;
    for (size_t k = 0; k < tag.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != tag[k]) return false;
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // For example, U+00E9 becomes 0xC3 0xA9: the upper bits go in the lead byte and the low
        // six in the continuation byte.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

}  // namespace

std::vector<TextRun> parseMarkup(std::string_view s, bool richText, bool baseBold) {
    std::vector<TextRun> runs;
    auto push = [&](std::string_view piece, bool bold) {
        if (piece.empty()) return;
        // Merging equal neighbours means nested or redundant tags do not split a run, so
        // "<b>a<b>b</b>c</b>" yields one bold run "abc".
        if (!runs.empty() && runs.back().bold == bold)
            runs.back().text += piece;
        else
            runs.push_back({std::string(piece), bold});
    };
    if (!richText) {
        push(s, baseBold);
        return runs;
    }
    // Counts nested tags. An unclosed tag stays bold to the end, and a stray closing tag is
    // removed without any other effect.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<' && tagAt(s, i, "<b>")) {
            push(s.substr(start, i - start), baseBold || depth > 0);
            ++depth;
            i += 3;
            start = i;
        } else if (s[i] == '<' && tagAt(s, i, "</b>")) {
            push(s.substr(start, i - start), baseBold || depth > 0);
            if (depth > 0) --depth;
            i += 4;
            start = i;
        } else {
            ++i;
        }
    }
    push(s.substr(start), baseBold || depth > 0);
    return runs;
}

std::string stripMarkup(std::string_view text, bool richText) {
    std::string out;
    for (auto& r : parseMarkup(text, richText)) out += r.text;
    return out;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += char32_t(c);
            ++i;
            continue;
        }
        // n is the number of continuation bytes announced by the lead byte, or -1 if it cannot
        // start a sequence. The bounds check then catches a sequence cut off by the end of the
        // string.
        int n = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        bool ok = n > 0 && i + size_t(n) < s.size();
        char32_t cp = n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; ok && k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Skips just one byte after an error, so decoding picks up again at the next valid
            // character: 0xE2 followed by "A" gives U+FFFD and then "A".
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += size_t(n) + 1;
    }
    return out;
}

std::string TextLine::utf8() const {
    std::string out;
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::vector<std::string> TextLayout::lineTexts() const {
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.utf8());
    return out;
}

TextLayout layoutText(const std::vector<TextRun>& runs, const TextStyle& style, Vec2 box,
                      FontLibrary* fonts) {
    static const FixedFace fixedRegular(false), fixedBold(true);
    const FontFace& regular = fonts ? fonts->face(style.family, false) : fixedRegular;
    const FontFace& boldFace = fonts ? fonts->face(style.family, true) : fixedBold;
    const float size = std::max(0.f, style.size);

    struct Ch {
        char32_t cp;
        bool bold;
    };
    // Flattening the runs lets a word that changes weight midway be measured and wrapped as one
    // word.
    std::vector<Ch> chars;
    for (auto& r : runs)
        for (char32_t c : decodeUtf8(r.text))
            if (c != U'\r') chars.push_back({c, r.bold});

    auto faceOf = [&](bool b) -> const FontFace& { return b ? boldFace : regular; };
    auto adv = [&](const Ch& c) { return faceOf(c.bold).advance(c.cp) * size; };

    TextLayout out;
    // Line height and ascent come from the regular face even for bold text, so mixed weights keep
    // evenly spaced baselines.
    FontMetrics m = regular.metrics();
    out.lineHeight = m.lineHeight() * size;
    const bool wrap = style.wrap && box.x > 0.f;

    std::vector<TextLine> lines(1);
    float x = 0;
    auto finishLine = [&] {
        TextLine& l = lines.back();
        // Trailing spaces do not count toward the width.
        float w = 0;
        for (auto& g : l.glyphs)
            if (!isBreakSpace(g.cp)) w = std::max(w, g.pen.x + g.advance);
        l.width = w;
        // Adding a line may reallocate the vector, so references to earlier lines must not be held
        // across this call.
        lines.emplace_back();
        x = 0;
    };
    auto place = [&](const Ch& c, float a) {
        TextLine& l = lines.back();
        if (!l.glyphs.empty()) {
            const LaidGlyph& prev = l.glyphs.back();
            // Kerning applies only between neighbours of the same weight, since a pair from two
            // faces has no shared kerning value.
            if (prev.bold == c.bold) x += faceOf(c.bold).kerning(prev.cp, c.cp) * size;
        }
        l.glyphs.push_back({c.cp, {x, 0}, a, c.bold});
        l.text += c.cp;
        x += a;
    };
    // Breaks happen only on lines that already hold a visible glyph. A letter wider than the box
    // is therefore still placed instead of producing endless empty lines.
    auto lineHasInk = [&] {
        for (auto& g : lines.back().glyphs)
            if (!isBreakSpace(g.cp)) return true;
        return false;
    };
    auto dropTrailingSpaces = [&] {
        TextLine& l = lines.back();
        while (!l.glyphs.empty() && isBreakSpace(l.glyphs.back().cp)) {
            l.glyphs.pop_back();
            l.text.pop_back();
        }
    };

    for (size_t i = 0; i < chars.size(); ++i) {
        const Ch& c = chars[i];
        if (c.cp == U'\n') {
            finishLine();
            continue;
        }
        // Spaces never start a new line; they may hang past the box edge and are left out of the
        // line's width.
        if (!wrap || isBreakSpace(c.cp)) {
            place(c, adv(c));
            continue;
        }
        bool wordStart = i == 0 || isBreakSpace(chars[i - 1].cp) || chars[i - 1].cp == U'\n';
        if (wordStart) {
            float ww = 0;
            for (size_t k = i; k < chars.size() && !isBreakSpace(chars[k].cp) && chars[k].cp != U'\n'; ++k)
                ww += adv(chars[k]);
            // Moves the whole word down if it does not fit. With a box of 10 and advances of 2,
            // "abc " reaches 8 and "def" needs 6 more, so "def" starts a new line. The small
            // tolerance keeps rounding errors from wrapping text that fits exactly.
            if (x + ww > box.x + 1e-3f && lineHasInk()) {
                dropTrailingSpaces();
                finishLine();
            } else if (!lineHasInk() && x > 0 && x + ww > box.x + 1e-3f) {
                // Leading spaces pushed the word over: start it at the margin.
                lines.back().glyphs.clear();
                lines.back().text.clear();
                x = 0;
            }
        }
        float a = adv(c);
        // A word wider than the box breaks between letters.
        if (x + a > box.x + 1e-3f && lineHasInk()) {
            dropTrailingSpaces();
            finishLine();
        }
        place(c, a);
    }
    {
        // Measures the last line here because finishLine() would also append an empty one.
        TextLine& l = lines.back();
        float w = 0;
        for (auto& g : l.glyphs)
            if (!isBreakSpace(g.cp)) w = std::max(w, g.pen.x + g.advance);
        l.width = w;
    }

    const float lineAdvance = out.lineHeight * style.lineSpacing;
    size_t keep = lines.size();
    if (style.truncate && box.y > 0.f) {
        // The first line is kept even if it is too tall. With a line height of 20, spacing 1 and a
        // box height of 50, two lines need 40 and fit, while a third would need 60.
        keep = 1;
        while (keep < lines.size() && float(keep) * lineAdvance + out.lineHeight <= box.y + 1e-3f) ++keep;
    }
    lines.resize(keep);
    // Spacing counts only between lines: three lines of height 20 at spacing 1.5 take 2 * 30 + 20
    // = 80.
    float textHeight = lines.empty() ? 0.f : float(lines.size() - 1) * lineAdvance + out.lineHeight;

    int a = int(style.alignment);
    // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2 and
    // row 1, the middle right.
    int col = a % 3, row = a / 3;
    float top = row == 0 ? 0.f : row == 1 ? (box.y - textHeight) * 0.5f : box.y - textHeight;
    float maxW = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = lines[i];
        // A line wider than the box gets a negative offset, so centred text spills over both sides
        // evenly and right-aligned text spills to the left.
        float x0 = col == 0 ? 0.f : col == 1 ? (box.x - l.width) * 0.5f : box.x - l.width;
        l.baseline = top + m.ascent * size + float(i) * lineAdvance;
        for (auto& g : l.glyphs) {
            g.pen.x += x0;
            g.pen.y = l.baseline;
        }
        maxW = std::max(maxW, l.width);
    }
    out.size = {maxW, textHeight};
    out.lines = std::move(lines);
    return out;
}

}  // namespace engine

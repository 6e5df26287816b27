#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

class Log;

// Vertical metrics of a typeface, as fractions of the font size (em).
struct FontMetrics {
    float ascent = 0.8f;    // above the baseline, positive
    float descent = -0.2f;  // below the baseline, negative
    float lineGap = 0.f;
    float lineHeight() const { return ascent - descent + lineGap; }
};

// A glyph's coverage at one pixel size; offset is from the pen position on the
// baseline to the bitmap's top-left corner (x right, y down).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    Vec2 offset{0};
    std::vector<uint8_t> coverage;  // width * height, 0..255
};

// One typeface. Advances and kerning are in em; the backend (stb_truetype)
// implements it, and a built-in fixed-pitch face stands in when there is none
// so headless runs still measure text the same way every time.
class FontFace {
  public:
    virtual ~FontFace() = default;
    virtual FontMetrics metrics() const = 0;
    virtual float advance(char32_t c) const = 0;
    virtual float kerning(char32_t a, char32_t b) const = 0;
    virtual bool hasGlyph(char32_t c) const = 0;
    virtual bool rasterize(char32_t c, float pixelSize, GlyphBitmap& out) const = 0;
};

// Opens typeface files (TrueType) for the font library.
class FontLoader {
  public:
    virtual ~FontLoader() = default;
    virtual std::unique_ptr<FontFace> load(const std::string& path, std::string* error) = 0;
};

// The stand-in face: every glyph 0.55 em wide (bold 0.6), spaces 0.3 em, drawn as boxes.
class FixedFace final : public FontFace {
  public:
    explicit FixedFace(bool bold) : bold_(bold) {}
    FontMetrics metrics() const override { return {}; }
    float advance(char32_t c) const override;
    float kerning(char32_t, char32_t) const override { return 0.f; }
    bool hasGlyph(char32_t) const override { return true; }
    bool rasterize(char32_t c, float pixelSize, GlyphBitmap& out) const override;

  private:
    bool bold_;
};

// Where a glyph sits in the atlas image.
struct AtlasGlyph {
    Vec2 uvMin{0}, uvMax{0};
    Vec2 size{0};    // pixels
    Vec2 offset{0};  // pixels, from the pen position (y down)
    bool empty = true;
};

// Glyphs rasterised on demand into one RGBA image (white, coverage in alpha),
// packed in shelves. It starts small (a screen of text fits in 512 x 512: 1 MB
// here and as much again on the GPU, where 1024 x 1024 took 4 + 4). When it
// fills up it starts again empty (its version changes and resets() counts up):
// at the same size when it filled slowly (glyphs of sizes text no longer has,
// as when a label's scale is tweened), twice as large (up to maxSize) when it
// filled soon after the last start, as when one screen's text does not fit.
class GlyphAtlas {
  public:
    explicit GlyphAtlas(int maxSize = 1024, int startSize = 512);
    const AtlasGlyph& glyph(const FontFace& face, char32_t c, int pixelSize);
    const ImagePtr& image() const { return image_; }
    int resets() const { return resets_; }
    size_t glyphCount() const { return glyphs_.size(); }
    void clear();

  private:
    bool place(int w, int h, int& x, int& y);
    ImagePtr image_;
    int size_;
    int maxSize_;
    size_t lookups_ = 0;  // glyph() calls since the last start
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int resets_ = 0;
    struct KeyHash {
        size_t operator()(const std::tuple<const FontFace*, char32_t, int>& k) const {
            size_t h = std::hash<const void*>()(std::get<0>(k));
            h ^= (size_t(std::get<1>(k)) << 8 | size_t(std::get<2>(k))) * 0x9E3779B97F4A7C15ull;
            return h;
        }
    };
    std::unordered_map<std::tuple<const FontFace*, char32_t, int>, AtlasGlyph, KeyHash> glyphs_;
};

// Typeface families by name ("DejaVuSans"), regular and bold, loaded on first use.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    void setLoader(std::unique_ptr<FontLoader> loader) { loader_ = std::move(loader); }
    bool hasLoader() const { return loader_ != nullptr; }
    void setLog(Log* log) { log_ = log; }
    // Registers a family; the first one becomes the default for unknown names.
    void addFamily(const std::string& name, const std::string& regularPath, const std::string& boldPath);
    bool hasFamily(const std::string& name) const { return families_.count(name) != 0; }
    // The face for a family and weight: falls back to the default family, to the
    // regular weight, then to the built-in fixed face. Never null.
    const FontFace& face(const std::string& family, bool bold);
    GlyphAtlas& atlas() { return atlas_; }

  private:
    struct Family {
        std::string paths[2];
        std::unique_ptr<FontFace> faces[2];
        bool tried[2] = {false, false};
    };
    std::unique_ptr<FontLoader> loader_;
    std::map<std::string, Family> families_;
    std::string defaultFamily_;
    FixedFace fixed_[2] = {FixedFace(false), FixedFace(true)};
    GlyphAtlas atlas_;
    Log* log_ = nullptr;
};

}  // namespace engine

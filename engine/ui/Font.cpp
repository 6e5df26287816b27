/*
 * Supplies glyph images for UI text: a library picks a face by family and weight, and an atlas
 * rasterizes characters on first request and packs them into one image. When the image is full it
 * is wiped and refilled on demand, so UVs handed out before a wipe no longer hold. FixedFace draws
 * plain boxes and stands in when no font file can be used.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

float FixedFace::advance(char32_t c) const {
    if (c == U' ' || c == U'\t') return 0.3f;
    return bold_ ? 0.6f : 0.55f;
}

bool FixedFace::rasterize(char32_t c, float pixelSize, GlyphBitmap& out) const {
    out = {};
    if (c == U' ' || c == U'\t' || c == U'\n') return true;
    // At pixelSize 20 the box is 9 by 14 with offset (1, -14); the lower bound of 1 keeps tiny
    // sizes from coming out empty.
    int w = std::max(1, int(std::lround(pixelSize * 0.45f)));
    int h = std::max(1, int(std::lround(pixelSize * 0.7f)));
    out.width = w;
    out.height = h;
    out.offset = {std::round(pixelSize * 0.05f), -float(h)};
    out.coverage.assign(size_t(w) * h, 255);
    return true;
}

GlyphAtlas::GlyphAtlas(int maxSize, int startSize)
    : image_(std::make_shared<Image>()), size_(std::clamp(startSize, 1, maxSize)), maxSize_(maxSize) {
    image_->name = "ui-glyph-atlas";
    clear();
    // clear counted itself, but the first fill is no reset.
    resets_ = 0;
}

void GlyphAtlas::clear() {
    image_->width = size_;
    image_->height = size_;
    // White texels with zero alpha, so filtering at glyph edges does not darken;
    // one texel written, then copied in doubling blocks.
    auto& px = image_->pixels;
    px.resize(size_t(size_) * size_ * 4);
    px.shrink_to_fit();
    const unsigned char texel[4] = {255, 255, 255, 0};
    std::memcpy(px.data(), texel, std::min(px.size(), sizeof texel));
    for (size_t done = sizeof texel; done < px.size();) {
        size_t n = std::min(done, px.size() - done);
        std::memcpy(px.data() + done, px.data(), n);
        done += n;
    }
    image_->version++;
    glyphs_.clear();
    lookups_ = 0;
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++resets_;
}

// Fills shelves from left to right, each as high as its tallest glyph plus padding. In a 64-texel
// atlas, two 30x20 glyphs land at (1, 1) and (33, 1), and a third opens a shelf at (1, 23). The
// padding keeps filtering from reaching a neighbour.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    const int pad = 1;
    if (w + 2 * pad > size_ || h + 2 * pad > size_) return false;
    if (shelfX_ + w + 2 * pad > size_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 2 * pad > size_) return false;
    x = shelfX_ + pad;
    y = shelfY_ + pad;
    shelfX_ += w + 2 * pad;
    shelfH_ = std::max(shelfH_, h + 2 * pad);
    return true;
}

// The returned reference lasts until a later call has to clear the atlas.
const AtlasGlyph& GlyphAtlas::glyph(const FontFace& face, char32_t c, int pixelSize) {
    auto key = std::make_tuple(&face, c, pixelSize);
    ++lookups_;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphBitmap bm;
    AtlasGlyph g;
    if (face.rasterize(c, float(pixelSize), bm) && bm.width > 0 && bm.height > 0) {
        int x = 0, y = 0;
        if (!place(bm.width, bm.height, x, y)) {
            // A few frames of text ask for each glyph several times over; a fill
            // before that means the text on screen needs the room.
            const bool crowded = lookups_ < 4 * glyphs_.size();
            // With 300 glyphs and 900 lookups, 900 is below 1200 and the side doubles; at 5000
            // lookups the wipe alone has to make room.
            if (crowded && size_ < maxSize_) size_ = std::min(size_ * 2, maxSize_);
            clear();
            // Still no room: stored without pixels, so asking again does not wipe the atlas each
            // time.
            if (!place(bm.width, bm.height, x, y)) return glyphs_[key] = g;
        }
        for (int row = 0; row < bm.height; ++row)
            for (int col = 0; col < bm.width; ++col)
                image_->pixels[(size_t(y + row) * size_ + (x + col)) * 4 + 3] =
                    bm.coverage[size_t(row) * bm.width + col];
        image_->version++;
        g.uvMin = {float(x) / size_, float(y) / size_};
        g.uvMax = {float(x + bm.width) / size_, float(y + bm.height) / size_};
        g.size = {float(bm.width), float(bm.height)};
        g.offset = bm.offset;
        g.empty = false;
    }
    return glyphs_[key] = g;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

// Adding a name again drops its faces and lets them load afresh from the new paths. The first
// family added becomes the default.
void FontLibrary::addFamily(const std::string& name, const std::string& regularPath,
                            const std::string& boldPath) {
    Family& f = families_[name];
    f.paths[0] = regularPath;
    f.paths[1] = boldPath;
    f.faces[0].reset();
    f.faces[1].reset();
    f.tried[0] = f.tried[1] = false;
    if (defaultFamily_.empty()) defaultFamily_ = name;
}

const FontFace& FontLibrary::face(const std::string& family, bool bold) {
    auto it = families_.find(family);
    if (it == families_.end()) it = families_.find(defaultFamily_);
    if (it == families_.end()) return fixed_[bold ? 1 : 0];
    Family& f = it->second;
    auto get = [&](int i) -> const FontFace* {
        if (!f.tried[i]) {
            // Set before loading, so a file that fails is tried and logged once, not on each
            // lookup.
            f.tried[i] = true;
            if (loader_ && !f.paths[i].empty()) {
                std::string error;
                f.faces[i] = loader_->load(f.paths[i], &error);
                if (!f.faces[i] && log_) log_->error("font \"" + f.paths[i] + "\" not loaded: " + error);
            }
        }
        return f.faces[i].get();
    };
    // A missing bold face falls back to the regular one, then to the fixed boxes.
    if (bold)
        if (auto* b = get(1)) return *b;
    if (auto* r = get(0)) return *r;
    return fixed_[bold ? 1 : 0];
}

}  // namespace engine

#pragma once
// Which parts of a picture a UI quad really has to draw.
//
// A software rasteriser pays for every pixel a quad covers, and most for the
// ones that read a texture. The HUD's round buttons, rings and icons are mostly
// clear texels (blending those changes no pixel) and opaque white ones (where
// the quad's colour alone is the result). An ImageCoverage sorts a picture's
// texels into those two kinds and the rest, once per upload; a quad is then
// drawn as pieces that leave the clear parts out and mark the white parts, which
// the renderer draws with its untextured program. Bilinear filtering reads a
// texel's neighbours as well, so every kind is narrowed by one texel: a piece
// marked clear or white is that everywhere its pixels sample, and the picture
// stays the same.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// A part of a UI quad: a convex four-cornered shape (a rectangle, or a band whose
// sides slope along a round picture's outline), corners in order around it with
// their texture coordinates; drawn as triangles (0, 1, 2) and (0, 2, 3).
struct UiPiece {
    std::array<Vec2, 4> corners{};
    std::array<Vec2, 4> uv{};
    bool plain = false;  // reads only opaque white texels: the quad's colour, no texture needed
};

// What drawing costs, in one unit (about nanoseconds, as measured on the level's
// HUD under llvmpipe with two threads): a triangle, and a blended pixel with and
// without a texture read.
struct UiDrawCosts {
    float triangle = 700.f;
    float texturedPixel = 7.f;
    float plainPixel = 3.5f;
    // Pixels are shaded in 4 x 4 blocks, so a piece pays for about this much more on each axis.
    float blockSlack = 3.f;
};

class ImageCoverage {
  public:
    // Texels [x0, x1) x [y0, y1), rows from the top.
    struct Block {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool plain = false;
        bool operator==(const Block&) const = default;
    };
    // A band of rows whose sides slope: x at its top (row y0) and bottom (row y1) edges.
    struct Slope {
        float top0 = 0, top1 = 0, bottom0 = 0, bottom1 = 0;
        int y0 = 0, y1 = 0;
        bool plain = false;
    };
    // Bands of 2, 4, ... 32 texel rows: finer ones hug the shape closer for more triangles.
    static constexpr int kLayouts = 5;
    // Sloped bands of up to 4, 8, 16 and 32 rows, for quads that show the whole picture.
    static constexpr int kSlopedLayouts = 4;

    ImageCoverage() = default;
    explicit ImageCoverage(const Image& image);

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Block>& layout(int i) const { return layouts_[size_t(i)]; }
    const std::vector<Slope>& slopedLayout(int i) const { return sloped_[size_t(i)]; }

    // The pieces of an unturned quad showing this picture, appended to out.
    // pixelScale: target pixels per quad unit. False, with out untouched, when
    // the quad is cheaper drawn whole (or is turned, or reads past the picture's
    // edge); a quad that shows only clear texels gives true and no pieces.
    bool split(const UiQuad& quad, Vec2 pixelScale, std::vector<UiPiece>& out,
               const UiDrawCosts& costs = {}) const;

  private:
    int width_ = 0, height_ = 0;
    std::array<std::vector<Block>, kLayouts> layouts_;
    std::array<std::vector<Slope>, kSlopedLayouts> sloped_;
};

}  // namespace engine

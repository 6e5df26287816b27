// Splitting UI quads by what their picture shows: every pixel the pieces leave
// out must read only clear texels, every pixel of a plain piece only opaque white
// ones, and no pixel may be drawn twice. Checked here the way the rasteriser and
// a bilinear, edge-clamped sampler see it, at every pixel centre of the quad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/UiCoverage.h"

using namespace engine;

namespace {

// A white picture whose alpha is the coverage of shape (signed distance, texels), one texel soft.
Image picture(int size, const std::function<float(float, float)>& sdf) {
    Image img;
    img.width = img.height = size;
    img.pixels.assign(size_t(size) * size_t(size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cover = std::clamp(0.5f - sdf(float(x) + 0.5f, float(y) + 0.5f), 0.f, 1.f);
            img.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(std::lround(cover * 255.f));
        }
    return img;
}

Image disc(int size) {
    float h = float(size) * 0.5f;
    return picture(size, [h](float x, float y) { return std::hypot(x - h, y - h) - (h - 2.f); });
}

Image ring(int size) {
    float h = float(size) * 0.5f;
    return picture(size,
                   [h](float x, float y) { return std::abs(std::hypot(x - h, y - h) - (h - 5.f)) - 3.f; });
}

// Opaque white up to every edge but for a grey stripe down the middle.
Image striped(int size) {
    Image img = picture(size, [](float, float) { return -1.f; });
    for (int y = 0; y < size; ++y)
        for (int x = size / 2 - 1; x <= size / 2; ++x)
            for (int c = 0; c < 3; ++c)
                img.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + size_t(c)] = 128;
    return img;
}

enum Texels { kClear = 1, kWhite = 2 };

// What the texels a bilinear sample at texture coordinate uv reads have in common (edges clamp).
int sampled(const Image& img, Vec2 uv) {
    float tx = uv.x * float(img.width) - 0.5f, ty = uv.y * float(img.height) - 0.5f;
    int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
    int kinds = kClear | kWhite;
    for (int y = y0; y <= y0 + 1; ++y)
        for (int x = x0; x <= x0 + 1; ++x) {
            const uint8_t* p = &img.pixels[(size_t(std::clamp(y, 0, img.height - 1)) * size_t(img.width) +
                                            size_t(std::clamp(x, 0, img.width - 1))) *
                                           4];
            int k = (p[3] == 0 ? kClear : 0) |
                    (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255 ? kWhite : 0);
            kinds &= k;
        }
    return kinds;
}

// Strictly inside a convex piece, whichever way round its corners run.
bool inside(const UiPiece& p, Vec2 at) {
    int sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        Vec2 a = p.corners[i], b = p.corners[(i + 1) % 4];
        float cross = (b.x - a.x) * (at.y - a.y) - (b.y - a.y) * (at.x - a.x);
        if (a == b) continue;
        int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    return sign != 0;
}

double area(const UiPiece& p) {
    double a = 0;
    for (size_t i = 0; i < 4; ++i) {
        Vec2 u = p.corners[i], v = p.corners[(i + 1) % 4];
        a += double(u.x) * double(v.y) - double(v.x) * double(u.y);
    }
    return std::abs(a) * 0.5;
}

struct Checked {
    int pieces = 0;
    double texturedArea = 0, plainArea = 0, quadArea = 0;
};

// Splits the quad (drawn at one target pixel per unit) and checks every pixel centre in it.
Checked splitAndCheck(const Image& img, const UiQuad& q) {
    ImageCoverage cov(img);
    std::vector<UiPiece> pieces;
    Checked out;
    out.quadArea = double(q.max.x - q.min.x) * double(q.max.y - q.min.y);
    if (!cov.split(q, Vec2(1), pieces)) {
        out.pieces = -1;
        return out;
    }
    out.pieces = int(pieces.size());
    auto uvAt = [&](Vec2 p) {
        Vec2 f = (p - q.min) / (q.max - q.min);
        return q.uvMin + (q.uvMax - q.uvMin) * f;
    };
    for (const UiPiece& p : pieces) {
        for (size_t i = 0; i < 4; ++i) {
            Vec2 corner = p.corners[i];
            EXPECT_GE(corner.x, q.min.x - 1e-3f);
            EXPECT_LE(corner.x, q.max.x + 1e-3f);
            EXPECT_GE(corner.y, q.min.y - 1e-3f);
            EXPECT_LE(corner.y, q.max.y + 1e-3f);
            // The texture runs across a piece as it does across the quad.
            EXPECT_NEAR(p.uv[i].x, uvAt(corner).x, 1e-5f);
            EXPECT_NEAR(p.uv[i].y, uvAt(corner).y, 1e-5f);
        }
        (p.plain ? out.plainArea : out.texturedArea) += area(p);
    }
    // Pixel centres, nudged off the pieces' shared edges (the rasteriser gives
    // a pixel exactly on one to a single side).
    int faults = 0;
    for (float y = std::floor(q.min.y) + 0.5013f; y < q.max.y; y += 1.f)
        for (float x = std::floor(q.min.x) + 0.5029f; x < q.max.x; x += 1.f) {
            if (x < q.min.x || y < q.min.y) continue;
            const UiPiece* owner = nullptr;
            int owners = 0;
            for (const UiPiece& p : pieces)
                if (inside(p, {x, y})) owner = &p, ++owners;
            int kinds = sampled(img, uvAt({x, y}));
            bool ok = owners == 1 ? (!owner->plain || (kinds & kWhite)) : owners == 0 && (kinds & kClear);
            if (!ok && ++faults <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << owners << " pieces"
                              << (owner && owner->plain ? " (plain)" : "") << ", texels read "
                              << ((kinds & kClear)   ? "all clear"
                                  : (kinds & kWhite) ? "all white"
                                                     : "mixed");
        }
    return out;
}

UiQuad quad(Vec2 min, Vec2 max, Vec2 uvMin = Vec2(0), Vec2 uvMax = Vec2(1)) {
    UiQuad q;
    q.min = min;
    q.max = max;
    q.uvMin = uvMin;
    q.uvMax = uvMax;
    return q;
}

}  // namespace

TEST(ImageCoverage, PiecesDrawEveryPixelThatShowsAndNoPixelTwice) {
    const Image discs = disc(128), rings = ring(128), stripes = striped(32);
    struct Case {
        const char* what;
        const Image& img;
        UiQuad q;
    };
    const Case cases[] = {
        {"a big button's disc", discs, quad({65, 405}, {315, 655})},
        {"its ring", rings, quad({65, 405}, {315, 655})},
        {"a disc at an odd size and place", discs, quad({10.3f, 20.7f}, {140.9f, 131.2f})},
        {"a shrunk disc", discs, quad({0, 0}, {100, 100})},
        {"part of the picture (a sliced edge)", rings, quad({0, 0}, {200, 48}, {0.2f, 0.1f}, {0.8f, 0.3f})},
        {"mirrored both ways", discs, quad({5, 5}, {205, 185}, {1, 1}, {0, 0})},
        {"reading past the edges", stripes, quad({0, 0}, {150, 150}, {-0.25f, -0.5f}, {1.25f, 1.5f})},
        {"a wide stretch", stripes, quad({0, 0}, {400, 40})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checked r = splitAndCheck(c.img, c.q);
        ASSERT_GT(r.pieces, 0) << "the quad was split";
        EXPECT_LT(r.texturedArea + r.plainArea, r.quadArea * 1.0001);
    }
}

TEST(ImageCoverage, BigButtonsAreMostlyUntexturedAndSmallOrFlatQuadsStayWhole) {
    const Image discs = disc(128), rings = ring(128);
    Checked d = splitAndCheck(discs, quad({0, 0}, {250, 250}));
    EXPECT_GT(d.plainArea, 0.55 * d.quadArea) << "the disc's inside needs no texture";
    EXPECT_LT(d.texturedArea, 0.35 * d.quadArea);
    Checked r = splitAndCheck(rings, quad({0, 0}, {250, 250}));
    EXPECT_LT(r.texturedArea + r.plainArea, 0.4 * r.quadArea)
        << "the ring leaves its clear middle and corners out";

    // Glyph-sized quads and pictures with nothing clear or white are drawn whole.
    EXPECT_EQ(splitAndCheck(discs, quad({0, 0}, {12, 12})).pieces, -1);
    Image grey = picture(16, [](float, float) { return -1.f; });
    for (size_t i = 0; i < grey.pixels.size(); i += 4) grey.pixels[i] = 200;
    EXPECT_EQ(splitAndCheck(grey, quad({0, 0}, {300, 300})).pieces, -1);

    // A wholly clear picture draws nothing at all.
    Image clear = picture(16, [](float, float) { return 1.f; });
    EXPECT_EQ(splitAndCheck(clear, quad({0, 0}, {300, 300})).pieces, 0);
}

TEST(ImageCoverage, BadPicturesAndQuadsAreLeftWhole) {
    Image truncated = disc(32);
    truncated.pixels.resize(100);
    std::vector<UiPiece> out;
    EXPECT_FALSE(ImageCoverage(truncated).split(quad({0, 0}, {100, 100}), Vec2(1), out));
    const Image discs = disc(32);
    ImageCoverage cov(discs);
    EXPECT_FALSE(cov.split(quad({0, 0}, {100, 100}, {0.5f, 0}, {0.5f, 1}), Vec2(1), out))
        << "no texture span";
    UiQuad turned = quad({0, 0}, {100, 100});
    turned.hasCorners = true;
    EXPECT_FALSE(cov.split(turned, Vec2(1), out));
    EXPECT_FALSE(cov.split(quad({0, 0}, {100, 100}, Vec2(0), Vec2(NAN, 1)), Vec2(1), out));
    EXPECT_TRUE(out.empty());
}

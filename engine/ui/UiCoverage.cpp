#include "engine/ui/UiCoverage.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// What every texel of a region shares, as bits: ANDing two regions' kinds gives the union's.
constexpr uint8_t kClear = 1;  // alpha 0
constexpr uint8_t kWhite = 2;  // opaque white

struct Run {
    int x0, x1;
    uint8_t kind;
};

// Runs of equal kind along a band's columns, tidied so that a piece pays for
// its two triangles: white runs narrower than minWhite read the texture with
// their neighbours, and clear gaps narrower than minGap between drawn runs are
// drawn through.
std::vector<Run> bandRuns(const std::vector<uint8_t>& col, int minWhite, int minGap) {
    std::vector<Run> runs;
    auto push = [&](Run r) {
        if (!runs.empty() && runs.back().kind == r.kind)
            runs.back().x1 = r.x1;
        else
            runs.push_back(r);
    };
    const int w = int(col.size());
    for (int x = 0; x < w;) {
        int e = x + 1;
        while (e < w && col[size_t(e)] == col[size_t(x)]) ++e;
        push({x, e, col[size_t(x)]});
        x = e;
    }
    std::vector<Run> tidy;
    for (size_t i = 0; i < runs.size(); ++i) {
        Run r = runs[i];
        const bool inner = i > 0 && i + 1 < runs.size();
        if (r.kind == kWhite && r.x1 - r.x0 < minWhite) r.kind = 0;
        if (r.kind == kClear && inner && r.x1 - r.x0 < minGap) r.kind = 0;
        if (!tidy.empty() && tidy.back().kind == r.kind)
            tidy.back().x1 = r.x1;
        else
            tidy.push_back(r);
    }
    return tidy;
}

// One axis of a quad: texel coordinate t0 at screen p0 (texture coordinate uv0), t1 at p1.
struct Axis {
    float t0, t1, p0, p1, uv0, uv1, texels;
    float lo() const { return std::min(t0, t1); }
    float hi() const { return std::max(t0, t1); }
    // The quad's own ends are kept exactly, so pieces meet its edges and each other without seams.
    void at(float t, float& pos, float& uv) const {
        if (t == t0) {
            pos = p0, uv = uv0;
        } else if (t == t1) {
            pos = p1, uv = uv1;
        } else {
            float f = (t - t0) / (t1 - t0);
            pos = p0 * (1.f - f) + p1 * f;
            uv = t / texels;
        }
    }
    // A block's span on this axis, cut to the quad. Blocks at the picture's edge
    // reach on past it: the sampler repeats the edge texels there.
    bool clip(int b0, int b1, int size, float& c0, float& c1) const {
        c0 = b0 <= 0 ? lo() : std::max(float(b0), lo());
        c1 = b1 >= size ? hi() : std::min(float(b1), hi());
        return c1 > c0;
    }
};

}  // namespace

ImageCoverage::ImageCoverage(const Image& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.pixels.size() < size_t(w) * size_t(h) * 4) return;
    width_ = w;
    height_ = h;
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> kind(n), across(n), narrowed(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        kind[i] = uint8_t((p[3] == 0 ? kClear : 0) |
                          (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255 ? kWhite : 0));
    }
    // A sample inside texel (x, y) reads texels up to one away; at the edges the sampler clamps.
    auto at = [&](const std::vector<uint8_t>& k, int x, int y) {
        return k[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            across[size_t(y) * size_t(w) + size_t(x)] = at(kind, x - 1, y) & at(kind, x, y) & at(kind, x + 1, y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            narrowed[size_t(y) * size_t(w) + size_t(x)] =
                at(across, x, y - 1) & at(across, x, y) & at(across, x, y + 1);

    std::vector<uint8_t> col(static_cast<size_t>(w));
    for (int li = 0; li < kLayouts; ++li) {
        const int band = 2 << li;
        std::vector<Block>& out = layouts_[size_t(li)];
        size_t above = 0;  // where the band above starts in out
        for (int y0 = 0; y0 < h; y0 += band) {
            const int y1 = std::min(h, y0 + band);
            std::fill(col.begin(), col.end(), uint8_t(kClear | kWhite));
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < w; ++x) col[size_t(x)] &= narrowed[size_t(y) * size_t(w) + size_t(x)];
            std::vector<Block> cur;
            for (const Run& r : bandRuns(col, band, std::max(1, band / 2)))
                if (r.kind != kClear) cur.push_back({r.x0, y0, r.x1, y1, r.kind == kWhite});
            // The same runs as the band above: those blocks grow instead.
            bool same = out.size() - above == cur.size() && !cur.empty();
            for (size_t i = 0; same && i < cur.size(); ++i) {
                const Block& a = out[above + i];
                same = a.x0 == cur[i].x0 && a.x1 == cur[i].x1 && a.plain == cur[i].plain && a.y1 == y0;
            }
            if (same) {
                for (size_t i = 0; i < cur.size(); ++i) out[above + i].y1 = y1;
            } else {
                above = out.size();
                out.insert(out.end(), cur.begin(), cur.end());
            }
        }
    }
}

bool ImageCoverage::split(const UiQuad& q, Vec2 pixelScale, std::vector<UiPiece>& out,
                          const UiDrawCosts& costs) const {
    if (empty() || q.hasCorners) return false;
    const float fw = float(width_), fh = float(height_);
    const Axis ax{q.uvMin.x * fw, q.uvMax.x * fw, q.min.x, q.max.x, q.uvMin.x, q.uvMax.x, fw};
    const Axis ay{q.uvMin.y * fh, q.uvMax.y * fh, q.min.y, q.max.y, q.uvMin.y, q.uvMax.y, fh};
    const float spanX = ax.hi() - ax.lo(), spanY = ay.hi() - ay.lo();
    if (!(spanX > 0.f) || !(spanY > 0.f) || !std::isfinite(spanX) || !std::isfinite(spanY)) return false;
    // Target pixels per texel along each axis.
    const float sx = std::abs(q.max.x - q.min.x) * std::abs(pixelScale.x) / spanX;
    const float sy = std::abs(q.max.y - q.min.y) * std::abs(pixelScale.y) / spanY;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return false;

    float best = 2.f * costs.triangle +
                 (spanX * sx + costs.blockSlack) * (spanY * sy + costs.blockSlack) * costs.texturedPixel;
    int chosen = -1;
    for (int li = 0; li < kLayouts; ++li) {
        float cost = 0.f;
        for (const Block& b : layouts_[size_t(li)]) {
            float x0, x1, y0, y1;
            if (!ax.clip(b.x0, b.x1, width_, x0, x1) || !ay.clip(b.y0, b.y1, height_, y0, y1)) continue;
            cost += 2.f * costs.triangle + ((x1 - x0) * sx + costs.blockSlack) *
                                               ((y1 - y0) * sy + costs.blockSlack) *
                                               (b.plain ? costs.plainPixel : costs.texturedPixel);
            if (cost >= best) break;
        }
        if (cost < best) {
            best = cost;
            chosen = li;
        }
    }
    if (chosen < 0) return false;
    for (const Block& b : layouts_[size_t(chosen)]) {
        float x0, x1, y0, y1;
        if (!ax.clip(b.x0, b.x1, width_, x0, x1) || !ay.clip(b.y0, b.y1, height_, y0, y1)) continue;
        // Ordered as the quad runs, so a piece's min side faces the quad's min side.
        if ((ax.t1 < ax.t0)) std::swap(x0, x1);
        if ((ay.t1 < ay.t0)) std::swap(y0, y1);
        UiPiece p;
        p.plain = b.plain;
        ax.at(x0, p.min.x, p.uvMin.x);
        ax.at(x1, p.max.x, p.uvMax.x);
        ay.at(y0, p.min.y, p.uvMin.y);
        ay.at(y1, p.max.y, p.uvMax.y);
        out.push_back(p);
    }
    return true;
}

}  // namespace engine

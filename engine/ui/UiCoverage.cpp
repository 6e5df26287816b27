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

bool sameKinds(const std::vector<Run>& a, const std::vector<Run>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind) return false;
    return true;
}

// The sloped pieces of rows [y0, y1), which all have the same kinds of runs:
// each boundary between runs becomes one straight line, fitted through its ends
// and moved just far enough into the clear or white side that the textured run
// keeps every texel it needs. False when that cannot be done (lines would cross).
bool slopedBand(const std::vector<std::vector<Run>>& rows, int y0, int y1, int width,
                std::vector<ImageCoverage::Slope>& out) {
    const std::vector<Run>& kinds = rows[size_t(y0)];
    const size_t n = kinds.size();
    const float h = float(y1 - y0);
    // Boundary k lies between runs k and k + 1; lines[k] = {x at y0, x at y1}.
    std::vector<std::array<float, 2>> lines(n + 1);
    lines[0] = {0.f, 0.f};
    lines[n] = {float(width), float(width)};
    for (size_t k = 0; k + 1 < n; ++k) {
        const bool right = kinds[k].kind == 0;  // a textured run on the left may only grow rightwards
        auto c = [&](int r) { return float(rows[size_t(r)][k].x1); };
        // How far the line (a at y0, b at y1) cuts into what the textured run must keep.
        auto violation = [&](float a, float b) {
            float worst = 0.f;
            for (int r = y0; r < y1; ++r) {
                const float at0 = a + (b - a) * float(r - y0) / h, at1 = a + (b - a) * float(r + 1 - y0) / h;
                worst = std::max(worst, right ? c(r) - std::min(at0, at1) : std::max(at0, at1) - c(r));
            }
            return worst;
        };
        // Through its ends, then moved off the texels it must leave to the textured run.
        float a = c(y0), b = c(y1 - 1);
        const float shift = violation(a, b);
        a += right ? shift : -shift;
        b += right ? shift : -shift;
        // A line may not leave the picture: pinned at its edge, the other end turns as far as needed.
        const float wmax = float(width);
        if (a < 0.f || a > wmax) {
            a = std::clamp(a, 0.f, wmax);
            for (int r = y0; r < y1; ++r)
                for (int y = std::max(r, y0 + 1); y <= r + 1; ++y) {
                    float need = a + (c(r) - a) * h / float(y - y0);
                    b = right ? std::max(b, need) : std::min(b, need);
                }
        } else if (b < 0.f || b > wmax) {
            b = std::clamp(b, 0.f, wmax);
            for (int r = y0; r < y1; ++r)
                for (int y = r; y <= std::min(r + 1, y1 - 1); ++y) {
                    float need = b + (c(r) - b) * h / float(y1 - y);
                    a = right ? std::max(a, need) : std::min(a, need);
                }
        }
        if (a < 0.f || a > wmax || b < 0.f || b > wmax || violation(a, b) > 1e-4f) return false;
        lines[k + 1] = {a, b};
    }
    for (size_t k = 0; k < n; ++k)
        if (lines[k + 1][0] < lines[k][0] || lines[k + 1][1] < lines[k][1]) return false;
    for (size_t k = 0; k < n; ++k) {
        if (kinds[k].kind == kClear) continue;
        if (lines[k + 1][0] <= lines[k][0] && lines[k + 1][1] <= lines[k][1]) continue;
        out.push_back(
            {lines[k][0], lines[k + 1][0], lines[k][1], lines[k + 1][1], y0, y1, kinds[k].kind == kWhite});
    }
    return true;
}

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
            across[size_t(y) * size_t(w) + size_t(x)] =
                at(kind, x - 1, y) & at(kind, x, y) & at(kind, x + 1, y);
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

    // Each row's runs, for the sloped bands.
    std::vector<std::vector<Run>> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::copy_n(narrowed.begin() + std::ptrdiff_t(size_t(y) * size_t(w)), w, col.begin());
        rows[size_t(y)] = bandRuns(col, 3, 2);
    }
    for (int li = 0; li < kSlopedLayouts; ++li) {
        const int band = 4 << li;
        std::vector<Slope>& out = sloped_[size_t(li)];
        for (int y0 = 0; y0 < h;) {
            int y1 = y0 + 1;
            while (y1 < h && y1 - y0 < band && sameKinds(rows[size_t(y1)], rows[size_t(y0)])) ++y1;
            if (!slopedBand(rows, y0, y1, w, out)) {
                // Straight sides instead: the rows' common runs.
                std::fill(col.begin(), col.end(), uint8_t(kClear | kWhite));
                for (int y = y0; y < y1; ++y)
                    for (int x = 0; x < w; ++x) col[size_t(x)] &= narrowed[size_t(y) * size_t(w) + size_t(x)];
                for (const Run& r : bandRuns(col, 3, 2))
                    if (r.kind != kClear)
                        out.push_back(
                            {float(r.x0), float(r.x1), float(r.x0), float(r.x1), y0, y1, r.kind == kWhite});
            }
            y0 = y1;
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
    auto pieceCost = [&](float width, float height, bool plain) {
        return 2.f * costs.triangle + (width * sx + costs.blockSlack) * (height * sy + costs.blockSlack) *
                                          (plain ? costs.plainPixel : costs.texturedPixel);
    };
    // Sloped bands fit only a quad that shows the picture exactly, edge to edge.
    const bool whole = ax.lo() == 0.f && ax.hi() == fw && ay.lo() == 0.f && ay.hi() == fh;

    float best = pieceCost(spanX, spanY, false);
    int chosen = -1;  // 0.. straight layouts, kLayouts.. sloped ones
    for (int li = 0; li < kLayouts; ++li) {
        float cost = 0.f;
        for (const Block& b : layouts_[size_t(li)]) {
            float x0, x1, y0, y1;
            if (!ax.clip(b.x0, b.x1, width_, x0, x1) || !ay.clip(b.y0, b.y1, height_, y0, y1)) continue;
            cost += pieceCost(x1 - x0, y1 - y0, b.plain);
            if (cost >= best) break;
        }
        if (cost < best) best = cost, chosen = li;
    }
    for (int li = 0; whole && li < kSlopedLayouts; ++li) {
        float cost = 0.f;
        for (const Slope& b : sloped_[size_t(li)]) {
            cost += pieceCost((b.top1 - b.top0 + b.bottom1 - b.bottom0) * 0.5f, float(b.y1 - b.y0), b.plain);
            if (cost >= best) break;
        }
        if (cost < best) best = cost, chosen = kLayouts + li;
    }
    if (chosen < 0) return false;

    auto corner = [&](float tx, float ty, UiPiece& p, int i) {
        ax.at(tx, p.corners[size_t(i)].x, p.uv[size_t(i)].x);
        ay.at(ty, p.corners[size_t(i)].y, p.uv[size_t(i)].y);
    };
    if (chosen >= kLayouts) {
        for (const Slope& b : sloped_[size_t(chosen - kLayouts)]) {
            UiPiece p;
            p.plain = b.plain;
            const float y0 = float(b.y0), y1 = float(b.y1);
            // The quad's ends are its own coordinates exactly, so pieces meet its edges without seams.
            const float top = b.y0 == 0 ? ay.lo() : y0, bottom = b.y1 == height_ ? ay.hi() : y1;
            corner(b.top0, top, p, 0);
            corner(b.top1, top, p, 1);
            corner(b.bottom1, bottom, p, 2);
            corner(b.bottom0, bottom, p, 3);
            out.push_back(p);
        }
        return true;
    }
    for (const Block& b : layouts_[size_t(chosen)]) {
        float x0, x1, y0, y1;
        if (!ax.clip(b.x0, b.x1, width_, x0, x1) || !ay.clip(b.y0, b.y1, height_, y0, y1)) continue;
        UiPiece p;
        p.plain = b.plain;
        corner(x0, y0, p, 0);
        corner(x1, y0, p, 1);
        corner(x1, y1, p, 2);
        corner(x0, y1, p, 3);
        out.push_back(p);
    }
    return true;
}

}  // namespace engine

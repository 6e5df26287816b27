/*
 * Turns a picture element into quads and triangles in its local space, and reads its sprite from
 * JSON. Drawing settles the colour, image and rectangle first, because the shape branches after
 * them build on all three: nine patches, one whole quad, or a partial fill that cuts the rectangle
 * and texture coordinates together. Local y runs up while v is counted from the top, so max.y
 * pairs with uvTL.y throughout.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/World.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Images.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// The unnamed argument only picks the overload; the static list keeps the returned reference
// valid.
const std::vector<std::string>& enumNames(UiImage::Type) {
    static const std::vector<std::string> n = {"Simple", "Sliced", "Filled"};
    return n;
}
const std::vector<std::string>& enumNames(UiImage::FillMethod) {
    static const std::vector<std::string> n = {"Horizontal", "Vertical", "Radial360"};
    return n;
}

// Null and an empty string both mean "no sprite" and succeed. A value of another type reports an
// error and leaves out as it was, while a failed load leaves it null.
bool readJson(const JsonValue& v, ImagePtr& out, FieldContext& ctx) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (!v.isString()) return ctx.error(std::string("expected a sprite path, got ") + v.typeName()), false;
    const std::string& path = v.asString();
    if (path.empty()) {
        out = nullptr;
        return true;
    }
    out = uiSystem(ctx.world()).images().load(path);
    if (!out) return ctx.error("cannot load sprite \"" + path + "\""), false;
    return true;
}

float UiImage::clampedFill() const {
    // std::clamp hands NaN straight back, so it is turned into an empty fill first.
    if (std::isnan(fillAmount)) return 0.f;
    return std::clamp(fillAmount, 0.f, 1.f);
}

namespace {

// Point on the rect's outline in direction angle (radians, counter-clockwise from +x).
Vec2 outlinePoint(const Rect& r, float angle) {
    // Stretches the unit direction until it meets the nearer side. With half size (50, 20) at 45
    // degrees, tx is about 70.7 and ty 28.3, so the point lies (20, 20) from the centre.
    Vec2 c = r.center(), h = r.size() * 0.5f;
    Vec2 d{std::cos(angle), std::sin(angle)};
    // A direction almost parallel to a side never reaches it; the huge value lets the other axis
    // win.
    float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

Vec2 uvAt(const Rect& r, Vec2 p, Vec2 uvTL, Vec2 uvBR) {
    // A rect without width or height maps to the top-left coordinate instead of dividing by zero.
    float fx = r.width() > 0 ? (p.x - r.min.x) / r.width() : 0.f;
    float fy = r.height() > 0 ? (r.max.y - p.y) / r.height() : 0.f;
    return {uvTL.x + (uvBR.x - uvTL.x) * fx, uvTL.y + (uvBR.y - uvTL.y) * fy};
}

}  // namespace

void UiImage::draw(UiDrawList& out, const UiDrawContext& ctx) {
    Color c = multiply(multiply(color_, tint_), Color(1, 1, 1, ctx.alpha));
    if (c.a <= 0.f) return;
    Rect r = ctx.placement.local;
    // Without a usable image the quads go out with a null image, and the aspect and nine-patch
    // steps are skipped.
    const Image* img = sprite && !sprite->empty() ? sprite.get() : nullptr;
    Vec2 uvTL{uvRect.x, uvRect.y}, uvBR{uvRect.z, uvRect.w};

    if (preserveAspect && img && type != Type::Sliced) {
        // Aspect of the part uvRect shows, not of the whole image. An aspect of 2 in a 300 x 100
        // rect gives a width of 200, with 50 left free on each side.
        float imgAspect = float(img->width) * std::abs(uvBR.x - uvTL.x) /
                          std::max(1.f, float(img->height) * std::abs(uvBR.y - uvTL.y));
        float w = r.width(), h = r.height();
        if (w / std::max(h, 1e-6f) > imgAspect) {
            float nw = h * imgAspect;
            r.min.x += (w - nw) * 0.5f;
            r.max.x = r.min.x + nw;
        } else {
            float nh = w / std::max(imgAspect, 1e-6f);
            r.min.y += (h - nh) * 0.5f;
            r.max.y = r.min.y + nh;
        }
    }

    if (type == Type::Sliced && img && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0)) {
        // Nine patches: corners keep their size, edges stretch one way, the middle both.
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.f;
        float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
        // Borders too big for the rect shrink together: 30 + 30 in a width of 40 become 20 + 20,
        // and the middle column has no width.
        float sx = std::min(1.f, r.width() / std::max(l + rr, 1e-6f));
        float sy = std::min(1.f, r.height() / std::max(b + t, 1e-6f));
        l *= sx, rr *= sx, b *= sy, t *= sy;
        float xs[4] = {r.min.x, r.min.x + l, r.max.x - rr, r.max.x};
        float ys[4] = {r.max.y, r.max.y - t, r.min.y + b, r.min.y};  // top to bottom
        float du = uvBR.x - uvTL.x, dv = uvBR.y - uvTL.y;
        // Texture cuts use the unscaled border, so pixelsPerUnit and the shrinking change a
        // corner's drawn size but not the texels it shows.
        float us[4] = {uvTL.x, uvTL.x + du * border.x / img->width, uvBR.x - du * border.z / img->width,
                       uvBR.x};
        float vs[4] = {uvTL.y, uvTL.y + dv * border.w / img->height, uvBR.y - dv * border.y / img->height,
                       uvBR.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                emitLocalQuad(out, ctx, Rect({xs[i], ys[j + 1]}, {xs[i + 1], ys[j]}), {us[i], vs[j]},
                              {us[i + 1], vs[j + 1]}, c, img);
        return;
    }

    // Sliced images with no image or no border also end up here, as one stretched quad.
    if (type != Type::Filled) {
        emitLocalQuad(out, ctx, r, uvTL, uvBR, c, img);
        return;
    }

    float t = clampedFill();
    if (t <= 0.f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r;
            Vec2 a = uvTL, bb = uvBR;
            // Origin 1 keeps the right edge, any other value the left. Cutting u by the same
            // fraction uncovers the picture rather than squeezing it: at t = 0.25 with u from 0 to
            // 1, the right part starts at 0.75.
            if (fillOrigin == 1) {
                part.min.x = r.max.x - r.width() * t;
                a.x = uvBR.x - (uvBR.x - uvTL.x) * t;
            } else {
                part.max.x = r.min.x + r.width() * t;
                bb.x = uvTL.x + (uvBR.x - uvTL.x) * t;
            }
            emitLocalQuad(out, ctx, part, a, bb, c, img);
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r;
            Vec2 a = uvTL, bb = uvBR;
            // Origin 1 fills down from the top, any other value up from the bottom.
            if (fillOrigin == 1) {
                part.min.y = r.max.y - r.height() * t;
                bb.y = uvTL.y + (uvBR.y - uvTL.y) * t;
            } else {
                part.max.y = r.min.y + r.height() * t;
                a.y = uvBR.y - (uvBR.y - uvTL.y) * t;
            }
            emitLocalQuad(out, ctx, part, a, bb, c, img);
            break;
        }
        case FillMethod::Radial360: {
            if (t >= 1.f) {
                emitLocalQuad(out, ctx, r, uvTL, uvBR, c, img);
                break;
            }
            // Sweep from the top; split at the rect's corners so every piece is a
            // triangle from the centre to a straight stretch of the outline.
            constexpr float kPi = std::numbers::pi_v<float>;
            // Angles grow counter-clockwise, so a clockwise sweep counts them backwards.
            float dir = fillClockwise ? -1.f : 1.f;
            float start = kPi * 0.5f, sweep = 2.f * kPi * t;
            Vec2 h = r.size() * 0.5f;
            float cornerA[4] = {std::atan2(h.y, h.x), std::atan2(h.y, -h.x), std::atan2(-h.y, -h.x),
                                std::atan2(-h.y, h.x)};
            std::vector<float> cuts = {0.f};
            for (float ca : cornerA) {
                // Angle travelled from the start to this corner in the sweep direction.
                float d = (ca - start) * dir;
                // fmod keeps the sign, so negative distances gain a full turn. Clockwise on a
                // square, the top-right corner is pi/4 away and the top-left one 7pi/4.
                d = std::fmod(d, 2.f * kPi);
                if (d < 0) d += 2.f * kPi;
                // Only corners strictly inside the sweep cut it: half a clockwise turn on a square
                // gives cuts 0, pi/4, 3pi/4 and pi, hence three triangles.
                if (d > 1e-5f && d < sweep) cuts.push_back(d);
            }
            cuts.push_back(sweep);
            // Corners were added in a fixed order, not sweep order, and the loop below needs
            // neighbouring cuts side by side.
            std::sort(cuts.begin(), cuts.end());
            Vec2 centre = r.center();
            for (size_t i = 0; i + 1 < cuts.size(); ++i) {
                Vec2 p[3] = {centre, outlinePoint(r, start + dir * cuts[i]),
                             outlinePoint(r, start + dir * cuts[i + 1])};
                Vec2 uv[3] = {uvAt(r, p[0], uvTL, uvBR), uvAt(r, p[1], uvTL, uvBR),
                              uvAt(r, p[2], uvTL, uvBR)};
                emitLocalTriangle(out, ctx, p, uv, c, img);
            }
            break;
        }
    }
}

}  // namespace engine

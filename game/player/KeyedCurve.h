#pragma once
// A curve through keys with slopes (cubic Hermite between neighbouring keys),
// for the head bob and the field-of-view kick. Scene files write it as a list
// of [time, value] or [time, value, inSlope, outSlope]; missing slopes are 0.
// Outside its keys the curve holds the first or last value.
#include <vector>

#include "engine/core/Json.h"

namespace engine {
class FieldContext;
}

namespace Valtrik {

struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    float inSlope = 0.f;
    float outSlope = 0.f;
};

class KeyedCurve {
  public:
    KeyedCurve() = default;
    KeyedCurve(std::initializer_list<CurveKey> keys) : keys_(keys) {}

    float evaluate(float t) const {
        if (keys_.empty()) return 0.f;
        if (t <= keys_.front().time) return keys_.front().value;
        if (t >= keys_.back().time) return keys_.back().value;
        size_t i = 1;
        while (keys_[i].time < t) ++i;
        const CurveKey& a = keys_[i - 1];
        const CurveKey& b = keys_[i];
        float dt = b.time - a.time;
        if (dt <= 0.f) return b.value;
        float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
        float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
        return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
    }
    float operator()(float t) const { return evaluate(t); }
    float lastTime() const { return keys_.empty() ? 0.f : keys_.back().time; }
    const std::vector<CurveKey>& keys() const { return keys_; }
    std::vector<CurveKey>& keys() { return keys_; }

  private:
    std::vector<CurveKey> keys_;
};

bool readJson(const engine::JsonValue& v, KeyedCurve& out, engine::FieldContext& ctx);

}  // namespace Valtrik

/*
 * Reads a curve from JSON, checking each key before the curve is replaced; an error is reported
 * through the context and returns false.
 */
#include "game/player/KeyedCurve.h"

#include "engine/scene/Fields.h"

namespace Valtrik {

bool readJson(const engine::JsonValue& v, KeyedCurve& out, engine::FieldContext& ctx) {
    if (!v.isArray())
        return ctx.error(std::string("expected a list of curve keys, got ") + v.typeName()), false;
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& k = v.at(i);
        if (!k.isArray() || (k.size() != 2 && k.size() != 4))
            return ctx.error("curve key " + std::to_string(i) + " is not [time, value(, in, out)]"), false;
        float f[4] = {0, 0, 0, 0};
        for (size_t j = 0; j < k.size(); ++j) {
            if (!k.at(j).isNumber())
                return ctx.error("curve key " + std::to_string(i) + " holds a non-number"), false;
            f[j] = float(k.at(j).asDouble());
        }
        // Equal times pass and make a step: with values 2 and 5 both at time 1, evaluate(1) gives
        // 2 and later times start from 5.
        if (!keys.empty() && f[0] < keys.back().time)
            return ctx.error("curve keys must be in time order"), false;
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    // Reached only when all keys are valid, so a failed read leaves out unchanged.
    out = KeyedCurve();
    out.keys() = std::move(keys);
    return true;
}

}  // namespace Valtrik

/*
 * Applies JSON values to fields in memory and reports mismatches through the FieldContext.
 * applyFields() walks the keys of the JSON object, not the field list, so absent fields keep their
 * value and unknown keys are noticed. The typed readers it reaches return false after reporting an
 * error, while object references are handed to the context to be resolved later.
 */
#include "engine/scene/Fields.h"

#include <cstdlib>

namespace engine {

bool applyFields(void* object, const std::vector<FieldInfo>& fields, const JsonValue& obj, FieldContext& ctx,
                 const std::vector<std::string>& reserved) {
    bool ok = true;
    for (auto& key : obj.keys()) {
        bool skip = false;
        for (auto& r : reserved) skip = skip || r == key;
        if (skip) continue;
        const FieldInfo* f = nullptr;
        for (auto& fi : fields)
            if (fi.name == key) f = &fi;
        ctx.enterField("." + key);
        if (f) {
            // apply() stands before "&& ok" so that it still runs after an earlier failure; one
            // pass then reports every bad field.
            ok = f->apply(object, obj.get(key), ctx) && ok;
        } else {
            ctx.error("unknown field");
            ok = false;
        }
        ctx.leaveField();
    }
    return ok;
}

bool readVec(const JsonValue& v, float* out, int n, FieldContext& ctx) {
    if (!v.isArray() || int(v.size()) != n) {
        ctx.error("expected an array of " + std::to_string(n) + " numbers");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        auto e = v.at(size_t(i));
        if (!e.isNumber()) {
            ctx.error("expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        // Written as it goes: if the third item is not a number, the first two have already been
        // replaced.
        out[i] = float(e.asDouble());
    }
    return true;
}

bool readColor(const JsonValue& v, Color& out, FieldContext& ctx) {
    if (v.isString()) {
        std::string s = v.asString();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            char* end = nullptr;
            unsigned long x = std::strtoul(s.c_str() + 1, &end, 16);
            // The parse must reach the end of the string, so "#12zz45" is rejected although its
            // length fits.
            if (end && *end == 0) {
                // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff, which gives 1,
                // 0.502, 0, 1.
                if (s.size() == 7) x = (x << 8) | 0xff;
                out = {float((x >> 24) & 0xff) / 255.f, float((x >> 16) & 0xff) / 255.f,
                       float((x >> 8) & 0xff) / 255.f, float(x & 0xff) / 255.f};
                return true;
            }
        }
        ctx.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        return false;
    }
    if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a three-number array is opaque. Array values are not scaled or
        // clamped.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v.at(i).isNumber()) return ctx.error("colour components must be numbers"), false;
            c[i] = float(v.at(i).asDouble());
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    ctx.error("expected a colour");
    return false;
}

bool resolveComponentPath(const JsonValue& v, FieldContext& ctx, std::function<bool(GameObject*)> assign) {
    if (v.isNull()) {
        // Null clears the reference at once, with no wait for the tree.
        assign(nullptr);
        return true;
    }
    if (!v.isString()) {
        ctx.error(std::string("expected an object path, got ") + v.typeName());
        return false;
    }
    // True here means only that the path was accepted; whether it resolves is known when assign
    // runs.
    ctx.deferReference(v.asString(), std::move(assign));
    return true;
}

}  // namespace engine

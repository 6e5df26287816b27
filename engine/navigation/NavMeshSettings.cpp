/*
 * Reads navmesh bake settings from JSON and checks that they are usable. One table ties each float
 * setting to its JSON name and its range, and both the reader and the validator go through it, so
 * they agree on the limits. Reading starts from the defaults and overwrites only values that pass.
 * A bad entry never stops the rest of the block from being read.
 */
#include "engine/navigation/NavMeshSettings.h"

#include <cmath>

#include "engine/core/Json.h"

namespace engine {

namespace {

// One row per float setting. The member pointer lets a single loop read or write whichever field
// the row names, so a new float setting needs only a new row here besides its field.
struct Key {
    const char* name;
    float NavMeshBuildSettings::*member;
    float min;  // smallest usable value
    float max;
    bool minExclusive;
};

const Key kKeys[] = {
    {"agentRadius", &NavMeshBuildSettings::agentRadius, 0.f, 50.f, false},
    {"agentHeight", &NavMeshBuildSettings::agentHeight, 0.f, 100.f, true},
    {"agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb, 0.f, 100.f, false},
    {"agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope, 0.f, 90.f, false},
    {"cellSize", &NavMeshBuildSettings::cellSize, 0.01f, 10.f, false},
    {"cellHeight", &NavMeshBuildSettings::cellHeight, 0.01f, 10.f, false},
    {"regionMinSize", &NavMeshBuildSettings::regionMinSize, 0.f, 1000.f, false},
    {"regionMergeSize", &NavMeshBuildSettings::regionMergeSize, 0.f, 1000.f, false},
    {"edgeMaxLength", &NavMeshBuildSettings::edgeMaxLength, 0.f, 1000.f, false},
    {"edgeMaxError", &NavMeshBuildSettings::edgeMaxError, 0.1f, 100.f, false},
    {"detailSampleDistance", &NavMeshBuildSettings::detailSampleDistance, 0.f, 1000.f, false},
    {"detailSampleMaxError", &NavMeshBuildSettings::detailSampleMaxError, 0.f, 1000.f, false},
};

std::string rangeText(const Key& k) {
    return std::string(k.minExclusive ? "above " : "from ") + std::to_string(k.min) + " to " +
           std::to_string(k.max);
}

// NaN and infinities are refused first. The lower bound may itself be allowed or not: an
// agentRadius of 0 passes, while an agentHeight of 0 fails because its row sets minExclusive.
bool inRange(const Key& k, float v) {
    if (!std::isfinite(v)) return false;
    return (k.minExclusive ? v > k.min : v >= k.min) && v <= k.max;
}

}  // namespace

NavMeshBuildSettings NavMeshBuildSettings::fromJson(const JsonValue& block,
                                                    std::vector<std::string>* problems) {
    NavMeshBuildSettings s;
    auto report = [&](std::string text) {
        if (problems) problems->push_back(std::move(text));
    };
    // A null block counts as no settings at all, so it gives the defaults without a report.
    if (block.isNull()) return s;
    if (!block.isObject()) {
        report(std::string("navmesh settings: expected an object, got ") + block.typeName());
        return s;
    }
    for (const auto& key : block.keys()) {
        JsonValue v = block.get(key);
        // Kept out of the table because it is a 32-bit mask: a float holds only 24 significant
        // bits and would lose some layers.
        if (key == "layerMask") {
            if (v.isInteger() && v.asInt() >= 0 && v.asInt() <= int64_t(UINT32_MAX))
                s.layerMask = uint32_t(v.asInt());
            else
                report("navmesh settings: \"layerMask\" must be an integer from 0 to 4294967295");
            continue;
        }
        const Key* k = nullptr;
        for (const auto& candidate : kKeys)
            if (key == candidate.name) k = &candidate;
        if (!k) {
            report("navmesh settings: unknown key \"" + key + "\"");
            continue;
        }
        if (!v.isNumber()) {
            report("navmesh settings: \"" + key + "\" expects a number, got " + v.typeName());
            continue;
        }
        // Narrowed before the range check, so the value tested is the value stored. The double 0.1
        // lies just below the float 0.1f, so an edgeMaxError of 0.1 passes only because it is
        // compared as a float.
        auto value = float(v.asDouble());
        if (!inRange(*k, value)) {
            report("navmesh settings: \"" + key + "\" = " + std::to_string(value) + " is out of range (" +
                   rangeText(*k) + "); the default is kept");
            continue;
        }
        s.*(k->member) = value;
    }
    return s;
}

// Covers settings filled in by code, which never went through fromJson. It returns the first
// failing row in table order, and layerMask has no row because any mask is accepted.
std::string NavMeshBuildSettings::validate() const {
    for (const auto& k : kKeys)
        if (!inRange(k, this->*(k.member)))
            return std::string(k.name) + " = " + std::to_string(this->*(k.member)) + " is out of range (" +
                   rangeText(k) + ")";
    return {};
}

}  // namespace engine

#pragma once
// Engine-internal: the JSON library behind JsonValue. Never include from game code.
#include <nlohmann/json.hpp>

#include "engine/core/Json.h"

namespace engine {
using OrderedJson = nlohmann::ordered_json;
struct JsonValue::Impl {
    OrderedJson j;
};
JsonValue wrapJson(OrderedJson j);
}  // namespace engine

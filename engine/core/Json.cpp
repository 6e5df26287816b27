/*
 * Wraps a JSON library value behind a pointer, so that users of the class need not see the
 * library. Parsing yields a value that owns its tree, and each lookup hands back an independent
 * copy of the subtree, which may outlive its parent. Lookups that fail give a null value and typed
 * reads that fail give the fallback, so chained reads need no checks between them.
 */
#include "engine/core/Json.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonImpl.h"

namespace engine {

JsonValue::JsonValue() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue& o) : impl_(std::make_unique<Impl>(*o.impl_)) {}
JsonValue& JsonValue::operator=(const JsonValue& o) {
    // The copy is made before the old tree is released, so a failed allocation leaves this value
    // unchanged.
    if (this != &o) impl_ = std::make_unique<Impl>(*o.impl_);
    return *this;
}
// The source is left without an Impl, and the reads use it unchecked: assign to a moved-from value
// before reading it again.
JsonValue::JsonValue(JsonValue&& o) noexcept : impl_(std::move(o.impl_)) {}
JsonValue& JsonValue::operator=(JsonValue&& o) noexcept {
    impl_ = std::move(o.impl_);
    return *this;
}
JsonValue::JsonValue(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

JsonValue wrapJson(OrderedJson j) {
    auto impl = std::make_unique<JsonValue::Impl>();
    impl->j = std::move(j);
    return JsonValue(std::move(impl));
}

std::optional<JsonValue> JsonValue::parse(const std::string& text, std::string* error) {
    // The last argument turns exceptions off; a malformed text comes back as a discarded value
    // instead.
    auto j = OrderedJson::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // Parse again with exceptions only to learn where it broke.
        if (error) {
            try {
                auto again = OrderedJson::parse(text);
                (void)again;
                *error = "malformed JSON";
            } catch (const std::exception& e) {
                *error = e.what();
            }
        }
        return std::nullopt;
    }
    return wrapJson(std::move(j));
}

std::optional<JsonValue> JsonValue::parseFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

bool JsonValue::isNull() const {
    return impl_->j.is_null();
}
bool JsonValue::isObject() const {
    return impl_->j.is_object();
}
bool JsonValue::isArray() const {
    return impl_->j.is_array();
}
bool JsonValue::isString() const {
    return impl_->j.is_string();
}
bool JsonValue::isNumber() const {
    return impl_->j.is_number();
}
bool JsonValue::isInteger() const {
    // Goes by how the number was written: 3 is an integer, 3.0 is not.
    return impl_->j.is_number_integer();
}
bool JsonValue::isBool() const {
    return impl_->j.is_boolean();
}

std::string JsonValue::asString(const std::string& fallback) const {
    return impl_->j.is_string() ? impl_->j.get<std::string>() : fallback;
}
int64_t JsonValue::asInt(int64_t fallback) const {
    if (impl_->j.is_number_integer()) return impl_->j.get<int64_t>();
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (impl_->j.is_number_float()) return int64_t(impl_->j.get<double>());
    return fallback;
}
double JsonValue::asDouble(double fallback) const {
    return impl_->j.is_number() ? impl_->j.get<double>() : fallback;
}
bool JsonValue::asBool(bool fallback) const {
    return impl_->j.is_boolean() ? impl_->j.get<bool>() : fallback;
}

size_t JsonValue::size() const {
    // The library counts a lone string or number as one element; here only containers have a size.
    return (impl_->j.is_array() || impl_->j.is_object()) ? impl_->j.size() : 0;
}
JsonValue JsonValue::at(size_t index) const {
    if (!impl_->j.is_array() || index >= impl_->j.size()) return {};
    // Copies the whole element, so looping over large nested arrays costs a copy per step.
    return wrapJson(impl_->j[index]);
}
bool JsonValue::has(const std::string& key) const {
    return impl_->j.is_object() && impl_->j.contains(key);
}
JsonValue JsonValue::get(const std::string& key) const {
    // The library's at() throws for a missing key or a non-object, so has() must come first.
    if (!has(key)) return {};
    return wrapJson(impl_->j.at(key));
}
std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    if (impl_->j.is_object())
        for (auto& [k, v] : impl_->j.items()) out.push_back(k);
    return out;
}
std::string JsonValue::dump() const {
    return impl_->j.dump();
}
const char* JsonValue::typeName() const {
    return impl_->j.type_name();
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A read-only view of parsed JSON for engine and game code, so nothing outside
// the engine depends on the JSON library. Parsing never throws: a malformed
// document gives an empty optional and an error message.
class JsonValue {
  public:
    JsonValue();
    ~JsonValue();
    JsonValue(const JsonValue&);
    JsonValue& operator=(const JsonValue&);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(JsonValue&&) noexcept;

    static std::optional<JsonValue> parse(const std::string& text, std::string* error = nullptr);
    static std::optional<JsonValue> parseFile(const std::string& path, std::string* error = nullptr);

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    bool isInteger() const;
    bool isBool() const;

    // Typed reads; the fallback is returned when the type does not match.
    std::string asString(const std::string& fallback = {}) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    bool asBool(bool fallback = false) const;

    size_t size() const;
    JsonValue at(size_t index) const;  // null when out of range
    bool has(const std::string& key) const;
    JsonValue get(const std::string& key) const;  // null when absent
    std::vector<std::string> keys() const;        // object keys in document order
    std::string dump() const;
    const char* typeName() const;

    struct Impl;
    explicit JsonValue(std::unique_ptr<Impl> impl);
    const Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

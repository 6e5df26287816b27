/*
 * Holds settings in two in-memory maps, one for ints and one for strings. Each setter erases the
 * key from the other map, so a key has one type at a time and the last write decides it.
 */
#include "engine/settings/Settings.h"

#include <algorithm>

namespace engine {

// A key stored as a string counts as absent here and gives the fallback.
int MemorySettingsStore::getInt(const std::string& key, int fallback) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}
void MemorySettingsStore::setInt(const std::string& key, int value) {
    strings_.erase(key);
    ints_[key] = value;
}
std::string MemorySettingsStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? fallback : it->second;
}
void MemorySettingsStore::setString(const std::string& key, const std::string& value) {
    ints_.erase(key);
    strings_[key] = value;
}
bool MemorySettingsStore::hasKey(const std::string& key) const {
    return ints_.count(key) || strings_.count(key);
}
// No duplicates can arise, since a key sits in one map only; the sort merges the two ordered runs.
std::vector<std::string> MemorySettingsStore::keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : ints_) out.push_back(k);
    for (auto& [k, v] : strings_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}
std::string MemorySettingsStore::describe(const std::string& key) const {
    if (auto it = ints_.find(key); it != ints_.end()) return std::to_string(it->second);
    if (auto it = strings_.find(key); it != strings_.end()) return it->second;
    return {};
}

}  // namespace engine

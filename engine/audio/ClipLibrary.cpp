/*
 * Maps names to clips and runs a generator when its clip is first asked for. Recipes live in one
 * process-wide table and fill whichever library is passed to applyClipRecipes().
 */
#include "engine/audio/ClipLibrary.h"

namespace engine {

void ClipLibrary::add(AudioClipPtr clip) {
    if (!clip) return;
    // The name is copied out before the clip is moved into its entry.
    std::string name = clip->name();
    entries_[name] = Entry{std::move(clip), nullptr};
}

void ClipLibrary::addGenerator(const std::string& name, Generator generator) {
    entries_[name] = Entry{nullptr, std::move(generator)};
}

AudioClipPtr ClipLibrary::clip(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.clip && e.generator) {
        e.clip = e.generator();
        // A generator runs once. Its result is kept even if null, so later calls return that same
        // result.
        e.generator = nullptr;
    }
    return e.clip;
}

bool ClipLibrary::has(const std::string& name) const {
    return entries_.count(name) != 0;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, e] : entries_) out.push_back(name);
    return out;
}

void ClipLibrary::preload() {
    for (auto& [name, e] : entries_) clip(name);
}

namespace {
// Built on first use, so recipes can be registered during static initialisation in any order.
std::map<std::string, std::function<void(ClipLibrary&)>>& recipes() {
    static std::map<std::string, std::function<void(ClipLibrary&)>> all;
    return all;
}
}  // namespace

void addClipRecipes(const std::string& key, std::function<void(ClipLibrary&)> fn) {
    recipes()[key] = std::move(fn);
}

void applyClipRecipes(ClipLibrary& library) {
    // Runs in key order, so when two recipes use the same clip name, the later key wins.
    for (auto& [key, fn] : recipes()) fn(library);
}

bool isRecipeClip(const std::string& name) {
    ClipLibrary names;  // generators only: nothing is synthesised
    applyClipRecipes(names);
    return names.has(name);
}

}  // namespace engine

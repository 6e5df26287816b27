#include "engine/audio/ClipLibrary.h"

#include "engine/audio/GameSoundsImpl.h"

namespace engine {

void ClipLibrary::add(AudioClipPtr clip) {
    if (!clip) return;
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

void addGameSounds(ClipLibrary& library) {
    sounds::addEffects(library);
    library.addGenerator("music_loop", sounds::musicLoop);
}

const std::vector<std::string>& gameSoundNames() {
    static const std::vector<std::string> names = {
        "pistol_shot",  "rifle_shot",  "shotgun_shot",   "sniper_shot",    "machinegun_shot", "soldier_shot",
        "empty_click",  "reload",      "step_dirt",      "step_wood",      "step_metal",      "step_concrete",
        "step_grass",   "land",        "zombie_growl_1", "zombie_growl_2", "zombie_growl_3",  "zombie_attack",
        "zombie_death", "player_hurt", "player_death",   "hit_flesh",      "hit_metal",       "hit_wood",
        "explosion",    "gate_open",   "pickup",         "button_tap",     "music_loop"};
    return names;
}

}  // namespace engine

#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Clips by name. A clip is either added ready-made or registered as a generator
// that synthesises it the first time it is asked for (scene loads resolve clip
// names, so synthesis happens while a scene loads, never in the middle of play).
class ClipLibrary {
  public:
    using Generator = std::function<AudioClipPtr()>;

    // Replaces any clip or generator of the same name.
    void add(AudioClipPtr clip);
    void addGenerator(const std::string& name, Generator generator);

    // nullptr for a name the library does not know.
    AudioClipPtr clip(const std::string& name);
    bool has(const std::string& name) const;
    // Every known name, sorted.
    std::vector<std::string> names() const;
    // Synthesises every clip still pending (at start-up, to keep first plays cheap).
    void preload();

  private:
    struct Entry {
        AudioClipPtr clip;
        Generator generator;
    };
    std::map<std::string, Entry> entries_;
};

// Recipes every audio service made from now on starts its library with (the
// game adds its sounds at start-up). A second call with the same key replaces
// the first. Worlds without sound check scene files' clip names against them.
void addClipRecipes(const std::string& key, std::function<void(ClipLibrary&)> recipes);
void applyClipRecipes(ClipLibrary& library);
// A name some recipe makes.
bool isRecipeClip(const std::string& name);

}  // namespace engine

#pragma once
// --record and --replay: the game's inputs journalled per frame, played back into
// a world built from the same seed, scene and content.
#include <memory>
#include <string>

#include "engine/World.h"
#include "engine/input/InputJournal.h"

namespace runtime {

// The build that records and replays ("0.1"); journals of another build are refused.
std::string buildId();
// A digest of content/ (every scene and template, names and bytes).
std::string contentDigest(const std::string& contentDir);

// Keeps every input event the world receives, tagged with the frame it precedes.
class Recorder {
  public:
    Recorder(engine::World& world, std::string scene, uint64_t seed);
    void setFrame(int64_t frame) { frame_ = frame; }
    // The run keeps Unix time by its game time from `start` (bot games); the replay does the same.
    void setPlayClock(int64_t start) { journal_.playClock = start; }
    // Writes the journal with the world's state hash now; false (and why) when it cannot.
    bool finish(const std::string& path, int64_t frames, std::string* error);

  private:
    engine::World& world_;
    engine::InputJournal journal_;
    int64_t frame_ = 0;
};

// Reads and checks a journal for this build and content; nullopt with *error otherwise.
std::optional<engine::InputJournal> loadJournal(const std::string& path, const std::string& contentDir,
                                                std::string* error);

// The recorded run's starting settings, in memory: a replay never touches the player's file.
std::unique_ptr<engine::SettingsStore> journalSettings(const engine::InputJournal& journal);

// Feeds the journal's events before each frame; call before every world step.
class Player {
  public:
    Player(engine::World& world, const engine::InputJournal& journal);
    void beforeFrame(int64_t frame);

  private:
    engine::World& world_;
    const engine::InputJournal& journal_;
    size_t next_ = 0;
};

}  // namespace runtime

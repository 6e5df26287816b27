#pragma once
// A recorded game: the seed, the start scene, the screen size and every input
// event with the frame it arrived before, plus the world's state hash at the end.
// Replaying feeds the same events before the same frames of a world built the same
// way, so a deterministic game ends on the same hash.
//
// The file is text, one record a line:
//
//     brimhollow-replay 1                 format and its version
//     build 0.1 content 5f3a9c01d2e4b7aa  the game build and a digest of its content
//     seed 7
//     scene Level_3
//     screen 1280 720
//     clock 1767225600                    optional: the run kept Unix time by its game time from this
//     set i coins 120                     the stored settings at the start: int ...
//     set s lastGun Assault%20Rifle       ... or text (bytes outside 0x21-0x7e and '%' as %XX)
//     k 120 23 1                          key: frame, key code, down (1) or up (0)
//     m 130 0 1                           mouse button: frame, button, down
//     p 131 0x1.2p+9 0x1.6p+8             mouse position: frame, x, y (hex floats: exact)
//     r 131 0x1p+2 -0x1p+1                mouse motion while captured: frame, dx, dy
//     w 140 0x1p+0                        wheel: frame, dy
//     t 150 2 0 0x1.9p+9 0x1.4p+8         touch: frame, finger, phase (0 began .. 4 canceled), x, y
//     end 3600 a1b2c3d4e5f60718           frames played, state hash at the end
//     crc 89abcdef                        CRC-32 of every byte above this line
//
// Events are in the order they were queued; frames count completed world steps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct JournalEntry {
    int64_t frame = 0;
    InputEvent event;
};

struct InputJournal {
    static constexpr int kFormat = 1;
    std::string build;    // what made it; a replay on another build is refused
    std::string content;  // digest of the content it played
    uint64_t seed = 1;
    std::string scene;
    int screenWidth = 1280;
    int screenHeight = 720;
    // Unix time at the start of a run whose clock followed its game time (bot games);
    // 0: the run read the device clock.
    int64_t playClock = 0;
    struct Setting {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string text;
    };
    std::vector<Setting> settings;  // the store as the recorded run began
    std::vector<JournalEntry> entries;
    int64_t frames = 0;
    uint64_t endHash = 0;

    std::string serialize() const;
    // nullopt with *error saying why: damaged, truncated, another format or version.
    static std::optional<InputJournal> parse(const std::string& text, std::string* error);
};

uint32_t crc32(const void* data, size_t size);

}  // namespace engine

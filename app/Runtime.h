#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/World.h"

namespace runtime {

struct Options {
    bool headless = true;     // null render/audio/platform services
    bool realPhysics = true;  // Bullet and Detour even when headless
    std::string dataDir;      // settings and analytics files; empty = XDG data directory
    std::string contentDir;   // scenes and templates; empty = contentDir()
    uint64_t seed = 1;
    std::unique_ptr<engine::Clock> clock;             // default: system clock
    std::unique_ptr<engine::SettingsStore> settings;  // default: SQLite file in dataDir
    int windowWidth = 1280;
    int windowHeight = 720;
    bool hiddenWindow = false;       // draw without showing (screenshots)
    bool desktopControls = false;    // keys and mouse drive the touch controls even without a window
    bool echoLog = false;            // print the log from the first line (start-up trouble included)
    bool realWeb = false;            // libcurl instead of the null web (the executable; tests pick their own)
    bool offline = false;            // reachability forced off
    float adLoadLatency = 1.f;       // the advert stand-in's load time, seconds
    float adFillRate = 1.f;          // and its share of filled loads
    std::string analyticsCollector;  // a collector address for the analytics lines, empty = none
};

std::string defaultDataDir();
std::string contentDir();

// A world with content, settings, every component type registered and the services chosen by options.
std::unique_ptr<engine::World> createWorld(Options options);

// Stores the base address of the remote documents (false when it is no http(s) address).
bool setRemoteBase(engine::World& world, const std::string& url);

}  // namespace runtime

#pragma once
#include <string>

#include "engine/World.h"

// The stored settings of the current run.
inline engine::SettingsStore& prefs() {
    return engine::world().settings();
}

#pragma once
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace backends {

// Opens (or creates) the settings database at path. A file that cannot be
// opened, is not a database, or is damaged is reported in the log and left
// untouched: the game then runs on an in-memory store with defaults.
std::unique_ptr<engine::SettingsStore> openSqliteSettings(const std::string& path, engine::Log& log);

}  // namespace backends

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace backends {

// Opens (or creates) the settings database at path.
// - A damaged file (not a database, truncated, pages scrambled) is moved aside with
//   every byte kept, as "PATH.damaged-<unix time>", said in one log line, and a fresh
//   store is made in its place, so progress from now on is kept.
// - A path that cannot be written (a read-only file or folder, a folder in the way)
//   and a sound database of another shape are left untouched: one log line, and the
//   game plays on an in-memory store with defaults.
// nowUnix names the moved-aside file; 0 takes the system clock.
std::unique_ptr<engine::SettingsStore> openSqliteSettings(const std::string& path, engine::Log& log,
                                                          int64_t nowUnix = 0);

}  // namespace backends

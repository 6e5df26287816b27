#include "game/core/Managers.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "engine/World.h"

namespace managers {

void reportMissing(std::string_view name) {
    // Once per run: a new world (each test, each launch) starts a fresh list. A
    // reset hook rather than the world's address, which a later world may reuse.
    static std::set<std::string, std::less<>> reported;
    static const bool hooked = (engine::World::addResetHook([] { reported.clear(); }), true);
    (void)hooked;
    engine::World& w = engine::world();
    if (reported.count(name)) return;
    reported.emplace(name);
    w.log().warning("[Managers] " + std::string(name) + " is missing");
}

std::string demangledName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : mangled;
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace managers

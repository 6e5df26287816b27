/*
 * Folds window and app events into three flags and reports a result only when their combination
 * flips. Each handler samples foreground() before touching a flag and passes that old value to
 * changed(), so events that alter a flag but not the outcome yield nothing.
 */
#include "backends/sdl/SdlFocus.h"

#include <SDL.h>

namespace backends {

// Minimising a focused window returns false; the focus loss that follows finds foreground()
// already false and returns nullopt.
std::optional<bool> ForegroundTracker::changed(bool before) {
    if (foreground() == before) return std::nullopt;
    return foreground();
}

std::optional<bool> ForegroundTracker::windowEvent(int id) {
    bool before = foreground();
    switch (id) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimized_ = false;
            break;
        default:
            break;
    }
    return changed(before);
}

std::optional<bool> ForegroundTracker::appEvent(uint32_t type) {
    bool before = foreground();
    // The "will" notices come first on a phone; acting on them stops the game
    // before the system freezes it.
    if (type == SDL_APP_WILLENTERBACKGROUND || type == SDL_APP_DIDENTERBACKGROUND) background_ = true;
    if (type == SDL_APP_DIDENTERFOREGROUND) background_ = false;
    return changed(before);
}

}  // namespace backends

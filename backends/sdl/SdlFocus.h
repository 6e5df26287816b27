#pragma once
#include <cstdint>
#include <optional>

namespace backends {

// Whether the game is in the foreground, from SDL's window and application
// events: the window has the keyboard focus and is not minimised, and (on a
// phone) the app has not gone to the background. Each call returns the new
// state when the event changes it, nothing otherwise.
class ForegroundTracker {
  public:
    // An SDL_WindowEventID (SDL_WINDOWEVENT_FOCUS_LOST, _MINIMIZED, ...).
    std::optional<bool> windowEvent(int windowEventId);
    // An SDL_EventType (SDL_APP_DIDENTERBACKGROUND, ...); other types change nothing.
    std::optional<bool> appEvent(uint32_t eventType);
    bool foreground() const { return focused_ && !minimized_ && !background_; }

  private:
    std::optional<bool> changed(bool before);
    bool focused_ = true;  // a new window counts as focused until told otherwise
    bool minimized_ = false;
    bool background_ = false;
};

}  // namespace backends

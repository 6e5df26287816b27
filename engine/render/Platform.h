#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Service.h"

namespace engine {

class World;

// The window and the device around the game: events in (pumped at the start of
// each frame, into the world's input: keys, touches, and focus changes when the
// game goes to the background and comes back), window state, the captured mouse,
// and opening links outside the game. Only http, https and mailto links are ever opened, and never through a
// shell.
class Platform : public Service {
  public:
    const char* name() const override { return "platform"; }

    virtual Vec2 windowSize() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    // The mouse is hidden and reports relative motion only (mouse look).
    virtual void setRelativeMouse(bool on) = 0;
    virtual bool relativeMouse() const = 0;
    // False (with the reason in the log) when the link is refused or cannot be opened.
    virtual bool openUrl(const std::string& url) = 0;
    // Hands a text to the system's share sheet (a phone's, or the desktop's stand-in).
    // False (with the reason in the log) when there is nothing to share it with.
    virtual bool share(const std::string& text, const std::string& title, const std::string& subject) = 0;
};

// One text handed to a share sheet.
struct SharedText {
    std::string text, title, subject;
};

Platform* platform(World& world);

// http://, https:// or mailto: followed by something, with no spaces, control
// characters or quotes, at most 2048 characters.
bool isOpenableUrl(const std::string& url);

// No window: a fixed size; links are checked and recorded instead of opened, and shared texts recorded.
class NullPlatform final : public Platform {
  public:
    explicit NullPlatform(Vec2 size = {1280, 720}) : size_(size) {}
    const char* name() const override { return "null platform"; }
    void attach(World& world) override;
    Vec2 windowSize() const override { return size_; }
    bool isFullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override { fullscreen_ = on; }
    void setRelativeMouse(bool on) override { relative_ = on; }
    bool relativeMouse() const override { return relative_; }
    bool openUrl(const std::string& url) override;
    const std::vector<std::string>& openedUrls() const { return opened_; }
    bool share(const std::string& text, const std::string& title, const std::string& subject) override;
    const std::vector<SharedText>& sharedTexts() const { return shared_; }
    // As a window losing the focus (false) or getting it back (true) would: the
    // input sees the change at the start of the next frame.
    void setFocus(bool focused);

  private:
    World* world_ = nullptr;
    Vec2 size_;
    bool fullscreen_ = false;
    bool relative_ = false;
    std::vector<std::string> opened_;
    std::vector<SharedText> shared_;
};

}  // namespace engine

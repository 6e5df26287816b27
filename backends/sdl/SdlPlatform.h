#pragma once
#include <memory>
#include <string>

#include "backends/gles/GlSurface.h"
#include "engine/render/Platform.h"

namespace engine {
class World;
}

namespace backends {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Brimhollow";
    bool hidden = false;  // for screenshots and tests: frames are drawn but never shown
    bool fullscreen = false;
    bool vsync = true;
};

// The SDL window with its OpenGL ES 3.0 context, and the event pump that feeds
// the world's input each frame: keys, mouse, wheel and touches (Escape is the
// device's back key); resizing updates the screen size; closing asks the world
// to quit; F11 or Alt+Enter toggles fullscreen. Losing the focus, minimising or
// (on a phone) going to the background reaches the input as a focus change.
class SdlPlatform : public engine::Platform, public GlSurface {
  public:
    ~SdlPlatform() override;
    // Null (with the reason in *error) when there is no display or no GLES 3 context.
    static std::unique_ptr<SdlPlatform> create(const WindowOptions& options, std::string* error = nullptr);

    const char* name() const override { return "sdl platform"; }
    void attach(engine::World& world) override;
    void beginFrame() override;

    engine::Vec2 windowSize() const override;
    bool isFullscreen() const override;
    void setFullscreen(bool on) override;
    void setRelativeMouse(bool on) override;
    bool relativeMouse() const override;
    bool openUrl(const std::string& url) override;
    // A desktop has no share sheet: the text goes to the clipboard, to be pasted where the player likes.
    bool share(const std::string& text, const std::string& title, const std::string& subject) override;

    int drawableWidth() const override;
    int drawableHeight() const override;
    bool presentable() const override;
    void present() override;

    // Resizes the window (as a user dragging its border would).
    void setWindowSize(int width, int height);
    const char* videoDriver() const;

  private:
    SdlPlatform() = default;
    void releaseEverything();
    struct State;
    std::unique_ptr<State> s_;
    engine::World* world_ = nullptr;
};

// Puts an SDL platform and the GLES renderer into the world's Platform and
// Renderer slots. False (with the reason in *error) when either cannot start.
bool installSdlBackends(engine::World& world, const WindowOptions& options, std::string* error = nullptr);

// Renders frames frames of the world at 1/60 s each and writes the last one to
// pngPath. Without a GPU renderer in the world it first installs a hidden window
// (offscreen when there is no display). False, with the reason in the log, on failure.
bool renderScreenshot(engine::World& world, int frames, const std::string& pngPath);

}  // namespace backends

#pragma once

namespace backends {

// Where the GLES renderer's frames go: a window (or offscreen buffer) whose GL
// context is current on this thread for the renderer's whole life.
class GlSurface {
  public:
    virtual ~GlSurface() = default;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    // False for offscreen or hidden surfaces: then frames stay in the renderer's
    // own buffers (screenshots still work) and nothing is shown.
    virtual bool presentable() const = 0;
    virtual void present() = 0;
};

}  // namespace backends

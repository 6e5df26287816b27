#pragma once
#include <memory>
#include <string>

#include "backends/gles/GlSurface.h"
#include "engine/render/Renderer.h"

namespace backends {

// The OpenGL ES 3.0 renderer drawing to surface (its context must be current).
// Null, with the reason in *error, when the context cannot run it.
std::unique_ptr<engine::Renderer> makeGlesRenderer(GlSurface& surface, std::string* error = nullptr);

}  // namespace backends

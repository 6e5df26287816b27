#pragma once
#include <string>

#include "engine/render/Image.h"

namespace backends {

// PNG files for screenshots and reference images. Errors come back in *error.
bool writePng(const engine::Image& image, const std::string& path, std::string* error = nullptr);
bool readPng(const std::string& path, engine::Image& out, std::string* error = nullptr);

}  // namespace backends

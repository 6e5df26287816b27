/*
 * Saves and loads engine images as PNG files through stb, with four bytes per pixel (RGBA) on both
 * sides.
 */
#include "backends/gles/Png.h"

#include <cerrno>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace backends {

bool writePng(const engine::Image& image, const std::string& path, std::string* error) {
    // Multiplies in size_t, so large dimensions cannot overflow int before the buffer is checked.
    if (image.empty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "empty image";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write \"" + path + "\" (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool readPng(const std::string& path, engine::Image& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA; n receives the file's own
    // count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error)
            *error = "cannot read \"" + path + "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return false;
    }
    // Nothing in out changes until the load has succeeded.
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    out.version++;
    out.name = path;
    stbi_image_free(data);
    return true;
}

}  // namespace backends

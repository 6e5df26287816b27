#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A picture in memory, RGBA8, rows top to bottom. UI sprites, font atlases and
// downloaded pictures are Images; the renderer uploads one when its version changes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    uint64_t version = 1;         // bump after editing pixels
    std::string name;
    // Decoded from a file and never edited (the image library's pictures): a
    // renderer that has its own copy may free the pixels, and keeps that copy.
    bool releasable = false;

    bool empty() const { return width <= 0 || height <= 0; }
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine

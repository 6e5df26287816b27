#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class Log;

// Turns encoded picture bytes (PNG, JPEG) into an RGBA image; the stb backend implements it.
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // maxSide: pictures wider or taller are refused from their header, before any pixel is decoded.
    virtual ImagePtr decode(const uint8_t* data, size_t size, std::string* error,
                            int maxSide = 8192) const = 0;
};

// Sprite pictures by content path ("sprites/heart.png"), decoded once and shared.
class ImageLibrary {
  public:
    void setCodec(std::unique_ptr<ImageCodec> codec) { codec_ = std::move(codec); }
    bool hasCodec() const { return codec_ != nullptr; }
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    void setLog(Log* log) { log_ = log; }
    // Null (with the reason in the log) when the path is unsafe, missing or not a picture.
    // A path with no extension names a PNG.
    ImagePtr load(const std::string& path);
    // Pictures from elsewhere (a download): null and an error text when undecodable.
    ImagePtr decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr,
                    int maxSide = 8192) const;
    void clearCache() { cache_.clear(); }

  private:
    std::unique_ptr<ImageCodec> codec_;
    std::string contentDir_;
    Log* log_ = nullptr;
    std::map<std::string, ImagePtr> cache_;
};

// The current world's sprite loader: loadImage("sprites/heart.png").
ImagePtr loadImage(const std::string& path);
// Decodes downloaded picture bytes in the current world (null when undecodable).
ImagePtr decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace engine

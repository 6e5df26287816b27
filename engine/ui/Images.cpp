/*
 * Loads pictures from the content folder and keeps them by path, and decodes bytes from elsewhere
 * without keeping them. load() reports failures to the log, decode() through its error string, and
 * both need a codec installed to decode anything. The free functions forward to the current
 * world's library and return null when there is no world.
 */
#include "engine/ui/Images.h"

#include <fstream>
#include <iterator>

#include "engine/World.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ImagePtr ImageLibrary::load(const std::string& path) {
    // Failures are not stored, so a missing picture is looked for, and logged, again on each call.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    auto fail = [&](const std::string& why) -> ImagePtr {
        if (log_) log_->error("image \"" + path + "\": " + why);
        return nullptr;
    };
    // Content paths only: nothing outside the content folder is ever opened.
    if (path.empty() || !Resources::validPath(path)) return fail("not a valid content path");
    if (!codec_) return fail("no image decoder installed");
    // The extension test below looks after the last slash, so "v1.2/heart" still gets ".png".
    // Without a slash, npos + 1 wraps to 0 and the whole path is searched.
    std::string file = contentDir_.empty() ? path : contentDir_ + "/" + path;
    // Records name sprites without an extension ("Sprites/Guns/Pistol"): those are PNGs.
    if (path.find('.', path.rfind('/') + 1) == std::string::npos) file += ".png";
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open " + file);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    ImagePtr img = codec_->decode(bytes.data(), bytes.size(), &error);
    if (!img) return fail(error.empty() ? "not a picture" : error);
    img->name = path;
    img->releasable = true;
    // The key is the path as given: "heart" and "heart.png" are held as two images.
    cache_[path] = img;
    return img;
}

ImagePtr ImageLibrary::decode(const std::vector<uint8_t>& bytes, std::string* error, int maxSide) const {
    if (!codec_) {
        if (error) *error = "no image decoder installed";
        return nullptr;
    }
    if (bytes.empty()) {
        if (error) *error = "no data";
        return nullptr;
    }
    return codec_->decode(bytes.data(), bytes.size(), error, maxSide);
}

ImagePtr loadImage(const std::string& path) {
    World* w = World::currentOrNull();
    return w ? uiSystem(*w).images().load(path) : nullptr;
}

ImagePtr decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
    World* w = World::currentOrNull();
    if (!w) {
        if (error) *error = "no world";
        return nullptr;
    }
    return uiSystem(*w).images().decode(bytes, error);
}

}  // namespace engine

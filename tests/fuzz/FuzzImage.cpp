// The picture decoder on any bytes (downloaded pictures reach it): an image
// within the size limit or an error, never a crash or a huge allocation.
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/stb/StbBackend.h"
#include "engine/ui/Images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::ImageCodec> codec = backends::makeStbImageCodec();
    std::string error;
    auto img = codec->decode(data, size, &error);
    if (img) {
        // What the decoder hands out must be what it says it is.
        if (img->width <= 0 || img->height <= 0 ||
            img->pixels.size() != size_t(img->width) * size_t(img->height) * 4)
            std::abort();
    }
    return 0;
}

#pragma once
// Shared by the programs that render real frames and look at them: reading a
// PNG back, the world they shoot in, and the comparison with a reference
// picture (BRIM_UPDATE_REFERENCES=1 writes the references instead).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "backends/stb/StbBackend.h"
#include "engine/render/Image.h"
#include "engine/ui/Images.h"

namespace shots {

inline engine::ImagePtr readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty()) return nullptr;
    std::string error;
    return backends::makeStbImageCodec()->decode(bytes.data(), bytes.size(), &error);
}

struct Stats {
    double meanDiff = 0;   // mean absolute difference per channel, 0..255
    double farPixels = 0;  // share of pixels with a channel off by more than 40
};

inline Stats compare(const engine::Image& a, const engine::Image& b) {
    Stats s;
    size_t n = size_t(a.width) * size_t(a.height);
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 40) ++far;
    }
    s.meanDiff = total / double(n * 3);
    s.farPixels = double(far) / double(n);
    return s;
}

// A windowless GL world with the same seed, clock and empty settings each run.
inline std::unique_ptr<engine::World> shotWorld() {
    runtime::Options o;
    o.headless = false;
    o.hiddenWindow = true;
    o.settings = std::make_unique<engine::MemorySettingsStore>();
    o.clock = std::make_unique<engine::ManualClock>();
    o.seed = 3;
    return runtime::createWorld(std::move(o));
}

// The shot at `out` against reference/NAME.png: close on average, few pixels far off.
inline void expectLikeReference(const std::string& out, const std::string& name) {
    auto shot = readPng(out);
    ASSERT_NE(shot, nullptr);
    std::string ref = std::string(BRIM_TEST_DATA_DIR) + "/reference/" + name + ".png";
    if (const char* u = std::getenv("BRIM_UPDATE_REFERENCES"); u && std::string(u) == "1") {
        std::filesystem::copy_file(out, ref, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written: " << ref;
    }
    auto expected = readPng(ref);
    ASSERT_NE(expected, nullptr) << "missing reference " << ref;
    ASSERT_EQ(expected->width, shot->width);
    ASSERT_EQ(expected->height, shot->height);
    Stats s = compare(*shot, *expected);
    EXPECT_LT(s.meanDiff, 3.0) << name;
    EXPECT_LT(s.farPixels, 0.01) << name;
}

}  // namespace shots

/*
 * Supplies fonts and pictures to the UI through the stb libraries. installStb is the entry point:
 * it registers the font loader, looks up the font files, names them as a family and sets the
 * picture decoder. The loader reads a whole file into memory and gives the bytes to a face, which
 * measures and rasterizes glyphs from them and remembers advances and kerning as they are asked
 * for. The decoder checks signature and dimensions before it lets stb_image unpack pixels into an
 * RGBA image.
 */
#include "backends/stb/StbBackend.h"

#include <stb_image.h>
#include <stb_truetype.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Images.h"
#include "engine/ui/UiSystem.h"

namespace backends {

namespace {

class StbFontFace final : public engine::FontFace {
  public:
    StbFontFace() { std::fill(std::begin(asciiAdvance_), std::end(asciiAdvance_), -1.f); }

    bool open(std::vector<unsigned char> bytes, std::string* error) {
        // Stored before stbtt_InitFont because info_ keeps pointers into these bytes rather than a
        // copy. data_ must therefore stay unchanged for as long as the face is used.
        data_ = std::move(bytes);
        int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info_, data_.data(), offset)) {
            if (error) *error = "not a TrueType font";
            return false;
        }
        // Converts font units to a size of one pixel per em. In a font with 2048 units per em, an
        // advance of 1024 becomes 0.5, to be multiplied by the pixel size wanted.
        emScale_ = stbtt_ScaleForMappingEmToPixels(&info_, 1.f);
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&info_, &a, &d, &g);
        metrics_ = {a * emScale_, d * emScale_, g * emScale_};
        return true;
    }

    engine::FontMetrics metrics() const override { return metrics_; }

    // Looks a character up once and remembers it, in a flat array below 128 and in a map above.
    // The caches are mutable and have no lock, so even this const call writes to the face.
    float advance(char32_t c) const override {
        if (c < 128 && asciiAdvance_[c] >= 0.f) return asciiAdvance_[c];
        if (c >= 128)
            if (auto it = advances_.find(c); it != advances_.end()) return it->second;
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info_, int(c), &adv, &lsb);
        float v = adv * emScale_;
        if (c < 128)
            asciiAdvance_[c] = v;
        else
            advances_[c] = v;
        return v;
    }

    float kerning(char32_t a, char32_t b) const override {
        if (!info_.kern && !info_.gpos) return 0.f;
        // Packs the ordered pair into one key, the left character in the high half: 'A' (0x41)
        // then 'V' (0x56) gives 0x0000004100000056. The reverse pair gets a key of its own, as its
        // kerning may differ.
        uint64_t key = (uint64_t(a) << 32) | b;
        if (auto it = kerns_.find(key); it != kerns_.end()) return it->second;
        float v = stbtt_GetCodepointKernAdvance(&info_, int(a), int(b)) * emScale_;
        kerns_[key] = v;
        return v;
    }

    // Glyph index 0 is TrueType's "missing glyph", so it means the font has no shape for this
    // character.
    bool hasGlyph(char32_t c) const override { return stbtt_FindGlyphIndex(&info_, int(c)) != 0; }

    bool rasterize(char32_t c, float pixelSize, engine::GlyphBitmap& out) const override {
        out = {};
        float scale = stbtt_ScaleForMappingEmToPixels(&info_, pixelSize);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The box is relative to the pen position on the baseline with y pointing down, so y0 is
        // usually negative. It is passed on as the offset that places the bitmap.
        stbtt_GetCodepointBitmapBox(&info_, int(c), scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return true;  // blank glyph (space)
        out.width = w;
        out.height = h;
        out.offset = {float(x0), float(y0)};
        out.coverage.assign(size_t(w) * h, 0);
        // The second w is the row stride: rows are packed with no padding, matching the w * h
        // bytes of coverage, one per pixel.
        stbtt_MakeCodepointBitmap(&info_, out.coverage.data(), w, h, w, scale, scale, int(c));
        return true;
    }

  private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    float emScale_ = 1.f;
    engine::FontMetrics metrics_;
    mutable float asciiAdvance_[128];  // -1 = not looked up yet
    mutable std::unordered_map<char32_t, float> advances_;
    mutable std::unordered_map<uint64_t, float> kerns_;
};

class StbFontLoader final : public engine::FontLoader {
  public:
    std::unique_ptr<engine::FontFace> load(const std::string& path, std::string* error) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot open " + path;
            return nullptr;
        }
        // Read to the exact size: the face keeps these bytes as long as it lives, and a
        // vector grown char by char would hold up to twice the file.
        in.seekg(0, std::ios::end);
        // tellg gives -1 on failure, which the check below catches before the size is used for an
        // allocation.
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size < 0 || !in) {
            if (error) *error = "cannot read " + path;
            return nullptr;
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
            if (error) *error = "cannot read " + path;
            return nullptr;
        }
        auto face = std::make_unique<StbFontFace>();
        if (!face->open(std::move(bytes), error)) return nullptr;
        return face;
    }
};

bool isPng(const uint8_t* d, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, so a shorter buffer is never read past its end.
    return n >= sizeof sig && std::equal(sig, sig + sizeof sig, d);
}

bool isJpeg(const uint8_t* d, size_t n) {
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

class StbImageCodec final : public engine::ImageCodec {
  public:
    // Larger pictures are refused before decoding (a hostile download could ask for gigabytes).
    static constexpr int kMaxSide = 8192;

    engine::ImagePtr decode(const uint8_t* data, size_t size, std::string* error,
                            int maxSide) const override {
        auto fail = [&](const std::string& why) -> engine::ImagePtr {
            if (error) *error = why;
            return nullptr;
        };
        if (!data || size == 0) return fail("no data");
        // stb_image takes the length as an int, so a larger size would not survive the casts
        // below.
        if (size > size_t(INT_MAX)) return fail("too large");
        // Only the formats the game ships and downloads reach the decoder: the
        // library's other loaders (PNM, PSD, HDR, PIC, GIF, TGA, BMP) are more
        // code for a hostile file to find a fault in (the PNM one reads past a
        // short 16-bit body).
        if (!isPng(data, size) && !isJpeg(data, size)) return fail("not a picture: neither PNG nor JPEG");
        int w = 0, h = 0, n = 0;
        // Reads only the header, so the dimensions are known before any memory is set aside for
        // pixels.
        if (!stbi_info_from_memory(data, int(size), &w, &h, &n))
            return fail(std::string("not a picture: ") + stbi_failure_reason());
        // The smaller limit wins: a maxSide of 1024 allows 1024, while 20000 still stops at 8192.
        // At 8192x8192 the RGBA pixels take 256 MiB.
        if (w <= 0 || h <= 0 || w > std::min(kMaxSide, maxSide) || h > std::min(kMaxSide, maxSide))
            return fail("picture is " + std::to_string(w) + "x" + std::to_string(h) +
                        ", larger than allowed");
        // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel
        // count and is not used further.
        unsigned char* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
        if (!px) return fail(std::string("cannot decode: ") + stbi_failure_reason());
        auto img = std::make_shared<engine::Image>();
        img->width = w;
        img->height = h;
        // Copies the pixels into the image, so the buffer owned by stb can be freed right after. A
        // 1280x720 picture copies 3,686,400 bytes.
        img->pixels.assign(px, px + size_t(w) * h * 4);
        stbi_image_free(px);
        return img;
    }
};

}  // namespace

std::unique_ptr<engine::FontLoader> makeStbFontLoader() {
    return std::make_unique<StbFontLoader>();
}
std::unique_ptr<engine::ImageCodec> makeStbImageCodec() {
    return std::make_unique<StbImageCodec>();
}

std::string findFontFile(const std::string& contentDir, const std::string& fileName) {
    namespace fs = std::filesystem;
    std::vector<std::string> dirs;
    if (!contentDir.empty()) dirs.push_back(contentDir + "/fonts");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    for (auto& d : dirs) {
        std::error_code ec;
        std::string p = d + "/" + fileName;
        // With the error_code overload a missing folder counts as "not here" instead of throwing,
        // and the search moves on. An empty result means no folder had the file.
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

void installStb(engine::World& world) {
    engine::UiSystem& ui = engine::uiSystem(world);
    ui.fonts().setLoader(makeStbFontLoader());
    std::string regular = findFontFile(world.contentDir(), "DejaVuSans.ttf");
    std::string bold = findFontFile(world.contentDir(), "DejaVuSans-Bold.ttf");
    // Only a missing regular face is logged. A missing bold one goes to addFamily as an empty
    // path.
    if (regular.empty()) world.log().error("font DejaVuSans.ttf not found; texts use the built-in stand-in");
    ui.fonts().addFamily("DejaVuSans", regular, bold);
    ui.images().setCodec(makeStbImageCodec());
}

}  // namespace backends

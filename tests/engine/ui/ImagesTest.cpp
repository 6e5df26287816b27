/*
 * Loads pictures by content path, from raw bytes and through scene fields, and checks both the
 * pixels that come out and the errors reported. Path loading returns null on failure and writes
 * the reason to the world's log, the byte decoder fills in an optional error string, and the field
 * loader reports to its context. Most tests share a world that has a content folder and a decoder
 * installed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "backends/stb/StbBackend.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Images.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;

namespace {

// Member order matters here: the world is built with its content folder first, then the UI is
// installed into it, and the constructor body adds the decoder last. The loaders take no world
// argument, so this object must stay alive while they are used.
struct ImageWorld {
    World world{[] {
        WorldConfig c;
        c.contentDir = std::string(BRIM_TEST_DATA_DIR) + "/data";
        return c;
    }()};
    UiSystem& ui = installUi(world);
    ImageWorld() { backends::installStb(world); }
};

// Binary mode keeps line-ending translation away from the picture data. The iterators yield char,
// which cannot form a list of bytes, so the braces select the vector's range constructor. A file
// that cannot be opened gives an empty vector.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(UiImages, DecodesPngSpritesFromContentOnce) {
    ImageWorld w;
    ImagePtr img = loadImage("sprites/quad.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->name, "sprites/quad.png");
    // RGBA rows top to bottom: red, green / blue, half-transparent white.
    const std::vector<uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 128};
    // The last pixel keeps its full 255 colour beside alpha 128, so colours are not multiplied by
    // alpha on loading.
    EXPECT_EQ(img->pixels, expected);
    // Compares the pointers, not the pixels.
    EXPECT_EQ(loadImage("sprites/quad.png"), img);  // shared, not decoded again
}

// The first path leads back to a picture that does exist, so it must be refused for its form and
// not because nothing was found.
TEST(UiImages, RefusesUnsafePathsAndBadPictures) {
    ImageWorld w;
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"../data/sprites/quad.png", "not a valid content path"},
        {"/etc/passwd", "not a valid content path"},
        {"sprites\\quad.png", "not a valid content path"},
        {"sprites/missing.png", "cannot open"},
        {"sprites/broken.png", "not a picture"},
        {"sprites/huge.png", "larger than allowed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        // Clearing the log ties the last line to this path and not to the previous case.
        w.world.log().clear();
        EXPECT_EQ(loadImage(k.path), nullptr);
        ASSERT_FALSE(w.world.log().lines().empty());
        EXPECT_EQ(w.world.log().lines().back().level, LogLevel::Error);
        EXPECT_NE(w.world.log().lines().back().text.find(k.why), std::string::npos)
            << w.world.log().lines().back().text;
    }
    // Downloaded bytes go through the same decoder.
    std::string error;
    EXPECT_TRUE(decodeImage(fileBytes(std::string(BRIM_TEST_DATA_DIR) + "/data/sprites/quad.png")));
    EXPECT_EQ(decodeImage({1, 2, 3}, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(decodeImage({}, &error), nullptr);
    // Other formats the library knows are refused before its loaders see them: a
    // binary PGM with a 16-bit maximum and a short body made its PNM loader read
    // past the end.
    const std::string pgm = "P57177\f371\f17777";
    EXPECT_EQ(decodeImage(std::vector<uint8_t>(pgm.begin(), pgm.end()), &error), nullptr);
    // The message has to name the format, which tells this refusal apart from a decoder that tried
    // the data and failed.
    EXPECT_NE(error.find("neither PNG nor JPEG"), std::string::npos) << error;
}

// The UI is installed but the decoder backend is not. The error must still name the picture that
// was asked for.
TEST(UiImages, NoDecoderIsAClearErrorNotACrash) {
    World world;
    installUi(world);
    EXPECT_EQ(loadImage("sprites/quad.png"), nullptr);
    EXPECT_TRUE(world.log().contains("image \"sprites/quad.png\": no image decoder installed"));
}

namespace {
// Collects field errors so a test can count and read them. Deferred object references are dropped,
// as the fields used here name none. The world and owner are held by reference and have to outlive
// the context.
class TestContext final : public FieldContext {
  public:
    explicit TestContext(World& w, GameObject& g) : w_(w), g_(g) {}
    void error(const std::string& m) override { errors.push_back(m); }
    void deferReference(const std::string&, std::function<bool(GameObject*)>) override {}
    GameObject& owner() override { return g_; }
    World& world() override { return w_; }
    std::vector<std::string> errors;

  private:
    World& w_;
    GameObject& g_;
};
}  // namespace

TEST(UiImages, SceneFilesNameSpritesByPath) {
    ImageWorld w;
    GameObject& g = w.world.createObject("Heart");
    TestContext ctx(w.world, g);
    static const auto fields = fieldsOf<UiImage>();
    UiImage img;
    // The parse result is dereferenced unchecked, so the literal must be valid JSON. The image is
    // a bare local object attached to nothing, and world and owner reach the field code through
    // the context.
    EXPECT_TRUE(applyFields(
        &img, fields,
        *JsonValue::parse(R"({"sprite":"sprites/quad.png","type":"Filled","fillMethod":"Radial360",
                                                 "fillAmount":0.25,"color":[1,0,0,0.5]})"),
        ctx));
    ASSERT_TRUE(img.sprite);
    EXPECT_EQ(img.sprite->width, 2);
    EXPECT_EQ(img.type, UiImage::Type::Filled);
    EXPECT_EQ(img.fillMethod, UiImage::FillMethod::Radial360);
    EXPECT_EQ(img.color(), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(ctx.errors.empty());
    // The first call left no errors, so the single one counted below comes from this missing
    // sprite.
    EXPECT_FALSE(applyFields(&img, fields, *JsonValue::parse(R"({"sprite":"sprites/missing.png"})"), ctx));
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("sprites/missing.png"), std::string::npos);
}

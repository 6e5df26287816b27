#pragma once
#include <memory>
#include <string>

namespace engine {
class FontLoader;
class ImageCodec;
class World;
}  // namespace engine

namespace backends {

// TrueType faces through stb_truetype (no GPU needed: headless runs measure text too).
std::unique_ptr<engine::FontLoader> makeStbFontLoader();
// PNG, JPEG, BMP, TGA decoding through stb_image, with a size limit for untrusted pictures.
std::unique_ptr<engine::ImageCodec> makeStbImageCodec();

// Where the game's default font lives: content/fonts first, then the system's DejaVu.
std::string findFontFile(const std::string& contentDir, const std::string& fileName);

// Gives the world's UI the font loader, the family "DejaVuSans" (regular and
// bold) and the picture decoder. Installs the UI system if it is not there yet.
void installStb(engine::World& world);

}  // namespace backends

#pragma once
// GLSL ES 3.00 sources of the renderer's programs. Everything is highp: llvmpipe
// is slower with mediump, and phones we target handle highp fine.
namespace backends::shaders {

// Lit meshes (define TEXTURED for the variant that reads the material's texture), instanced: per-vertex
// position/normal/uv/colour at locations 0-3, per-instance model matrix (4-7), colour (8) and emission (9).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Camera-facing quads: world position, uv, colour.
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
// A grid covering the screen, kSkyColumns x kSkyRows cells; the grid point (in cells) at location 0.
inline constexpr int kSkyColumns = 24, kSkyRows = 16;
inline constexpr float kSkyGlowLow = -0.05f;  // below this view height the sky is plain fog
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Screen effects over a kScreenColumns x kScreenRows grid; the grid point (in cells) at location 0.
inline constexpr int kScreenColumns = 32, kScreenRows = 18;
extern const char* const kColorPassVertex;
extern const char* const kColorPassFragment;
extern const char* const kVignetteVertex;
extern const char* const kVignetteFragment;
// World-space UI quads: world position, uv (x < 0: plain colour), colour; unlit, no fog.
extern const char* const kWorldUiVertex;
extern const char* const kWorldUiFragment;
// Screen-space UI quads in window pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUiPlainFragment;

}  // namespace backends::shaders

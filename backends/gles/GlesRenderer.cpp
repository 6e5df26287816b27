/*
 * Draws the engine's world with OpenGL ES 3, one call to render() per frame. Cameras are sorted so
 * that render textures are filled first, then the screen cameras draw into the window or into our
 * own buffer, then the screen effect runs and the UI goes on top. Meshes, pictures and render
 * targets are uploaded on first use into maps keyed by the source's address, checked by version or
 * weak pointer, and dropped by evict(). GL state carries over between the draw steps, so their
 * order and the state each one restores matter. The GL context has to be current from init() to
 * the destructor.
 */
#include "backends/gles/GlesRenderer.h"

#include "engine/ui/UiCoverage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldCanvas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "backends/gles/GlShaders.h"
#include "backends/gles/Png.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderQueue.h"

namespace backends {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Returns 0 on failure and appends the driver's message to log, so that the caller can compile
// both stages first and report their faults together. The failed shader object is deleted here.
GLuint compile(GLenum type, const char* src, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked program with its uniform locations looked up by name on demand.
struct Program {
    // Stays 0 until build() has linked, and goes back to 0 when linking fails, which lets the
    // destructor skip programs that were never made.
    GLuint id = 0;
    // A location belongs to one link of the program. build() runs once per Program, so entries
    // here never need to be refreshed.
    std::unordered_map<std::string, GLint> uniforms;

    // defines go right after the #version line of both stages.
    bool build(const char* vs, const char* fs, const char* label, std::string* error,
               const char* defines = "") {
        std::string log;
        auto withDefines = [&](const char* src) {
            std::string s = src;
            // GLSL wants #version on the first line, so the defines go just after its newline.
            // With "#define TEXTURED 1\n" the second line of the source becomes that define, ahead
            // of the first #ifdef.
            size_t eol = s.find('\n');
            return eol == std::string::npos ? s : s.insert(eol + 1, defines);
        };
        std::string vsrc = withDefines(vs), fsrc = withDefines(fs);
        GLuint v = compile(GL_VERTEX_SHADER, vsrc.c_str(), log),
               f = compile(GL_FRAGMENT_SHADER, fsrc.c_str(), log);
        // Linking is tried only when both stages compiled. If one did not, id is still 0 and the
        // function reports the collected log and returns false.
        if (v && f) {
            id = glCreateProgram();
            glAttachShader(id, v);
            glAttachShader(id, f);
            glLinkProgram(id);
            GLint ok = 0;
            glGetProgramiv(id, GL_LINK_STATUS, &ok);
            if (!ok) {
                char buf[2048] = {};
                glGetProgramInfoLog(id, sizeof buf - 1, nullptr, buf);
                log += buf;
                glDeleteProgram(id);
                id = 0;
            }
        }
        // A shader attached to a program is only marked for deletion here and goes away with the
        // program, so the linked program keeps working.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        if (!id && error) *error = std::string(label) + " shader: " + log;
        return id != 0;
    }
    // A name the linked program does not use gives -1, which is cached like any other, and GL
    // ignores a uniform set at -1. That is why drawCamera() can set uTexture on the untextured lit
    // program too.
    GLint at(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
    // The setters write to the program that is current, not to this one, so glUseProgram(id) has
    // to come first.
    void set(const char* n, float v) { glUniform1f(at(n), v); }
    void set(const char* n, int v) { glUniform1i(at(n), v); }
    void set(const char* n, const Vec2& v) { glUniform2f(at(n), v.x, v.y); }
    void set(const char* n, const Vec3& v) { glUniform3f(at(n), v.x, v.y, v.z); }
    void set(const char* n, const Vec4& v) { glUniform4f(at(n), v.x, v.y, v.z, v.w); }
    // Sends red, green and blue only; the shader side is a vec3 and the alpha is dropped.
    void set(const char* n, const engine::Color& c) { glUniform3f(at(n), c.r, c.g, c.b); }
    void set(const char* n, const engine::Mat4& m) { glUniformMatrix4fv(at(n), 1, GL_FALSE, &m[0][0]); }
};

// One mesh's buffers on the GPU. The map's key is a bare address, so source tells whether the mesh
// at that address is still the one that was uploaded, and version whether its data has changed
// since.
struct GpuMesh {
    std::weak_ptr<engine::Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // The frame number of the last draw, compared with frame_ in evict().
    uint64_t lastUsed = 0;
};

// Sprites up to 256 x 256 are looked through for the UI, once per upload (larger
// pictures are photographs or the glyph atlas, which changes as text needs new glyphs).
constexpr int64_t kMaxCoverageTexels = 256 * 256;

// One picture's texture. Version and size describe the upload, and texture() compares them with
// the image to decide whether to upload again.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    // Mipmaps are made only when a repeating material first needs them; a new upload of level 0
    // sets this back to false.
    bool mipmapped = false;
    // The picture's own pixels were freed after the upload: this copy is the only one, kept.
    bool released = false;
    uint64_t lastUsed = 0;
    // Which texels of the upload are clear or white, for the UI (made when a large quad first shows it).
    std::unique_ptr<engine::ImageCoverage> coverage;
    uint64_t coverageVersion = 0;
    int coverageWidth = 0, coverageHeight = 0;

    // Coverage belongs to one upload: after a change of version or size the old map of clear and
    // white texels would cut the quad in the wrong places.
    bool coverageCurrent() const {
        return coverage && coverageVersion == version && coverageWidth == width && coverageHeight == height;
    }
    // Looks through the picture as uploaded (it must still have its pixels).
    void takeCoverage(const engine::Image& image) {
        coverage = std::make_unique<engine::ImageCoverage>(image);
        coverageVersion = version;
        coverageWidth = width;
        coverageHeight = height;
    }
};

// A grid of cells over the screen, one vertex per grid point (its cell coordinates
// at location 0) shared by the cells around it, drawn indexed: all of it, or only
// the cells a test keeps.
struct ScreenGrid {
    // Names are freed by release(), not by a destructor, because deleting them needs the GL
    // context.
    GLuint vao = 0, vbo = 0, ibo = 0;
    int columns = 0, rows = 0;
    std::vector<uint16_t> indices, uploaded;  // this draw's cells, and what the index buffer holds

    // Makes (c + 1) x (r + 1) points and reserves index space for all the cells at once, so draw()
    // never has to grow the buffer. For 32 x 18 cells that is 33 x 19 = 627 points, well within
    // 16-bit indices, and 3456 indices.
    void build(int c, int r) {
        columns = c;
        rows = r;
        std::vector<float> points;
        for (int y = 0; y <= rows; ++y)
            for (int x = 0; x <= columns; ++x) points.insert(points.end(), {float(x), float(y)});
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(float)), points.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glGenBuffers(1, &ibo);
        // Bound while the vertex array is bound, which records it there. draw() therefore only
        // binds the vertex array and can then update and use the index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(columns * rows * 6 * sizeof(uint16_t)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBindVertexArray(0);
    }
    void release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    }
    // Draws the cells keep(x, y) accepts (cell x, y spans grid points x..x+1, y..y+1);
    // returns how many. The split of a cell into triangles never changes, so a cell
    // looks the same whichever of its neighbours are drawn.
    template <typename Keep>
    int draw(Keep&& keep) {
        // Cleared, not freed, so the storage is reused from frame to frame.
        indices.clear();
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                if (!keep(x, y)) continue;
                // Corners go round the cell: a and b on the row y, c and d on the row above. In
                // the 24 column sky grid, cell (0, 0) gives a = 0, b = 1, c = 26, d = 25, and the
                // triangles 0 1 26 and 0 26 25.
                const auto a = uint16_t(y * (columns + 1) + x), b = uint16_t(a + 1),
                           c = uint16_t(a + columns + 2), d = uint16_t(a + columns + 1);
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        if (indices.empty()) return 0;
        // Has to come before the upload below, since GL_ELEMENT_ARRAY_BUFFER refers to the buffer
        // of whichever vertex array is bound.
        glBindVertexArray(vao);
        // Most frames keep the same cells (all of them for the colour pass): upload only a change.
        if (indices != uploaded) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                            indices.data());
            uploaded = indices;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glBindVertexArray(0);
        return int(indices.size() / 6);
    }
};

// A colour texture with (optionally) a depth buffer to draw into.
struct Target {
    // fbo 0 is the window when this is window_, and "not made yet" for our own targets.
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // Nothing has touched the depth since the whole target was cleared: a camera
    // over all of it need not clear again (llvmpipe pays dearly for a second clear).
    bool depthFresh = false;
    // Safe to repeat: names are set to 0 after deletion. The size is cleared as well, so the next
    // ensure() builds the target anew.
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
    // Makes the buffers on first use and again when the size changes; otherwise it returns at once
    // without looking at withDepth, so a given target has to be asked for the same way each time.
    // After building it leaves its own frame buffer and texture bound, so callers bind what they
    // need afterwards.
    bool ensure(int w, int h, bool withDepth) {
        if (fbo && w == width && h == height) return true;
        release();
        width = w;
        height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        // An incomplete target is reported by false, but its size and names are kept, so the next
        // call with the same size returns true from the early exit.
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

// Where a camera draws in a target, in GL pixels (origin at the bottom left).
struct PixelRect {
    GLint x = 0, y = 0, width = 0, height = 0;
    bool covers(const Target& t) const { return x == 0 && y == 0 && width == t.width && height == t.height; }
};

// Turns a camera's top-left rectangle into GL's bottom-left one. With a window 1000 high on a
// drawable 2000 high, a rectangle at y 0 and 250 high scales to 500 and lands at y = 2000 - 0 -
// 500 = 1500.
PixelRect cameraPixels(const engine::Camera& camera, const Target& target) {
    Vec4 r = camera.pixelRect();
    // Camera rectangles are in target pixels from the top left; for the screen the
    // target is the drawable, which may be larger than the window (high DPI).
    if (!camera.targetTexture) {
        // Render textures skip this scaling: their camera rectangle is already in the target's own
        // pixels.
        Vec2 screen = camera.targetSize();
        r *= Vec4(float(target.width) / screen.x, float(target.height) / screen.y,
                  float(target.width) / screen.x, float(target.height) / screen.y);
    }
    PixelRect p;
    p.x = GLint(std::lround(r.x));
    p.width = GLint(std::lround(r.z));
    p.height = GLint(std::lround(r.w));
    p.y = GLint(target.height) - GLint(std::lround(r.y)) - p.height;
    return p;
}

// The buffers behind one render texture. The weak pointer shows when the image is gone, so that a
// new image at the same address is not taken for it.
struct RenderTarget {
    std::weak_ptr<engine::Image> image;
    Target target;
    uint64_t lastUsed = 0;
};

// Laid out for the attribute offsets 0, 8 and 16 that init() sets for uiVao_; the positions are
// already scaled to target pixels.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    uint32_t color;
};

// A run of UI pieces drawn by one call: the same program, texture and scissor.
struct UiDraw {
    bool plain = false;  // untextured program
    GLuint texture = 0;
    Vec4 clip{0};  // target pixels
    // Counted in quads, not vertices or indices; drawUi() multiplies by 6 to find the place in the
    // shared index buffer.
    size_t first = 0, count = 0;
};

constexpr GLsizei kInstanceStride = sizeof(engine::InstanceData);
// The attribute offsets in this file are written as plain numbers, so a change of layout has to
// stop the build. An instance is a 64 byte matrix, 16 bytes of colour and 16 of emission; a mesh
// vertex is 12 + 12 + 8 + 4 bytes, an effect vertex 12 + 8 + 4.
static_assert(sizeof(engine::InstanceData) == 96);
static_assert(sizeof(engine::Vertex) == 36);
static_assert(sizeof(engine::EffectVertex) == 24);

// Holds the GL objects and the scratch lists for the whole renderer. The constructor touches no
// GL; init() does, and has to succeed before render() is called.
class GlesRenderer final : public engine::Renderer {
  public:
    explicit GlesRenderer(GlSurface& surface) : surface_(surface) {}
    ~GlesRenderer() override;
    bool init(std::string* error);

    const char* name() const override { return "gles renderer"; }
    bool hasGpu() const override { return true; }
    void render() override;
    bool saveScreenshot(const std::string& pngPath) override;
    bool readPixels(engine::Image& out) override;

  private:
    void drawCamera(engine::Camera& camera, Target& target, const engine::Environment& env);
    void drawMeshBatches(const std::vector<engine::DrawBatch>& batches);
    void drawEffects(const engine::ViewSetup& view, const engine::Environment& env,
                     engine::EffectLayer layer);
    void drawUi(Target& target);
    const engine::ImageCoverage* uiCoverage(const engine::Image* image);
    void drawWorldUi(const engine::ViewSetup& view);
    // Draws the screen effects; returns where the finished image now is.
    Target& drawPost(const engine::PostProcess& post, bool toWindow);
    static bool readsScene(const engine::PostProcess* post);
    GpuMesh* gpuMesh(const engine::MeshPtr& mesh);
    GLuint texture(const engine::Image* image, bool repeat);
    void release(const engine::Image* image, GpuTexture& t);
    GLuint builtinTexture(engine::BuiltinTexture t);
    void ensureQuadIndices(size_t quads);
    void evict();
    void log(const std::string& text);
    GLuint targetTextureFor(const engine::Image* image);

    // Held by reference, so the surface has to outlive the renderer, and its context is needed in
    // the destructor too.
    GlSurface& surface_;
    Program lit_, litTextured_, effect_, sky_, colorPass_, vignette_, ui_, uiPlain_, worldUi_;
    GLuint instanceBuffer_ = 0, effectBuffer_ = 0, effectVao_ = 0, quadIndices_ = 0, uiBuffer_ = 0,
           uiVao_ = 0, worldUiBuffer_ = 0, worldUiVao_ = 0;
    engine::WorldCanvasBuilder worldCanvasBuilder_;
    engine::WorldUiDrawList worldUiList_;
    ScreenGrid skyGrid_, screenGrid_;
    GLuint white_ = 0, clampSampler_ = 0, repeatSampler_ = 0, nearestSampler_ = 0;
    // How many quads quadIndices_ can serve now; only ensureQuadIndices() changes it.
    size_t quadIndexCapacity_ = 0;
    Target scene_, post_target_;
    // The window's own buffers (frame buffer 0) as a target: frames without a
    // screen effect that needs the scene as a picture go straight there, with no
    // copy at the end (a whole-screen pass on a software rasteriser, and a round
    // trip through memory on a phone's tiled GPU).
    Target window_;
    Target* screen_ = &scene_;  // where the screen cameras draw this frame
    // Points at scene_, post_target_ or window_ after a frame, and is null before the first one.
    // readPixels() uses it to find the finished picture.
    Target* final_ = nullptr;
    int windowDepth_ = -1;                   // the window's depth bits (-1: not asked yet)
    bool readBack_ = false;                  // someone reads frames back: keep them in our own buffers
    uint64_t sceneUsed_ = 0, postUsed_ = 0;  // the last frames our own screen buffers served
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::unordered_map<const engine::Image*, GpuTexture> textures_;
    std::unordered_map<const engine::Image*, RenderTarget> targets_;
    // Keeping these images alive keeps their addresses valid as keys of textures_, so evict() can
    // leave their textures alone.
    std::array<engine::ImagePtr, 8> builtinImages_{};
    engine::RenderQueue queue_;
    engine::LightSetup lights_;
    uint64_t frame_ = 0;
    bool fogCleared_ = false;  // the screen holds the fog colour and nothing else yet
    int depthSlices_ = 0;      // screen cameras sharing the depth range this frame (0: each clears)
    int depthSlice_ = 0;       // which of them draws now
    int errorsLogged_ = 0;
    // These lists keep their storage between frames, so a steady scene stops allocating; each user
    // clears its list before filling it.
    std::vector<UiVertex> uiVertices_;
    std::vector<UiDraw> uiDraws_;
    std::vector<engine::UiPiece> uiPieces_;
    std::vector<float> skyHeights_;
};

// Also runs after a failed init(), when many names are still 0. GL ignores 0 when it deletes
// textures, buffers, vertex arrays and samplers.
GlesRenderer::~GlesRenderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : targets_) t.target.release();
    scene_.release();
    post_target_.release();
    skyGrid_.release();
    screenGrid_.release();
    GLuint buffers[] = {instanceBuffer_, effectBuffer_, quadIndices_, uiBuffer_, worldUiBuffer_};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {effectVao_, uiVao_, worldUiVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &white_);
    GLuint samplers[] = {clampSampler_, repeatSampler_, nearestSampler_};
    glDeleteSamplers(3, samplers);
    for (GLuint p : {lit_.id, litTextured_.id, effect_.id, sky_.id, colorPass_.id, vignette_.id, ui_.id,
                     uiPlain_.id, worldUi_.id})
        if (p) glDeleteProgram(p);
}

bool GlesRenderer::init(std::string* error) {
    // Null when no context is current, which is reported as "none" rather than compared.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        if (error)
            *error = std::string("needs OpenGL ES 3.0, the context is ") + (version ? version : "none");
        return false;
    }
    using namespace shaders;
    // The chain stops at the first program that fails, with error already filled in by build().
    if (!lit_.build(kLitVertex, kLitFragment, "lit", error) ||
        !litTextured_.build(kLitVertex, kLitFragment, "lit textured", error, "#define TEXTURED 1\n") ||
        !effect_.build(kEffectVertex, kEffectFragment, "effect", error) ||
        !sky_.build(kSkyVertex, kSkyFragment, "sky", error) ||
        !colorPass_.build(kColorPassVertex, kColorPassFragment, "colour pass", error) ||
        !vignette_.build(kVignetteVertex, kVignetteFragment, "vignette", error) ||
        !ui_.build(kUiVertex, kUiFragment, "ui", error) ||
        !uiPlain_.build(kUiVertex, kUiPlainFragment, "ui plain", error) ||
        !worldUi_.build(kWorldUiVertex, kWorldUiFragment, "world ui", error))
        return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &effectBuffer_);
    glGenBuffers(1, &quadIndices_);
    glGenBuffers(1, &uiBuffer_);
    glGenBuffers(1, &worldUiBuffer_);
    skyGrid_.build(shaders::kSkyColumns, shaders::kSkyRows);
    screenGrid_.build(shaders::kScreenColumns, shaders::kScreenRows);

    static_assert(sizeof(engine::WorldUiVertex) == 24);
    // A vertex array remembers the buffer bound when each attribute pointer is set, and the index
    // buffer bound to it. The names stay the same for good, so later uploads with glBufferData
    // need no new set-up here.
    glGenVertexArrays(1, &worldUiVao_);
    glBindVertexArray(worldUiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, worldUiBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::WorldUiVertex), (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(engine::WorldUiVertex), (void*)12);
    glEnableVertexAttribArray(2);
    // Four bytes are scaled to 0..1 and reach the shader as a vec4 colour.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::WorldUiVertex), (void*)20);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);

    glGenVertexArrays(1, &effectVao_);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::EffectVertex), (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(engine::EffectVertex), (void*)12);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::EffectVertex), (void*)20);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)8);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)16);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    glBindVertexArray(0);
    // Room for 4096 quads from the start, 4096 x 6 x 4 = 98304 bytes; larger lists grow it later.
    ensureQuadIndices(4096);

    // One opaque white texel, bound where there is no picture, so a multiplied colour comes
    // through unchanged. drawUi() also compares against white_ to choose the program without a
    // texture read.
    const uint32_t whitePixel = 0xffffffffu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &whitePixel);

    // Whole texels with the edge repeated: the screen effects read the image through it.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &repeatSampler_);
    // Mipmap filtering needs the full chain of levels, which is why texture() builds one when
    // asked for repeat.
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL errors are held until they are read, so one question here covers the calls above.
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL error while setting up the renderer";
        return false;
    }
    return true;
}

void GlesRenderer::log(const std::string& text) {
    // A fault that repeats every frame is told a few times, not sixty times a second.
    if (world_ && errorsLogged_ < 10) {
        ++errorsLogged_;
        world_->log().error(text);
    }
}

// Makes the shared index list long enough for the given number of quads. It leaves vertex array 0
// bound, so callers call it before they bind their own.
void GlesRenderer::ensureQuadIndices(size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    // At least doubles, so a slowly growing list does not rebuild each frame: from 4096, a need
    // for 5000 gives 8192 and a need for 10000 gives 10000.
    size_t cap = std::max(quadIndexCapacity_ * 2, quads);
    std::vector<uint32_t> idx(cap * 6);
    for (size_t q = 0; q < cap; ++q) {
        // Quad q uses vertices 4q to 4q + 3 in order round its edge. Quad 1 becomes 4 5 6 and 4 6
        // 7, both triangles sharing the diagonal from its first to its third vertex.
        uint32_t b = uint32_t(q * 4);
        uint32_t* p = &idx[q * 6];
        p[0] = b;
        p[1] = b + 1;
        p[2] = b + 2;
        p[3] = b;
        p[4] = b + 2;
        p[5] = b + 3;
    }
    // The index buffer is VAO state for both quad VAOs.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    quadIndexCapacity_ = cap;
}

// Returns the mesh's buffers, uploading when they are new or out of date. The pointer stays valid
// while other meshes are added, since unordered_map does not move its elements, but not past
// evict().
GpuMesh* GlesRenderer::gpuMesh(const engine::MeshPtr& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    g.lastUsed = frame_;
    // Current only if the buffers exist, the mesh at this address is the one uploaded, and its
    // version has not moved. The second test catches a new mesh that was given a freed one's
    // address.
    if (g.vao && g.source.lock() == mesh && g.version == mesh->version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLsizei stride = sizeof(engine::Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)12);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)24);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)32);
        // The per-instance attributes step once an instance instead of once a vertex. Their
        // pointers are set for each batch in drawMeshBatches(), because they move with the batch's
        // first instance.
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        // The buffers are kept and only refilled. The vertex array has to be bound first, or the
        // index upload would go through another one's state.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    }
    // Needed on both paths: the GL_ARRAY_BUFFER binding is not part of the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(engine::Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.source = mesh;
    g.version = mesh->version();
    g.indexCount = GLsizei(mesh->indices.size());
    return &g;
}

// Finds the GL texture for a picture, uploading it when needed, and returns white_ when there is
// nothing to show. An upload changes the texture bound to the active unit, so callers bind the
// returned name themselves.
GLuint GlesRenderer::texture(const engine::Image* image, bool repeat) {
    if (!image) return white_;
    // An image that a camera has drawn into comes from its render target; its own pixels are not
    // looked at.
    if (GLuint rt = targetTextureFor(image)) return rt;
    // The pixel count is checked against the size, since glTexImage2D would read past the end of a
    // short buffer. The product is taken in size_t so that large pictures do not overflow int.
    const bool hasPixels =
        !image->empty() && image->pixels.size() >= size_t(image->width) * size_t(image->height) * 4;
    auto found = textures_.find(image);
    // A released picture has no pixels left; one that has them again at that address is another picture.
    const bool keptCopy = found != textures_.end() && found->second.released && !hasPixels;
    if (!hasPixels && !keptCopy) return white_;
    GpuTexture& t = found != textures_.end() ? found->second : textures_[image];
    t.lastUsed = frame_;
    bool stale = !t.id || t.version != image->version || t.width != image->width ||
                 t.height != image->height || (t.released && hasPixels);
    if (stale) {
        // Reached when a released picture's version or size has changed but no new pixels came
        // with it: the kept copy no longer matches, so white is shown.
        if (!hasPixels) return white_;
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
        t.version = image->version;
        t.width = image->width;
        t.height = image->height;
        t.mipmapped = false;
        if (t.released) t.coverage.reset();  // it was of the picture that was released
        t.released = false;
        // Comes after version and size are stored, because the coverage taken there is marked with
        // them.
        if (image->releasable) release(image, t);
    }
    // Done once per upload and only for repeating use, so pictures drawn just by the UI or effects
    // never pay for mipmaps.
    if (repeat && !t.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, t.id);
        glGenerateMipmap(GL_TEXTURE_2D);
        t.mipmapped = true;
    }
    return t.id;
}

// A file's picture lives on in its texture alone: what the UI needs from its
// texels is taken first, then the pixels are freed.
void GlesRenderer::release(const engine::Image* image, GpuTexture& t) {
    // Larger pictures get no coverage at all, and uiCoverage() turns them away by the same limit
    // before it would need the freed pixels.
    if (int64_t(image->width) * int64_t(image->height) <= kMaxCoverageTexels) t.takeCoverage(*image);
    // Swapping with an empty vector gives the memory back, which clear() would not. Width, height
    // and version stay as they were, so texture() still finds the upload current.
    std::vector<uint8_t>().swap(const_cast<engine::Image*>(image)->pixels);
    t.released = true;
}

// Makes the image on first use and keeps it. The remainder keeps the index within the array's
// eight places.
GLuint GlesRenderer::builtinTexture(engine::BuiltinTexture t) {
    auto& img = builtinImages_[size_t(t) % builtinImages_.size()];
    if (!img) img = engine::makeBuiltinImage(t, 64);
    return texture(img.get(), false);
}

// Returns 0 for a picture that is not a live render target. The expiry test matters because a new
// picture may sit at a dead one's address before evict() has removed the entry.
GLuint GlesRenderer::targetTextureFor(const engine::Image* image) {
    auto it = targets_.find(image);
    if (it == targets_.end() || it->second.image.expired()) return 0;
    return it->second.target.color;
}

void GlesRenderer::evict() {
    // Resources unused for a few seconds go; anything whose source is gone goes at once.
    const uint64_t keep = 300;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastUsed > keep) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Keyed by address only: a picture unused for a while may have been freed.
        bool builtin = false;
        for (auto& b : builtinImages_) builtin = builtin || b.get() == it->first;
        // A picture last drawn in frame 117 goes at frame 120, one drawn in 118 stays. An evicted
        // picture is simply uploaded again when next drawn; a released one could not be, so it
        // stays.
        if (!builtin && !it->second.released && frame_ - it->second.lastUsed > 2) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.image.expired() || frame_ - it->second.lastUsed > keep) {
            it->second.target.release();
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    // Our own screen-sized buffers, once frames have gone straight to the window for a while.
    if (scene_.fbo && frame_ - sceneUsed_ > keep) scene_.release();
    if (post_target_.fbo && frame_ - postUsed_ > keep) post_target_.release();
}

// Draws and shows one frame: choose the effect and the target, clear, draw the cameras, then
// effect, UI, copy to the window if needed, and present. Each step counts on the target and flags
// set by those before it.
void GlesRenderer::render() {
    auto start = Clock::now();
    ++frame_;
    stats_ = engine::FrameStats{};
    stats_.frames = frame_;
    if (!world_) return;
    // A window with no area still gets a 1 x 1 target, which keeps the buffers valid and the
    // divisions by size defined.
    int w = std::max(surface_.drawableWidth(), 1), h = std::max(surface_.drawableHeight(), 1);
    stats_.width = w;
    stats_.height = h;
    const engine::Environment& env = currentEnvironment();

    std::vector<engine::Camera*> cameras;
    for (engine::Camera* c : registry().of<engine::Camera>()) cameras.push_back(c);
    // The serial settles equal depths, so two such cameras keep their order from frame to frame;
    // std::sort alone does not promise that.
    std::sort(cameras.begin(), cameras.end(), [](const engine::Camera* a, const engine::Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;  // render textures first, so screen cameras' UI can show them
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->renderSerial() < b->renderSerial();
    });
    // The screen effect: the last screen camera's own, else one on an object of its own.
    const engine::PostProcess* post = nullptr;
    for (engine::Camera* cam : cameras)
        if (!cam->targetTexture)
            if (auto* p = cam->gameObject().getComponent<engine::PostProcess>(); p && p->isActiveAndEnabled())
                post = p;
    if (!post)
        for (engine::PostProcess* p : registry().of<engine::PostProcess>())
            if (!p->gameObject().getComponent<engine::Camera>()) post = p;
    // A chosen effect that reports itself inactive counts as none, which lets the frame go
    // straight to the window.
    if (post && !post->active()) post = nullptr;

    // Straight to the window when it is shown, has a depth buffer, and no effect
    // reads the scene back as a picture.
    const bool toWindow = surface_.presentable() && !readBack_;
    // Asked once. The value is set to 0 before the query, so if GL gives no answer the window
    // counts as having no depth and the question is not repeated.
    if (toWindow && windowDepth_ < 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        windowDepth_ = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &windowDepth_);
        if (windowDepth_ < 16) log("renderer: the window has no depth buffer; frames go through our own");
    }
    window_.width = w;
    window_.height = h;
    // Picks the window or scene_ for this frame. drawPost() relies on this choice: whenever
    // readsScene() is true the scene is in scene_, whose colour texture can be read.
    screen_ = toWindow && windowDepth_ >= 16 && !readsScene(post) ? &window_ : &scene_;
    if (screen_ == &scene_) {
        sceneUsed_ = frame_;
        if (!scene_.ensure(w, h, true)) log("renderer: the frame buffer is incomplete");
    }

    glBindFramebuffer(GL_FRAMEBUFFER, screen_->fbo);
    glViewport(0, 0, w, h);
    // Clears obey the scissor, so one left on would leave part of the frame uncleared.
    glDisable(GL_SCISSOR_TEST);
    // Under a sky over the whole screen the clear is the fog colour, which is the
    // sky's own colour below the horizon: the sky then only draws the cells above.
    engine::Camera* first = nullptr;
    for (engine::Camera* c : cameras)
        if (!c->targetTexture) {
            first = c;
            break;
        }
    fogCleared_ = first && first->clearFlags == engine::CameraClear::Skybox &&
                  cameraPixels(*first, *screen_).covers(*screen_);
    if (fogCleared_)
        glClearColor(env.fogColor.r, env.fogColor.g, env.fogColor.b, 1);
    else
        glClearColor(0, 0, 0, 1);
    // A depth clear does nothing while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    screen_->depthFresh = true;

    // Screen cameras that each clear only the depth to draw over the one before
    // (the gun over the world) take their own slice of the depth range instead,
    // nearest last: the same picture without a second whole-screen depth clear.
    int screenCameras = 0;
    // The first screen camera has to start from a cleared depth buffer; if it keeps what is there,
    // the slices would not hold only this frame's depths.
    bool sliced = first && first->clearFlags != engine::CameraClear::DepthOnly &&
                  first->clearFlags != engine::CameraClear::Nothing;
    for (engine::Camera* c : cameras) {
        if (c->targetTexture) continue;
        ++screenCameras;
        // Holds only while each screen camera so far covers the whole target and those after the
        // first clear just depth. One camera with a smaller rectangle switches the frame back to
        // ordinary clears.
        sliced = sliced && cameraPixels(*c, *screen_).covers(*screen_) &&
                 (c == first || c->clearFlags == engine::CameraClear::DepthOnly);
    }
    depthSlices_ = sliced && screenCameras > 1 ? screenCameras : 0;
    depthSlice_ = 0;

    for (engine::Camera* cam : cameras) {
        if (cam->targetTexture) {
            const engine::ImagePtr& img = cam->targetTexture->image();
            // Registers the target before the camera draws, so materials and UI drawn later in the
            // frame find its colour texture through targetTextureFor().
            RenderTarget& rt = targets_[img.get()];
            rt.image = img;
            rt.lastUsed = frame_;
            if (!rt.target.ensure(img->width, img->height, true))
                log("renderer: a render texture is incomplete");
            drawCamera(*cam, rt.target, env);
        } else {
            drawCamera(*cam, *screen_, env);
            // Only screen cameras take a slice; render textures have depth buffers of their own.
            ++depthSlice_;
        }
        ++stats_.cameras;
    }

    // The UI comes after the effect, so colour shifts and vignette do not touch it.
    final_ = post ? &drawPost(*post, toWindow) : screen_;
    drawUi(*final_);

    // The frame is in one of our own buffers and has to be copied. Both sides have the same size,
    // so nearest copies pixel for pixel; the scissor is off because it would clip the copy.
    if (surface_.presentable() && final_ != &window_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, final_->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Taken before glFinish, so the time spent waiting for the GPU and in present() is not
    // counted.
    stats_.cpuMs = msSince(start);
    if (measureGpu_) {
        auto wait = Clock::now();
        // Blocks until the GPU is done. gpuMs is therefore the wait left over after the CPU's
        // part, not the full time the GPU worked.
        glFinish();
        stats_.gpuMs = msSince(wait);
    }
    if (surface_.presentable()) surface_.present();
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        log("renderer: GL error 0x" + [&] {
            char b[16];
            std::snprintf(b, sizeof b, "%04x", e);
            return std::string(b);
        }());
    }
    if (frame_ % 60 == 0) evict();
}

// Draws one camera into its target in the order opaque meshes, sky, ground effects, transparent
// meshes, other effects, world UI. The opaque pass sets the depth that the later ones are tested
// against; they write none themselves.
void GlesRenderer::drawCamera(engine::Camera& camera, Target& target, const engine::Environment& env) {
    engine::ViewSetup view = engine::makeView(camera);
    const PixelRect rect = cameraPixels(camera, target);
    const GLint x = rect.x, y = rect.y, wpx = rect.width, hpx = rect.height;
    // Lods by the drawable's own pixels (a high-DPI window has more than its size says).
    view.pixelsPerUnit = float(hpx) * 0.5f * std::abs(view.projection[1][1]);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(x, y, wpx, hpx);
    const bool whole = rect.covers(target);
    // The first camera on the screen may find the fog colour there already (see render()).
    const bool fogCleared = &target == screen_ && whole && fogCleared_;
    // Used up by the first screen camera whether or not it could use it, since afterwards the
    // screen holds more than the fog colour.
    if (&target == screen_) fogCleared_ = false;
    // The viewport does not limit glClear, the scissor does: without it a camera with a small
    // rectangle would clear the whole target.
    glScissor(x, y, wpx, hpx);
    if (whole)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Read before the flag is dropped on the next line: once this camera draws, the depth can no
    // longer be taken as clear.
    const bool depthFresh = whole && target.depthFresh;
    target.depthFresh = false;
    const bool ownSlice = &target == screen_ && depthSlices_ > 0;
    if (ownSlice) {
        const float n = float(depthSlices_), k = float(depthSlice_);
        // With two cameras the first (k = 0) gets 0.5 to 1 and the second (k = 1) gets 0 to 0.5,
        // so whatever the second draws passes the depth test against the first.
        glDepthRangef((n - 1.f - k) / n, (n - k) / n);
    } else {
        glDepthRangef(0.f, 1.f);
    }
    switch (camera.clearFlags) {
        case engine::CameraClear::Skybox:
        case engine::CameraClear::DepthOnly:
            // No colour clear for a skybox, whose sky fills the pixels left open by the opaque
            // meshes. With a slice of its own a camera finds no depths from others in its range
            // and needs no clear.
            if (!depthFresh && !ownSlice) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClear::SolidColor:
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClear::Nothing:
            break;
    }

    // Gathered for each camera, as the choice depends on where it stands.
    lights_ = engine::gatherLights(registry(), env, view.position);
    queue_.clear();
    queue_.buildMeshes(registry(), view, batching_);
    queue_.buildEffects(registry(), view, env, lights_);
    stats_.meshesDrawn += queue_.meshesDrawn;
    stats_.meshesCulled += queue_.meshesCulled;
    stats_.particles += queue_.particles;

    // One upload holds the instances of both the opaque and the transparent batches; each batch
    // finds its own by firstInstance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(queue_.instances.size() * sizeof(engine::InstanceData)),
                 queue_.instances.empty() ? nullptr : queue_.instances.data(), GL_STREAM_DRAW);
    if (!queue_.effectVertices.empty()) {
        // Four vertices make a quad. This comes before the effect draws bind their vertex array,
        // because growing the index buffer unbinds it.
        ensureQuadIndices(queue_.effectVertices.size() / 4);
        glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(queue_.effectVertices.size() * sizeof(engine::EffectVertex)),
                     queue_.effectVertices.data(), GL_STREAM_DRAW);
    }

    // The lower limit avoids dividing by zero when fog starts and ends at the same distance. With
    // fog from 20 to 60 the factor is 1/40, so a point 30 away gets (30 - 20) / 40 = 0.25 fog.
    float fogSpan = std::max(env.fogEnd - env.fogStart, 1e-3f);
    Vec3 fog(env.fogStart, 1.f / fogSpan, env.fog ? 1.f : 0.f);
    Vec3 toSun = -lights_.sunDirection;

    // Uniforms belong to a program, so both lit variants get the camera, fog and light values now;
    // drawMeshBatches() then only sets what differs by material.
    for (Program* p : {&litTextured_, &lit_}) {
        glUseProgram(p->id);
        p->set("uViewProj", view.viewProjection);
        p->set("uCameraPos", view.position);
        p->set("uFog", fog);
        p->set("uFogColor", env.fogColor);
        p->set("uSunDir", toSun);
        p->set("uSunColor", lights_.sunColor);
        p->set("uAmbientSky",
               Vec3(env.ambientSky.r, env.ambientSky.g, env.ambientSky.b) * env.ambientIntensity);
        p->set("uAmbientGround",
               Vec3(env.ambientGround.r, env.ambientGround.g, env.ambientGround.b) * env.ambientIntensity);
        p->set("uRimColor", env.rimColor);
        p->set("uTexture", 0);
        p->set("uPointCount", lights_.pointCount);
        // The whole arrays go up whatever the count; the shader's loop stops at uPointCount.
        glUniform4fv(p->at("uPointPos"), engine::LightSetup::kMaxPoints, &lights_.pointPosition[0].x);
        glUniform4fv(p->at("uPointColor"), engine::LightSetup::kMaxPoints, &lights_.pointColor[0].x);
    }

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal, not less: the sky is drawn exactly at the far plane and has to pass where the
    // depth still has its cleared value of 1.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Meshes wind counter-clockwise in a right-handed frame; our view mirrors Z
    // (forward is +Z), so front faces arrive clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    drawMeshBatches(queue_.opaque);

    if (camera.clearFlags == engine::CameraClear::Skybox) {
        // After opaque geometry, only where nothing was drawn (depth still at the far plane).
        glUseProgram(sky_.id);
        // Has to be the inverse of the same matrix the cells are tested with below, or the
        // shader's directions and the cells left out would not agree.
        sky_.set("uInvViewProj", glm::inverse(view.viewProjection));
        sky_.set("uCameraPos", view.position);
        sky_.set("uSkyColor", env.skyColor);
        sky_.set("uFogColor", env.fogColor);
        sky_.set("uSunDir", toSun);
        sky_.set("uSunColor", lights_.sunColor);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // Over a frame cleared to the fog colour, cells wholly below the glow's
        // reach would only draw that colour again: leave them out.
        std::vector<float>& height = skyHeights_;
        height.clear();
        const engine::Mat4 inv = glm::inverse(view.viewProjection);
        // Works out the height of the view direction at each grid point, with the same mapping as
        // viewDir() in the sky's vertex shader. A change to one has to be made in the other.
        for (int y = 0; y <= shaders::kSkyRows; ++y)
            for (int x = 0; x <= shaders::kSkyColumns; ++x) {
                Vec4 w = inv * Vec4(float(x) / shaders::kSkyColumns * 2.f - 1.f,
                                    float(y) / shaders::kSkyRows * 2.f - 1.f, 1.f, 1.f);
                height.push_back(glm::normalize(Vec3(w) / w.w - view.position).y);
            }
        const int stride = shaders::kSkyColumns + 1;
        int cells = skyGrid_.draw([&](int x, int y) {
            if (!fogCleared) return true;
            // The index of the cell's first corner in a row of 25 points. Cell (2, 1) has i = 27
            // and the corners 27, 28, 52 and 53; one corner above the limit is enough to draw the
            // cell.
            const int i = y * stride + x;
            return std::max(std::max(height[i], height[i + 1]),
                            std::max(height[i + stride], height[i + stride + 1])) > shaders::kSkyGlowLow;
        });
        if (cells) ++stats_.drawCalls;
        stats_.triangles += cells * 2;
    }

    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour mixes by the source's alpha, while the target's alpha gathers coverage with factor
    // ONE. drawMeshBatches() sets no blending of its own and uses what is set here.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls ground effects slightly toward the eye, so that quads lying on a surface do not
    // flicker against it in the depth test.
    glPolygonOffset(-1.f, -2.f);
    drawEffects(view, env, engine::EffectLayer::Ground);
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (!queue_.transparent.empty()) drawMeshBatches(queue_.transparent);
    drawEffects(view, env, engine::EffectLayer::Transparent);
    drawWorldUi(view);

    // Puts back what the next camera, effect or clear counts on: depth writes on, scissor off and
    // the full depth range.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glDepthRangef(0.f, 1.f);
    glBindVertexArray(0);
}

// Draws batches in the order given and changes program, material and culling only when they differ
// from the batch before. Runs once for opaque and once for transparent meshes.
void GlesRenderer::drawMeshBatches(const std::vector<engine::DrawBatch>& batches) {
    const engine::Material* lastMat = nullptr;
    const Program* current = nullptr;
    // Neither on nor off yet, so the first material always sets culling; the passes before may
    // have left it either way.
    int cull = -1;
    glActiveTexture(GL_TEXTURE0);
    for (const auto& b : batches) {
        GpuMesh* g = gpuMesh(b.mesh);
        if (!g || g->indexCount == 0 || b.instanceCount == 0) continue;
        const engine::Material& m = *b.material;
        if (&m != lastMat) {
            lastMat = &m;
            Program& lit = m.texture ? litTextured_ : lit_;
            if (&lit != current) {
                current = &lit;
                glUseProgram(lit.id);
            }
            // Runs from 4 for smoothness 0 to 164 for 1, rising with the square: 0.5 gives 4 +
            // 0.25 x 160 = 44.
            float shininess = 4.f + m.smoothness * m.smoothness * 160.f;
            lit.set("uMaterial", Vec4(m.specular, shininess, m.rim, m.unlit ? 1.f : 0.f));
            lit.set("uTiling", m.tiling);
            lit.set("uDoubleSided", m.doubleSided ? 1.f : 0.f);
            bool repeat = m.texture != nullptr;
            glBindTexture(GL_TEXTURE_2D, texture(m.texture.get(), repeat));
            glBindSampler(0, repeat ? repeatSampler_ : clampSampler_);
            int wantCull = m.doubleSided ? 0 : 1;
            if (wantCull != cull) {
                cull = wantCull;
                if (cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
        }
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // ES 3.0 cannot start a draw at a given instance, so the attribute pointers are moved
        // instead. For firstInstance 10 the matrix starts at byte 960, the colour at 1024 and the
        // emission at 1040.
        const size_t base = size_t(b.firstInstance) * kInstanceStride;
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + i * 16));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + 64));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + 80));
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.instanceCount));
        ++stats_.drawCalls;
        stats_.triangles += int(g->indexCount / 3) * int(b.instanceCount);
    }
    // A bound sampler overrides the texture's own filter settings, so it is taken off unit 0 once
    // the batches are done.
    glBindSampler(0, 0);
}

// Draws the effect quads of one layer from the buffer drawCamera() has filled. Depth test, depth
// mask and polygon offset are the caller's.
void GlesRenderer::drawEffects(const engine::ViewSetup& view, const engine::Environment& env,
                               engine::EffectLayer layer) {
    // Leaves before touching any state when the layer has nothing to draw.
    bool any = false;
    for (auto& b : queue_.effects) any = any || b.layer == layer;
    if (!any) return;
    float fogSpan = std::max(env.fogEnd - env.fogStart, 1e-3f);
    glUseProgram(effect_.id);
    effect_.set("uViewProj", view.viewProjection);
    effect_.set("uCameraPos", view.position);
    effect_.set("uFog", Vec3(env.fogStart, 1.f / fogSpan, env.fog ? 1.f : 0.f));
    effect_.set("uFogColor", env.fogColor);
    effect_.set("uTexture", 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(effectVao_);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    for (auto& b : queue_.effects) {
        if (b.layer != layer || b.quadCount == 0) continue;
        bool additive = b.blend == engine::ParticleBlend::Additive;
        // Additive quads add light to the colour and leave the target's alpha alone; the others
        // blend as usual.
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        effect_.set("uAdditive", additive ? 1.f : 0.f);
        glBindTexture(GL_TEXTURE_2D, b.image ? texture(b.image, false) : builtinTexture(b.builtin));
        // The last argument is a byte offset into the index buffer: firstQuad 10 starts at 10 x 6
        // x 4 = 240.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                       (void*)(size_t(b.firstQuad) * 6 * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += int(b.quadCount * 2);
    }
    // Back to ordinary blending, which the transparent meshes drawn after the ground layer depend
    // on.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindSampler(0, 0);
}

// True when the effect needs the finished scene as a texture; a vignette alone is just blended on
// top. The limits on the values have to match those in drawPost(), since render() picks the target
// by this answer.
bool GlesRenderer::readsScene(const engine::PostProcess* post) {
    if (!post) return false;
    const float aberration =
        post->chromaticAberration.enabled ? std::clamp(post->chromaticAberration.intensity, 0.f, 1.f) : 0.f;
    return aberration > 0.f || std::max(post->saturation, 0.f) != 1.f;
}

Target& GlesRenderer::drawPost(const engine::PostProcess& post, bool toWindow) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    const int w = screen_->width, h = screen_->height;
    const float aspect = float(w) / float(std::max(h, 1));
    const auto& ca = post.chromaticAberration;
    const auto& v = post.vignette;
    const float aberration = ca.enabled ? std::clamp(ca.intensity, 0.f, 1.f) : 0.f;
    const float saturation = std::max(post.saturation, 0.f);
    const float darkness = v.enabled ? std::clamp(v.intensity, 0.f, 1.f) : 0.f;
    // The centre's y is turned over, because the shader's uv runs upward: 0.25 from the top
    // becomes 0.75.
    const Vec4 vignette(darkness, std::clamp(v.smoothness, 0.01f, 1.f), v.center.x, 1.f - v.center.y);
    // Stays the answer when neither branch below writes elsewhere, so an effect with nothing to do
    // hands back the scene's own target.
    Target* out = screen_;
    if (readsScene(&post)) {
        // One pass from the scene image into the finished one, every pixel written:
        // the window itself when it is shown (the pass is the copy to the screen), else our second target.
        if (!toWindow) {
            postUsed_ = frame_;
            post_target_.ensure(w, h, false);
        }
        out = toWindow ? &window_ : &post_target_;
        glBindFramebuffer(GL_FRAMEBUFFER, out->fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_BLEND);
        glUseProgram(colorPass_.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        glBindSampler(0, nearestSampler_);
        colorPass_.set("uScene", 0);
        colorPass_.set("uAberration", aberration);
        colorPass_.set("uSaturation", saturation);
        colorPass_.set("uVignette", vignette);
        colorPass_.set("uVignetteColor", v.color);
        colorPass_.set("uAspect", aspect);
        // All the cells, since each pixel has to be written. The pass includes the vignette, so
        // the branch below is not needed as well.
        screenGrid_.draw([](int, int) { return true; });
        glBindSampler(0, 0);
        ++stats_.drawCalls;
    } else if (darkness > 0.f) {
        glBindFramebuffer(GL_FRAMEBUFFER, screen_->fbo);
        glViewport(0, 0, w, h);
        glEnable(GL_BLEND);
        // The factors ZERO and ONE for alpha keep the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glUseProgram(vignette_.id);
        vignette_.set("uVignette", vignette);
        vignette_.set("uAspect", aspect);
        vignette_.set("uColor", v.color);
        // Only the cells the vignette darkens somewhere (the same formula as the shader's).
        auto darkening = [&](int x, int y) {
            // With intensity 0.5, smoothness 0.2, the centre in the middle and aspect 1, the
            // corner (0, 0) gives d = 0.5 x 1.5 = 0.75 each way, a dot product of 1.125, and 1 -
            // (1 - 0.28125) to the power 1 = 0.28 darkening.
            Vec2 d = glm::abs(Vec2(float(x) / shaders::kScreenColumns, float(y) / shaders::kScreenRows) -
                              Vec2(vignette.z, vignette.w)) *
                     (vignette.x * 3.f);
            d.x *= aspect;
            return 1.f - std::pow(std::clamp(1.f - glm::dot(d, d) * 0.25f, 0.f, 1.f),
                                  std::max(vignette.y * 5.f, 0.01f));
        };
        // Darkening grows away from the centre, so a cell's strongest point is one of its corners.
        // Under 0.002 an 8-bit channel would move by about half a step at most, and the cell is
        // left out.
        screenGrid_.draw([&](int x, int y) {
            return std::max(std::max(darkening(x, y), darkening(x + 1, y)),
                            std::max(darkening(x, y + 1), darkening(x + 1, y + 1))) >= 0.002f;
        });
        glDisable(GL_BLEND);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    return *out;
}

// Builds the world canvases for this camera's view and draws them. Called last in drawCamera(),
// while the camera's viewport, scissor and depth range are still set.
void GlesRenderer::drawWorldUi(const engine::ViewSetup& view) {
    auto* ui = world_ ? engine::UiSystem::find(*world_) : nullptr;
    if (!ui) return;
    worldCanvasBuilder_.build(*ui, view, worldUiList_);
    if (worldUiList_.batches.empty()) return;
    const size_t quads = worldUiList_.quadCount();
    // Comes before the vertex array is bound below, because growing the index buffer leaves none
    // bound.
    ensureQuadIndices(quads);
    // After opaque geometry and the see-through layers: walls in front hide a
    // canvas, and the canvases themselves write no depth (they come farthest first).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(worldUi_.id);
    worldUi_.set("uViewProj", view.viewProjection);
    worldUi_.set("uTexture", 0);
    glBindVertexArray(worldUiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, worldUiBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(worldUiList_.vertices.size() * sizeof(engine::WorldUiVertex)),
                 worldUiList_.vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    for (const auto& b : worldUiList_.batches) {
        if (b.quadCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, texture(b.image, false));
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                       (void*)(size_t(b.firstQuad) * 6 * sizeof(uint32_t)));
        ++stats_.drawCalls;
        ++stats_.worldUiDrawCalls;
        stats_.triangles += int(b.quadCount * 2);
    }
    stats_.worldUiQuads += int(quads);
    stats_.worldCanvases += worldUiList_.canvases;
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
}

// Gives the map of clear and white texels for a picture, or null when the quad should be drawn
// whole. texture() has to have run for the image first, as only an uploaded picture is looked up.
const engine::ImageCoverage* GlesRenderer::uiCoverage(const engine::Image* image) {
    if (!image || int64_t(image->width) * int64_t(image->height) > kMaxCoverageTexels) return nullptr;
    auto it = textures_.find(image);
    if (it == textures_.end() || !it->second.id) return nullptr;
    GpuTexture& t = it->second;
    // Reads the picture's pixels. For a released picture the coverage was taken just before they
    // were freed, so it is still current and this is skipped.
    if (!t.coverageCurrent()) t.takeCoverage(*image);
    return t.coverage->empty() ? nullptr : t.coverage.get();
}

// Turns the UI's quads into vertices and runs of equal state, uploads them once and draws each run
// with one call. The quads keep their order, since later ones cover earlier ones.
void GlesRenderer::drawUi(Target& target) {
    // A list handed over explicitly wins; otherwise the world's UI canvas, built now for this frame.
    const engine::UiDrawList* list = uiDrawList();
    if (!list && world_) list = &engine::uiDrawList(*world_);
    if (!list || list->quads.empty()) return;
    Vec2 screen = world_->input().screenSize();
    screen = glm::max(screen, Vec2(1));
    // From the UI's screen units to target pixels; a 1000 wide screen on a 2000 wide drawable
    // gives 2.
    Vec2 scale(float(target.width) / screen.x, float(target.height) / screen.y);
    const float tw = float(target.width), th = float(target.height);
    // Quads smaller than this many target pixels are drawn whole: splitting them saves too little.
    constexpr float kSplitPixels = 1024.f;

    uiVertices_.clear();
    uiDraws_.clear();
    // Adds one quad to the open run, or starts a new run when program, texture or scissor differ.
    // It has to be called before the quad's four vertices are pushed, because a new run's start is
    // read from the vertices so far.
    auto join = [&](bool plain, GLuint tex, const Vec4& clip) {
        // Plain pieces use no texture, so they all count as texture 0 and pieces of different
        // pictures can share a run.
        if (plain) tex = 0;
        if (uiDraws_.empty() || uiDraws_.back().plain != plain || uiDraws_.back().texture != tex ||
            uiDraws_.back().clip != clip)
            uiDraws_.push_back({plain, tex, clip, uiVertices_.size() / 4, 0});
        ++uiDraws_.back().count;
    };
    // Pushes the corners bottom left, bottom right, top right, top left, with y running down the
    // screen. This is the order round the edge that the shared index list expects.
    auto rect = [&](Vec2 a, Vec2 b, Vec2 uv0, Vec2 uv1, uint32_t c) {
        a *= scale;
        b *= scale;
        uiVertices_.push_back({{a.x, b.y}, {uv0.x, uv1.y}, c});
        uiVertices_.push_back({{b.x, b.y}, {uv1.x, uv1.y}, c});
        uiVertices_.push_back({{b.x, a.y}, {uv1.x, uv0.y}, c});
        uiVertices_.push_back({{a.x, a.y}, {uv0.x, uv0.y}, c});
    };
    for (const auto& q : list->quads) {
        const uint32_t c = engine::packColor(q.color);
        if ((c >> 24) == 0) continue;  // blending a clear quad changes no pixel
        // The scissor in whole target pixels (top-down).
        Vec4 cl = q.clip * Vec4(scale, scale);
        float x0 = std::clamp(cl.x, 0.f, tw), x1 = std::clamp(cl.z, 0.f, tw);
        float y0 = std::clamp(cl.y, 0.f, th), y1 = std::clamp(cl.w, 0.f, th);
        // Written as a negated test so that a clip with NaN in it is skipped along with an empty
        // one.
        if (!(x1 > x0 && y1 > y0)) continue;
        // Rounded outward so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21.
        const Vec4 clip(std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1));
        // Wholly outside the scissor (off screen): nothing to draw.
        Vec2 lo = glm::min(q.min, q.max), hi = glm::max(q.min, q.max);
        if (q.hasCorners) {
            // The box round all four corners stands for a turned quad in the test below; it may
            // keep a quad that just misses the scissor, but never drops a visible one.
            lo = hi = q.corners[0];
            for (const Vec2& p : q.corners) lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        lo *= scale;
        hi *= scale;
        if (hi.x <= clip.x || lo.x >= clip.z || hi.y <= clip.y || lo.y >= clip.w) continue;

        const bool flip = q.image && targetTextureFor(q.image);
        auto uv = [&](Vec2 t) {
            return flip ? Vec2(t.x, 1.f - t.y) : t;
        };  // render textures: bottom row first
        // Uploads the picture if needed, and so has to come before uiCoverage(), which looks for
        // that upload.
        const GLuint tex = texture(q.image, false);
        const bool plain = tex == white_;  // no picture: the colour alone
        if (q.hasCorners) {
            // Turned images and radial fills: their own four points, in drawing order.
            join(plain, tex, clip);
            for (int v = 0; v < 4; ++v)
                uiVertices_.push_back({q.corners[size_t(v)] * scale, uv(q.cornerUv[size_t(v)]), c});
            continue;
        }
        const Vec2 px = (q.max - q.min) * scale;
        // Splitting is tried only for ordinary pictures covering at least 1024 target pixels, such
        // as 32 x 32. Render textures are left out, since their content comes from the GPU and not
        // from pixels we could look through.
        const engine::ImageCoverage* cov =
            !plain && !flip && std::abs(px.x * px.y) >= kSplitPixels ? uiCoverage(q.image) : nullptr;
        uiPieces_.clear();
        if (cov && cov->split(q, scale, uiPieces_)) {
            // The pieces never overlap, so their order is free: those that join the open run go first.
            const bool plainFirst = !uiDraws_.empty() && uiDraws_.back().plain;
            for (int pass = 0; pass < 2; ++pass) {
                // If the open run is plain, pass 0 takes the plain pieces and pass 1 the textured
                // ones; otherwise the other way round. One quad then adds at most two new runs.
                const bool wantPlain = (pass == 0) == plainFirst;
                for (const auto& p : uiPieces_) {
                    if (p.plain != wantPlain) continue;
                    join(p.plain, tex, clip);
                    for (size_t v = 0; v < 4; ++v) uiVertices_.push_back({p.corners[v] * scale, p.uv[v], c});
                }
            }
            continue;
        }
        join(plain, tex, clip);
        rect(q.min, q.max, uv(q.uvMin), uv(q.uvMax), c);
    }
    stats_.uiQuads = int(list->quads.size());
    if (uiDraws_.empty()) return;

    // Before the vertex array is bound, for the same reason as in drawWorldUi().
    ensureQuadIndices(uiVertices_.size() / 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    const Vec2 size(tw, th);
    // Each program needs its own uScreen, and has to be current while it is set.
    glUseProgram(uiPlain_.id);
    uiPlain_.set("uScreen", size);
    glUseProgram(ui_.id);
    ui_.set("uScreen", size);
    ui_.set("uTexture", 0);
    // Remembers which program is current, so the loop switches only when a run needs the other
    // one.
    GLuint program = ui_.id;
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertices_.size() * sizeof(UiVertex)), uiVertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    for (const UiDraw& d : uiDraws_) {
        if (GLuint p = d.plain ? uiPlain_.id : ui_.id; p != program) glUseProgram(program = p);
        // GL measures the scissor from the bottom. On a target 1080 high, a clip from y 100 to 300
        // starts at 1080 - 300 = 780 and is 200 high.
        glScissor(GLint(d.clip.x), target.height - GLint(d.clip.w), GLint(d.clip.z - d.clip.x),
                  GLint(d.clip.w - d.clip.y));
        if (!d.plain) glBindTexture(GL_TEXTURE_2D, d.texture);
        glDrawElements(GL_TRIANGLES, GLsizei(d.count * 6), GL_UNSIGNED_INT,
                       (void*)(d.first * 6 * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += int(d.count * 2);
    }
    glBindSampler(0, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Copies the last finished frame into out, top row first, and makes it opaque. Returns false when
// there is no frame in a buffer of our own to read.
bool GlesRenderer::readPixels(engine::Image& out) {
    if (final_ == &window_) {
        // A frame shown in the window is gone once it is presented: from now on
        // frames stay in our own buffers, where they can be read.
        readBack_ = true;
        return false;
    }
    // Covers the time before the first frame, and a target whose buffers have been released.
    if (!final_ || !final_->fbo) return false;
    int w = final_->width, h = final_->height;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_->fbo);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.width = w;
    out.height = h;
    out.pixels.resize(raw.size());
    const size_t row = size_t(w) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: row 0 of the picture is row
    // h - 1 of the data.
    for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
    // Blending leaves varying values in the frame's alpha, which would make parts of the saved
    // picture see-through.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // Marks the pixels as new, so texture() uploads the picture again if it has been drawn before.
    out.version++;
    return true;
}

// Writes the last finished frame as a PNG, so it is meant to follow a render(). If that frame went
// straight to the window it returns false, and readPixels() has by then switched later frames to
// buffers that can be read.
bool GlesRenderer::saveScreenshot(const std::string& pngPath) {
    engine::Image img;
    if (!readPixels(img)) {
        if (world_) world_->log().error("screenshot \"" + pngPath + "\": no frame has been drawn yet");
        return false;
    }
    std::string error;
    if (!writePng(img, pngPath, &error)) {
        if (world_) world_->log().error("screenshot: " + error);
        return false;
    }
    if (world_) world_->log().info("screenshot written to " + pngPath);
    return true;
}

}  // namespace

// Returns null when init() fails, with the reason in error; the half-made renderer is destroyed
// here and frees what it had created. The surface's context has to be current for this call.
std::unique_ptr<engine::Renderer> makeGlesRenderer(GlSurface& surface, std::string* error) {
    auto r = std::make_unique<GlesRenderer>(surface);
    if (!r->init(error)) return nullptr;
    return r;
}

}  // namespace backends

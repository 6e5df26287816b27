/*
 * Owns the SDL window and GL context, and turns SDL's event queue into engine input. create()
 * builds both or returns null, attach() supplies the world, and beginFrame() then drains the queue
 * into that world's input. Held keys, buttons and fingers are released before a loss of focus is
 * reported. The two free functions at the end install this platform with a renderer built on it,
 * and use that pair to draw screenshots.
 */
#include "backends/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "backends/gles/GlesRenderer.h"
#include "backends/sdl/SdlFocus.h"
#include "backends/sdl/SdlKeys.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"

namespace backends {

// Both hidden, copied from the options, and offscreen, read from the running driver, make
// presentable() false.
struct SdlPlatform::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool hidden = false;
    bool offscreen = false;
    ForegroundTracker foreground;
    // SDL finger ids are large and device-scoped; the game sees small ids, reused after release.
    std::map<SDL_FingerID, int> fingers;
    // With ids 0 and 2 held the result is 1. The search ends because the map is finite.
    int lowestFreeFinger() const {
        for (int id = 0;; ++id) {
            bool used = false;
            for (auto& [k, v] : fingers) used = used || v == id;
            if (!used) return id;
        }
    }
};

namespace {
// Makes text fit for one log line: at most 200 bytes, with control characters such as newlines
// turned into question marks. The unsigned cast matters where char is signed, since UTF-8 bytes
// above 0x7f would otherwise compare as negative and be replaced.
std::string sanitize(const std::string& s) {
    std::string out = s.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}
}  // namespace

// Also cleans up after a create() that failed halfway, hence the test on each handle. The context
// goes before the window it was made for, and the subsystems last.
SdlPlatform::~SdlPlatform() {
    if (!s_) return;
    if (s_->context) SDL_GL_DeleteContext(s_->context);
    if (s_->window) SDL_DestroyWindow(s_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<SdlPlatform> SdlPlatform::create(const WindowOptions& o, std::string* error) {
    // SDL_GetError() is read here, before the return destroys the half-built platform, so the
    // cleanup calls cannot replace the message.
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlPlatform> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Touches arrive as touches only; the game maps the mouse itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->s_ = std::make_unique<State>();
    p->s_->hidden = o.hidden;
    // The driver is known only once video has started, so this cannot move above the init call.
    const char* driver = SDL_GetCurrentVideoDriver();
    p->s_->offscreen = driver && std::strcmp(driver, "offscreen") == 0;

    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames without a screen effect are drawn straight into the window, which
    // needs a depth buffer for that; the renderer's own buffers serve the rest.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Sizes are held to 64 to 8192 on each side; a width of 0 opens a window 64 wide.
    int w = std::clamp(o.width, 64, 8192), h = std::clamp(o.height, 64, 8192);
    p->s_->window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!p->s_->window) return fail("cannot open a window");
    p->s_->context = SDL_GL_CreateContext(p->s_->window);
    if (!p->s_->context) {
        // A display with no configuration that has a depth buffer: the renderer
        // then draws every frame in its own buffers.
        SDL_DestroyWindow(p->s_->window);
        // The window is made anew because its pixel format was fixed at creation; changing the
        // attribute alone would not affect it.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        p->s_->window =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!p->s_->window) return fail("cannot open a window");
        p->s_->context = SDL_GL_CreateContext(p->s_->window);
    }
    if (!p->s_->context) return fail("cannot create an OpenGL ES 3.0 context");
    if (SDL_GL_MakeCurrent(p->s_->window, p->s_->context) != 0) return fail("cannot use the GL context");
    // Applies to the current context, so it follows SDL_GL_MakeCurrent. A hidden window never
    // waits for the display, and a driver that refuses the interval does not make create() fail.
    SDL_GL_SetSwapInterval(o.vsync && !o.hidden ? 1 : 0);
    return p;
}

// Until this is called beginFrame() returns at once and the log messages below are skipped.
void SdlPlatform::attach(engine::World& world) {
    world_ = &world;
    world.input().setScreenSize(windowSize());
}

// In window units, the same as mouse coordinates. The drawable size is in pixels and can be larger
// on a high-DPI display, so the two must not be mixed.
engine::Vec2 SdlPlatform::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(s_->window, &w, &h);
    return {float(w), float(h)};
}

bool SdlPlatform::isFullscreen() const {
    return (SDL_GetWindowFlags(s_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(s_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Updates the input at once instead of waiting for the resize event in the next beginFrame().
    if (world_) world_->input().setScreenSize(windowSize());
}

void SdlPlatform::setRelativeMouse(bool on) {
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}
bool SdlPlatform::relativeMouse() const {
    return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

bool SdlPlatform::openUrl(const std::string& url) {
    // A refused link never reaches SDL, and its text is sanitized before it is logged.
    if (!engine::isOpenableUrl(url)) {
        if (world_) world_->log().error("refused to open link \"" + sanitize(url) + "\"");
        return false;
    }
    // SDL hands the link to the desktop's opener directly, with no shell in between.
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (world_) world_->log().error("cannot open link " + url + ": " + SDL_GetError());
        return false;
    }
    if (world_) world_->log().info("open link " + url);
    return true;
}

// Only the text is copied to the clipboard; the title appears just in the log and the subject is
// ignored.
bool SdlPlatform::share(const std::string& text, const std::string& title, const std::string&) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (world_) world_->log().error("cannot share \"" + sanitize(title) + "\": " + SDL_GetError());
        return false;
    }
    if (world_) world_->log().info("share \"" + sanitize(title) + "\": the text is on the clipboard");
    return true;
}

int SdlPlatform::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s_->window, &w, &h);
    return w;
}

int SdlPlatform::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s_->window, &w, &h);
    return h;
}

// The window flags are asked for on each call, so minimising or restoring takes effect without any
// state kept here.
bool SdlPlatform::presentable() const {
    if (s_->hidden || s_->offscreen) return false;
    return (SDL_GetWindowFlags(s_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlPlatform::present() {
    SDL_GL_SwapWindow(s_->window);
}

const char* SdlPlatform::videoDriver() const {
    return SDL_GetCurrentVideoDriver();
}

void SdlPlatform::setWindowSize(int width, int height) {
    SDL_SetWindowSize(s_->window, std::clamp(width, 64, 8192), std::clamp(height, 64, 8192));
    if (world_) world_->input().setScreenSize(windowSize());
}

// Keys, buttons and fingers let go while the game was away would stay down for ever.
void SdlPlatform::releaseEverything() {
    // Needs an attached world; beginFrame(), the caller, has checked for one.
    engine::Input& in = world_->input();
    for (int k = 1; k < int(engine::Key::Count); ++k)
        if (in.getKey(engine::Key(k))) in.queueKey(engine::Key(k), false);
    for (int b = 0; b < int(engine::MouseButton::Count); ++b)
        if (in.getMouseButton(engine::MouseButton(b))) in.queueMouseButton(engine::MouseButton(b), false);
    // Fingers end as Canceled, not Ended, so the game can tell an interruption from a real lift.
    // The last known position is used, or zero when the input has no such touch.
    for (auto& [sdlId, id] : s_->fingers) {
        const engine::Touch* t = in.touch(id);
        in.queueTouch(id, engine::TouchPhase::Canceled, t ? t->position : engine::Vec2(0));
    }
    // With the map empty, a late motion or lift of one of these fingers finds no entry and is
    // dropped.
    s_->fingers.clear();
}

void SdlPlatform::beginFrame() {
    if (!world_) return;
    engine::Input& in = world_->input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world_->quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    in.setScreenSize(windowSize());
                // Runs before the focus change is queued below, so the releases come ahead of it
                // in the input.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
                // A hidden window (screenshots, tests) is never shown, so it has no focus to lose.
                if (!s_->hidden)
                    if (auto fg = s_->foreground.windowEvent(e.window.event)) in.queueFocus(*fg);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                if (auto fg = s_->foreground.appEvent(e.type)) {
                    // On a phone the "will" and "did" notices both arrive, but the second changes
                    // nothing and returns nullopt, so the release happens once.
                    if (!*fg) releaseEverything();
                    in.queueFocus(*fg);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // The system's auto-repeat is dropped, so a held key queues a single press.
                if (e.key.repeat) break;
                bool down = e.type == SDL_KEYDOWN;
                SDL_Scancode sc = e.key.keysym.scancode;
                // Only the press toggles, and the break keeps it from reaching the game as F11 or
                // Enter.
                if (down && (sc == SDL_SCANCODE_F11 ||
                             (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
                    setFullscreen(!isFullscreen());
                    break;
                }
                engine::Key k = keyFromScancode(sc);
                if (k != engine::Key::Unknown) in.queueKey(k, down);
                break;
            }
            case SDL_MOUSEMOTION:
                // Skips mouse events SDL synthesises from touches, which would otherwise count one
                // tap twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (relativeMouse())
                    in.queueMouseMotion({float(e.motion.xrel), float(e.motion.yrel)});
                else
                    in.queueMouseMove({float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                engine::MouseButton b;
                // Any other button leaves the switch through the last break, before b is read.
                if (e.button.button == SDL_BUTTON_LEFT)
                    b = engine::MouseButton::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    b = engine::MouseButton::Right;
                else if (e.button.button == SDL_BUTTON_MIDDLE)
                    b = engine::MouseButton::Middle;
                else
                    break;
                // The position goes first so that the click lands where it happened, even if no
                // motion event came before it.
                if (!relativeMouse()) in.queueMouseMove({float(e.button.x), float(e.button.y)});
                in.queueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: {
                // preciseY carries fractions of a step from smooth wheels and touchpads; when it
                // is zero the whole steps are used. A flipped direction reverses the sign, so 1.5
                // becomes -1.5.
                float dy = e.wheel.preciseY != 0.f ? e.wheel.preciseY : float(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                in.queueWheel(dy);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                engine::Vec2 size = windowSize();
                // SDL gives finger positions as fractions of the window: 0.25 across a window 1280
                // wide is 320.
                engine::Vec2 pos{e.tfinger.x * size.x, e.tfinger.y * size.y};
                auto it = s_->fingers.find(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    // A second press of a finger already in the map keeps its id.
                    int id = it != s_->fingers.end() ? it->second : s_->lowestFreeFinger();
                    s_->fingers[e.tfinger.fingerId] = id;
                    in.queueTouch(id, engine::TouchPhase::Began, pos);
                } else if (it != s_->fingers.end()) {
                    bool up = e.type == SDL_FINGERUP;
                    in.queueTouch(it->second, up ? engine::TouchPhase::Ended : engine::TouchPhase::Moved,
                                  pos);
                    // Erased after the lift is queued, which still needs the id; the next finger
                    // down may then take it.
                    if (up) s_->fingers.erase(it);
                }
                break;
            }
            default:
                break;
        }
    }
}

// Both parts are built before any slot changes, so a failure leaves the world's services as they
// were and the local pointers clean up.
bool installSdlBackends(engine::World& world, const WindowOptions& options, std::string* error) {
    auto platform = SdlPlatform::create(options, error);
    if (!platform) return false;
    auto renderer = makeGlesRenderer(*platform, error);
    if (!renderer) return false;
    // The renderer goes first: it must be gone before the window and its context are.
    world.setService(engine::ServiceId::Renderer, nullptr);
    // Moving the pointer leaves the platform object at the same address, so the reference the
    // renderer was made from still holds.
    world.setService(engine::ServiceId::Platform, std::move(platform));
    world.setService(engine::ServiceId::Renderer, std::move(renderer));
    return true;
}

bool renderScreenshot(engine::World& world, int frames, const std::string& pngPath) {
    engine::Renderer* r = engine::renderer(world);
    if (!r || !r->hasGpu()) {
        // An empty variable counts as no display. The driver must be chosen before SDL video
        // starts, and the final 0 keeps one already set in the environment.
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // No display at all: draw offscreen rather than fail.
        if ((!display || !*display) && (!wayland || !*wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        // Takes the size the world already uses, so the picture matches its current layout within
        // the limits create() sets.
        engine::Vec2 size = world.input().screenSize();
        o.width = int(size.x);
        o.height = int(size.y);
        o.hidden = true;
        std::string error;
        if (!installSdlBackends(world, o, &error)) {
            world.log().error("screenshot: no GPU renderer: " + error);
            return false;
        }
        // Fetched again because installing replaced the renderer slot.
        r = engine::renderer(world);
    }
    // At least one frame is stepped, so a count of 0 or -3 still gives a picture.
    for (int i = 0; i < std::max(frames, 1); ++i) world.step(1.f / 60.f);
    return r->saveScreenshot(pngPath);
}

}  // namespace backends

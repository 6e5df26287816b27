/*
 * Exercises the platform layer with no real window: link filtering, key mapping, frame counting
 * and focus handling. The tests that need a world install a null platform or headless rendering as
 * its services, then advance it with step, since focus changes reach the input only there. The key
 * and foreground tests pass plain integer codes to the SDL helpers instead.
 */
#include <gtest/gtest.h>

#include "backends/sdl/SdlFocus.h"
#include "backends/sdl/SdlKeys.h"
#include "engine/World.h"
#include "engine/render/Platform.h"
#include "engine/render/Renderer.h"

using namespace engine;

TEST(Platform, OnlyPlainWebAndMailLinksOpen) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com/app?id=1&x=2", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path", true},
        {"mailto:support@example.com?subject=Feedback%20Brimhollow", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.example", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"; rm -rf ~", false},
        {"https://example.com/$(reboot)`", false},
        {"https://example.com/\nSet-Cookie: x", false},
        {"mailto:", false},
        {"", false},
        {"  https://example.com", false},
    };
    for (auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
    // 20 characters of valid prefix plus 3000 letters: every character is acceptable, so only the
    // length is left to refuse it.
    EXPECT_FALSE(isOpenableUrl("https://example.com/" + std::string(3000, 'a')));

    World w;
    w.setService(ServiceId::Platform, std::make_unique<NullPlatform>(Vec2(800, 600)));
    // The size given to the platform is readable through the input at once, before any step.
    EXPECT_EQ(w.input().screenSize(), Vec2(800, 600));
    Platform* p = platform(w);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->openUrl("https://example.com"));
    EXPECT_FALSE(p->openUrl("file:///etc/passwd"));
    EXPECT_TRUE(w.log().contains("refused to open link"));
    // The refused link leaves a log line and no entry here. The cast is valid because this test
    // installed a NullPlatform itself.
    EXPECT_EQ(static_cast<NullPlatform*>(p)->openedUrls(), std::vector<std::string>{"https://example.com"});
}

TEST(Platform, PhysicalKeysMapToTheGameKeys) {
    // SDL scancodes (USB usage ids): A = 4, 1 = 30, 0 = 39, Escape = 41, F1 = 58, Right = 79, Left Shift =
    // 225.
    struct Case {
        int scancode;
        Key key;
    };
    // The digits run from 1 at 30 to 0 at 39, so Num0 comes last and not first. The final two rows
    // are codes without a game key, which must give Unknown.
    const Case cases[] = {{4, Key::A},       {26, Key::W},      {29, Key::Z},          {30, Key::Num1},
                          {39, Key::Num0},   {41, Key::Escape}, {44, Key::Space},      {58, Key::F1},
                          {69, Key::F12},    {79, Key::Right},  {225, Key::LeftShift}, {21, Key::R},
                          {0, Key::Unknown}, {57, Key::Unknown}};
    for (auto& c : cases) EXPECT_EQ(backends::keyFromScancode(c.scancode), c.key) << c.scancode;
}

TEST(Platform, HeadlessRenderingCountsFramesAndRefusesScreenshots) {
    World w;
    installHeadlessRendering(w, {640, 480});
    ASSERT_TRUE(renderer(w) && platform(w));
    EXPECT_FALSE(renderer(w)->hasGpu());
    EXPECT_EQ(w.input().screenSize(), Vec2(640, 480));
    // Nothing is drawn by hand: each step counts as one frame, so three steps give 3.
    for (int i = 0; i < 3; ++i) w.step(1.f / 60.f);
    EXPECT_EQ(renderer(w)->stats().frames, 3u);
    EXPECT_FALSE(renderer(w)->saveScreenshot("/tmp/never.png"));
    EXPECT_TRUE(w.log().contains("no GPU renderer"));
}

TEST(Platform, FocusChangesReachTheInputForOneFrame) {
    World w;
    w.setService(ServiceId::Platform, std::make_unique<NullPlatform>());
    auto* p = static_cast<NullPlatform*>(platform(w));
    EXPECT_TRUE(w.input().hasFocus()) << "a game starts in the foreground";
    p->setFocus(false);
    // setFocus alone leaves the input as it was, so code running within a frame sees one steady
    // value.
    EXPECT_TRUE(w.input().hasFocus()) << "seen at the start of the next frame";
    w.step(1.f / 60.f);
    EXPECT_FALSE(w.input().hasFocus());
    EXPECT_TRUE(w.input().focusLost());
    p->setFocus(false);  // minimised as well: no second change
    w.step(1.f / 60.f);
    // focusLost marks the change, not the state: the game is still away here, but it already was
    // on the previous step.
    EXPECT_FALSE(w.input().focusLost());
    p->setFocus(true);
    w.step(1.f / 60.f);
    EXPECT_TRUE(w.input().focusGained());
    EXPECT_TRUE(w.input().hasFocus());
    w.step(1.f / 60.f);
    // The flag clears on the next step even though setFocus was not called again.
    EXPECT_FALSE(w.input().focusGained());
}

TEST(Platform, WindowAndAppEventsTellWhenTheGameIsAway) {
    // SDL_WindowEventID: SHOWN 1, HIDDEN 2, MINIMIZED 7, RESTORED 9, FOCUS_GAINED 12, FOCUS_LOST 13;
    // SDL_EventType: WILLENTERBACKGROUND 0x103, DIDENTERBACKGROUND 0x104, DIDENTERFOREGROUND 0x106.
    backends::ForegroundTracker t;
    // The tracker answers only when the overall state flips, and nullopt otherwise. Focus and
    // minimised are remembered separately: after 13 and 7, event 12 restores focus but the window
    // is still minimised, so only 9 reports true.
    EXPECT_EQ(t.windowEvent(13), std::optional<bool>(false)) << "focus lost";
    EXPECT_EQ(t.windowEvent(7), std::nullopt) << "then minimised: still away";
    EXPECT_EQ(t.windowEvent(12), std::nullopt) << "focused again but still minimised";
    EXPECT_EQ(t.windowEvent(9), std::optional<bool>(true)) << "restored and focused: back";
    EXPECT_EQ(t.windowEvent(5), std::nullopt) << "a resize is no change";
    EXPECT_EQ(t.appEvent(0x103), std::optional<bool>(false)) << "a phone's app leaves the foreground";
    EXPECT_EQ(t.appEvent(0x104), std::nullopt);
    EXPECT_EQ(t.appEvent(0x106), std::optional<bool>(true));
    EXPECT_EQ(t.appEvent(0x300), std::nullopt) << "a key event is not about focus";
    EXPECT_EQ(t.windowEvent(2), std::optional<bool>(false)) << "hidden";
    // No focus event came between hiding and showing, so hiding must not forget that the window
    // had focus.
    EXPECT_EQ(t.windowEvent(1), std::optional<bool>(true)) << "shown";
}

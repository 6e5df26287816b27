#pragma once
// A small headless UI world for tests: a 1280x720 screen, the UI system
// installed, helpers to build elements and to drive fingers frame by frame.
#include <string>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using engine::GameObject;
using engine::Vec2;

class UiWorld {
  public:
    explicit UiWorld(Vec2 screen = {1280, 720}) {
        world.input().setScreenSize(screen);
        ui = &engine::installUi(world);
    }

    engine::World world;
    engine::UiSystem* ui = nullptr;

    GameObject& canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject& g = world.createObject(name);
        g.addComponent<engine::RectTransform>();
        g.addComponent<engine::Canvas>().sortOrder = sortOrder;
        return g;
    }

    // An element with a RectTransform; pos is the anchored position.
    GameObject& rect(const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                     Vec2 size, Vec2 pos = Vec2(0)) {
        GameObject& g = world.createObject(name, &parent.transform());
        auto& rt = g.addComponent<engine::RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.setAnchoredPosition(pos);
        return g;
    }

    // A centred element of the given size with a plain-colour image (a hit target).
    GameObject& box(const std::string& name, GameObject& parent, Vec2 size, Vec2 pos = Vec2(0)) {
        GameObject& g = rect(name, parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), size, pos);
        g.addComponent<engine::UiImage>();
        return g;
    }

    static engine::RectTransform& rt(GameObject& g) { return *g.getComponent<engine::RectTransform>(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.f / 60.f);
    }
    void touchDown(int finger, Vec2 p) {
        world.input().queueTouch(finger, engine::TouchPhase::Began, p);
        step();
    }
    void touchMove(int finger, Vec2 p) {
        world.input().queueTouch(finger, engine::TouchPhase::Moved, p);
        step();
    }
    void touchUp(int finger, Vec2 p) {
        world.input().queueTouch(finger, engine::TouchPhase::Ended, p);
        step();
    }
    // Down, a drag in `steps` moves, up.
    void drag(int finger, Vec2 from, Vec2 to, int steps = 4) {
        touchDown(finger, from);
        for (int i = 1; i <= steps; ++i) touchMove(finger, from + (to - from) * (float(i) / float(steps)));
        touchUp(finger, to);
    }
    void tap(int finger, Vec2 p) {
        touchDown(finger, p);
        touchUp(finger, p);
    }
};

}  // namespace uitest

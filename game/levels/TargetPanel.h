/*
 * Declares the goal display, reachable through a static pointer from start() until destruction. It
 * holds no counts itself: the numbers live in the level controller, and the methods here read them
 * when called.
 */
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// The level's on-screen goal: the panel of the mission kind with its counts,
// and for diamond levels the one-second countdown that drives the mission check.
class TargetPanel : public engine::Component {
  public:
    // Null before start() has run and after the registered panel is destroyed, so callers must
    // check it.
    static TargetPanel* _instance;

    // setUp() leaves at most one of these four panels shown.
    engine::GameObject* AiPanel = nullptr;
    engine::GameObject* OtherPanel = nullptr;
    engine::GameObject* saveProtectionPanel = nullptr;
    engine::GameObject* movingManPanel = nullptr;
    engine::Text* txtOtherAchieved = nullptr;
    engine::Text* txtOtherCount = nullptr;
    engine::Text* txtAIAchieved = nullptr;
    engine::Text* txtAICount = nullptr;
    engine::Text* txtSaveProtectionTimer = nullptr;
    engine::Text* txtMovingManCount = nullptr;
    engine::Text* txtMovingManAchieved = nullptr;

    template <class F>
    static void fields(F& f) {
        f("AiPanel", &TargetPanel::AiPanel);
        f("OtherPanel", &TargetPanel::OtherPanel);
        f("saveProtectionPanel", &TargetPanel::saveProtectionPanel);
        f("movingManPanel", &TargetPanel::movingManPanel);
        f("txtOtherAchieved", &TargetPanel::txtOtherAchieved);
        f("txtOtherCount", &TargetPanel::txtOtherCount);
        f("txtAIAchieved", &TargetPanel::txtAIAchieved);
        f("txtAICount", &TargetPanel::txtAICount);
        f("txtSaveProtectionTimer", &TargetPanel::txtSaveProtectionTimer);
        f("txtMovingManCount", &TargetPanel::txtMovingManCount);
        f("txtMovingManAchieved", &TargetPanel::txtMovingManAchieved);
    }

    void start() override;
    void onDestroy() override;

    // The count setters redraw a total instead of adding to it, so calling one twice does no harm.
    void setAchievedAICount();
    void setGroupOfManTargetAchievedCount();
    void setMovingManTargetAchievedCount();
    // True restarts the countdown with an immediate tick; false stops it.
    void invoke_SaveProtectionTimer(bool start);
    // More than a redraw: during gameplay each call uses up one second of the level's time.
    void setSaveProtectionTimer();

  private:
    engine::Sequence setUp();
};

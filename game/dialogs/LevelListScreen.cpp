/*
 * Builds a grid of level buttons from the game controller's level data and starts the briefing for
 * the one tapped. Looks and locks are worked out once, in start, from the stored stars, and the
 * tap handler checks the lock again. Without a game controller the grid stays empty.
 */
#include "game/dialogs/LevelListScreen.h"

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/dialogs/DialogManager.h"

bool LevelListScreen::isUnlocked(int levelNumber) {
    return levelNumber <= 1 || prefs().getInt(starsKey(levelNumber - 1)) > 0;
}

// The sound and music defaults depend on the key being absent, not on its value, so a switch the
// player has stored as 0 stays off.
void LevelListScreen::start() {
    // The sound and music switches start on for a new player.
    if (!prefs().hasKey(Keys::sound)) prefs().setInt(Keys::sound, 1);
    if (!prefs().hasKey(Keys::music)) prefs().setInt(Keys::music, 1);
    GameController* gc = GameController::_instance;
    int count = gc ? int(gc->levelsData.size()) : 0;
    for (int i = 0; i < count; ++i) {
        int number = i + 1;
        bool open = isUnlocked(number);
        int stars = prefs().getInt(starsKey(number));
        auto& b = world().createObject("Level" + std::to_string(number), &transform());
        auto& rt = b.addComponent<engine::RectTransform>();
        rt.sizeDelta = {210, 120};
        // Five buttons to a row, 230 apart across and 150 down. Level 7 has i = 6, so column 1 and
        // row 1, and lands at x -230, y 20.
        int col = i % 5, row = i / 5;
        b.transform().setLocalPosition({-460.f + col * 230.f, 170.f - row * 150.f, 0});
        b.addComponent<engine::UiImage>().setColor(open ? engine::Color(0.55f, 0.3f, 0.2f, 0.95f)
                                                        : engine::Color(0.12f, 0.12f, 0.14f, 0.85f));
        auto& button = b.addComponent<engine::Button>();
        button.interactable = open;
        button.disabledColor = engine::Color(1, 1, 1, 1);  // locked levels keep their dark look
        button.onClick.addListener([this, i] { onLevelTapped(i); });
        buttons_.push_back(&button);

        auto& label = world().createObject("Label", &b.transform());
        label.addComponent<engine::RectTransform>().stretchToParent();
        auto& text = label.addComponent<engine::Text>();
        // Shows earned stars and then dashes up to three: 2 stars give "**-". The min keeps the
        // dash count from going below zero, which would become a huge size.
        std::string starText =
            std::string(size_t(stars), '*') + std::string(size_t(3 - std::min(stars, 3)), '-');
        text.setText("<b>" + std::to_string(number) + "</b>\n" + gc->levelsData[size_t(i)].levelShortInfo +
                     "\n" + (open ? starText : std::string("locked")));
        text.fontSize = 22;
        text.alignment = engine::TextAnchor::MiddleCenter;
        // The label covers the whole button, so it must let touches through to it.
        text.raycastTarget = false;
    }
}

void LevelListScreen::onLevelTapped(int levelIndex) {
    GameController* gc = GameController::_instance;
    if (!gc || gc->_gamestate == GameState::Dialog || !isUnlocked(levelIndex + 1)) return;
    // One briefing at a time.
    if (world().find("MissionInfoDialog")) return;
    gc->playButtonTapSound();
    // The controller counts levels from 0 but scene names count from 1: index 4 loads "Level_5".
    gc->currentLevelNumber = levelIndex;
    // The briefing's Continue loads the level; without a briefing it loads at once.
    DialogManager* dm = need<DialogManager>();
    if (!dm || !dm->dialog_MissionInfoDialog())
        world().scenes().loadScene("Level_" + std::to_string(levelIndex + 1));
}

/*
 * Names the game's phases, with explicit integer values from 0 to 6.
 */
#pragma once

enum class GameState : int {
    LevelMapScreen = 0,
    Tutorial = 1,
    Gameplay = 2,
    Dialog = 3,
    GamePreWin = 4,
    GameComplete = 5,
    Gameover = 6,
};

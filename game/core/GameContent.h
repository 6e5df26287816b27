#pragma once

// The game's content the engine looks up by name: its sounds (clip recipes)
// and its palette materials. Called at start-up before worlds load scenes;
// calling it again changes nothing.
void registerGameContent();

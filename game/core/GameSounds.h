#pragma once
#include <string>
#include <vector>

namespace engine {
class ClipLibrary;
}

// The game's sounds, synthesised in code from fixed seeds, so every run and
// every machine hears the same thing. All are 44.1 kHz mono except the music
// (stereo). Lengths are approximate (tails included):
//
//   Guns
//     "pistol_shot"      0.55 s   mid-weight crack, short room tail
//     "rifle_shot"       0.75 s   bright crack with a heavier thump
//     "shotgun_shot"     1.0 s    broad low blast, long tail
//     "sniper_shot"      1.6 s    sharp crack, big boom, slapback echo
//     "machinegun_shot"  0.3 s    tight punchy shot that stacks for rapid fire
//     "soldier_shot"     0.65 s   the enemy rifle, a little duller and farther away
//     "empty_click"      0.12 s   dry hammer click on an empty chamber
//     "reload"           1.3 s    magazine out, magazine in, slide rack
//   Footsteps and movement
//     "step_dirt", "step_wood", "step_metal", "step_concrete", "step_grass"
//                        0.25-0.4 s one footfall on that surface
//     "land"             0.45 s   both feet landing after a jump or fall
//   Zombies and people
//     "zombie_growl_1"   1.3 s    low throaty growl
//     "zombie_growl_2"   1.1 s    rising and falling moan
//     "zombie_growl_3"   1.5 s    wet gurgling snarl
//     "zombie_attack"    0.8 s    short aggressive roar
//     "zombie_death"     1.7 s    falling death groan
//     "player_hurt"      0.4 s    the player's grunt when struck
//     "player_death"     1.5 s    the player's last long groan
//   Impacts and world
//     "hit_flesh"        0.3 s    wet thud of a bullet in a body
//     "hit_metal"        0.6 s    ringing ping with a ricochet whine
//     "hit_wood"         0.3 s    dry thock with splinters
//     "explosion"        2.6 s    blast, sub boom, debris crackle, long tail
//     "gate_open"        1.6 s    creaking iron gate ending in a clank
//     "pickup"           0.5 s    bright three-note chime
//     "button_tap"       0.08 s   soft interface click
//   Music
//     "music_loop"       24 s     dusk pad in A minor with a slow pulse; loops seamlessly
void addGameSounds(engine::ClipLibrary& library);

// The names addGameSounds registers, in the order above.
const std::vector<std::string>& gameSoundNames();

// Adds them to the engine's clip recipes, so every audio service has them.
void registerGameSounds();

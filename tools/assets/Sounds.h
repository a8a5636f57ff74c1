#pragma once
// The makers of the game's sounds, music and texts.

#include "common/AssetWriter.h"

namespace tools {

void makeEffectSounds(AssetWriter& out);  // laser notes, power-ups, hits, deaths, respawns, jingles, thunder
void makeMenuSounds(AssetWriter& out);    // the menu families and single menu sounds
// The spoken announcements; false when espeak-ng cannot be run.
bool makeSpokenSounds(AssetWriter& out);
void makeMusic(AssetWriter& out);  // the soundtrack's opening, its loop and the menu tune
void makeHints(AssetWriter& out);  // the loading screen's hint files

}  // namespace tools

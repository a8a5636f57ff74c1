#pragma once
// The makers of the game's pictures, one per family. Each writes its files
// through the writer under the paths the game loads them from.

#include <vector>

#include "common/AssetWriter.h"
#include "common/Canvas.h"

namespace tools {

void makeKnightPictures(AssetWriter& out);   // knights, respawn rings, flames, lances, rays, shots, particles
void makeArenaPictures(AssetWriter& out);    // pick-ups, shine, hearts, background, arena labels
void makeMenuPictures(AssetWriter& out);     // splashes, title, main menu, buttons, set-up page
void makeResultsPictures(AssetWriter& out);  // results sheets, loading screen, kiosk screens

// Lays frames side by side into one strip, left to right.
Canvas strip(const std::vector<Canvas>& frames);

}  // namespace tools

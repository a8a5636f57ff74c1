#pragma once
// Pieces the menu, results and loading pictures share: panels, buttons that
// show their pad button and key, a tiny 3 x 5 font for labels too small for
// the game's font, heads and icons of the knights and pick-ups.

#include <cstdint>
#include <string>

#include "common/Canvas.h"

namespace tools {

enum class PadButton { A, B, X, Y, Start };

// The smallest picture holding every painted pixel of `c` (1 x 1 when empty).
Canvas cropToContent(const Canvas& c);
// A dark panel with a rounded rim in `accent`.
Canvas panel(int32_t w, int32_t h, uint32_t accent);
// A 220 x 40 button: the pad button's disc, the key's cap, the label.
Canvas button(const std::string& label, const std::string& key, PadButton pad, uint32_t accent);

// Digits and capitals 3 x 5 (the labels that only have 7 rows).
void tinyText(Canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t argb);
int32_t tinyTextWidth(const std::string& text);

// A knight of player p standing (47 x 18), from the riding sheet's drawing.
Canvas knightPose(int32_t player, int32_t legPhase, int32_t flutter);
inline Canvas knightIcon(int32_t player) { return knightPose(player, -1, 0); }
// Pick-up box i (17 x 17) in the order deathray, haste, holdposition,
// rapidfire, reverse, tripleshot, random, heart.
Canvas pickupPicture(int32_t kind, bool golden);
inline Canvas pickupIcon(int32_t kind) { return pickupPicture(kind, false); }

// Portraits: a knight's helmeted head and a computer's robot head (47 x 53),
// and the small face of the statistics pages (22 x 20).
Canvas knightHead(int32_t player);
Canvas botHead(int32_t player);
Canvas smallFace(int32_t player);

}  // namespace tools

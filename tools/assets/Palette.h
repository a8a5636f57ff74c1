#pragma once
// The one palette of the game's pictures: the four player colours with their
// shades, the steel of armour and frames, the dark blues of space and panels,
// and a few accents (gold for the best, red for hearts and harm).

#include <cstdint>

#include "common/Canvas.h"

namespace tools::palette {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kSpace = 0xFF070714;
constexpr uint32_t kNight = 0xFF12122A;
constexpr uint32_t kPanel = 0xFF1B1D3C;
constexpr uint32_t kPanelLight = 0xFF2C2F5E;
constexpr uint32_t kInk = 0xFF0A0A16;
constexpr uint32_t kSteelDark = 0xFF3A3F5E;
constexpr uint32_t kSteel = 0xFF7880A6;
constexpr uint32_t kSteelLight = 0xFFB8C0E0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGold = 0xFFFFC93C;
constexpr uint32_t kGoldDark = 0xFFB0761A;
constexpr uint32_t kSilver = 0xFFD4D8E8;
constexpr uint32_t kBronze = 0xFFD08040;
constexpr uint32_t kRed = 0xFFEA2F3C;
constexpr uint32_t kRedDark = 0xFF8C1424;
constexpr uint32_t kOrange = 0xFFFF8C1A;
constexpr uint32_t kPurple = 0xFFA45CFF;
constexpr uint32_t kTeal = 0xFF38E0C8;

// The players' colours, in player order: blue, yellow, pink, green.
constexpr uint32_t kPlayer[4] = {0xFF00C7FF, 0xFFFFFF00, 0xFFFF008B, 0xFF00FF00};

struct PlayerShades {
    uint32_t base, light, dark, deep;
};

inline PlayerShades playerShades(int32_t player) {
    const uint32_t base = kPlayer[player & 3];
    return {base, mix(base, kWhite, 0.55), shade(base, 0.62), shade(base, 0.34)};
}

}  // namespace tools::palette

/*
 * Keeps seven icon and count pairs ready and, at each fill, deals them out to the kinds of pick-up
 * the knight took. A first pass over the kind table counts the missing kinds to find where the row
 * starts; a second gives each kind taken the next free pair, so pairs belong to places in the row
 * and not to kinds.
 */
#include "states/menuSubStates/ScoreItemPage1.h"

#include <cstdint>
#include <string>

#include "objects/Player.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/text/OrbText.h"
#include "utilities/Graphics.h"
#include "utilities/PowerUpType.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoreItemPage1, "states.menuSubStates.ScoreItemPage1", ScoreItemPage)

namespace {

struct PickUpIcon {
    utilities::PowerUpType kind;
    int32_t frame;
};

// The kinds in the order the page shows them, with their frames in the icon
// strip; hearts are never counted here.
constexpr PickUpIcon kPickUpIcons[] = {
    {utilities::PowerUpType::deathRay, 0},     {utilities::PowerUpType::haste, 1},
    {utilities::PowerUpType::holdPosition, 2}, {utilities::PowerUpType::random, 3},
    {utilities::PowerUpType::rapidFire, 4},    {utilities::PowerUpType::reverse, 5},
    {utilities::PowerUpType::tripleShot, 6},
};
constexpr int32_t kPickUpIconCount = 7;
// The icons' animations, named by their frames.
const char* const kFrameNames[kPickUpIconCount] = {"0", "1", "2", "3", "4", "5", "6"};
constexpr double kPickUpFirstX = 56;
constexpr double kPickUpStep = 15;

int32_t pickUpCount(const objects::Player& player, utilities::PowerUpType kind) { return player.pickedUpPowerup[kind]; }

}  // namespace

ScoreItemPage1::ScoreItemPage1() {
    makeTitle("POWERUPS", 200, 100);
    const IconFrames frames = numberedFrames(kPickUpIconCount);
    // Each icon gets all seven frames, since the kind a pair shows can change from one fill to the
    // next.
    for (size_t i = 0; i < KIND_COUNT; ++i) {
        _icons[i] = makeIcon(utilities::Graphics::scoreIcons, 12, 12, frames);
        _counts[i] = makeText(30, "center", countSamples());
    }
    reserveChildren(2 * KIND_COUNT);
}

ScoreItemPage1::ScoreItemPage1(const objects::Player& player) : ScoreItemPage1() { ScoreItemPage1::fill(player); }

void ScoreItemPage1::fill(const objects::Player& player) {
    showTitle();
    int32_t missing = 0;
    for (const PickUpIcon& icon : kPickUpIcons) missing += pickUpCount(player, icon.kind) == 0;
    // Half a step per missing kind keeps the row centred on the title.
    const double start = kPickUpFirstX + 0.5 * kPickUpStep * missing;
    size_t shown = 0;
    for (const PickUpIcon& icon : kPickUpIcons) {
        const int32_t count = pickUpCount(player, icon.kind);
        if (count == 0) continue;
        // With three kinds missing, start is 56 + 22.5 = 78.5 and the four icons stand at 78.5,
        // 93.5, 108.5 and 123.5, centred on 101 just as the full row from 56 to 146 is.
        const double x = start + kPickUpStep * static_cast<double>(shown);
        _icons[shown]->animation->play(kFrameNames[icon.frame]);
        showChild(_icons[shown], x, -3);
        _counts[shown]->set_text(std::to_string(count));
        showChild(_counts[shown], x - 2, 11);
        // Moves on only past a kind that was shown, which leaves no gaps. The kind table must not
        // have more rows than KIND_COUNT, as this indexes both arrays.
        ++shown;
    }
    initSprites();
}

ScoreItemPage1::~ScoreItemPage1() = default;

}  // namespace states::menuSubStates

/*
 * Makes the title, two icons and two count texts once in the constructor; fill then writes a
 * player's kills into them, so a page can be made early and filled again for another knight.
 */
#include "states/menuSubStates/ScoreItemPage3.h"

#include <string>

#include "objects/Player.h"
#include "orb/text/OrbText.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoreItemPage3, "states.menuSubStates.ScoreItemPage3", ScoreItemPage)

ScoreItemPage3::ScoreItemPage3() {
    makeTitle("FAVORITE WEAPON", 230, 101);
    _lanceIcon = makeIcon(utilities::Graphics::scoreIcons, 12, 12, {{"lance", 7}});
    _lanceKills = makeText(17, "left", countSamples());
    _laserIcon = makeIcon(utilities::Graphics::scoreIcons, 12, 12, {{"zorp", 8}});
    _laserKills = makeText(17, "left", countSamples());
    // One for each showChild call in fill.
    reserveChildren(4);
}

// The delegated constructor runs first, since fill dereferences the texts it makes.
ScoreItemPage3::ScoreItemPage3(const objects::Player& player) : ScoreItemPage3() { ScoreItemPage3::fill(player); }

void ScoreItemPage3::fill(const objects::Player& player) {
    showTitle();
    // Each count sits 15 right of its icon and 2 further along y: 80 to 95, then 110 to 125.
    showChild(_lanceIcon, 80, 0);
    _lanceKills->set_text(std::to_string(player.lanceKills));
    showChild(_lanceKills, 95, 2);
    showChild(_laserIcon, 110, 0);
    _laserKills->set_text(std::to_string(player.laserKills));
    showChild(_laserKills, 125, 2);
    initSprites();
}

ScoreItemPage3::~ScoreItemPage3() = default;

}  // namespace states::menuSubStates

#include "states/menuSubStates/ScoreItemPage3.h"

#include <string>

#include "objects/Player.h"
#include "orb/text/OrbText.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoreItemPage3, "states.menuSubStates.ScoreItemPage3", ScoreItemPage)

ScoreItemPage3::ScoreItemPage3(const objects::Player& player) {
    addTitle("FAVORITE WEAPON", 230, 101);
    addIcon(utilities::Graphics::scoreIcons, 12, 12, {{"lance", 7}}, "lance", 80, 0);
    addText(17, std::to_string(player.lanceKills), "left", 95, 2);
    addIcon(utilities::Graphics::scoreIcons, 12, 12, {{"zorp", 8}}, "zorp", 110, 0);
    addText(17, std::to_string(player.laserKills), "left", 125, 2);
    initSprites();
}

ScoreItemPage3::~ScoreItemPage3() = default;

}  // namespace states::menuSubStates

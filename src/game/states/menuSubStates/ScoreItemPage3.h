#pragma once
// The favourite-weapon page: the kills with the lance and with the laser,
// each beside its icon, zeros included.

#include "core/ClassInfo.h"
#include "states/menuSubStates/ScoreItemPage.h"

namespace objects {
class Player;
}

namespace states::menuSubStates {

class ScoreItemPage3 : public ScoreItemPage {
    CORE_CLASS(ScoreItemPage3)
public:
    // Empty until filled.
    ScoreItemPage3();
    explicit ScoreItemPage3(const objects::Player& player);
    ~ScoreItemPage3() override;

    void fill(const objects::Player& player) override;

private:
    core::Ref<orb::OrbSprite> _lanceIcon;
    core::Ref<orb::text::OrbText> _lanceKills;
    core::Ref<orb::OrbSprite> _laserIcon;
    core::Ref<orb::text::OrbText> _laserKills;
};

}  // namespace states::menuSubStates

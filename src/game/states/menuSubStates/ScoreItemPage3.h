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
    explicit ScoreItemPage3(const objects::Player& player);
    ~ScoreItemPage3() override;
};

}  // namespace states::menuSubStates

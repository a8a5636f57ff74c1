#pragma once
// The pick-ups page: one icon per kind of pick-up the knight took, with how
// often, in a row that stays centred whatever the number of kinds.

#include "core/ClassInfo.h"
#include "states/menuSubStates/ScoreItemPage.h"

namespace objects {
class Player;
}

namespace states::menuSubStates {

class ScoreItemPage1 : public ScoreItemPage {
    CORE_CLASS(ScoreItemPage1)
public:
    explicit ScoreItemPage1(const objects::Player& player);
    ~ScoreItemPage1() override;
};

}  // namespace states::menuSubStates

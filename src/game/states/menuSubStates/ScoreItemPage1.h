#pragma once
// The pick-ups page: one icon per kind of pick-up the knight took, with how
// often, in a row that stays centred whatever the number of kinds.

#include <array>

#include "core/ClassInfo.h"
#include "states/menuSubStates/ScoreItemPage.h"

namespace objects {
class Player;
}

namespace states::menuSubStates {

class ScoreItemPage1 : public ScoreItemPage {
    CORE_CLASS(ScoreItemPage1)
public:
    // With room for every kind, empty until filled.
    ScoreItemPage1();
    explicit ScoreItemPage1(const objects::Player& player);
    ~ScoreItemPage1() override;

    void fill(const objects::Player& player) override;

    // The kinds of pick-up the page can show.
    static constexpr size_t KIND_COUNT = 7;

private:
    // The icon and the count of the first kind shown, of the second, ...
    std::array<core::Ref<orb::OrbSprite>, KIND_COUNT> _icons;
    std::array<core::Ref<orb::text::OrbText>, KIND_COUNT> _counts;
};

}  // namespace states::menuSubStates

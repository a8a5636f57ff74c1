#pragma once
// The page of the knight that killed this one most often: its face and the
// second word of its name, in its colour. A knight never killed shows only
// the title.

#include <array>
#include <string>

#include "core/ClassInfo.h"
#include "states/menuSubStates/ScoreItemPage.h"

namespace objects {
class Player;
}

namespace states::menuSubStates {

class ScoreItemPage2 : public ScoreItemPage {
    CORE_CLASS(ScoreItemPage2)
public:
    // With room for a killer, empty until filled.
    ScoreItemPage2();
    explicit ScoreItemPage2(const objects::Player& player);
    ~ScoreItemPage2() override;

    void fill(const objects::Player& player) override;

private:
    // What the killer's name shows for each player slot.
    std::array<std::string, 4> _killerNames;
    core::Ref<orb::text::OrbText> _killerName;
    core::Ref<orb::OrbSprite> _killerFace;
};

}  // namespace states::menuSubStates

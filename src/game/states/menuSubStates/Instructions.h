#pragma once
// The instructions page: one picture that explains the game.

#include "core/ClassInfo.h"
#include "states/menuSubStates/PicturePage.h"

namespace states::menuSubStates {

class Instructions : public PicturePage {
    CORE_CLASS(Instructions)
public:
    explicit Instructions(orb::OrbState* parent = nullptr);
    ~Instructions() override;

    core::Ref<MenuSubStateItem> instructions;
};

}  // namespace states::menuSubStates

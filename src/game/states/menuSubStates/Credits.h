#pragma once
// The credits page: one picture with the credits.

#include "core/ClassInfo.h"
#include "states/menuSubStates/PicturePage.h"

namespace states::menuSubStates {

class Credits : public PicturePage {
    CORE_CLASS(Credits)
public:
    explicit Credits(orb::OrbState* parent = nullptr);
    ~Credits() override;

    core::Ref<MenuSubStateItem> credits;
};

}  // namespace states::menuSubStates

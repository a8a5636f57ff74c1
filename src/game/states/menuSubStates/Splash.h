#pragma once
// The title page of the menu: the game's name in four pictures (its two
// halves and two exclamation marks) and a prompt to press start, brought in
// one after another, each with its sound. It is the first page of a fresh
// menu; accept (held or pressed) or start leads to the main menu.
//
// The menu state builds it and owns it.

#include "core/ClassInfo.h"
#include "states/menuSubStates/MenuSubState.h"

namespace states::menuSubStates {

class Splash : public MenuSubState {
    CORE_CLASS(Splash)
public:
    // Seconds from the last picture's start to the page taking input.
    static constexpr double SETTLE_SECONDS = 1.0;

    explicit Splash(orb::OrbState* parent = nullptr);
    ~Splash() override;

    core::Ref<MenuSubStateItem> zorp;
    core::Ref<MenuSubStateItem> vroktz;
    core::Ref<MenuSubStateItem> exclamation1;
    core::Ref<MenuSubStateItem> exclamation2;
    core::Ref<MenuSubStateItem> start;

    void update() override;
    // The staggered entrance: the pictures set off timeBetween apart, each
    // with a sound, and the page takes input SETTLE_SECONDS after the last.
    virtual void appearCustom();
};

}  // namespace states::menuSubStates

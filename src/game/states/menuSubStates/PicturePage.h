#pragma once
// A page of the menu that shows one full picture centred on the screen (the
// instructions, the credits). Accept or A takes the player back to the main
// menu, which enters from above; the start button does nothing here.
//
// The menu state builds the pages and owns them.

#include <string>

#include "core/ClassInfo.h"
#include "states/menuSubStates/MenuSubState.h"

namespace states::menuSubStates {

class PicturePage : public MenuSubState {
    CORE_CLASS(PicturePage)
public:
    PicturePage(orb::OrbState* parent, const std::string& picture);
    ~PicturePage() override;

    void update() override;

protected:
    // The picture's item.
    core::Ref<MenuSubStateItem> pictureItem;
};

}  // namespace states::menuSubStates

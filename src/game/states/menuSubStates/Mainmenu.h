#pragma once
// The main menu page, the hub of the menu: a choice between the single-player
// and the multiplayer mode (two pictures side by side), then "INSTRUCTIONS",
// "CREDITS" and "QUIT". Up and Down move between the rows without wrapping,
// Left and Right between the two pictures; Accept opens the chosen page half a
// second after this one has slid away, or ends the program; A goes back to the
// title page.
//
// The menu state builds it and owns it; every new menu starts on the
// multiplayer picture.

#include "core/ClassInfo.h"
#include "states/menuSubStates/MenuSubState.h"

namespace states::menuSubStates {

class Mainmenu : public MenuSubState {
    CORE_CLASS(Mainmenu)
public:
    // The size of a mode picture's frame.
    static constexpr int32_t MODE_PICTURE_SIZE = 144;

    explicit Mainmenu(orb::OrbState* parent = nullptr);
    ~Mainmenu() override;

    core::Ref<MenuSubStateItem> single;
    core::Ref<MenuSubStateItem> multi;
    core::Ref<MenuSubStateItem> instructions;
    core::Ref<MenuSubStateItem> credits;
    core::Ref<MenuSubStateItem> quit;
    // The highlighted entry.
    MenuSubStateItem* selection = nullptr;
    // The mode picture chosen last on the top row, kept while the selection
    // is on the text items. When the selection is a picture, it is this one.
    MenuSubStateItem* selectionSingleMulti = nullptr;

    void update() override;
    // Up and Down, just pressed.
    virtual void updateSelection(bool playSound = true);
    // Left and Right on the top row, just pressed.
    virtual void updateSingleMulti(bool playSound = true);
    // Highlights a mode picture and makes it the selection; null only makes
    // the remembered picture plain.
    virtual void selectSingleMulti(MenuSubStateItem* item);
    // Makes the item the selection and highlights it; a picture passed here
    // brings back the remembered one.
    virtual void selectMain(MenuSubStateItem* item);

private:
    bool isModePicture(const MenuSubStateItem* item) const;
    // Acts on the selection when Accept is pressed.
    void accept();
};

}  // namespace states::menuSubStates

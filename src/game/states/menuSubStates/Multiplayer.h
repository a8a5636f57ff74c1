#pragma once
// The multiplayer set-up page: four player slots side by side, a picture of
// how to join, buttons to add a computer, to play and to open the settings,
// and a back button. Player i joins slot i with his own Shoot; U fills the
// first free slot with a computer, or with none free removes every computer;
// Start plays once two slots are filled, writing the line-up and the settings
// into utilities::Globals first. A new page puts the last line-up back.
//
// The menu state builds the page once and owns it; the page owns its items,
// whose sprites (the slots among them) are members of the menu state.

#include <array>

#include "core/ClassInfo.h"
#include "states/menuSubStates/MenuSubState.h"

namespace states::menuSubStates {

class MultiplayerAvatarItem;

class Multiplayer : public MenuSubState {
    CORE_CLASS(Multiplayer)
public:
    static constexpr int32_t SLOT_COUNT = 4;

    explicit Multiplayer(orb::OrbState* parent = nullptr);
    ~Multiplayer() override;

    core::Ref<MenuSubStateItem> addBot;
    core::Ref<MenuSubStateItem> join;
    core::Ref<MenuSubStateItem> play;
    core::Ref<MenuSubStateItem> settings;
    core::Ref<MenuSubStateItem> back;
    // Index = player id; each item's sprite is a MultiplayerAvatarItem.
    std::array<core::Ref<MenuSubStateItem>, SLOT_COUNT> players;
    bool controllerShared = false;
    bool enablePlaying = false;

    void update() override;
    virtual void updateSharedSingle(bool shared);
    virtual void updateBots();
    virtual void updateHumans();
    virtual void updateEnablePlay();
    virtual void disableAll();
    virtual void startGame();
    virtual void save();
    virtual void load();

    MultiplayerAvatarItem& slot(int32_t playerID) const;

protected:
    // Hands the game to the loading state, which starts the match.
    virtual void requestLoadingState();

private:
    // The back button for the first player whose A was just pressed: the
    // keyboard's back key is every player's A, and it must act once.
    void answerBack();
    void answerStart();
    void answerSettings();
};

}  // namespace states::menuSubStates

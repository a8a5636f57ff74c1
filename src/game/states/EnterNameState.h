#pragma once
// The name entry: asks the player, once, for the name under which his
// single-player scores go to the high-score lists, and keeps it in the local
// store under "playername". The name is typed on the keyboard only: capital
// letters, digits and spaces, at most `maxNameLength` of them. ENTER with a
// name stores it without the spaces around it and opens the menu; a name of
// spaces only is no name.
//
// The second start-up splash builds this state and says whether a stored
// name is to be ignored; when a usable name is stored and not ignored, the
// state passes straight on to the menu without building its screen.
//
// The engine owns the state as its current state; the state owns its four
// texts as members. Its destroy ends the cursor's blink and the name's
// shake before the texts go.

#include <array>
#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace orb::text {
class OrbText;
}

namespace states {

class EnterNameState : public orb::OrbState {
    CORE_CLASS(EnterNameState)
public:
    // The slot of the local store that keeps the name.
    static constexpr const char* NAME_SLOT = "playername";
    // The keys that type, in the order in which the keys pressed in one step
    // are appended: the letters, the digits from ONE round to ZERO, the space.
    static const std::array<const char*, 37> TYPING_KEYS;

    explicit EnterNameState(int32_t maxSize = 0);
    ~EnterNameState() override;

    core::Ref<orb::text::OrbText> title;
    core::Ref<orb::text::OrbText> subtitle;
    // The name typed so far.
    core::Ref<orb::text::OrbText> input;
    // The name and a blinking cursor, drawn over `input`; hidden while the
    // name is full.
    core::Ref<orb::text::OrbText> inputBlinking;
    int32_t maxNameLength = 15;
    // The screen is built; update does nothing before.
    bool inited = false;
    // Show the entry even when a name is stored (SPACE held as the splashes
    // ended).
    bool ignoreSavedName = false;

    // Passes on to the menu when a usable name is stored and not ignored;
    // otherwise builds the screen.
    void create() override;
    // Types the keys pressed in this step; BACKSPACE takes one back; ENTER
    // stores the name without its outer spaces and asks for the menu, unless
    // nothing is left.
    void update() override;
    void destroy() override;

    // The stored name without its outer spaces when it is one the entry
    // could have typed, else "". A stored value that is not a string, is
    // longer than `maxNameLength`, holds characters the entry cannot type
    // (and the font may not draw) or only spaces counts as no name: one trace
    // line says so, and the entry asks again.
    std::string storedName() const;

private:
    // The character a typing key appends.
    static char typedCharacter(const std::string& key);
    void requestMenu();
};

}  // namespace states

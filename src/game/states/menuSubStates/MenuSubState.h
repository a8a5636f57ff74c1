#pragma once
// The base of every menu page and every results page: a plain object that
// owns a list of items, slides them onto the screen from one side, answers
// input in its own update while it is active, and slides them off again.
//
// A page is not a state: its owner (the menu state, or a match state for the
// results pages) builds it once, keeps it in a field and calls its update
// every step, shown or not. The items' sprites are members of the owner (or
// of the match's results layer), which draws, updates and destroys them.
//
// Pages switch among themselves: the page that is left hides itself and
// starts a half-second timer that brings in the next page. Every timer and
// tween the library runs for a page holds the page and its sprites weakly,
// so nothing is touched once the owner has let them go.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PeakCount.h"

namespace core {
class Array;
class Function;
}  // namespace core
namespace orb {
class OrbSprite;
class OrbState;
}  // namespace orb
namespace orb::util {
class OrbPoint;
}
namespace states {
class MenuState;
class PlayState;
}  // namespace states

namespace states::menuSubStates {

class MenuSubStateItem;

class MenuSubState : public core::Object {
    CORE_CLASS(MenuSubState)
public:
    // Seconds from the button that leaves a page to the next page's entrance.
    static constexpr double SWITCH_SECONDS = 0.5;
    // The jolt of an item: its strength in pixels and its length in seconds.
    static constexpr double SHAKE_INTENSITY = 3;
    static constexpr double SHAKE_SECONDS = 0.15;
    static constexpr double HIDE_VOLUME = 0.7;

    // The parent decides where the items' sprites go: a menu state takes
    // them as members, a match state puts them into its results layer, any
    // other state nowhere.
    explicit MenuSubState(orb::OrbState* parent = nullptr);
    ~MenuSubState() override;

    // Back pointers to the owner, which holds the page; the menu state
    // clears them in its destroy.
    MenuState* parentMenuState = nullptr;
    PlayState* parentPlayState = nullptr;
    std::vector<core::Ref<MenuSubStateItem>> spriteList;
    int32_t debugCurrentSprite = 0;
    // The screen's centre in whole pixels; layouts are offsets from it.
    core::Ref<orb::util::OrbPoint> middle;
    bool active = false;
    // Seconds between the items of a staggered entrance.
    double timeBetween = 0.2;
    // Seconds of one item's slide.
    double timeForEach = 0.3;
    // Upper bound of an item's random start delay, seconds.
    double timeMaxRandomDelay = 0.5;

    // Once per update step. The base is the layout aid: while the page is
    // active and the debugger shows, the arrows move the picked item, TAB
    // picks the next one and P traces every item's place.
    virtual void update();
    virtual void appear();
    virtual void appearFromUp();
    virtual void appearFromDown();
    virtual void appearFromDownWithoutDelay();
    virtual void appearFromLeft();
    virtual void appearFromRight();
    // Inactive at once; the items' shakes end; one short sound.
    virtual void hide();
    virtual void hideUp();
    virtual void hideDown();
    virtual void hideLeft();
    virtual void hideRight();
    // Every item at rest, hidden, centred on its place and handed to the
    // owner.
    virtual void initSprites();

protected:
    using PageOperation = std::function<void(MenuSubState&)>;

    // A completion handler for the tween library that runs the body; a body
    // that reaches a page holds it weakly.
    static core::Ref<core::Function> pageCallback(std::function<void()> body);

    // After SWITCH_SECONDS, runs the operation on the target page if the
    // page still exists then. A null target does nothing.
    static void switchTo(MenuSubState* target, PageOperation operation);
    // A short jolt of the item's sprite around where it stands.
    static void shakeItem(const MenuSubStateItem* item);
    // A tween of the sprite to its resting place with the pages' ease,
    // landing with a jolt.
    static void slideToRest(const MenuSubStateItem& item, double duration, double delay);
    // After `seconds`, makes the page active through `appear`, unless the
    // page has been hidden since.
    void appearAfter(double seconds);

public:
    // The timers an entrance runs: the one of appearAfter.
    static constexpr size_t kEntranceTimers = 1;
    // The most items one entrance of the page slid in at once, for the
    // ledger of room made ahead (core::Reservations).
    size_t mostSlidIn() const { return _mostSlidIn.most(); }

protected:
private:
    // Puts every item on the edge (its y when vertical, else its x; the other
    // coordinate at rest) and slides it in.
    void appearFrom(bool vertical, double edge, bool randomDelay);
    void hideAlong(const char* coordinate, double target);
    // Counts hides, so that an entrance timer started before a hide knows
    // that its page has gone again.
    uint32_t _hides = 0;
    // The completion of every entrance timer of the page, made with the page:
    // it makes the page active unless the hide count it is given has changed
    // since. It holds the page weakly.
    core::Ref<core::Function> _entranceHandler;
    // The hide count an entrance hands to the handler. A pending entrance
    // holds the list too; one that starts meanwhile takes a list of its own.
    core::Ref<core::Array> _entranceArguments;
    core::PeakCount _mostSlidIn;
};

}  // namespace states::menuSubStates

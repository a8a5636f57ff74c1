#pragma once
// One small page of a knight's statistics on a results screen: a title and
// pictures and texts carried as children at fixed offsets, which slides in
// from either side while it fades in and slides out to either side while it
// fades out. The three kinds (pick-ups, most frequent killer, favourite
// weapon) are the subclasses; each reads the knight once, when it is made
// for the knight or, made ahead with every child it can show, when it is
// filled: filling only sets texts, frames and places and hands the children
// shown to the front results layer, so that a match's end makes nothing.
//
// The results row that shows the page owns it and makes it a member of the
// results layer (so that it updates and its children follow it); the
// children are members of the match's front results layer, which draws and
// destroys them. The page moves only x: its owner decides y.
//
// The slides and fades hold the page weakly (the tween library and the fade
// plugin both do), so a page that goes while one is running is left alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace objects {
class Player;
}
namespace orb::text {
class OrbText;
}
namespace orb::util {
class OrbPoint;
}

namespace states::menuSubStates {

class ScoreItemPage : public utilities::extensionClasses::OrbSpriteWithChildren {
    CORE_CLASS(ScoreItemPage)
public:
    // Seconds of the slides and fades.
    static constexpr double HIDE_SLIDE_SECONDS = 1.0;
    static constexpr double HIDE_FADE_SECONDS = 0.05;
    static constexpr double APPEAR_SLIDE_SECONDS = 0.5;
    static constexpr double APPEAR_FADE_SECONDS = 0.1;
    static constexpr double APPEAR_FADE_DELAY = 0.1;

    // An empty, transparent, inactive page at (0, 0) whose children follow
    // its visibility and alpha but not its angle.
    ScoreItemPage();
    ~ScoreItemPage() override;

    // The title text.
    std::vector<core::Ref<orb::OrbSprite>> spriteList;
    bool activePage = false;
    // The screen's centre in whole pixels: a shown page rests at its x.
    core::Ref<orb::util::OrbPoint> middle;

    // Transparent at once, inactive.
    virtual void hide();
    virtual void hideLeft();
    virtual void hideRight();
    virtual void appearFromLeft();
    virtual void appearFromRight();
    // Centres every child's picture on its place and hands it to the front
    // results layer.
    virtual void initSprites();
    // Shows the knight's statistics, then initSprites; the base shows the
    // title alone. A page filled again shows the new knight's only.
    virtual void fill(const objects::Player& player);

    // The page after `current` in a non-empty list of pages, and the one
    // before it, both cyclic; a page not in the list counts as the first.
    static core::Ref<ScoreItemPage> nextOf(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                           const core::Ref<ScoreItemPage>& current);
    static core::Ref<ScoreItemPage> previousOf(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                               const core::Ref<ScoreItemPage>& current);
    // Leafs a non-empty list of pages on by one: `current` slides out to the
    // left and the next page in from the right (leafBack: out to the right,
    // the previous page in from the left). Answers the page now shown.
    static core::Ref<ScoreItemPage> leafOn(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                           const core::Ref<ScoreItemPage>& current);
    static core::Ref<ScoreItemPage> leafBack(const std::vector<core::Ref<ScoreItemPage>>& pages,
                                             const core::Ref<ScoreItemPage>& current);

    // One step of a player leafing a row's pages by hand. While the row's
    // `pageFlipCooldown` is open, the player's Left (held or just pressed)
    // leafs back through the row's movePagesRight and Right leafs on through
    // movePagesLeft; both in one step both leaf, so the row ends where it
    // began. Each leaf closes the cooldown for the row's
    // FLIP_COOLDOWN_SECONDS.
    template <class Row>
    static void leafByHand(Row& row, int32_t playerID) {
        if (!row.pageFlipCooldown) return;
        const HandLeaves asked = handLeavesOf(playerID);
        if (asked.back) {
            row.movePagesRight();
            closeForCooldown(row.pageFlipCooldown, Row::FLIP_COOLDOWN_SECONDS, row.reopenFlips);
        }
        if (asked.on) {
            row.movePagesLeft();
            closeForCooldown(row.pageFlipCooldown, Row::FLIP_COOLDOWN_SECONDS, row.reopenFlips);
        }
    }

    // The cooldown timers one step of leafByHand starts: one per leaf, and
    // a step may leaf both ways.
    static constexpr size_t kCooldownTimersPerStep = 2;
    // The most cooldown timers out at once: when the two of a step end and
    // reopen the cooldown, a player still holding both directions leafs
    // twice more in that frame, before the tween library's next pass lets
    // the two that ended go.
    static constexpr size_t kMostCooldownTimers = 2 * kCooldownTimersPerStep;

    // The most children the page shows, its title counted: what it made
    // room for.
    size_t mostChildren() const { return _offsets.size(); }
    // Samples for counts (layOutAhead): every digit.
    static std::span<const std::string> countSamples();

protected:
    // A text of the page's size, "center" or "left", not shown yet, laid out
    // ahead with the samples (layOutAhead) for any of them to come.
    static core::Ref<orb::text::OrbText> makeText(double fieldWidth, const char* alignment,
                                                  std::span<const std::string> samples);
    // The title, shown first by every fill; offset (x, -18).
    void makeTitle(const std::string& title, double fieldWidth, double x);
    // A picture cut from the strip into frames of the size, with one looping
    // one-frame animation per entry (name, frame), playing the first; not
    // shown yet.
    using IconFrames = std::vector<std::pair<std::string, int32_t>>;
    static core::Ref<orb::OrbSprite> makeIcon(const std::string& strip, int32_t frameWidth, int32_t frameHeight,
                                              const IconFrames& frames);
    // The entries ("0", 0) up to (count - 1 in decimal, count - 1).
    static IconFrames numberedFrames(int32_t count);
    // Room for the title and this many more children: showing them makes
    // nothing.
    void reserveChildren(size_t count);
    // The page's children start again with the title alone; the others
    // leave the front results layer.
    void showTitle();
    // Shows the child at the offset, after those shown so far.
    void showChild(const core::Ref<orb::OrbSprite>& child, double x, double y);

private:
    void slideTo(const core::Ref<core::Record>& end, double seconds);

    // The end values of the page's slides, made with the page: out to the
    // left, out to the right and to rest. A tween only reads its record, so
    // the pages leaf without allocating one.
    core::Ref<core::Record> _slideOutLeft;
    core::Ref<core::Record> _slideOutRight;
    core::Ref<core::Record> _slideToRest;

    core::Ref<orb::text::OrbText> _title;
    double _titleX = 0;
    // The offsets of the children shown, by place among them: made with
    // the page, reused by every fill.
    std::vector<core::Ref<orb::util::OrbPoint>> _offsets;

    struct HandLeaves {
        bool back = false;
        bool on = false;
    };
    static HandLeaves handLeavesOf(int32_t playerID);
    // `open` goes false now and, through `reopen` (made by reopener), true
    // after `seconds` of the tween library.
    static void closeForCooldown(bool& open, double seconds, const core::Ref<core::Function>& reopen);

public:
    // The handler that sets `open` (a field of `owner`) true again unless
    // the owner has gone: it holds it weakly. A row makes it once, for
    // every flip it closes (leafByHand reads it as `reopenFlips`).
    static core::Ref<core::Function> reopener(core::Object& owner, bool& open);
};

}  // namespace states::menuSubStates

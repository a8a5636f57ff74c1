#pragma once
// One row of the multiplayer results: a knight's backdrop, head, medal and
// name, one bar per kill needed to win (lit for the kills it made), a thin
// strip per victim in the victim's colour (drawn as one picture while they
// rest: KillMarks), two arrows and the knight's three statistics pages, which its own player flips with Left and Right
// (a computer's row flips by itself every three seconds).
//
// A row is a page of its own, so that its elements slide together. The
// results page (ScoresMulti) makes four rows with the match, fills those it
// has knights for at game over and owns them; a row's elements are members
// of the match's results layer from then on. The row makes its marks (a bar
// and a strip per kill the frag limit asks for, each with a picture of its
// own, and the picture of them all) with the match, and game over only
// colours and lays out those the knight's kills show, so that the match's
// last frame makes none of them. The row's repeating work (the automatic
// flipping, the arrows' nudge) is stopped by destroy, which the results page
// runs when the match goes; every timer holds the row weakly, so none acts
// on a row that is gone. A row filled again (another line-up on the same
// page) first takes down all that the last fill put up, so that it shows
// and runs just what one fill for the new knight would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ClassInfo.h"
#include "states/menuSubStates/MenuSubState.h"
#include "states/menuSubStates/ScoreItemPage.h"

namespace core {
class Function;
class Record;
}  // namespace core
namespace motion::actuators {
class IGenericActuator;
}
namespace objects {
class Player;
}
namespace orb::text {
class OrbText;
}

namespace states::menuSubStates {

class KillMarks;
class ScoresMulti;

class ScoresMultiItem : public MenuSubState {
    CORE_CLASS(ScoresMultiItem)
public:
    // Seconds between two flips that a held direction makes.
    static constexpr double FLIP_COOLDOWN_SECONDS = 0.5;
    // A computer's row starts flipping this long after it is filled, then
    // flips at every end of the period.
    static constexpr double AUTO_FLIP_DELAY_SECONDS = 2;
    static constexpr double AUTO_FLIP_PERIOD_SECONDS = 3;
    // Kill limits above this get thinner bars.
    static constexpr int32_t WIDE_BAR_FRAG_LIMIT = 20;

    // Resting at height y (the row's centre line); index picks its backdrop.
    ScoresMultiItem(orb::OrbState* state, double y, int32_t index);
    ~ScoresMultiItem() override;

    core::Ref<orb::OrbSprite> background;
    core::Ref<orb::OrbSprite> face;
    core::Ref<orb::OrbSprite> bot;
    core::Ref<orb::OrbSprite> leftArrow;
    core::Ref<orb::OrbSprite> rightArrow;
    core::Ref<orb::OrbSprite> medal;
    core::Ref<orb::text::OrbText> name;
    std::vector<core::Ref<ScoreItemPage>> pages;
    // The kill bars and victim strips, in the results layer in their place
    // once the row is filled.
    core::Ref<KillMarks> killMarks;
    core::Ref<ScoreItemPage> currentPage;
    // Null for a row without a knight.
    core::Ref<objects::Player> player;
    double y = 0;
    // A flip is allowed.
    bool pageFlipCooldown = true;
    // Allows flips again after a flip's cooldown; made with the row.
    core::Ref<core::Function> reopenFlips;
    // The results page whose activity lets the row answer its player; set by
    // that page.
    core::WeakRef<ScoresMulti> resultsPage;

    // Fills the row for the knight at the place (0 for the winner) and puts
    // its elements at rest, hidden, into the results layer.
    virtual void setPlayer(const core::Ref<objects::Player>& knight, int32_t place);
    // The flipping by the knight's own player's Left and Right.
    void update() override;
    // The next page comes in from the right.
    virtual void movePagesLeft();
    // The previous page comes in from the left.
    virtual void movePagesRight();
    // From now on the arrows twitch towards the row's centre once a second.
    virtual void nudgeArrows();
    // nudgeArrows after the seconds, unless the row is destroyed or gone.
    void nudgeArrowsAfter(double seconds);
    // The most elements the row can show, and the most children its pages
    // can hand to the front results layer.
    size_t mostElements() const { return _mostElements; }
    // The members the row keeps in the results layer once filled: its
    // elements, with the marks as one group in place of the marks.
    size_t restingElements() const { return _restingElements; }
    size_t mostPageChildren() const;
    // The statistics pages it made.
    size_t pageCount() const { return _madePages.size(); }

    // The work a row keeps in the tween library, one of each at most, all
    // listed among its pending work: the delays before its first flip and
    // before its arrows' nudge, the flipping, and the two arrows' nudges
    // (tweens; the rest are timers).
    struct Work {
        bool timer;
    };
    static constexpr Work kWork[] = {{true}, {true}, {true}, {false}, {false}};
    // The timers of the row's work. The row holds each among its pending
    // work until its next fill or its destroy, and a timer that ends while
    // held keeps its counters from the tween library until then: all of
    // them count at once, those that ended too.
    static constexpr size_t kWorkTimers = [] {
        size_t timers = 0;
        for (const Work& work : kWork) timers += work.timer ? 1 : 0;
        return timers;
    }();
    // Timers a row has out at once: its work's and its leafing's cooldowns.
    static constexpr size_t kMostTimers = kWorkTimers + ScoreItemPage::kMostCooldownTimers;
    // Those in the frame its entrance ends: the entrance's timer has made the
    // row's page active but is let go only at the tween library's next pass,
    // and the first leaves of that frame close the cooldown already.
    static constexpr size_t kTimersAsEntranceEnds =
        kWorkTimers + kEntranceTimers + ScoreItemPage::kCooldownTimersPerStep;
    // Stops the row's timers and repeating tweens and forgets the knight.
    // Safe to call twice.
    virtual void destroy();

private:
    // Undoes the last fill: its timers and tweens stop, both heads and every
    // page are hidden, the marks' group leaves the results layer and the
    // element list is back to the constructor's.
    void takeDown();
    // Stops what the row started that may still run.
    void stopPendingWork();
    void addElement(const core::Ref<orb::OrbSprite>& sprite, double x, double y);
    // A bar and a strip for each kill the frag limit asks for, uncoloured,
    // and the picture of them all.
    void makeKillMarks();
    void addKillMarks();
    // Puts the marks' group into the results layer in place of the marks.
    void layKillMarks();
    void makeHandlers();
    void startAutoFlip();
    // An endless repeat of the row: what it does on the row at the end of
    // every cycle, and what the running actuator tweens, whose tweens end at
    // the end of a cycle once the row has gone. Made with the row, with the
    // handler that the tween library calls, which holds the repeat (and the
    // row weakly). The target, not the actuator, is kept: an actuator held
    // weakly would never go back to the tween library's pool, and one held
    // here strongly would hold its handler, and so this, for ever.
    struct Repeat {
        core::WeakRef<ScoresMultiItem> row;
        core::Ref<core::Object> target;
        void (*eachCycle)(ScoresMultiItem&) = nullptr;
    };
    struct RowRepeat {
        std::shared_ptr<Repeat> repeat;
        core::Ref<core::Function> handler;
    };
    static RowRepeat makeRepeat(ScoresMultiItem& row, void (*eachCycle)(ScoresMultiItem&));
    // Repeats the actuator without end as the repeat says; kept for
    // destroy.
    void repeatWhileRowLives(const RowRepeat& repeat, const core::Ref<motion::actuators::IGenericActuator>& actuator);
    // The handlers and end values of the row's timers and tweens, made with
    // the row, so that game over and the nudges start them without making
    // any: after the first delays, the automatic flipping and the arrows'
    // nudge (each holding the row weakly), and where each arrow nudges to.
    core::Ref<core::Function> _afterAutoFlipDelay;
    core::Ref<core::Function> _afterNudgeDelay;
    RowRepeat _autoFlip;
    RowRepeat _leftNudge;
    RowRepeat _rightNudge;
    core::Ref<core::Record> _leftNudgeEnd;
    core::Ref<core::Record> _rightNudgeEnd;
    // What the row started that may still run: stopped by destroy and by
    // the next fill.
    std::vector<core::Ref<motion::actuators::IGenericActuator>> _pending;
    // Made with the row, left to right; a filled row shows every bar and a
    // strip per victim.
    std::vector<core::Ref<MenuSubStateItem>> _bars;
    std::vector<core::Ref<MenuSubStateItem>> _strips;
    // The elements the constructor makes; filling puts the rest after them,
    // up to a bar and a strip per kill the frag limit asks for, and the
    // pages.
    size_t _fixedElements = 0;
    size_t _mostElements = 0;
    size_t _restingElements = 0;
    // The statistics pages, made with the row and filled with it, and
    // their elements.
    std::vector<core::Ref<ScoreItemPage>> _madePages;
    std::vector<core::Ref<MenuSubStateItem>> _pageItems;
};

}  // namespace states::menuSubStates

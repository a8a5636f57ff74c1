#pragma once
// The single-player page, in two uses decided once by the state it is made
// for:
// - in the menus (made by the menu state): the stored player name, the local
//   top five under "PERSONAL BEST", the online top five under "ONLINE
//   SCORES", a play button and a back button;
// - as results (made by the single-player match): the player's name and
//   score with a row of 35 kill marks, two statistics pages flipped with
//   Left and Right, and the same two tables; the score is entered into the
//   local top five and sent to the online board, and the rows of this run
//   flicker in the player colours.
//
// Its owner holds it and calls its update every step; its items' sprites
// are members of the owner (or of the match's results layer). The online
// answer comes later, from the network's events: it holds the page weakly
// and changes nothing once the owner has run destroy (the state has gone).
// The timers of its buttons hold it weakly too.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "states/MatchPeaks.h"
#include "states/menuSubStates/MenuSubState.h"

namespace core {
class Array;
}
namespace objects {
class Player;
}
namespace orb::text {
class OrbText;
}

namespace states::menuSubStates {

class ScoreItemPage;

class ScoresSingle : public MenuSubState {
    CORE_CLASS(ScoresSingle)
public:
    // Kill marks in the results.
    static constexpr int32_t MARK_COUNT = 35;
    // Seconds from the retry to the new match: the slide-out, then the jolt.
    static constexpr double RETRY_HIDE_SECONDS = 1;
    static constexpr double START_SECONDS = 0.8;
    static constexpr double FLIP_COOLDOWN_SECONDS = 0.5;
    // What the first online row says when a configured board cannot be
    // reached or answers nonsense, and when no board is configured at all.
    static constexpr const char* CONNECTION_ERROR = "(CONNECTION ERROR)";
    static constexpr const char* OFFLINE = "OFFLINE";

    explicit ScoresSingle(orb::OrbState* state = nullptr);
    ~ScoresSingle() override;

    core::Ref<MenuSubStateItem> rematch;
    core::Ref<MenuSubStateItem> back;
    core::Ref<orb::OrbSprite> background;
    core::Ref<orb::OrbSprite> face;
    core::Ref<orb::OrbSprite> leftArrow;
    core::Ref<orb::OrbSprite> rightArrow;
    // The name in the results, and in the menus.
    core::Ref<orb::text::OrbText> name;
    core::Ref<orb::text::OrbText> nameBig;
    core::Ref<orb::text::OrbText> scoreText;
    // The texts that flicker: the local row of this run and the online rows
    // that carry the player's name.
    std::vector<core::Ref<orb::text::OrbText>> flickerThis;
    std::vector<core::Ref<ScoreItemPage>> pages;
    core::Ref<ScoreItemPage> currentPage;
    // The knight of the results; null in the menus.
    core::Ref<objects::Player> player;
    bool pageFlipCooldown = true;
    // Allows flips again after a flip's cooldown; made with the page.
    core::Ref<core::Function> reopenFlips;
    int32_t topMargin = 109;
    // The online table's offset from the local one.
    int32_t leftMargin = 176;
    std::vector<core::Ref<orb::text::OrbText>> scoreOnlineNames;
    std::vector<core::Ref<orb::text::OrbText>> scoreOnlineScores;
    std::string _playerName;
    bool showingInMenu = false;
    // Longer names are cut in the tables.
    int32_t nameCutOff = 15;

    // Fills the page for the knight (null in the menus) and the name: in the
    // results it enters the score locally and online.
    virtual void setPlayer(const core::Ref<objects::Player>& knight, const std::string& playerName);
    // The buttons, the page flips (results) and the flicker, while active.
    void update() override;
    // Slides out, then starts a new single-player match.
    virtual void doRematch();
    virtual void startGame();
    // Hands the settings to the tunables for a single-player match.
    virtual void save();
    // The next page comes in from the right; the previous from the left.
    virtual void movePagesLeft();
    virtual void movePagesRight();
    // The owner is going: online answers and timers still due change
    // nothing from now on. Safe to call twice.
    virtual void destroy();

    // The name kept under "playername", as text without the blanks around
    // it; empty when none, only blanks or not a text (traced).
    static std::string storedPlayerName();
    // The name as the tables show it: cut after `cutOff` characters, then
    // "...".
    static std::string shortened(const std::string& name, int32_t cutOff);

    // What the page shows at most at once, for the match's warm-up.
    ShownAtMost mostShown() const;

private:
    // A row of a table: its place, name and score.
    struct TableRow {
        core::Ref<MenuSubStateItem> place, name, score;
    };
    struct Table {
        core::Ref<MenuSubStateItem> header;
        std::vector<TableRow> rows;
    };

    void addElement(const core::Ref<orb::OrbSprite>& sprite, double x, double y);
    core::Ref<MenuSubStateItem> makeRowText(const std::string& text, double x, double y,
                                            std::span<const std::string> samples, int32_t size = 8);
    Table makeTable(const char* title, double left);
    // The results' kill marks and statistics pages, and both tables, made
    // with the page; filling them (setPlayer) only sets their texts and
    // looks and hands them to the page.
    void makeResults();
    void showKillMarks(int32_t kills);
    void showLocalTable(int32_t rank);
    void showOnlineTable();
    static orb::text::OrbText& textOf(const MenuSubStateItem& item);
    void requestOnlineTable();
    void showOnline(const core::Ref<core::Array>& list);
    // Row 0 shows the text, the others keep their place holders.
    void showInFirstOnlineRow(const char* text);
    void goBack();
    bool _destroyed = false;
    // The elements every use shows, first in spriteList.
    size_t _fixedElements = 0;
    std::vector<core::Ref<MenuSubStateItem>> _marks;
    std::vector<core::Ref<ScoreItemPage>> _madePages;
    std::vector<core::Ref<MenuSubStateItem>> _pageItems;
    Table _local;
    Table _online;
    // A table's name as shown, made in this room.
    std::string _shownName;
};

}  // namespace states::menuSubStates

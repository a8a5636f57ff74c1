#include "states/menuSubStates/ScoreItemPage2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/Player.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/text/OrbText.h"
#include "states/menuSubStates/MenuLooks.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoreItemPage2, "states.menuSubStates.ScoreItemPage2", ScoreItemPage)

namespace {

constexpr int32_t kKillerFaceCount = 4;
// The faces' animations, named by the killers' slots.
const char* const kFaceNames[kKillerFaceCount] = {"0", "1", "2", "3"};

// The second word of a name split at single spaces; empty for a name of one
// word (two spaces in a row make an empty word).
std::string secondWordOf(const std::string& name) {
    const size_t first = name.find(' ');
    if (first == std::string::npos) return "";
    const size_t second = name.find(' ', first + 1);
    return name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// The deaths by the killer among the first `upTo` + 1 entries.
int32_t deathsBySoFar(const std::vector<core::WeakRef<objects::Player>>& deaths, size_t upTo, int32_t killerID) {
    int32_t count = 0;
    for (size_t i = 0; i <= upTo; ++i) {
        core::Ref<objects::Player> killer = deaths[i].lock();
        if (killer && killer->playerID == killerID) ++count;
    }
    return count;
}

}  // namespace

ScoreItemPage2::ScoreItemPage2() {
    makeTitle("MOST KILLED BY", 200, 100);
    // The killer's name is the second word of one of the players' names.
    for (int32_t id = 0; id < kKillerFaceCount; ++id)
        _killerNames[static_cast<size_t>(id)] = secondWordOf(utilities::Globals::playerNames.get(id));
    _killerName = makeText(70, "left", _killerNames);
    // Empty, with the picture of a line, so that the fill can colour it
    // before it shows the name.
    _killerName->set_text("");
    layOutText(*_killerName);
    _killerFace = makeIcon(utilities::Graphics::scoreIconFaces, 22, 20, numberedFrames(kKillerFaceCount));
    reserveChildren(2);
}

ScoreItemPage2::ScoreItemPage2(const objects::Player& player) : ScoreItemPage2() { ScoreItemPage2::fill(player); }

void ScoreItemPage2::fill(const objects::Player& player) {
    showTitle();
    bool killed = false;
    int32_t bestKiller = 0;
    int32_t bestCount = 0;
    const std::vector<core::WeakRef<objects::Player>>& deaths = player.killedBy;
    for (size_t i = 0; i < deaths.size(); ++i) {
        core::Ref<objects::Player> killer = deaths[i].lock();
        if (!killer) continue;
        const int32_t count = deathsBySoFar(deaths, i, killer->playerID);
        // At equal counts the killer that got there last wins.
        if (count >= bestCount) {
            killed = true;
            bestKiller = killer->playerID;
            bestCount = count;
        }
    }
    if (killed) {
        using utilities::Globals;
        // Coloured while still empty, the name takes the colour as its own
        // format rather than as a second one over its letters.
        _killerName->set_color(Globals::lazerColors.get(bestKiller));
        if (bestKiller >= 0 && bestKiller < kKillerFaceCount)
            _killerName->set_text(_killerNames[static_cast<size_t>(bestKiller)]);
        else
            _killerName->set_text(secondWordOf(Globals::playerNames.get(bestKiller)));
        showChild(_killerName, 120, 0);
        if (bestKiller >= 0 && bestKiller < kKillerFaceCount) _killerFace->animation->play(kFaceNames[bestKiller]);
        showChild(_killerFace, 70, 0);
    }
    initSprites();
}

ScoreItemPage2::~ScoreItemPage2() = default;

}  // namespace states::menuSubStates

#include "states/menuSubStates/ScoreItemPage2.h"

#include <cstdint>
#include <map>
#include <string>

#include "objects/Player.h"
#include "orb/text/OrbText.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(ScoreItemPage2, "states.menuSubStates.ScoreItemPage2", ScoreItemPage)

namespace {

constexpr int32_t kKillerFaceCount = 4;

// The second word of a name split at single spaces; empty for a name of one
// word (two spaces in a row make an empty word).
std::string secondWordOf(const std::string& name) {
    const size_t first = name.find(' ');
    if (first == std::string::npos) return "";
    const size_t second = name.find(' ', first + 1);
    return name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

ScoreItemPage2::ScoreItemPage2(const objects::Player& player) {
    addTitle("MOST KILLED BY", 200, 100);
    std::map<int32_t, int32_t> deathsBy;
    bool killed = false;
    int32_t bestKiller = 0;
    int32_t bestCount = 0;
    for (const core::WeakRef<objects::Player>& entry : player.killedBy) {
        core::Ref<objects::Player> killer = entry.lock();
        if (!killer) continue;
        const int32_t count = ++deathsBy[killer->playerID];
        // At equal counts the killer that got there last wins.
        if (count >= bestCount) {
            killed = true;
            bestKiller = killer->playerID;
            bestCount = count;
        }
    }
    if (killed) {
        using utilities::Globals;
        core::Ref<orb::text::OrbText> name =
            addText(70, secondWordOf(Globals::playerNames.get(bestKiller)), "left", 120, 0);
        name->set_color(Globals::lazerColors.get(bestKiller));
        addIcon(utilities::Graphics::scoreIconFaces, 22, 20, numberedFrames(kKillerFaceCount),
                std::to_string(bestKiller), 70, 0);
    }
    initSprites();
}

ScoreItemPage2::~ScoreItemPage2() = default;

}  // namespace states::menuSubStates

#include "states/MatchPeaks.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "motion/Animator.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/group/OrbGroup.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "platform/display/Stage.h"
#include "platform/media/SoundMixer.h"
#include "platform/system/Application.h"
#include "rigid/space/Space.h"
#include "states/PlayState.h"
#include "utilities/Globals.h"
#include "utilities/Popup.h"
#include "utilities/extensionClasses/Collider.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace states {

using utilities::Globals;

namespace {

constexpr size_t kTintedTileValues = orb::system::layer::DrawStackItem::COLORED_TILE_VALUES;
// The in-game message fades one text at a time, the next replacing it;
// the overlay fades in once, as the match ends.
constexpr size_t kMessageFades = 1;
constexpr size_t kDarkeningFades = 1;

// The cameras that draw the match: the default ones (a game without them
// is counted as having one).
size_t cameraCount() { return orb::OrbCamera::defaultCameras ? orb::OrbCamera::defaultCameras->items.size() : 1; }

// The sprites a draw of the match reaches when every one of them shows,
// once for each group that holds one: a drop of blood is drawn by the
// blood's pool and by the emitter of its burst. Hit boxes never show. The
// results page counts the sprites of its layers itself.
class ShownSprites {
public:
    void addTree(const orb::group::OrbTypedGroup<>& group) {
        for (const core::Ref<orb::OrbBasic>& member : group.members) {
            if (const auto* inner = dynamic_cast<const orb::group::OrbTypedGroup<>*>(member.get())) {
                if (inner != Globals::scoreScreenLayer.get() && inner != Globals::scoreScreenFrontLayer.get())
                    addTree(*inner);
                continue;
            }
            const auto* sprite = dynamic_cast<const orb::OrbSprite*>(member.get());
            if (!sprite || dynamic_cast<const utilities::extensionClasses::Collider*>(sprite)) continue;
            _inTree.insert(sprite);
            ++_draws;
        }
    }
    // A sprite that may join the tree in play, unless the tree holds it.
    void addJoining(const orb::OrbSprite* sprite) {
        if (sprite && _inTree.insert(sprite).second) ++_draws;
    }
    void addDraws(size_t draws) { _draws += draws; }
    size_t draws() const { return _draws; }

private:
    std::unordered_set<const orb::OrbSprite*> _inTree;
    size_t _draws = 0;
};

// The longest run of members in draw order that show one picture, which
// the cameras draw as one record: shots of the laser sheet, a knight's
// tally marks, a burst of blood of one shade. Every member counts as shown.
struct Run {
    const void* picture = nullptr;
    size_t length = 0;
    size_t longest = 0;
};
void longestRun(const orb::group::OrbTypedGroup<>& group, Run& run) {
    for (const core::Ref<orb::OrbBasic>& member : group.members) {
        if (const auto* inner = dynamic_cast<const orb::group::OrbTypedGroup<>*>(member.get())) {
            longestRun(*inner, run);
            continue;
        }
        const auto* sprite = dynamic_cast<const orb::OrbSprite*>(member.get());
        const void* picture = sprite ? sprite->cachedGraphics.get() : nullptr;
        run.length = picture && picture == run.picture ? run.length + 1 : 1;
        run.picture = picture;
        run.longest = std::max(run.longest, run.length);
    }
}

// Every count of the peaks, in the order declared. The binding names each
// member: a count added to MatchPeaks and not here fails to compile, so none
// is left out of a sum.
template <class Peaks>
auto countsOf(Peaks& peaks) {
    auto& [shots, bloodEmitters, deathRays, pickUps, sounds, drawnTiles, drawValues, tweens, timers, argumentLists,
           shakes, fades, resultElements, resultChildren, worldBodies] = peaks;
    return std::tie(shots, bloodEmitters, deathRays, pickUps, sounds, drawnTiles, drawValues, tweens, timers,
                    argumentLists, shakes, fades, resultElements, resultChildren, worldBodies);
}

template <class Mine, class Theirs, size_t... I>
void addEach(Mine mine, Theirs theirs, std::index_sequence<I...>) {
    ((std::get<I>(mine) += std::get<I>(theirs)), ...);
}

void reserveMembers(const core::Ref<orb::group::OrbGroup>& layer, size_t more, const char* what) {
    if (layer) layer->reserveMembers(more, what);
}

}  // namespace

const size_t MatchPeaks::kWorkBesideResults = motion::actuators::SimpleActuator::kMaxRecycled;

MatchPeaks MatchPeaks::ofResultsPage(const ShownAtMost& shown) {
    MatchPeaks peaks;
    // Each element slides in with a tween of two properties and lands with
    // a shake; the page's other tweens and the match's run beside them.
    peaks.tweens = shown.slides + shown.otherTweens + kWorkBesideResults;
    peaks.timers = shown.timers + kWorkBesideResults;
    peaks.shakes = shown.slides;
    peaks.fades = shown.fades;
    peaks.resultElements = shown.rowElements;
    peaks.resultChildren = shown.pageChildren;
    // Every sprite of its layers slides in, but the statistics pages'
    // children, which come with their pages; each draws at most a batch of
    // its own.
    peaks.drawnTiles = shown.slides + shown.pageChildren;
    peaks.drawValues = kTintedTileValues * shown.longestRun;
    return peaks;
}

MatchPeaks MatchPeaks::ofMatch(const PlayState& match) {
    MatchPeaks peaks;
    const size_t knights = match.mostKnightsAtOnce();
    peaks.shots = knights * objects::Laser::MostInFlight();
    peaks.argumentLists = match.sparePickUpsLeft() * knights;
    peaks.bloodEmitters = knights;
    peaks.deathRays = knights;
    // The message and the arena's darkening, which a match decided in a
    // message's fade runs at once, with the pause pop-up over them. The
    // knights' set-up indicators fade from before this asks for room, and
    // give their records back when they are done.
    peaks.fades = kMessageFades + kDarkeningFades + utilities::Popup::kMostFadesAtOnce;
    peaks.sounds = static_cast<size_t>(platform::media::SoundMixer::channelCount);
    // The spare shots are not made yet when this counts; each pause pop-up
    // adds its sprites to the state as it opens.
    ShownSprites shown;
    shown.addTree(match);
    JoiningInPlay joining;
    match.listJoiningInPlay(joining);
    for (const orb::OrbSprite* sprite : joining.sprites) shown.addJoining(sprite);
    shown.addDraws(joining.bloodEmitters * objects::Player::kBloodDropsPerBurst + peaks.shots +
                   utilities::Popup::kMostSpritesAtOnce);
    peaks.drawnTiles = cameraCount() * shown.draws();
    // A knight's tally marks share its colour's picture, the shots the laser
    // sheet (the spare ones are not made yet).
    Run run;
    longestRun(match, run);
    const size_t longest = std::max({run.longest, peaks.shots, static_cast<size_t>(std::max(Globals::fragLimit, 0))});
    peaks.drawValues = kTintedTileValues * longest;
    return peaks;
}

MatchPeaks& MatchPeaks::operator+=(const MatchPeaks& other) {
    // Used at once, so added up; but the values of one record are those of
    // the larger.
    const size_t values = std::max(drawValues, other.drawValues);
    addEach(countsOf(*this), countsOf(other), std::make_index_sequence<std::tuple_size_v<decltype(countsOf(other))>>());
    drawValues = values;
    return *this;
}

void MatchPeaks::reserve() const {
    reserveMembers(Globals::bloodLayer, bloodEmitters, "blood layer");
    reserveMembers(Globals::lanceLayer, deathRays, "lance layer");
    reserveMembers(Globals::powerUpLayer, pickUps, "power-up layer");
    reserveMembers(Globals::powerUpShineLayer, pickUps, "power-up shine layer");
    reserveMembers(Globals::collisionLayer, pickUps, "collision layer");
    if (orb::OrbG::sound) orb::OrbG::sound->reserve(sounds);
    // Every tile takes a draw record at most, but each camera's first,
    // which takes the camera's own.
    const size_t cameras = cameraCount();
    const size_t drawRecords = drawnTiles > cameras ? drawnTiles - cameras : 0;
    orb::OrbCamera::reserveDrawRecords(static_cast<int32_t>(drawRecords), static_cast<int32_t>(drawValues),
                                       static_cast<int32_t>(drawnTiles));
    if (tweens > 0) motion::Animator::reserve(tweens, 2);
    if (timers > 0) motion::Animator::reserveTimers(timers);
    // The pick-up and its life.
    if (argumentLists > 0) motion::actuators::GenericActuator::reserveArgumentLists(argumentLists, 2);
    if (utilities::plugins::Shake* shake = utilities::plugins::Shake::current()) shake->reserve(shakes);
    if (fades > 0) utilities::plugins::AlphaFade::reserve(fades);
    reserveMembers(Globals::scoreScreenLayer, resultElements, "results layer");
    reserveMembers(Globals::scoreScreenFrontLayer, resultChildren, "front results layer");
    // The frame event reaches the listening objects the match has added.
    if (platform::display::Stage* stage = platform::system::Application::stage()) stage->reserveBroadcast();
    if (worldBodies > 0 && orb::addons::rigid::OrbRigidState::space)
        orb::addons::rigid::OrbRigidState::space->reserve(static_cast<int32_t>(worldBodies));
}

}  // namespace states

#include "states/MatchPeaks.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "motion/Animator.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/Laser.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "platform/display/Stage.h"
#include "platform/media/SoundMixer.h"
#include "platform/system/Application.h"
#include "rigid/space/Space.h"
#include "states/PlayState.h"
#include "utilities/Globals.h"
#include "utilities/Popup.h"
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

// The members a draw of the group reaches, those of its groups counted.
size_t drawnMembers(const orb::group::OrbGroup& group) {
    size_t count = 0;
    for (const core::Ref<orb::OrbBasic>& member : group.members) {
        if (const auto* inner = dynamic_cast<const orb::group::OrbGroup*>(member.get()))
            count += drawnMembers(*inner);
        else if (member)
            ++count;
    }
    return count;
}

// The longest run of members in draw order that show one picture, which
// the cameras draw as one record: shots of the laser sheet, a knight's
// tally marks, a burst of blood of one shade. Every member counts as shown.
struct Run {
    const void* picture = nullptr;
    size_t length = 0;
    size_t longest = 0;
};
void longestRun(const orb::group::OrbGroup& group, Run& run) {
    for (const core::Ref<orb::OrbBasic>& member : group.members) {
        if (const auto* inner = dynamic_cast<const orb::group::OrbGroup*>(member.get())) {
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
    auto& [shots, bloodEmitters, deathRays, pickUps, sounds, drawRecords, drawnTiles, drawValues, tweens, timers,
           argumentLists, shakes, fades, resultElements, resultChildren, worldBodies] = peaks;
    return std::tie(shots, bloodEmitters, deathRays, pickUps, sounds, drawRecords, drawnTiles, drawValues, tweens,
                    timers, argumentLists, shakes, fades, resultElements, resultChildren, worldBodies);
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
    // Each sprite it shows draws at most a batch of its own.
    peaks.drawRecords = shown.slides + shown.rowElements + shown.pageChildren;
    peaks.drawnTiles = peaks.drawRecords;
    peaks.drawValues = kTintedTileValues * shown.longestRun;
    return peaks;
}

MatchPeaks MatchPeaks::ofMatch(const PlayState& match) {
    MatchPeaks peaks;
    const size_t knights = match.mostKnightsAtOnce();
    peaks.shots = knights * objects::Laser::MostInFlight();
    peaks.argumentLists = knights + 1;
    peaks.bloodEmitters = knights;
    peaks.deathRays = knights;
    // The message and the arena's darkening, which a match decided in a
    // message's fade runs at once, with the pause pop-up over them. The
    // knights' set-up indicators fade from before this asks for room, and
    // give their records back when they are done.
    peaks.fades = kMessageFades + kDarkeningFades + utilities::Popup::kMostFadesAtOnce;
    peaks.sounds = static_cast<size_t>(platform::media::SoundMixer::channelCount);
    // The spare shots are not made yet when this counts.
    const size_t cameras = orb::OrbCamera::defaultCameras ? orb::OrbCamera::defaultCameras->items.size() : 1;
    peaks.drawRecords = cameras * (drawnMembers(match) + peaks.shots);
    peaks.drawnTiles = peaks.drawRecords;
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

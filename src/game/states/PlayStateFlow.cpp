// The course of a match: the countdown, the soundtrack, the power-up drops,
// the pause pop-up, the end with its slow-down and the results page, the
// ranking, and the way out.
//
// Timed steps run in the tween library (seconds of the platform clock, held
// by the pause pop-up); the drop timer counts update steps. Everything this
// state leaves in the library is listed in _pending and stopped by its
// destroy, and reaches the state only through a weak reference.

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "core/Reservations.h"
#include "motion/Animator.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/IGenericActuator.h"
#include "motion/actuators/MethodActuator.h"
#include "motion/actuators/SimpleActuator.h"
#include "objects/InGameMessage.h"
#include "objects/Player.h"
#include "objects/powerUps/DeathRay.h"
#include "objects/powerUps/Haste.h"
#include "objects/powerUps/Heart.h"
#include "objects/powerUps/HoldPosition.h"
#include "objects/powerUps/PowerUp.h"
#include "objects/powerUps/RapidFire.h"
#include "objects/powerUps/Reverse.h"
#include "objects/powerUps/TripleShot.h"
#include "orb/OrbBackdropMark.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/ExhibitionState.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/InputHelper.h"
#include "utilities/Popup.h"
#include "utilities/SortInPlace.h"
#include "utilities/Sound.h"
#include "utilities/plugins/AlphaFade.h"

namespace states {

namespace {

using utilities::Globals;
using utilities::PowerUpType;

struct CountDownStep {
    double seconds;
    const char* text;
    int32_t colour;
    const std::string* sound;
    // What the knights do from this step on: creep (at the match's speed
    // for the step), ride, or nothing new.
    enum { Creep, Go, None } knights;
};

const CountDownStep kCountDown[] = {
    {0, "0", static_cast<int32_t>(0x55000000), &utilities::Sound::menuFmffa3, CountDownStep::Creep},
    {1, "3", static_cast<int32_t>(0x55FFFFFF), &utilities::Sound::menuFmffa4, CountDownStep::Creep},
    {2, "2", static_cast<int32_t>(0x55FFFFFF), &utilities::Sound::menuFmffa5, CountDownStep::Creep},
    {3, "1", static_cast<int32_t>(0x55FFFFFF), &utilities::Sound::menuFmffa6, CountDownStep::Creep},
    {4, "GO", static_cast<int32_t>(0x55FFFFFF), &utilities::Sound::menuFmffa7, CountDownStep::Go},
    {5, "", 0x00FFFFFF, nullptr, CountDownStep::None},
};
constexpr int32_t kCountDownMessageSize = 128;

// Places closer than this to a pick-up or a knight are taken.
constexpr double kFreeDistance = 30;
// Attempts after the first before a drop gives up.
constexpr int32_t kExtraPlacements = 5;
// The score rows fill these corners of the arena.
constexpr double kCornerWidth = 300;
constexpr double kCornerHeight = 50;

// What the end of a match lists among the pending work besides the
// fly-offs, one of each: the slow-down (the one method tween, of the
// speed alone), the timer at its end and the results' entrance.
enum EndOfMatchWork { kSlowDown, kAfterSlowDown, kResultsEntrance, kEndOfMatchWork };
constexpr size_t kEndOfMatchMethodTweens = 1;
constexpr size_t kSlowDownProperties = 1;

constexpr double kSlowDownSeconds = 3;
constexpr double kResultsAfterSeconds = 2;
constexpr double kFlyOffSeconds = 1;
constexpr double kFlyOffMaxDelay = 0.3;

// The kinds in the draw order, each with its drop weight; a negative
// weight counts as none, and hearts drop only where the match has them.
using DropWeights = std::array<std::pair<PowerUpType, int32_t>, 7>;
DropWeights dropWeights(bool hearts) {
    return {{
        {PowerUpType::haste, std::max(Globals::hasteDropRate, 0)},
        {PowerUpType::deathRay, std::max(Globals::deathrayDropRate, 0)},
        {PowerUpType::rapidFire, std::max(Globals::rapidfireDropRate, 0)},
        {PowerUpType::reverse, std::max(Globals::reverseDropRate, 0)},
        {PowerUpType::holdPosition, std::max(Globals::sniperDropRate, 0)},
        {PowerUpType::tripleShot, std::max(Globals::tripleShotDropRate, 0)},
        {PowerUpType::heart, hearts ? std::max(Globals::heartDropRate, 0) : 0},
    }};
}

// Spares of each kind made before play. Between two timed drops a kind may
// need an object for each pick-up alive at once (the cap in the drop list
// and the one fading out) and for the draws of one affect-all disguised
// pick-up taken (one per knight): the removed ones of the kind cannot serve
// until the next timed drop gives their bodies back. Rarer bursts (several
// such pick-ups taken between two drops) make new ones.
constexpr size_t kMostKnights = 4;
constexpr double kMostSparedDrops = 16;
size_t sparePickUpsPerKind(double cap) {
    const double drops = cap > 0 ? std::min(cap, kMostSparedDrops) : 0;
    return static_cast<size_t>(drops) + 1 + kMostKnights;
}

core::Ref<core::Function> flowCallback(std::function<void()> body) {
    return core::make<core::Function>([body = std::move(body)](std::span<const core::Value>) {
        body();
        return core::Value();
    });
}

core::Ref<objects::powerUps::PowerUp> makePickUp(PowerUpType kind, double x, double y) {
    using namespace objects::powerUps;
    switch (kind) {
        case PowerUpType::holdPosition:
            return core::make<HoldPosition>(x, y);
        case PowerUpType::haste:
            return core::make<Haste>(x, y);
        case PowerUpType::reverse:
            return core::make<Reverse>(x, y);
        case PowerUpType::tripleShot:
            return core::make<TripleShot>(x, y);
        case PowerUpType::rapidFire:
            return core::make<RapidFire>(x, y);
        case PowerUpType::heart:
            return core::make<Heart>(x, y);
        default:
            return core::make<DeathRay>(x, y);
    }
}

// Moves a point out of the corners that hold the score rows (at most one
// shift).
void shiftOutOfCorners(orb::util::OrbPoint& p) {
    const double e = utilities::BackgroundGenerator::edgeWidth;
    const double f = utilities::BackgroundGenerator::edgeHeight;
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    if (p.x < e + kCornerWidth && p.y < f + kCornerHeight) {
        p.x += kCornerWidth;
        p.y += kCornerHeight;
    } else if (p.x > w - e - kCornerWidth) {
        if (p.y < f + kCornerHeight) {
            p.x -= kCornerWidth;
            p.y += kCornerHeight;
        } else if (p.y > h - f - kCornerHeight) {
            p.x -= kCornerWidth;
            p.y -= kCornerHeight;
        }
    } else if (p.x < e + kCornerWidth && p.y > h - f - kCornerHeight) {
        p.x += kCornerWidth;
        p.y -= kCornerHeight;
    }
}

void randomPlace(orb::util::OrbPoint& p) {
    const int32_t e = utilities::BackgroundGenerator::edgeWidth;
    const int32_t f = utilities::BackgroundGenerator::edgeHeight;
    p.x = Globals::randomInt(e, orb::OrbG::width - e);
    p.y = Globals::randomInt(f, orb::OrbG::height - f);
}

// Taken and faded pick-ups stay members of their layer: their places count
// as occupied too, and stay so when the pick-up is re-armed elsewhere.
bool placeIsFree(const orb::util::OrbPoint& p, const std::vector<core::Ref<objects::Player>>& knights,
                 const std::vector<PlayState::Place>& vacated) {
    auto farFrom = [&p](double x, double y) {
        return Globals::getDistance(orb::util::OrbPoint(x, y), p) >= kFreeDistance;
    };
    if (Globals::powerUpLayer)
        for (const core::Ref<orb::OrbBasic>& member : Globals::powerUpLayer->members)
            if (auto* object = dynamic_cast<orb::OrbObject*>(member.get()); object && !farFrom(object->x, object->y))
                return false;
    for (const PlayState::Place& place : vacated)
        if (!farFrom(place.x, place.y)) return false;
    for (const core::Ref<objects::Player>& knight : knights)
        if (knight && !farFrom(knight->x, knight->y)) return false;
    return true;
}

// What removed pick-ups no longer need goes before the next drop is made,
// which takes their points from the engine's pool.
void releaseRemovedPickUps() {
    if (!Globals::powerUpLayer) return;
    for (const core::Ref<orb::OrbBasic>& member : Globals::powerUpLayer->members)
        if (auto* pickUp = dynamic_cast<objects::powerUps::PowerUp*>(member.get())) pickUp->releaseRemoved();
}

}  // namespace

void PlayState::doCountDown() {
    for (const core::Ref<objects::Player>& knight : players) {
        if (!knight) continue;
        knight->allowMovement = false;
        knight->allowShooting = false;
    }
    for (int32_t step = 0; step < static_cast<int32_t>(std::size(kCountDown)); ++step)
        after(kCountDown[step].seconds, [step](PlayState& match) { match.countDownStep(step); });
}

void PlayState::countDownStep(int32_t index) {
    if (killAllTweens) return;
    const CountDownStep& step = kCountDown[index];
    if (step.knights == CountDownStep::None) {
        if (inGameMessage) inGameMessage->DisplayMessage(step.text, step.colour, true);
        return;
    }
    if (inGameMessage) inGameMessage->DisplayMessage(step.text, step.colour, true, kCountDownMessageSize);
    orb::OrbG::sound->play(*step.sound);
    if (step.knights == CountDownStep::Go && !Globals::DisableMusic && _superMusic) _superMusic->play();
    for (const core::Ref<objects::Player>& knight : players) {
        if (!knight) continue;
        switch (step.knights) {
            case CountDownStep::Creep:
                knight->speedProportion = countDownSpeeds[static_cast<size_t>(index)];
                break;
            case CountDownStep::Go:
                knight->allowMovement = true;
                knight->allowShooting = true;
                knight->speedProportion = -1;
                break;
            case CountDownStep::None:
                break;
        }
    }
}

void PlayState::InitializeSoundtrack() {
    using orb::system::OrbSound;
    _superMusic = core::Ref<OrbSound>(orb::OrbG::sound->play(
        utilities::Sound::soundtrack, 1, false, false, OrbSound::Callback::method<&PlayState::PlayLoopingPart>(this)));
    _superMusicLoopPart = core::Ref<OrbSound>(orb::OrbG::sound->play(utilities::Sound::soundtrackLoopPart, 1, true));
    if (_superMusic) _superMusic->set_volume(Globals::musicVolume);
    if (_superMusicLoopPart) {
        _superMusicLoopPart->set_volume(Globals::musicVolume);
        _superMusicLoopPart->pause();
    }
}

void PlayState::PlayLoopingPart() {
    if (_superMusicLoopPart) _superMusicLoopPart->play();
}

void PlayState::stopSoundtrack() {
    for (const core::Ref<orb::system::OrbSound>& music : {_superMusic, _superMusicLoopPart})
        if (music) music->cleanup(music->autoDestroy, true, true);
}

void PlayState::updatePowerupTimer() {
    if (_powerupCounter > 0) _powerupCounter -= 1;
    if (_powerupCounter > 0) return;
    _powerupCounter = Globals::powerupSpawnDelay;
    if (static_cast<double>(powerups.size()) >= Globals::powerupCap && !powerups.empty()) {
        core::Ref<objects::powerUps::PowerUp> oldest = powerups.front();
        powerups.erase(powerups.begin());
        if (oldest) oldest->Despawn();
    }
    // Here, after the step: a pick-up made inside it (an affect-all
    // disguised one taken) must leave the boxes its handlers may reach.
    releaseRemovedPickUps();
    powerups.push_back(CreatePowerUps());
    _mostDrops.held(powerups.size());
}

std::optional<PowerUpType> PlayState::drawWeightedKind() const {
    const DropWeights weights = dropWeights(isSinglePlayerMatch());
    int32_t total = 0;
    for (const auto& [kind, weight] : weights) total += weight;
    if (total == 0) return std::nullopt;
    int32_t place = std::min(Globals::randomInt(0, total), total - 1);
    for (const auto& [kind, weight] : weights) {
        if (place < weight) return kind;
        place -= weight;
    }
    return std::nullopt;
}

core::Ref<objects::powerUps::PowerUp> PlayState::CreatePowerUps(PowerUpType type, bool skipPlacement) {
    orb::util::OrbPoint p;
    randomPlace(p);
    if (!skipPlacement) {
        for (int32_t attempt = 1;; ++attempt) {
            shiftOutOfCorners(p);
            if (placeIsFree(p, players, _vacatedPlaces)) break;
            if (attempt > kExtraPlacements) return nullptr;
            randomPlace(p);
        }
    }
    if (type == PowerUpType::random) {
        const std::optional<PowerUpType> drawn = drawWeightedKind();
        if (!drawn) return nullptr;
        type = *drawn;
    }
    core::Ref<objects::powerUps::PowerUp> pickUp = reArmRemovedPickUp(type, p.x, p.y);
    if (!pickUp) pickUp = takeSparePickUp(type, p.x, p.y);
    if (!pickUp) {
        pickUp = makePickUp(type, p.x, p.y);
        ++_pickUpsMadeInPlay[kindIndex(type)];
    }
    if (Globals::randomFloat() < Globals::powerupChanceToBeRandom) pickUp->disguise();
    if (Globals::randomFloat() < Globals::powerupChanceToAffectAll) pickUp->setAffectAll();
    if (Globals::powerUpLayer) Globals::powerUpLayer->add(pickUp);
    return pickUp;
}

core::Ref<objects::powerUps::PowerUp> PlayState::reArmRemovedPickUp(PowerUpType kind, double x, double y) {
    if (!Globals::powerUpLayer) return nullptr;
    for (const core::Ref<orb::OrbBasic>& member : Globals::powerUpLayer->members) {
        auto* removed = dynamic_cast<objects::powerUps::PowerUp*>(member.get());
        if (!removed || removed->type != kind || !removed->canReArm()) continue;
        // One the drop list still names is left to it.
        if (std::any_of(
                powerups.begin(), powerups.end(),
                [removed](const core::Ref<objects::powerUps::PowerUp>& listed) { return listed.get() == removed; }))
            continue;
        core::Ref<objects::powerUps::PowerUp> pickUp(removed);
        _vacatedPlaces.push_back({pickUp->x, pickUp->y});
        // Out of its slot, so that it comes last again as a new one would.
        Globals::powerUpLayer->remove(pickUp, true);
        pickUp->reArm(x, y);
        return pickUp;
    }
    return nullptr;
}

void PlayState::prepareMessages() {
    std::array<const char*, std::size(kCountDown)> countDown{};
    for (size_t i = 0; i < countDown.size(); ++i) countDown[i] = kCountDown[i].text;
    // The last step's text is empty: its size draws no letters.
    inGameMessage->PrepareTexts(countDown, kCountDownMessageSize);
    inGameMessage->PrepareTexts(announcements(), objects::InGameMessage::DEFAULT_SIZE);
}

void PlayState::prepareSparePickUps() {
    _sparePickUps.clear();
    const bool hearts = isSinglePlayerMatch();
    const size_t perKind = sparePickUpsPerKind(Globals::powerupCap);
    PickUpsByKind made{};
    for (const auto& [kind, weight] : dropWeights(hearts)) {
        if (weight <= 0) continue;
        for (size_t i = 0; i < perKind; ++i) {
            core::Ref<objects::powerUps::PowerUp> spare = makePickUp(kind, 0, 0);
            spare->setAside();
            _sparePickUps.push_back(spare);
        }
        made[kindIndex(kind)] = perKind;
    }
    // Each kind's spares are room for that kind alone: checked against the
    // drops of the kind that took one and those that found none, of the
    // kind that play asked most of.
    _pickUpsMadeInPlay.fill(0);
    core::Reservations::asked("spare pick-ups of a kind", perKind, *this,
                              [this, made] { return mostPickUpsOfAKind(made); });
}

size_t PlayState::mostPickUpsOfAKind(const PickUpsByKind& sparesMade) const {
    PickUpsByKind asked = _pickUpsMadeInPlay;
    for (size_t kind = 0; kind < asked.size(); ++kind) asked[kind] += sparesMade[kind];
    for (const core::Ref<objects::powerUps::PowerUp>& left : _sparePickUps) --asked[kindIndex(left->type)];
    return *std::max_element(asked.begin(), asked.end());
}

core::Ref<objects::powerUps::PowerUp> PlayState::takeSparePickUp(PowerUpType kind, double x, double y) {
    auto spare = std::find_if(_sparePickUps.begin(), _sparePickUps.end(),
                              [kind](const core::Ref<objects::powerUps::PowerUp>& p) { return p->type == kind; });
    if (spare == _sparePickUps.end()) return nullptr;
    core::Ref<objects::powerUps::PowerUp> pickUp = *spare;
    _sparePickUps.erase(spare);
    pickUp->reArm(x, y);
    return pickUp;
}

void PlayState::checkPause() {
    if (!utilities::InputHelper::justPressedOnAny(utilities::ButtonTypes::StartButton)) return;
    paused = true;
    motion::Animator::pauseAll();
    using Callback = utilities::Popup::Callback;
    utilities::Popup::ShowPopup("PAUSED", "", "MENU", "RESUME", Callback::method<&PlayState::leaveFromPause>(this),
                                Callback::method<&PlayState::resumeFromPause>(this), true);
}

void PlayState::resumeFromPause() {
    paused = false;
    motion::Animator::resumeAll();
}

void PlayState::leaveFromPause() {
    killAllTweens = true;
    paused = false;
    SwitchStateToMenu();
    motion::Animator::resumeAll();
}

void PlayState::GameOver() {
    beginGameOver();
    rankPlayers(players, _ranking);
    _mostRanked.held(_ranking.size());
    if (Globals::uiLayer) {
        const double h = orb::OrbG::height;
        size_t flying = 0;
        for (const core::Ref<orb::OrbBasic>& member : Globals::uiLayer->members) {
            if (auto* marks = dynamic_cast<orb::group::OrbGroup*>(member.get())) {
                for (const core::Ref<orb::OrbBasic>& mark : marks->members)
                    if (mark) mark->set_visible(false);
            } else if (auto* sprite = dynamic_cast<orb::OrbSprite*>(member.get())) {
                const double target = h * 0.5 > sprite->y ? h * -1.5 : h * 1.5;
                const core::Ref<core::Record>& end = flyOffEnd(flying++);
                end->set("y", core::Value(target));
                keepPending(motion::Animator::tween(core::Ref<orb::OrbSprite>(sprite), kFlyOffSeconds, end)
                                ->delay(Globals::randomFloat() * kFlyOffMaxDelay));
            }
        }
    }
    showScoreScreen(_ranking);
}

void PlayState::beginGameOver() {
    stopSoundtrack();
    orb::OrbG::sound->play(utilities::Sound::endScreenSound);
    _gameOver = true;
    Globals::gameOver = true;

    // The game slows to a standstill: the speed multiplier, eased to 0.
    _slowDownFrom->set(0, core::Value(Globals::gameSpeedMultiplier));
    _slowDownTo->set(0, core::Value(0.0));
    // As Animator::update tweens, with the record of its start and end kept.
    keepPending(motion::Animator::tween(_setGameSpeed, kSlowDownSeconds, _slowDown, true,
                                        motion::actuators::actuatorKind<motion::actuators::MethodActuator>));
    after(kSlowDownSeconds, _afterSlowDown);
    if (orb::OrbG::camera) orb::OrbG::camera->shake(0.02, 1.5);
    if (overlay) {
        overlay->set_visible(true);
        utilities::plugins::AlphaFade::tween(overlay.get(), 0, 0.8, 3, 0.2);
    }
    if (backdropMark) backdropMark->set_visible(true);
}

void PlayState::makeEndOfMatchHandlers() {
    // The speed's start and end, set when the match ends.
    _setGameSpeed = core::make<core::Function>([](std::span<const core::Value> args) {
        if (!args.empty() && args[0].isNumber()) Globals::gameSpeedMultiplier = args[0].asFloat();
        return core::Value();
    });
    _slowDownFrom = core::make<core::Array>(std::initializer_list<core::Value>{core::Value(0.0)});
    _slowDownTo = core::make<core::Array>(std::initializer_list<core::Value>{core::Value(0.0)});
    _slowDown = core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{
        {"start", core::Value(_slowDownFrom)}, {"end", core::Value(_slowDownTo)}});
    core::WeakRef<PlayState> weak(this);
    _afterSlowDown = flowCallback([weak] {
        if (weak.lock()) Globals::gameOverStopEverything = true;
    });
    _afterRanking = flowCallback([weak] {
        core::Ref<PlayState> self = weak.lock();
        if (self && self->scoreScreen) self->scoreScreen->appearFromRight();
    });
}

void PlayState::readyTheEnd() {
    // What the frame that ends the match takes: an end record for each
    // interface sprite's fly-off and the weak handles that the tweens take
    // of it, of the overlay (its fade) and of the speed's handler (the
    // slow-down, with its method actuator); room for the ranking and for
    // the end's work among the state's pending work.
    size_t interfaceSprites = 0;
    if (Globals::uiLayer) {
        for (const core::Ref<orb::OrbBasic>& member : Globals::uiLayer->members) {
            if (auto* sprite = dynamic_cast<orb::OrbSprite*>(member.get())) {
                sprite->readyForWeakHandles();
                ++interfaceSprites;
            }
        }
    }
    const size_t flyOffs = flownOffAtTheEnd(interfaceSprites);
    if (flyOffs > 0) flyOffEnd(flyOffs - 1);
    _mostFlyOffEnds.restart(0);
    core::Reservations::asked("end's fly-off records", _flyOffEnds.size(), *this,
                              [this] { return _mostFlyOffEnds.most(); });
    if (overlay) overlay->readyForWeakHandles();
    _setGameSpeed->readyForWeakHandles();
    motion::actuators::MethodActuator::reserve(kEndOfMatchMethodTweens, kSlowDownProperties);
    // The match's own sound object, outside the front end's list, plays
    // its first double kill as warm as the front end's sounds play; the
    // arena's border flashes at the first kill as at the next.
    if (doubleKillSound) doubleKillSound->readyToPlay();
    utilities::BackgroundGenerator::readyGlowingEdge();
    // As many as the list of knights has room for (the single-player match
    // keeps room for those it may still bring).
    _ranking.reserve(players.capacity());
    // An affect-all pick-up's hit lends the list a copy of the knights.
    _spareKnights.reserve(players.capacity());
    _mostRanked.restart(0);
    _mostLent.restart(0);
    core::Reservations::asked("match's ranking", _ranking.capacity(), *this, [this] { return _mostRanked.most(); });
    core::Reservations::asked("knights lent to an affect-all hit", _spareKnights.capacity(), *this,
                              [this] { return _mostLent.most(); });
    // What the list holds now is the countdown's steps still due (and the
    // single-player match's go-ahead for its enemies).
    const size_t pendingRoom = mostPendingWork(_pending.size(), kEndOfMatchWork + flyOffs);
    _pending.reserve(pendingRoom);
    _mostPending.restart(_pending.size());
    core::Reservations::asked("match's pending work", pendingRoom, *this, [this] { return _mostPending.most(); });
    // The single-player match's end enters the human's result under the
    // name shown, which saves the top five.
    if (isSinglePlayerMatch()) utilities::HighScoresHandler::readyToEnter(bigNameShown(0));
}

size_t PlayState::mostPendingWork(size_t listedNow, size_t endOfMatchWork) const {
    // Hits count while the knights stand, so a match decided in its first
    // update ends with every step still due; a later end finds fewer.
    return listedNow + endOfMatchWork;
}

std::string PlayState::bigNameShown(size_t slot) const {
    return slot < scorePlayerNamesBig.size() && scorePlayerNamesBig[slot] ? scorePlayerNamesBig[slot]->get_text()
                                                                          : std::string();
}

void PlayState::keepPending(core::Ref<motion::actuators::IGenericActuator> work) {
    // The list holds only work still running: its room is for those.
    forgetFinishedWork();
    _pending.push_back(std::move(work));
    _mostPending.held(_pending.size());
}

const core::Ref<core::Record>& PlayState::flyOffEnd(size_t index) {
    _mostFlyOffEnds.held(index + 1);
    while (_flyOffEnds.size() <= index) {
        _flyOffEnds.push_back(core::make<core::Record>(
            std::initializer_list<std::pair<std::string, core::Value>>{{"y", core::Value(0.0)}}));
    }
    return _flyOffEnds[index];
}

int32_t PlayState::playerSortHandler(orb::OrbBasic* a, orb::OrbBasic* b) {
    auto* first = dynamic_cast<objects::Player*>(a);
    auto* second = dynamic_cast<objects::Player*>(b);
    if (!first || !second) return 0;
    if (first->kills < second->kills) return 1;
    if (second->kills < first->kills) return -1;
    if (first->deaths < second->deaths) return -1;
    if (second->deaths < first->deaths) return 1;
    return 0;
}

std::vector<core::Ref<objects::Player>> PlayState::rankPlayers(const std::vector<core::Ref<objects::Player>>& list) {
    std::vector<core::Ref<objects::Player>> ranking;
    rankPlayers(list, ranking);
    return ranking;
}

void PlayState::rankPlayers(const std::vector<core::Ref<objects::Player>>& list,
                            std::vector<core::Ref<objects::Player>>& ranking) {
    ranking.clear();
    for (const core::Ref<objects::Player>& knight : list)
        if (knight) ranking.push_back(knight);
    utilities::stableSortInPlace(ranking.begin(), ranking.end(),
                                 [](const core::Ref<objects::Player>& a, const core::Ref<objects::Player>& b) {
                                     return playerSortHandler(a.get(), b.get()) < 0;
                                 });
}

void PlayState::SwitchStateToMenu() {
    stopSoundtrack();
    if (Globals::UseExhibitionScreen) {
        orb::OrbG::switchState(core::make<ExhibitionState>());
        return;
    }
    auto menu = core::make<MenuState>();
    if (Globals::singlePlayerGameStarted)
        menu->startOnSingleplayerScreen = true;
    else
        menu->startOnMultiplayerScreen = true;
    orb::OrbG::switchState(menu);
}

void PlayState::after(double seconds, std::function<void(PlayState&)> then) {
    core::WeakRef<PlayState> weak(this);
    after(seconds, flowCallback([weak, then = std::move(then)] {
              if (core::Ref<PlayState> self = weak.lock()) then(*self);
          }));
}

void PlayState::after(double seconds, const core::Ref<core::Function>& then) {
    core::Ref<motion::actuators::IGenericActuator> timer = motion::Animator::timer(seconds);
    // A timer of no time completes as its completion is attached, here:
    // there is nothing to keep pending.
    if (seconds > 0) keepPending(timer);
    timer->onComplete(then);
}

void PlayState::forgetFinishedWork() {
    // The library gives a finished actuator to its recycler at its next pass
    // only if nobody else holds it; held here it would be let go, and the
    // list would grow with every timer of a long match.
    std::erase_if(_pending, [](const core::Ref<motion::actuators::IGenericActuator>& work) {
        const auto* actuator = dynamic_cast<const motion::actuators::SimpleActuator*>(work.get());
        return actuator && !actuator->active;
    });
}

void PlayState::stopPendingWork() {
    killAllTweens = true;
    // A copy: stopping runs no handler, but nothing here relies on that.
    const std::vector<core::Ref<motion::actuators::IGenericActuator>> pending = std::move(_pending);
    _pending.clear();
    for (const core::Ref<motion::actuators::IGenericActuator>& actuator : pending)
        motion::Animator::stop(actuator, core::Value(), false, false);
}

void PlayState::makeScoreScreen() { scoreScreen = core::make<menuSubStates::ScoresMulti>(this); }

void PlayState::showScoreScreen(const std::vector<core::Ref<objects::Player>>& ranking) {
    if (scoreScreen) scoreScreen->setPlayers(ranking);
    after(kResultsAfterSeconds, _afterRanking);
}

void PlayState::updateScoreScreen() {
    if (scoreScreen) scoreScreen->update();
}

}  // namespace states

#include "states/PlayState.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string>

#include "core/Record.h"
#include "core/Reservations.h"
#include "motion/Animator.h"
#include "motion/actuators/IGenericActuator.h"
#include "objects/InGameMessage.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/Terrain.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbBackdropMark.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbSound.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/space/Space.h"
#include "states/SinglePlayerPlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/Collider.h"
#include "utilities/plugins/AlphaFade.h"

namespace states {

CORE_DEFINE_CLASS(PlayState, "states.PlayState", orb::addons::rigid::OrbRigidState, [](core::ClassInfo& c) {
    c.field("_powerupCounter", &PlayState::_powerupCounter);
    c.field("_gameOver", &PlayState::_gameOver);
    c.field("killAllTweens", &PlayState::killAllTweens);
    c.field("paused", &PlayState::paused);
    c.function("doCountDown", &PlayState::doCountDown);
    c.function("createPlayers", &PlayState::createPlayers);
    c.function("updateScore", &PlayState::updateScore);
    c.function("updateMinSpeedAbuse", &PlayState::updateMinSpeedAbuse);
    c.function("InitializeSoundtrack", &PlayState::InitializeSoundtrack);
    c.function("PlayLoopingPart", &PlayState::PlayLoopingPart);
    c.function("GameOver", &PlayState::GameOver);
    c.function("SwitchStateToMenu", &PlayState::SwitchStateToMenu);
})

namespace {

using utilities::Globals;

// The tally marks are dimmed to a third until a kill lights them.
constexpr int32_t kDimmedMark = static_cast<int32_t>(0xFF555555);
constexpr int32_t kIndicatorFrameWidth = 17;
constexpr int32_t kIndicatorFrameHeight = 7;
constexpr double kIndicatorFadeDelay = 3;
// Places kept taken for the drops (those of re-armed pick-ups, and of the
// single-player run's knights come back) that a match keeps without
// allocating: a budget, not a count a test reaches; at the default drop
// delay of 500 updates, over half an hour of drops.
constexpr size_t kReservedVacatedPlaces = 256;
// A cap beyond this (a setting no menu offers) grows the drop list in play.
constexpr double kMostReservedDrops = 64;

// Every draw layer of Globals, in the order the match adds them (the draw
// and update order); the overlay goes in after the collision layer.
constexpr core::Ref<orb::group::OrbGroup>* kLayersBelowOverlay[] = {
    &Globals::bloodLayer,   &Globals::bloodParts,    &Globals::powerUpLayer, &Globals::powerUpShineLayer,
    &Globals::respawnLayer, &Globals::playerLayer,   &Globals::lanceLayer,   &Globals::laserLayer,
    &Globals::uiLayer,      &Globals::collisionLayer};
constexpr core::Ref<orb::group::OrbGroup>* kLayersAboveOverlay[] = {
    &Globals::screenBorderLayer, &Globals::scoreScreenLayer, &Globals::scoreScreenFrontLayer};
// The layers above the overlay that are part of the backdrop: the border.
constexpr size_t kBackdropLayersAboveOverlay = 1;

std::string spacedName(std::string name) {
    for (char& c : name)
        if (c == '\n') c = ' ';
    return name;
}

// The second word of the name, or nothing when it has only one.
std::string secondWordOf(const std::string& name) {
    const size_t first = name.find(' ');
    if (first == std::string::npos) return "";
    const size_t end = name.find(' ', first + 1);
    return name.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
}

void addIndicatorAnimation(orb::OrbSprite& sprite, const std::string& name, int32_t frame) {
    std::vector<int32_t> frames{frame};
    sprite.animation->add(name, frames, 0, true);
}

// A hit handler of the world: runs the state's handler (whichever class
// overrides it) while the state lives.
using HitHandler = void (PlayState::*)(rigid::callbacks::InteractionCallback*);
core::Ref<core::Function> matchHitHandler(PlayState* state, HitHandler handler) {
    core::WeakRef<PlayState> weak(state);
    return core::make<core::Function>([weak, handler](std::span<const core::Value> args) {
        core::Ref<PlayState> self = weak.lock();
        if (self && !args.empty()) {
            core::Ref<rigid::callbacks::InteractionCallback> cb = args[0].as<rigid::callbacks::InteractionCallback>();
            if (cb) ((*self).*handler)(cb.get());
        }
        return core::Value();
    });
}

}  // namespace

PlayState::PlayState(int32_t maxSize) : orb::addons::rigid::OrbRigidState(maxSize) { makeEndOfMatchHandlers(); }

PlayState::~PlayState() = default;

void PlayState::create() {
    // What the match makes room for is its own to check.
    core::Reservations::startAfresh();
    Globals::singlePlayerGameStarted = false;
    orb::addons::rigid::OrbRigidState::create();
    if (isSinglePlayerMatch()) return;
    setUpArena(false);

    if (Globals::fragLimit == 0 && Globals::UseExhibitionScreen)
        Globals::fragLimit = Globals::fragLimitDefaults[Globals::getActivePlayerCount() - 1];

    scorePlayerDashes.clear();
    scorePlayerNames.clear();
    scorePlayerNamesBig.clear();
    const double e = utilities::BackgroundGenerator::edgeWidth;
    const double f = utilities::BackgroundGenerator::edgeHeight;
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    initPlayerUI(0, e + 10, h - f - 33, 1, 1);
    initPlayerUI(1, w - 10 - e, h - f - 33, -1, 1);
    initPlayerUI(2, e + 10, f + 19, 1, -1);
    initPlayerUI(3, w - 10 - e, f + 19, -1, -1);

    createPlayers();

    doubleKillSound = core::make<orb::system::OrbSound>();
    doubleKillSound->loadEmbedded(core::Value(utilities::Sound::doubleKill), false, false);

    registerHitListeners();
    makeScoreScreen();
    doCountDown();
    warmUp();
    if (orb::OrbG::camera) orb::OrbG::camera->fade(static_cast<int32_t>(0xFF000000), 0.3, true);
    powerups.clear();
}

void PlayState::setUpArena(bool respawnRingsOverKnights) {
    Globals::gameOver = false;
    Globals::gameOverStopEverything = false;
    Globals::gameSpeedMultiplier = Globals::gameSpeedBase;
    _powerupCounter = Globals::initialPowerupDelay;
    // Room made before play: the drop list holds the cap at most, rounded
    // up, since a drop that finds it full takes out the oldest (which
    // fades) before it joins; a cap of none still lists the newest drop.
    // The places list holds a long match's drops.
    const double cap = Globals::powerupCap > 0 ? std::min(Globals::powerupCap, kMostReservedDrops) : 0;
    const size_t drops = std::max(static_cast<size_t>(std::ceil(cap)), size_t{1});
    powerups.reserve(drops);
    _mostDrops.restart(powerups.size());
    core::Reservations::asked("match's drop list", powerups.capacity(), *this, [this] { return _mostDrops.most(); });
    _vacatedPlaces.clear();
    _vacatedPlaces.reserve(kReservedVacatedPlaces);
    // The list only grows in a match: its length is its peak.
    core::Reservations::asked("places kept taken", _vacatedPlaces.capacity(), *this,
                              [this] { return _vacatedPlaces.size(); });
    _gameOver = false;

    InitializeSoundtrack();
    objects::Terrain::CreateBoundingBoxTerrain();
    makeLayers(respawnRingsOverKnights);
    Globals::bloodLayer->add(utilities::BackgroundGenerator::GenerateEmitterBackground());

    inGameMessage = core::make<objects::InGameMessage>(*this);
    add(inGameMessage);
}

void PlayState::makeLayers(bool respawnRingsOverKnights) {
    for (core::Ref<orb::group::OrbGroup>* layer : kLayersBelowOverlay) *layer = core::make<orb::group::OrbGroup>();
    overlay = core::make<orb::OrbSprite>(0, 0);
    overlay->makeGraphic(orb::OrbG::width, orb::OrbG::height, static_cast<int32_t>(0xFF000000));
    overlay->set_visible(false);
    for (core::Ref<orb::group::OrbGroup>* layer : kLayersAboveOverlay) *layer = core::make<orb::group::OrbGroup>();

    for (core::Ref<orb::group::OrbGroup>* layer : kLayersBelowOverlay) {
        if (respawnRingsOverKnights && layer == &Globals::respawnLayer) continue;
        add(*layer);
        if (respawnRingsOverKnights && layer == &Globals::laserLayer) add(Globals::respawnLayer);
    }
    add(overlay);
    backdropMark = core::make<orb::OrbBackdropMark>();
    backdropMark->set_visible(false);
    backdropMark->prepare();
    for (size_t i = 0; i < std::size(kLayersAboveOverlay); ++i) {
        if (i == kBackdropLayersAboveOverlay) add(backdropMark);
        add(*kLayersAboveOverlay[i]);
    }
}

void PlayState::releaseLayers() {
    for (core::Ref<orb::group::OrbGroup>* layer : kLayersBelowOverlay) *layer = nullptr;
    for (core::Ref<orb::group::OrbGroup>* layer : kLayersAboveOverlay) *layer = nullptr;
}

void PlayState::registerHitListeners() {
    using rigid::callbacks::CbEvent;
    using rigid::callbacks::InteractionListener;
    using rigid::callbacks::InteractionType;
    if (!space) return;
    const struct {
        const core::Ref<rigid::callbacks::CbType>& first;
        HitHandler handler;
    } listeners[] = {
        {Globals::collisionTypeLance, &PlayState::collisionDetectedLanceHorse},
        {Globals::collisionTypeLaser, &PlayState::collisionDetectedLaserHorse},
        {Globals::collisionTypePowerUp, &PlayState::collisionDetectedPowerupHorse},
    };
    for (const auto& listener : listeners)
        space->get_listeners()->add(core::make<InteractionListener>(
            CbEvent::get_BEGIN(), InteractionType::get_SENSOR(), core::Value(listener.first),
            core::Value(Globals::collisionTypeHorse), matchHitHandler(this, listener.handler), 0));
}

void PlayState::initPlayerUI(int32_t pos, double x, double y, int32_t dirX, int32_t dirY) {
    const int32_t colour = Globals::lazerColors[pos];
    const int32_t limit = Globals::fragLimit;
    if (static_cast<size_t>(pos) >= scorePlayerDashes.size()) {
        scorePlayerDashes.resize(static_cast<size_t>(pos) + 1);
        scorePlayerNames.resize(static_cast<size_t>(pos) + 1);
        scorePlayerNamesBig.resize(static_cast<size_t>(pos) + 1);
    }
    const auto slot = static_cast<size_t>(pos);

    auto marks = core::make<orb::group::OrbGroup>();
    scorePlayerDashes[slot] = marks;
    for (int32_t i = 0; i < limit; ++i) {
        auto mark = core::make<orb::OrbSprite>(x + 2 + i * 3 * dirX, y);
        mark->makeGraphic(2, 14, colour);
        mark->set_color(kDimmedMark);
        if (dirX < 0) mark->set_x(mark->x - 3);
        marks->add(mark);
    }

    const std::string name = spacedName(Globals::playerNames[pos]);
    auto nameText = core::make<orb::text::OrbText>(x, y - 13, 300, name);
    nameText->set_color(colour);
    if (dirX < 0) {
        nameText->set_alignment(std::string("right"));
        nameText->set_x(nameText->x - 296);
    }
    if (dirY >= 1) nameText->set_y(nameText->y + 27);
    scorePlayerNames[slot] = nameText;

    auto bigText = core::make<orb::text::OrbText>(x + dirX * (3 * limit + 3), y - 4, 300, secondWordOf(name));
    bigText->set_color(colour);
    bigText->set_size(16);
    if (dirX < 0) {
        bigText->set_alignment(std::string("right"));
        bigText->set_x(bigText->x - 296);
    }
    scorePlayerNamesBig[slot] = bigText;

    // The rows of empty slots are made but never shown.
    if (Globals::setupPlayerIsAI[pos] || Globals::setupPlayerIsHuman[pos]) {
        Globals::uiLayer->add(nameText);
        Globals::uiLayer->add(bigText);
        Globals::uiLayer->add(marks);
    }
}

void PlayState::createPlayerIndicator(int32_t pos, const std::string& typeLabel) {
    const double e = utilities::BackgroundGenerator::edgeWidth;
    const double f = utilities::BackgroundGenerator::edgeHeight;
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    const core::Ref<orb::util::OrbPoint> start = Globals::playerStartingPositionsProportional[pos];
    const double px = start ? start->x : 0, py = start ? start->y : 0;

    auto number = core::make<orb::OrbSprite>(0, 0);
    number->loadGraphic(utilities::Graphics::multiPlayerIndicators, true, kIndicatorFrameWidth, kIndicatorFrameHeight);
    const char* numberNames[] = {"1", "2", "3", "4", "CPU"};
    for (int32_t frame = 0; frame < 5; ++frame) addIndicatorAnimation(*number, numberNames[frame], frame);
    number->set_x(e + (w * px - 65));
    number->set_y(f + (h * py + 10));
    number->animation->play(Globals::setupPlayerIsAI[pos] ? std::string("CPU") : std::to_string(pos + 1));
    Globals::uiLayer->add(number);

    auto kind = core::make<orb::OrbSprite>(0, 0);
    kind->loadGraphic(utilities::Graphics::multiPlayerIndicators, true, kIndicatorFrameWidth, kIndicatorFrameHeight);
    addIndicatorAnimation(*kind, "pad", 5);
    addIndicatorAnimation(*kind, "cpu", 6);
    kind->animation->play(typeLabel);
    kind->set_x(e + (w * px - 65));
    kind->set_y(f + (h * py + 20));
    Globals::uiLayer->add(kind);

    utilities::plugins::AlphaFade::tween(kind.get(), 1, 0, 1, kIndicatorFadeDelay);
    utilities::plugins::AlphaFade::tween(number.get(), 1, 0, 1, kIndicatorFadeDelay);

    if (number->x > w * 0.5) {
        number->set_x(number->x + 90 - 2 * e);
        kind->set_x(kind->x + 90 - 2 * e);
    }
    if (number->y > h * 0.5) {
        number->set_y(number->y - 2 * f - 32);
        kind->set_y(kind->y - 2 * f - 32);
    }
}

void PlayState::createPlayers() {
    players.clear();
    for (int32_t i = 0; i < Globals::playerMaxCount; ++i) {
        const int32_t p = i % 4;
        core::Ref<objects::Player> knight;
        const char* label = nullptr;
        if (Globals::setupPlayerIsAI[i]) {
            knight = core::make<objects::PlayerAI>(p, true, Globals::JoinMode, Globals::multiplayerAISetting);
            label = "cpu";
        } else if (Globals::setupPlayerIsHuman[i]) {
            knight = core::make<objects::Player>(p);
            label = "pad";
        }
        if (!knight) {
            players.push_back(nullptr);
            continue;
        }
        Globals::playerLayer->add(knight);
        players.push_back(knight);
        createPlayerIndicator(i, label);
    }
    // Trailing empty slots carry nothing: the list ends at the last knight.
    while (!players.empty() && !players.back()) players.pop_back();
    utilities::BackgroundGenerator::SetPlayersForParticles(players);
    objects::powerUps::PowerUp::updatePlayers(players);
}

void PlayState::update() {
    if (paused) return;
    orb::addons::rigid::OrbRigidState::update();
    if (isSinglePlayerMatch()) return;
    if (_gameOver) {
        updateScoreScreen();
    } else {
        updatePowerupTimer();
        checkFragLimit();
    }
    checkPause();
}

void PlayState::checkFragLimit() {
    endForFirstKnight([](const objects::Player& knight) { return knight.kills >= Globals::fragLimit; });
}

void PlayState::endForFirstKnight(bool (*ends)(const objects::Player&)) {
    if (!Globals::playerLayer) return;
    // Members added by a knight (its haste flame) are not knights.
    for (const core::Ref<orb::OrbBasic>& member : Globals::playerLayer->members) {
        auto* knight = dynamic_cast<objects::Player*>(member.get());
        if (!knight || !ends(*knight)) continue;
        if (orb::OrbG::camera) orb::OrbG::camera->flash(Globals::lazerColors[knight->playerID], 0.6);
        GameOver();
        return;
    }
}

void PlayState::destroy() {
    stopPendingWork();
    stopSoundtrack();
    _superMusic = nullptr;
    _superMusicLoopPart = nullptr;
    if (doubleKillSound) doubleKillSound->destroy();
    doubleKillSound = nullptr;
    // The knights stay named by the pick-ups only weakly, but name nothing
    // of a state that is gone.
    objects::powerUps::PowerUp::updatePlayers({});
    players.clear();
    powerups.clear();
    // Out of every layer, the spares go with nobody else.
    for (const core::Ref<objects::powerUps::PowerUp>& spare : _sparePickUps) {
        if (spare->collider) spare->collider->destroy();
        if (spare->_shineSprite) spare->_shineSprite->destroy();
        spare->destroy();
    }
    _sparePickUps.clear();
    scorePlayerDashes.clear();
    scorePlayerNames.clear();
    scorePlayerNamesBig.clear();
    // Its rows repeat their nudges and flips until told to stop.
    if (scoreScreen) scoreScreen->destroy();
    scoreScreen = nullptr;
    inGameMessage = nullptr;
    overlay = nullptr;
    backdropMark = nullptr;
    orb::addons::rigid::OrbRigidState::destroy();
    // The next match makes its own; until then nothing may keep this one's
    // groups (and every arena object in them) alive, nor its star field,
    // which its groups have destroyed by now.
    releaseLayers();
    utilities::BackgroundGenerator::releaseSprites();
}

}  // namespace states

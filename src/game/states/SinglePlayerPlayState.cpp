#include "states/SinglePlayerPlayState.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/PeakCount.h"
#include "core/Record.h"
#include "core/Reservations.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/phys/Interactor.h"
#include "states/MatchPeaks.h"
#include "states/menuSubStates/MenuLooks.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/OrbParticleExt.h"
#include "utilities/plugins/Shake.h"

namespace states {

CORE_DEFINE_CLASS(SinglePlayerPlayState, "states.SinglePlayerPlayState", PlayState, [](core::ClassInfo& c) {
    c.field("spawnEnemies", &SinglePlayerPlayState::spawnEnemies);
    c.field("enemyDifficultyIndex", &SinglePlayerPlayState::enemyDifficultyIndex);
    c.field("enemyIndex", &SinglePlayerPlayState::enemyIndex);
    c.field("spawningEnemies", &SinglePlayerPlayState::spawningEnemies);
    c.field("spawnEnemyDelay", &SinglePlayerPlayState::spawnEnemyDelay);
    c.field("spawnTimeBetweenEnemies", &SinglePlayerPlayState::spawnTimeBetweenEnemies);
    c.function("createSinglePlayer", &SinglePlayerPlayState::createSinglePlayer);
    c.function("addNextAI", &SinglePlayerPlayState::addNextAI);
    c.function("CreateNextEnemyLogic", &SinglePlayerPlayState::CreateNextEnemyLogic);
    c.function("updateHearts", &SinglePlayerPlayState::updateHearts);
})

namespace single_player_rules {

using objects::Player;
using utilities::Globals;

constexpr int32_t kHeartWidth = 13;
constexpr int32_t kHeartHeight = 12;
constexpr double kPowerupSpawnDelay = 270;
constexpr int32_t kAICap = 18;
// Enemies made before the waves grow to two and to three at a time.
constexpr int32_t kPairsFrom = 5;
constexpr int32_t kTriplesFrom = 15;
// The waves bring at most three enemies at once; as many may still be
// leaving, their shots in flight, while the next come.
constexpr size_t kMostEnemiesAtOnce = 3;
constexpr size_t kMostKnightsAtOnce = 1 + 2 * kMostEnemiesAtOnce;
// Knights made ahead for each enemy slot, and blood emitters beside them for
// knights that come back while the blood of their last life still flies:
// one each for as many as the knights made ahead.
constexpr int32_t kEnemySlots = 3;
constexpr size_t kSparesPerSlot = 2;
constexpr size_t kSpareEmitters = 6;
// Arrivals due at once: a wave schedules a second enemy only while one is
// due, never a third.
constexpr size_t kMostArrivalsDue = 2;
// Room in the match's list of knights: the human, the spares and as many
// made when none was ready. A bound, not a count a run reaches: a slot's
// next enemy takes the place of one of its slot that left for good, so the
// list grows only by enemies that arrive while every knight of their slot
// still rides or leaves, and holds at most the human and, for each slot, six
// (all three of a wave riding and as many leaving); a run lists about five.
constexpr size_t kKnightsListed = 32;

// The starting lives: half the most hearts, rounded.
int32_t startingLives() { return static_cast<int32_t>(std::floor(Globals::singlePlayerHeartMax * 0.5 + 0.5)); }

// The heart sheet's animations, plain (the starting lives) and red (the
// slots that pick-ups fill).
void addHeartAnimations(orb::OrbSprite& heart) {
    auto filling = [](int32_t first, int32_t full) {
        std::vector<int32_t> frames;
        for (int32_t f = first; f <= first + 11; ++f) frames.push_back(f);
        frames.push_back(full);
        for (int32_t f = first + 11; f >= first; --f) frames.push_back(f);
        frames.push_back(full);
        for (int32_t f = first; f <= first + 11; ++f) frames.push_back(f);
        frames.push_back(full);
        return frames;
    };
    orb::animation::OrbAnimationController& a = *heart.animation;
    a.add("off", std::vector<int32_t>{0}, 0, true);
    a.add("on", std::vector<int32_t>{1}, 0, true);
    a.add("remove", std::vector<int32_t>{2, 3, 4, 5, 6, 0}, 10, false);
    a.add("add", filling(7, 1), 50, false);
    a.add("offRed", std::vector<int32_t>{19}, 0, true);
    a.add("onRed", std::vector<int32_t>{20}, 0, true);
    a.add("removeRed", std::vector<int32_t>{21, 22, 23, 24, 25, 19}, 10, false);
    a.add("addRed", filling(26, 20), 50, false);
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

template <class T>
core::Ref<T> hitBoxOwner(const core::Ref<rigid::phys::Interactor>& interactor) {
    if (!interactor) return nullptr;
    return interactor->get_userData()->get("parent").as<T>();
}

bool canBeHit(const Player& knight) { return knight.alive && !knight.isRespawning; }

// The human is knight 0; every other id is a computer's.
bool isHuman(const Player& knight) { return knight.playerID == 0; }

void bookKill(Player& attacker, Player& victim) {
    attacker.killedOther.emplace_back(&victim);
    victim.killedBy.emplace_back(&attacker);
}

}  // namespace single_player_rules

using single_player_rules::isHuman;
using utilities::Globals;

SinglePlayerPlayState::SinglePlayerPlayState(int32_t maxSize) : PlayState(maxSize) {
    countDownSpeeds = {0.05, 0.1, 0.2, 0.3};
}

SinglePlayerPlayState::~SinglePlayerPlayState() = default;

void SinglePlayerPlayState::create() {
    PlayState::create();
    Globals::singlePlayerGameStarted = true;
    // The respawn rings are drawn over the knights here.
    setUpArena(true);

    Globals::fragLimit = 1;
    scorePlayerDashes.clear();
    scorePlayerNames.clear();
    scorePlayerNamesBig.clear();
    const double e = utilities::BackgroundGenerator::edgeWidth;
    const double f = utilities::BackgroundGenerator::edgeHeight;
    initPlayerUI(0, e + 10, orb::OrbG::height - f - 33, 1, 1);
    createSinglePlayer();

    doubleKillSound = core::make<orb::system::OrbSound>();
    doubleKillSound->loadEmbedded(core::Value(utilities::Sound::doubleKill), false, false);
    registerHitListeners();
    makeHandlers();
    scoreScreenSingle = core::make<menuSubStates::ScoresSingle>(this);
    doCountDown();
    prepareSpareEnemies();
    warmUp();
    if (orb::OrbG::camera) orb::OrbG::camera->fade(static_cast<int32_t>(0xFF000000), 0.3, true);

    // These stay for the rest of the run, until something sets them again.
    Globals::powerupSpawnDelay = single_player_rules::kPowerupSpawnDelay;
    Globals::singleplayerAICap = single_player_rules::kAICap;
    powerups.clear();
}

size_t SinglePlayerPlayState::mostKnightsAtOnce() const { return single_player_rules::kMostKnightsAtOnce; }

size_t SinglePlayerPlayState::hitBoxesSetAside() const {
    return PlayState::hitBoxesSetAside() + spareKnightsHitBoxes();
}

size_t SinglePlayerPlayState::spareKnightsHitBoxes() const {
    size_t boxes = 0;
    for (const core::Ref<objects::PlayerAI>& spare : _spareEnemies)
        for (const utilities::extensionClasses::Collider* box : spare->hitBoxes()) boxes += box ? 1 : 0;
    return boxes;
}

void SinglePlayerPlayState::listJoiningInPlay(JoiningInPlay& joining) const {
    PlayState::listJoiningInPlay(joining);
    for (const core::Ref<objects::PlayerAI>& spare : _spareEnemies) {
        for (const orb::OrbSprite* sprite : spare->shownSprites()) joining.sprites.push_back(sprite);
        ++joining.bloodEmitters;
    }
    joining.bloodEmitters += _spareEmitters.size();
}

MatchPeaks SinglePlayerPlayState::resultsPagePeaks() const {
    return scoreScreenSingle ? MatchPeaks::ofResultsPage(scoreScreenSingle->mostShown()) : MatchPeaks();
}

size_t SinglePlayerPlayState::mostPendingWork(size_t listedNow, size_t endOfMatchWork) const {
    // The end finds the countdown's work done and the arrivals scheduled
    // then still due.
    return std::max(listedNow, single_player_rules::kMostArrivalsDue + endOfMatchWork);
}

void SinglePlayerPlayState::prepareSpareEnemies() {
    using single_player_rules::kSparesPerSlot;
    players.reserve(single_player_rules::kKnightsListed);
    utilities::extensionClasses::OrbParticleExt::players.reserve(single_player_rules::kKnightsListed);
    objects::powerUps::PowerUp::players.reserve(single_player_rules::kKnightsListed);
    _spareEnemies.clear();
    _spareEnemies.reserve(kSparesPerSlot * single_player_rules::kEnemySlots);
    for (size_t i = 0; i < kSparesPerSlot; ++i) {
        for (int32_t slot = 1; slot <= single_player_rules::kEnemySlots; ++slot) {
            auto spare = core::make<objects::PlayerAI>(slot, true, Globals::JoinMode);
            spare->readyForPlay();
            spare->setAside();
            _spareEnemies.push_back(spare);
        }
    }
    _spareEmitters.clear();
    _spareEmitters.reserve(single_player_rules::kKnightsListed);
    for (size_t i = 0; i < single_player_rules::kSpareEmitters; ++i)
        _spareEmitters.push_back(objects::Player::newBloodEmitter());
    _mostListed.restart(players.size());
    _mostBusyEmitters.restart(0);
    core::Reservations::asked("single-player list of knights", players.capacity(), *this,
                              [this] { return _mostListed.most(); });
    core::Reservations::asked("spare blood emitters", _spareEmitters.size(), *this,
                              [this] { return _mostBusyEmitters.most(); });
    // Room in the layers for what the spares bring in as they come: a
    // knight and its flame, its lance with its marker and death ray, its
    // ring, its hit boxes and its blood.
    const size_t spares = _spareEnemies.size();
    const auto roomFor = [](const core::Ref<orb::group::OrbGroup>& layer, size_t more, const char* what) {
        if (layer) layer->reserveMembers(more, what);
    };
    roomFor(Globals::playerLayer, 2 * spares, "player layer");
    roomFor(Globals::lanceLayer, 3 * spares, "lance layer");
    roomFor(Globals::respawnLayer, spares, "respawn layer");
    roomFor(Globals::collisionLayer, spareKnightsHitBoxes(), "collision layer");
    roomFor(Globals::bloodLayer, spares + _spareEmitters.size(), "blood layer");
}

core::Ref<objects::PlayerAI> SinglePlayerPlayState::takeReadyEnemy(int32_t slot) {
    core::Ref<objects::PlayerAI> ready;
    // The knight that left first, else a spare.
    for (auto knight = players.begin(); knight != players.end(); ++knight) {
        auto* left = dynamic_cast<objects::PlayerAI*>(knight->get());
        if (!left || left->playerID != slot || !left->hasLeftForGood()) continue;
        ready = core::Ref<objects::PlayerAI>(left);
        // Its place stays taken for the drops, as it would with the knight
        // lying there; it comes back last in the list, as a new one.
        keepPlaceTaken(left->x, left->y);
        players.erase(knight);
        swapBloodEmitter(*ready);
        // Its last shots, still flying, count for nobody, as those of a
        // knight that left do.
        if (Globals::laserLayer) {
            for (const core::Ref<orb::OrbBasic>& member : Globals::laserLayer->members) {
                auto* shot = dynamic_cast<objects::Laser*>(member.get());
                if (shot && shot->player.get() == left) shot->player = nullptr;
            }
        }
        ready->setAside();
        break;
    }
    if (!ready) {
        auto spare = std::find_if(_spareEnemies.begin(), _spareEnemies.end(),
                                  [slot](const core::Ref<objects::PlayerAI>& k) { return k->playerID == slot; });
        if (spare == _spareEnemies.end()) return nullptr;
        ready = *spare;
        _spareEnemies.erase(spare);
    }
    ready->comeBackAs(enemyDifficultyIndex);
    return ready;
}

void SinglePlayerPlayState::swapBloodEmitter(objects::Player& knight) {
    if (knight._bloodEmitter) _spareEmitters.push_back(std::move(knight._bloodEmitter));
    knight._bloodEmitter = nullptr;
    if constexpr (core::PeakCount::kCounted)
        _mostBusyEmitters.held(static_cast<size_t>(std::count_if(
            _spareEmitters.begin(), _spareEmitters.end(),
            [](const core::Ref<objects::Player::BloodEmitter>& e) { return !objects::Player::isIdle(*e); })));
    auto idle =
        std::find_if(_spareEmitters.begin(), _spareEmitters.end(),
                     [](const core::Ref<objects::Player::BloodEmitter>& e) { return objects::Player::isIdle(*e); });
    // None idle: the knight makes one at its first death.
    if (idle == _spareEmitters.end()) return;
    core::Ref<objects::Player::BloodEmitter> taken = std::move(*idle);
    _spareEmitters.erase(idle);
    knight.takeBloodEmitter(std::move(taken));
}

void SinglePlayerPlayState::initPlayerUI(int32_t pos, double x, double y, int32_t dirX, int32_t /*dirY*/) {
    const auto slot = static_cast<size_t>(pos);
    if (slot >= scorePlayerDashes.size()) {
        scorePlayerDashes.resize(slot + 1);
        scorePlayerNames.resize(slot + 1);
        scorePlayerNamesBig.resize(slot + 1);
    }
    // Never shown: the multiplayer score update finds nothing to light.
    scorePlayerDashes[slot] = core::make<orb::group::OrbGroup>();

    const double e = utilities::BackgroundGenerator::edgeWidth;
    const double f = utilities::BackgroundGenerator::edgeHeight;
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    const int32_t lives = single_player_rules::startingLives();
    playerHearts.clear();
    for (int32_t i = 0; i < Globals::singlePlayerHeartMax; ++i) {
        auto heart = core::make<orb::OrbSprite>(w - e - 20, h - f - (20 + 10 * i));
        heart->antialiasing = false;
        heart->scale->set(1, 1);
        heart->loadGraphic(utilities::Graphics::singleHearts, true, single_player_rules::kHeartWidth,
                           single_player_rules::kHeartHeight);
        single_player_rules::addHeartAnimations(*heart);
        heart->animation->play(i < lives ? std::string("on") : std::string("offRed"));
        Globals::uiLayer->add(heart);
        playerHearts.push_back(heart);
    }

    auto name = core::make<orb::text::OrbText>(
        x, y, 300, single_player_rules::trimmed(menuSubStates::ScoresSingle::storedPlayerName()));
    name->set_color(Globals::lazerColors[pos]);
    name->set_size(16);
    if (dirX < 0) {
        name->set_alignment(std::string("right"));
        name->set_x(name->x - 300);
    }
    scorePlayerNamesBig[slot] = name;
    Globals::uiLayer->add(name);

    scoreText = core::make<orb::text::OrbText>(0, f + 5, w - 2 * e, "0", 32);
    scoreText->set_alignment(std::string("right"));
    // Every count it will show draws from these digits.
    menuSubStates::layOutAhead(*scoreText, menuSubStates::ScoreItemPage::countSamples(), "0");
    Globals::uiLayer->add(scoreText);
}

void SinglePlayerPlayState::createSinglePlayer() {
    players.clear();
    auto human = core::make<objects::Player>(0);
    Globals::playerLayer->add(human);
    players.push_back(human);
    human->lives = single_player_rules::startingLives();
    utilities::BackgroundGenerator::SetPlayersForParticles(players);
    objects::powerUps::PowerUp::updatePlayers(players);
    const core::Ref<orb::util::OrbPoint>& start = Globals::singlePlayerStartingPositionsProportional;
    const double px = start ? start->x : 0.2, py = start ? start->y : 0.5;
    human->set_x(orb::OrbG::width * px - human->get_width() * 0.5);
    human->set_y(orb::OrbG::height * py - human->get_height() * 0.5);
}

void SinglePlayerPlayState::updateHearts() {
    if (players.empty() || !players.front()) return;
    const int32_t lives = players.front()->lives;
    const int32_t plain = single_player_rules::startingLives();
    for (size_t i = 0; i < playerHearts.size(); ++i) {
        orb::animation::OrbAnimationController& a = *playerHearts[i]->animation;
        const std::string red = static_cast<int32_t>(i) < plain ? "" : "Red";
        const std::optional<std::string> current = a.get_name();
        auto showing = [&current, &red](const char* name) { return current && *current == name + red; };
        if (static_cast<int32_t>(i) < lives && (showing("off") || showing("remove")))
            a.play("add" + red);
        else if (static_cast<int32_t>(i) >= lives && (showing("on") || showing("add")))
            a.play("remove" + red);
    }
}

void SinglePlayerPlayState::doCountDown() {
    PlayState::doCountDown();
    // After the "GO" step, which was scheduled first for the same moment.
    after(4, [](PlayState& match) {
        if (!match.killAllTweens) static_cast<SinglePlayerPlayState&>(match).spawnEnemies = true;
    });
}

void SinglePlayerPlayState::update() {
    if (paused) return;
    PlayState::update();
    if (_gameOver) {
        // The page may switch the state: it stays alive for its update.
        if (core::Ref<menuSubStates::ScoresSingle> page = scoreScreenSingle) page->update();
    } else {
        updatePowerupTimer();
        if (spawnEnemies) CreateNextEnemyLogic();
        checkLives();
    }
    checkPause();
}

void SinglePlayerPlayState::checkLives() {
    endForFirstKnight([](const objects::Player& knight) {
        return !dynamic_cast<const objects::PlayerAI*>(&knight) && knight.lives <= 0;
    });
}

void SinglePlayerPlayState::CreateNextEnemyLogic() {
    int32_t alive = 0;
    for (const core::Ref<objects::Player>& knight : players)
        if (knight && knight->alive) ++alive;
    const int32_t d = enemyDifficultyIndex;
    if (d < single_player_rules::kPairsFrom) {
        if (alive <= 1 && spawningEnemies <= 0) scheduleEnemy(spawnEnemyDelay);
        return;
    }
    if (alive < 3 && spawningEnemies < 1) scheduleEnemy(spawnEnemyDelay);
    if (d < single_player_rules::kTriplesFrom) {
        if (alive + spawningEnemies <= 2) scheduleEnemy(spawnTimeBetweenEnemies);
    } else if (alive + spawningEnemies <= 3 && spawningEnemies <= 1) {
        scheduleEnemy(spawnTimeBetweenEnemies);
    }
}

void SinglePlayerPlayState::scheduleEnemy(double seconds) {
    spawningEnemies += 1;
    after(seconds, _arrival);
}

void SinglePlayerPlayState::makeHandlers() {
    core::WeakRef<SinglePlayerPlayState> weak(this);
    _arrival = core::make<core::Function>([weak](std::span<const core::Value>) {
        if (core::Ref<SinglePlayerPlayState> self = weak.lock()) {
            // Its own timer has finished: the library may take it back.
            self->forgetFinishedWork();
            self->addNextAI();
        }
        return core::Value();
    });
    _showResults = core::make<core::Function>([weak](std::span<const core::Value>) {
        core::Ref<SinglePlayerPlayState> self = weak.lock();
        if (self && self->scoreScreenSingle) self->scoreScreenSingle->appearFromRight();
        return core::Value();
    });
}

void SinglePlayerPlayState::addNextAI() {
    if (!orb::OrbG::game || orb::OrbG::game->_state.get() != this || !Globals::playerLayer) return;
    const int32_t slot = enemyIndex % single_player_rules::kEnemySlots + 1;
    core::Ref<objects::PlayerAI> enemy = takeReadyEnemy(slot);
    if (!enemy) enemy = core::make<objects::PlayerAI>(slot, true, Globals::JoinMode, enemyDifficultyIndex);
    if (enemy->lance) enemy->lance->set_visible(false);
    Globals::playerLayer->add(enemy);
    players.push_back(enemy);
    _mostListed.held(players.size());
    // The stars and the pick-ups drift against every knight of the match,
    // the newcomers included.
    utilities::BackgroundGenerator::SetPlayersForParticles(players);
    objects::powerUps::PowerUp::updatePlayers(players);
    enemyIndex += 1;
    if (enemyDifficultyIndex < Globals::singleplayerAICap) enemyDifficultyIndex += 1;
    enemy->Respawn(false);
    spawningEnemies -= 1;
}

void SinglePlayerPlayState::countKill(objects::Player& a, objects::Player& v, double sprayX, double sprayY) {
    const int32_t colour = Globals::lazerColors[a.playerID];
    a.kills += 1;
    const bool burst = a.kills >= Globals::fragLimit;
    if (!isHuman(a)) {
        if (isHuman(v)) {
            v.lives -= 1;
            updateHearts();
        }
        v.Respawn(true, sprayX, sprayY, colour, burst, false);
        v.deaths += 1;
        utilities::Sound::PlayDeathSound(v.playerID);
    } else {
        // The human's victims stay dead, sprayed along his own ride.
        utilities::Sound::PlayDeathSound(v.playerID);
        v.Respawn(true, a.velocity->x, a.velocity->y, colour, burst, true);
        v.deaths += 1;
    }
    single_player_rules::bookKill(a, v);
    updateScore();
}

void SinglePlayerPlayState::collisionDetectedLanceHorse(rigid::callbacks::InteractionCallback* cb) {
    using namespace single_player_rules;
    auto lance = hitBoxOwner<objects::Lance>(cb->get_int1());
    auto victim = hitBoxOwner<Player>(cb->get_int2());
    core::Ref<Player> attacker = lance ? core::ref_cast<Player>(lance->parent.lock()) : nullptr;
    if (attacker && victim && !attacker->isRespawning && lance->alive && attacker != victim && canBeHit(*victim) &&
        !_gameOver) {
        Player& a = *attacker;
        Player& v = *victim;
        a.lanceKills += 1;
        countKill(a, v, a.velocity->x, a.velocity->y);
        // A computer's lance kill leaves the game's speed alone.
        if (isHuman(a)) updateMinSpeedAbuse();
        CheckAnnouncements(&a, nullptr);
        utilities::BackgroundGenerator::SetGlowingEdge(a.playerID);
        utilities::plugins::Shake::shakeCameraDirectional(a.angle);
    }
    showKills();
}

void SinglePlayerPlayState::collisionDetectedLaserHorse(rigid::callbacks::InteractionCallback* cb) {
    using namespace single_player_rules;
    auto shot = hitBoxOwner<objects::Laser>(cb->get_int1());
    auto victim = hitBoxOwner<Player>(cb->get_int2());
    core::Ref<Player> attacker = shot ? shot->player.lock() : nullptr;
    if (attacker && victim && !attacker->isRespawning && shot->alive && canBeHit(*victim) && !_gameOver) {
        Player& a = *attacker;
        Player& v = *victim;
        v.health -= shot->powerlevel;
        if (v.health <= 0) {
            a.laserKills += 1;
            countKill(a, v, shot->velocity->x * 0.5, shot->velocity->y * 0.5);
            updateMinSpeedAbuse();
            // The human's shots never earn the sniper's announcement.
            CheckAnnouncements(&a, isHuman(a) ? nullptr : &v);
            utilities::BackgroundGenerator::SetGlowingEdge(a.playerID);
            if (shot->powerlevel >= 2) utilities::plugins::Shake::shakeCameraDirectional(shot->angle);
        } else {
            if (v.lance) v.lance->set_visible(false);
            v.animation->play(std::string("zorpHit"));
            utilities::Sound::PlayRandomSound(utilities::Sound::MenuBoingSounds);
        }
        shot->destroyAfterAnimation = true;
    }
    showKills();
}

void SinglePlayerPlayState::collisionDetectedPowerupHorse(rigid::callbacks::InteractionCallback* cb) {
    auto pickUp = single_player_rules::hitBoxOwner<objects::powerUps::PowerUp>(cb->get_int1());
    const core::Ref<objects::Player> human = players.empty() ? nullptr : players.front();
    const int32_t livesBefore = human ? human->lives : 0;
    PlayState::collisionDetectedPowerupHorse(cb);
    // A disguised pick-up for everyone may draw a heart of its own: the
    // column follows the lives whatever brought them.
    if ((pickUp && pickUp->type == utilities::PowerUpType::heart) || (human && human->lives != livesBefore))
        updateHearts();
}

void SinglePlayerPlayState::showKills() {
    if (scoreText && !players.empty() && players.front()) scoreText->set_text(std::to_string(players.front()->kills));
}

void SinglePlayerPlayState::GameOver() {
    beginGameOver();
    if (scoreScreenSingle && !players.empty() && players.front()) {
        scoreScreenSingle->setPlayer(players.front(), bigNameShown(0));
    }
    after(2, _showResults);
}

void SinglePlayerPlayState::destroy() {
    // Late online answers find a page that has let go of its texts.
    if (scoreScreenSingle) scoreScreenSingle->destroy();
    scoreScreenSingle = nullptr;
    playerHearts.clear();
    scoreText = nullptr;
    PlayState::destroy();
}

}  // namespace states

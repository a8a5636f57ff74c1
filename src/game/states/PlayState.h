#pragma once
// The multiplayer match: two to four knights, each steered by a human or by
// the computer, ride through one arena until one of them reaches the frag
// limit. It is the physics state: it owns the world that every hit box
// lives in and steps it once per update, before its members.
//
// One update: the pause test; the physics step, at whose end the three hit
// handlers run for the contacts that began in it; the members in layer
// order (every hit box follows its owner after the owner moved); the drop
// timer; the frag-limit test; Start. So a match ends in the update of the
// deciding hit.
//
// Two clocks drive it. Update steps count the drop timer (and every counter
// of the knights, shots and pick-ups). The tween library's seconds of the
// platform clock count the countdown, the slow-down after the last kill
// and the results page's entrance. The pause pop-up holds both: the update
// does nothing and the library is paused until "RESUME".
//
// The engine owns the state and destroys it at the next switch. The state
// owns its layers (as members) and through them every arena object; it also
// makes the draw layers the statics of Globals that the arena objects find,
// and lets them go again in its destroy. Work it leaves in the tween
// library (countdown steps, the game-over timers, the slow-down, the fly-out
// of the score rows) is stopped in its destroy and reaches the state only
// through weak references, so none of it touches a state that is gone.
//
// The single-player match derives from it and replaces the set-up, the
// update and a few operations (all virtual here).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PeakCount.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "utilities/PowerUpType.h"

namespace core {
class Array;
class Function;
class Record;
}  // namespace core
namespace motion::actuators {
class IGenericActuator;
}
namespace objects {
class InGameMessage;
class Player;
}  // namespace objects
namespace objects::powerUps {
class PowerUp;
}
namespace orb {
class OrbBackdropMark;
class OrbBasic;
class OrbSprite;
}  // namespace orb
namespace orb::group {
class OrbGroup;
}
namespace orb::system {
class OrbSound;
}
namespace orb::text {
class OrbText;
}
namespace rigid::callbacks {
class InteractionCallback;
}
namespace states::menuSubStates {
class ScoresMulti;
}

namespace states {

struct JoiningInPlay;
struct MatchPeaks;

class PlayState : public orb::addons::rigid::OrbRigidState {
    CORE_CLASS(PlayState)
public:
    explicit PlayState(int32_t maxSize = 0);
    ~PlayState() override;

    // Index = set-up slot 0 to 3; a slot without a knight is null, so the
    // list may have holes (and may be shorter than four).
    std::vector<core::Ref<objects::Player>> players;
    // Update steps until the next drop.
    double _powerupCounter = 0;
    // The drops, oldest first; a drop that found no place is a null entry,
    // which counts towards the cap until it is taken out in turn.
    std::vector<core::Ref<objects::powerUps::PowerUp>> powerups;
    // A point of the arena, as the drops keep places.
    struct Place {
        double x;
        double y;
    };
    // Index = slot: the tally marks, the full name, the big second word.
    std::vector<core::Ref<orb::group::OrbGroup>> scorePlayerDashes;
    std::vector<core::Ref<orb::text::OrbText>> scorePlayerNames;
    std::vector<core::Ref<orb::text::OrbText>> scorePlayerNamesBig;
    // The big name shown for the slot; empty when none is.
    std::string bigNameShown(size_t slot) const;
    core::Ref<objects::InGameMessage> inGameMessage;
    core::Ref<orb::system::OrbSound> doubleKillSound;
    // The soundtrack's opening and its loop, which waits paused until the
    // opening has ended.
    core::Ref<orb::system::OrbSound> _superMusic;
    core::Ref<orb::system::OrbSound> _superMusicLoopPart;
    // Black over the arena, hidden until game over.
    core::Ref<orb::OrbSprite> overlay;
    // After the overlay and the screen's border, shown from game over on:
    // the arena at its standstill under the overlay is the cameras'
    // backdrop, drawn once and put back while it stays the same.
    core::Ref<orb::OrbBackdropMark> backdropMark;
    // The results page, made at set-up and shown at game over.
    core::Ref<menuSubStates::ScoresMulti> scoreScreen;
    bool _gameOver = false;
    // The match is being left: countdown steps still due do nothing.
    bool killAllTweens = false;
    // The pause pop-up is open: update does nothing.
    bool paused = false;

    void create() override;
    void update() override;
    // Stops what the match left running in the tween library and its
    // soundtrack, destroys the members and the world, and lets go of the
    // draw layers in Globals.
    void destroy() override;

    // The score row of a slot at (x, y), growing along dirX (1: to the
    // right) and placed below (dirY 1) or above (-1) its marks.
    virtual void initPlayerUI(int32_t pos, double x, double y, int32_t dirX, int32_t dirY);
    // The slot's number and its controller ("pad" or "cpu") beside its
    // start, fading after 3 s.
    virtual void createPlayerIndicator(int32_t pos, const std::string& typeLabel);
    virtual void createPlayers();

    // The hit rules: the first interactor is the lance, shot or pick-up, the
    // second a knight's hit box.
    virtual void collisionDetectedLanceHorse(rigid::callbacks::InteractionCallback* cb);
    virtual void collisionDetectedLaserHorse(rigid::callbacks::InteractionCallback* cb);
    virtual void collisionDetectedPowerupHorse(rigid::callbacks::InteractionCallback* cb);
    // Lights as many of each knight's marks as it has kills.
    virtual void updateScore();
    // At most one announcement per kill; the attacker's kills already count
    // it. The victim is given for laser kills only (the sniper test).
    virtual void CheckAnnouncements(objects::Player* attacker, objects::Player* victim = nullptr);
    // Every kill makes the game faster; only the single-player match caps it.
    virtual void updateMinSpeedAbuse();
    // The text in the knight's colour, with a short flash.
    virtual void displayMessage(objects::Player* player, const std::string& text);
    // The texts a kill may announce.
    static std::span<const char* const> announcements();

    // Holds the knights, then six steps a second apart: 0, 3, 2, 1, GO and
    // the emptied message. The first runs at once.
    virtual void doCountDown();
    virtual void InitializeSoundtrack();
    virtual void PlayLoopingPart();
    // A pick-up at a free place (or, with skipPlacement, at the first random
    // one), of the kind given or, for `random`, one drawn by the drop
    // weights, sometimes disguised and sometimes for everyone; null when no
    // place was free or no kind has a weight.
    virtual core::Ref<objects::powerUps::PowerUp> CreatePowerUps(
        utilities::PowerUpType type = utilities::PowerUpType::random, bool skipPlacement = false);
    // The slow-down, the ranking and the results page.
    virtual void GameOver();
    // Stops the soundtrack and asks for the menu (or the exhibition screen).
    virtual void SwitchStateToMenu();

    // The pick-ups made at the set-up that no drop has taken yet.
    size_t sparePickUpsLeft() const { return _sparePickUps.size(); }

    // Most kills first, then fewest deaths; 0 when either is not a knight.
    static int32_t playerSortHandler(orb::OrbBasic* a, orb::OrbBasic* b);
    // The knights of `list` in ranking order, ties in list order. Empty
    // slots are left out: they compare equal to every knight, which is no
    // order a sort may rely on.
    static std::vector<core::Ref<objects::Player>> rankPlayers(const std::vector<core::Ref<objects::Player>>& list);
    // The same into `ranking`, whose room is reused.
    static void rankPlayers(const std::vector<core::Ref<objects::Player>>& list,
                            std::vector<core::Ref<objects::Player>>& ranking);

protected:
    // The drop timer of one update: a drop when the counter runs out.
    void updatePowerupTimer();
    // Camera flash and game over for the first knight of the player layer at
    // the frag limit.
    void checkFragLimit();
    // Camera flash in its colour and game over for the first knight of the
    // player layer that ends the match.
    void endForFirstKnight(bool (*ends)(const objects::Player&));
    // Start opens the pause pop-up.
    void checkPause();
    // The pop-up's two options.
    void resumeFromPause();
    void leaveFromPause();
    // The countdown step due `seconds` after it began.
    void countDownStep(int32_t step);
    void stopSoundtrack();
    // Runs `then` on this state after `seconds` of the tween library's
    // clock, unless the state has been destroyed by then.
    void after(double seconds, std::function<void(PlayState&)> then);
    // The same with a handler made beforehand.
    void after(double seconds, const core::Ref<core::Function>& then);
    // Lets go of the timers and tweens of _pending that have finished, so
    // that the library takes them back for the next ones.
    void forgetFinishedWork();
    // Keeps (x, y) free of later drops, as the place of a knight or a
    // pick-up that still stood there would be.
    void keepPlaceTaken(double x, double y) { _vacatedPlaces.push_back({x, y}); }
    // Hit boxes made ahead and out of the world until their owners come
    // into play (whose bodies the world takes then): the spare pick-ups'.
    virtual size_t hitBoxesSetAside() const { return _sparePickUps.size(); }
    // What the match's results page uses at most at once.
    virtual MatchPeaks resultsPagePeaks() const;
    // The most of the match's own work in the tween library at once from
    // the end's readying on, the room in _pending: given the work listed
    // then (the countdown's steps still due) and the work the end lists
    // (its fly-offs, the slow-down, the timer after it and the results'
    // entrance).
    virtual size_t mostPendingWork(size_t listedNow, size_t endOfMatchWork) const;
    // The interface sprites, of those shown, that the end flies off: all.
    virtual size_t flownOffAtTheEnd(size_t shown) const { return shown; }
    // A kind drawn by the drop weights: one random number picks a place in
    // the kinds laid end to end, each as long as its weight, in the draw
    // order; none when every weight is zero.
    std::optional<utilities::PowerUpType> drawWeightedKind() const;
    // The draw layers of Globals, made anew and added in draw order; the
    // single-player match draws the respawn rings over the knights.
    void makeLayers(bool respawnRingsOverKnights = false);
    void registerHitListeners();
    // The start of every match's set-up: the flags and the game's speed
    // reset, the soundtrack, the arena's bounds, the draw layers with the
    // star field, and the in-game message.
    void setUpArena(bool respawnRingsOverKnights);
    // The end of every match's set-up, once its knights, hit listeners,
    // results page and countdown are there: makes ahead what play, the
    // frame that ends the match and its results take of the match's own
    // (blood, pick-ups and their pictures, sounds, the message's texts,
    // spare shots, the knights' emitters and shot markers, the end's
    // records) and asks every subsystem once for room for the most the
    // match and its page use at once (MatchPeaks), the physics world
    // among them.
    void warmUp();
    // What every end of a match does first: the music stops, the end sound
    // plays, the flags are set, the game slows to a standstill over three
    // seconds (and stops then), the camera shakes and the arena darkens.
    void beginGameOver();

    // The knights' share of speed at the countdown's first four steps ("0",
    // "3", "2", "1"): they creep forward faster with each.
    std::array<double, 4> countDownSpeeds{0, 0, 0, 0.1};

    // The single-player match does its own set-up and update: the shared
    // parts of both run, then this class's stop here when it answers true.
    virtual bool isSinglePlayerMatch() const { return false; }

public:
    // The most knights riding at once, or leaving with their shots still in
    // flight: every knight of the line-up here.
    virtual size_t mostKnightsAtOnce() const;
    // What may join the draw layers in play that they do not hold now: each
    // knight's parts and blood emitter, the spare pick-ups' boxes and
    // shines.
    virtual void listJoiningInPlay(JoiningInPlay& joining) const;

protected:
private:
    // The results page's three calls, kept to these three places.
    void makeScoreScreen();
    void showScoreScreen(const std::vector<core::Ref<objects::Player>>& ranking);
    void updateScoreScreen();
    void releaseLayers();
    void stopPendingWork();
    // A removed pick-up of the kind that canReArm, taken out of the
    // power-up layer and re-armed at (x, y), its place kept in
    // _vacatedPlaces; null when there is none.
    core::Ref<objects::powerUps::PowerUp> reArmRemovedPickUp(utilities::PowerUpType kind, double x, double y);
    // The in-game message's texts (the countdown's and the announcements)
    // drawn once, unseen.
    void prepareMessages();
    // The spare pick-ups of every kind the drop weights can draw, made and
    // set aside before play.
    void prepareSparePickUps();
    // The slow-down's handler and values and the end timers' handlers,
    // which every match's end uses; made with the state.
    void makeEndOfMatchHandlers();
    // What play and the frame that ends the match take of the match's own,
    // made by warmUp: the double kill's sound and the border's flash ready,
    // the affect-all hit's list, the fly-offs' end records, what the end's
    // tweens take of their targets, the ranking's room and the end's room
    // among the pending work.
    void readyTheEnd();
    // The fly-off's end record for the interface sprite at `index`, made
    // by readyTheEnd for every interface sprite there is then; one past
    // those is made and kept from then on.
    const core::Ref<core::Record>& flyOffEnd(size_t index);
    // Lists the work in _pending.
    void keepPending(core::Ref<motion::actuators::IGenericActuator> work);
    // A spare of the kind re-armed at (x, y); null when none is left.
    core::Ref<objects::powerUps::PowerUp> takeSparePickUp(utilities::PowerUpType kind, double x, double y);
    // A count for each kind of pick-up, by its index.
    using PickUpsByKind = std::array<size_t, utilities::kPowerUpTypeCount>;
    static size_t kindIndex(utilities::PowerUpType kind) { return static_cast<size_t>(utilities::index(kind)); }
    // The most pick-ups of one kind that play has asked for: of those made
    // ahead (`sparesMade` of each kind), the ones taken, and those made in
    // play.
    size_t mostPickUpsOfAKind(const PickUpsByKind& sparesMade) const;

    // Where re-armed pick-ups lay when they were removed: those places stay
    // taken for later drops, as the places of removed pick-ups still in the
    // layer do.
    std::vector<Place> _vacatedPlaces;
    // Pick-ups made at the set-up for drops that find no removed one of
    // their kind to re-arm, so that a kind's first drops (and a burst of
    // them) make nothing mid-match; once taken they are re-armed from the
    // layer as any other.
    std::vector<core::Ref<objects::powerUps::PowerUp>> _sparePickUps;
    // Drops that found no spare of their kind and made a pick-up, by kind,
    // for the ledger of room made ahead: a kind's spares taken and these
    // are the pick-ups of the kind that play has asked for.
    PickUpsByKind _pickUpsMadeInPlay{};
    // The most drops listed at once since the arena was set up, for the
    // ledger of room made ahead.
    core::PeakCount _mostDrops;
    // Lent to an affect-all pick-up's hit for its copy of the knights.
    std::vector<core::Ref<objects::Player>> _spareKnights;

    // Timers and tweens this state started in the tween library and that
    // may still run; stopped in destroy so that nothing of them outlives the
    // state.
    std::vector<core::Ref<motion::actuators::IGenericActuator>> _pending;
    // The most _pending, the end's fly-off records, the knights ranked and
    // those lent to an affect-all pick-up's hit held since the end was
    // readied, for the ledger of room made ahead.
    core::PeakCount _mostPending;
    core::PeakCount _mostFlyOffEnds;
    core::PeakCount _mostRanked;
    core::PeakCount _mostLent;

    // Made by makeEndOfMatchHandlers, or by readyTheEnd for the fly-offs
    // and the ranking.
    std::vector<core::Ref<core::Record>> _flyOffEnds;
    std::vector<core::Ref<objects::Player>> _ranking;
    core::Ref<core::Function> _setGameSpeed;
    core::Ref<core::Array> _slowDownFrom;
    core::Ref<core::Array> _slowDownTo;
    core::Ref<core::Record> _slowDown;
    core::Ref<core::Function> _afterSlowDown;
    core::Ref<core::Function> _afterRanking;
};

}  // namespace states

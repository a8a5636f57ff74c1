#pragma once
// The single-player match: one human knight (player 0) against an endless
// stream of computer knights that come one, then two, then three at a time
// and grow stronger with every one made. The human's lives stand in a
// column of hearts; a computer knight he kills is gone for good, one killed
// by another computer comes back. The match ends when his lives are gone,
// and his kills are his score, which the results page (ScoresSingle) enters
// into the top fives.
//
// It is the multiplayer match with its own set-up, update, countdown, hit
// rules and end; the drops, announcements, soundtrack, pause pop-up and way
// out are inherited. Enemies are scheduled on the tween library's clock
// (held by the pause pop-up); each scheduled arrival holds the state weakly,
// is stopped by its destroy and makes nothing once another state runs.
//
// The engine owns the state; the state owns its hearts, texts and results
// page as the multiplayer match owns its rows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PeakCount.h"
#include "objects/Player.h"
#include "states/PlayState.h"

namespace objects {
class PlayerAI;
}
namespace states::menuSubStates {
class ScoresSingle;
}

namespace states {

class SinglePlayerPlayState : public PlayState {
    CORE_CLASS(SinglePlayerPlayState)
public:
    explicit SinglePlayerPlayState(int32_t maxSize = 0);
    ~SinglePlayerPlayState() override;

    // Bottom heart first; the lower half are the starting lives, the upper
    // half (red) fill up as hearts are picked up.
    std::vector<core::Ref<orb::OrbSprite>> playerHearts;
    // The human's kills, top right.
    core::Ref<orb::text::OrbText> scoreText;
    core::Ref<menuSubStates::ScoresSingle> scoreScreenSingle;
    // Set by "GO": enemies may be scheduled.
    bool spawnEnemies = false;
    // The difficulty of the next enemy.
    int32_t enemyDifficultyIndex = 0;
    // Enemies made so far.
    int32_t enemyIndex = 0;
    // Enemies scheduled but not made yet.
    int32_t spawningEnemies = 0;
    // Seconds before the first scheduled enemy of a call arrives, and before
    // a further one does.
    double spawnEnemyDelay = 1.5;
    double spawnTimeBetweenEnemies = 5.5;

    void create() override;
    void update() override;
    bool isSinglePlayerMatch() const override { return true; }
    // The human, the enemies of the largest wave and as many leaving.
    size_t mostKnightsAtOnce() const override;
    // The spare knights' parts and emitters too, and the spare emitters.
    void listJoiningInPlay(JoiningInPlay& joining) const override;
    size_t hitBoxesSetAside() const override;
    // The hit boxes of the knights made ahead, counted on the knights.
    size_t spareKnightsHitBoxes() const;
    MatchPeaks resultsPagePeaks() const override;
    // The larger of the countdown's work and the end's: the first enemy
    // comes after the countdown's last step, and only enemies take lives.
    size_t mostPendingWork(size_t listedNow, size_t endOfMatchWork) const override;
    // The end leaves the hearts and texts in place.
    size_t flownOffAtTheEnd(size_t /*shown*/) const override { return 0; }
    // Stops the scheduled arrivals (with the rest of the match's timers) and
    // lets the results page go.
    void destroy() override;

    // Hearts at the right edge, the stored player name and the kill count.
    void initPlayerUI(int32_t pos, double x, double y, int32_t dirX, int32_t dirY) override;
    // The human knight at its start, with half the most hearts as lives.
    virtual void createSinglePlayer();
    // Makes the next enemy now, if this state is still the running one.
    virtual void addNextAI();
    // Schedules enemies for the waves: one at a time below five made, two
    // below fifteen, three from then on.
    virtual void CreateNextEnemyLogic();
    // Brings the hearts in line with the human's lives.
    virtual void updateHearts();

    // The knights creep forward faster with each step; "GO" also lets the
    // enemies come.
    void doCountDown() override;
    // Only computer kills cost lives; the human's victims stay dead and
    // his shots never earn "SNIPER SHOT"; a computer's lance kill leaves
    // the speed alone.
    void collisionDetectedLanceHorse(rigid::callbacks::InteractionCallback* cb) override;
    void collisionDetectedLaserHorse(rigid::callbacks::InteractionCallback* cb) override;
    void collisionDetectedPowerupHorse(rigid::callbacks::InteractionCallback* cb) override;
    // The slow-down, then the results page with the human's score.
    void GameOver() override;

private:
    // One more enemy after the seconds.
    void scheduleEnemy(double seconds);
    // The handlers of every scheduled arrival and of the results' entrance,
    // made with the match.
    void makeHandlers();
    // Knights of every enemy slot and blood emitters, made and set aside
    // before play for the first enemies, and room for the knights the
    // match holds.
    void prepareSpareEnemies();
    // A knight for the next enemy of the slot, as new: one that left for
    // good or a spare; null when there is none.
    core::Ref<objects::PlayerAI> takeReadyEnemy(int32_t slot);
    // The emitter a knight that left gave up is kept until its blood is
    // over, and the knight coming back takes one whose blood is.
    void swapBloodEmitter(objects::Player& knight);
    // Camera flash and game over once the human has no lives left.
    void checkLives();
    void showKills();
    // The kill's books: a computer's spray comes from its weapon (given),
    // the human's from his ride; only a computer's kill costs the human a
    // life, and only the human's victims stay dead.
    void countKill(objects::Player& attacker, objects::Player& victim, double sprayX, double sprayY);

    // Hold the match weakly: the next enemy comes; the results come in.
    core::Ref<core::Function> _arrival;
    core::Ref<core::Function> _showResults;
    // Knights made ahead for the first enemies of each slot, set aside.
    std::vector<core::Ref<objects::PlayerAI>> _spareEnemies;
    // Blood emitters that no knight has: the ones knights gave up as they
    // came back, in the blood layer until their blood is over, and those
    // made ahead.
    std::vector<core::Ref<objects::Player::BloodEmitter>> _spareEmitters;
    // Since the spares were made, for the ledger of room made ahead: the
    // most knights listed at once, and the most emitters of _spareEmitters
    // busy with blood at once as a knight came back (the one it gave up
    // among them), which leave it the idle ones.
    core::PeakCount _mostListed;
    core::PeakCount _mostBusyEmitters;
};

}  // namespace states

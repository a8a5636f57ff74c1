#pragma once
// The computer knight: a knight that no human steers. It keeps the whole
// knight (lance, hit boxes, shots, power-ups, death and respawn) and replaces
// only the frame: instead of reading controls it picks a target, turns toward
// an aim heading, fires when aligned and slides when far off course. One
// integer, difficulty, grades how well it does that; 35 and above is
// hardcore.
//
// Made by the matches for their computer slots and enemies, and owned like
// any knight by the player layer.

#include <cstdint>

#include "objects/Player.h"

namespace objects {

class PlayerAI : public Player {
    CORE_CLASS(PlayerAI)
public:
    // No grade given: the behaviour follows Globals::hardcoreAI.
    static constexpr int32_t kNoDifficulty = 666;

    // The two flags are what the matches pass for their slots; play does
    // not depend on them.
    explicit PlayerAI(int32_t playerID, bool isAI = true, bool joinMode = false, int32_t difficulty = kNoDifficulty);

    int32_t difficulty = kNoDifficulty;
    bool hardcoreAI = true;
    // Frames left in which a turn the other way is refused.
    int32_t smoothTurningCounter = 0;
    // 1 after a turn that raised the angle, -1 after one that lowered it, 0
    // once free to turn either way.
    int32_t lastTurn = 0;

    // A computer knight never hands its control to a human.
    virtual bool playerTouchedController();

    // Left the match for good: dead for good and out of the player layer.
    bool hasLeftForGood() const { return stayDead && !alive; }
    // Back as the constructor makes a computer knight of its slot with the
    // difficulty (Player::comeBack), after setAside.
    void comeBackAs(int32_t newDifficulty);

protected:
    // A step without game time keeps the computer knight's pace (0).
    double slowDownWithoutGameTime() const override;
    // No controls: the brain runs in the alive phase.
    void readControls() override;
    void updateInvulnerable() override;
    void updateRespawning() override;
    void updateDying() override;
    // False when the frame ends here (still out of the arena after a wrap).
    bool updateAlive() override;
    // The children follow even where the knight's own update is switched off.
    void moveWithChildren() override;

private:
    // The computer's values at the start of a life, made or brought back.
    void startAs(int32_t newDifficulty);
    void leaveForGood();
    void think();
    orb::OrbSprite* chooseTarget() const;
    double aimHeading(const orb::OrbSprite* target) const;
    void shoot(double offCourse);
    bool alignedToFire(double offCourse) const;
    void turn(double offCourse);
};

}  // namespace objects

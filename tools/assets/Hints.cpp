// The loading screen's hints: one per line, in four files by how often the
// screen picks them (common, medium, rare and very rare). They say how this
// game is played: its keys and pad buttons, its rules and its power-ups.
// No file ends with a line break, which would make an empty last hint.

#include <string>
#include <vector>

#include "Sounds.h"

namespace tools {

namespace {

// The break goes in front of a hint, and only once the text holds something, so n hints get n - 1
// breaks: {"A", "B", "C"} becomes "A\nB\nC", a single hint gets none and an empty list gives an
// empty string. An empty hint in first place leaves no trace, because the text is still empty when
// the next one is added; further down it would leave a blank line. A hint must not contain a line
// break itself, or it would count as two.
std::string lines(const std::vector<std::string>& hints) {
    std::string text;
    for (const std::string& h : hints) text += (text.empty() ? "" : "\n") + h;
    return text;
}

}  // namespace

// Which list a hint stands in is all that sets its rarity, so moving a string to another call
// changes how often it is picked. The keys of the four players and the three life points are also
// drawn into the picture by makeInstructions, so a changed key or rule has to be changed in both
// places.
void makeHints(AssetWriter& out) {
    out.text("assets/hints/common.txt", lines({
                                            "STEER WITH LEFT AND RIGHT. YOUR KNIGHT NEVER STOPS RIDING.",
                                            "PLAYER 1: ARROW KEYS. UP SHOOTS, DOWN SLIDES.",
                                            "PLAYER 2: A AND D STEER, W SHOOTS, S SLIDES.",
                                            "PLAYER 3: F AND H STEER, T SHOOTS, G SLIDES.",
                                            "PLAYER 4: J AND L STEER, I SHOOTS, K SLIDES.",
                                            "ON A PAD: STICK OR HAT STEERS, A OR LB SHOOTS, B, X OR RB SLIDES.",
                                            "ONE TOUCH OF YOUR LANCE TIP AND THE OTHER KNIGHT IS GONE.",
                                            "A KNIGHT TAKES THREE NORMAL SHOTS BEFORE IT FALLS.",
                                            "WAIT UNTIL YOUR LANCE GLOWS: THAT SHOT TAKES ALL THREE POINTS.",
                                            "SLIDE TO TURN YOUR LANCE WHILE YOU KEEP YOUR COURSE.",
                                            "RIDE OFF ONE EDGE AND YOU COME BACK AT THE OTHER.",
                                            "A KNIGHT THAT HAS JUST COME BACK CANNOT BE HIT FOR A MOMENT.",
                                            "EVERY KILL MAKES THE MATCH A LITTLE FASTER.",
                                            "PRESS R OR START TO PAUSE THE MATCH.",
                                            "FIRST TO THE FRAG LIMIT WINS THE MATCH.",
                                        }));
    // The six power names match the pick-up list in makeInstructions, which also repeats the
    // double speed and the five shots. These figures are plain text and do not follow the game's
    // rules by themselves.
    out.text("assets/hints/medium.txt",
             lines({
                 "HASTE: DOUBLE SPEED FOR FIVE SECONDS.",
                 "DEATH RAY: A BEAM ACROSS THE ARENA THAT KILLS WHAT IT TOUCHES. NO SHOTS WHILE IT BURNS.",
                 "ULTRA CANNON HOLDS YOU STILL, AND EVERY SHOT IS A HEAVY ONE.",
                 "RAPIDFIRE SHOOTS BY ITSELF, FAST AND A LITTLE WILD.",
                 "REVERSE MAKES YOU RIDE BACKWARDS. MIND WHERE YOUR LANCE POINTS.",
                 "SHOTGUN FIRES FIVE SHOTS IN A FAN.",
                 "A GOLDEN BOX GIVES ITS POWER TO EVERY KNIGHT.",
                 "A BOX WITH A QUESTION MARK HIDES ITS POWER UNTIL SOMEONE TAKES IT.",
                 "ONE TIMED POWER AT A TIME: TAKING A NEW ONE ENDS THE OLD ONE.",
                 "WHEN A FOURTH POWER-UP DROPS, THE OLDEST ONE FADES AWAY.",
                 "ALONE AGAINST THE WAVES, A HEART GIVES BACK A LIFE. A GOLDEN ONE GIVES TWO.",
                 "TWO PLAYERS CAN SHARE ONE PAD: TURN ON SHARED CONTROLLER IN SETTINGS.",
             }));
    // Keep the comma after each string: C++ joins neighbouring literals, so a forgotten one
    // compiles and quietly runs two hints together on one line.
    out.text("assets/hints/rare.txt", lines({
                                          "TWO KILLS IN QUICK SUCCESSION MAKE A DOUBLE KILL. THREE, A TRIPLE.",
                                          "A SHOT THAT KILLS FROM HALF THE ARENA AWAY IS A SNIPER SHOT.",
                                          "EVERY FIFTH KILL IN ONE LIFE IS A KILLING SPREE.",
                                          "ONE KILL FROM THE LIMIT? THE ANNOUNCER CALLS GAME POINT.",
                                          "LANCE ONLY, IN SETTINGS: NO SHOTS, JUST JOUSTING.",
                                          "THE SETTINGS TURN EACH POWER-UP ON OR OFF.",
                                          "YOUR FIRST SHOT AFTER COMING BACK IS FULLY CHARGED.",
                                      }));
    // A hint may hold several sentences, as the last one does, since only the list entries are
    // split. The U key here is the one makeButtons prints on the ADD CPU button.
    out.text("assets/hints/uberrare.txt", lines({
                                              "THE STARS DRIFT AGAINST THE KNIGHTS: WATCH THEM TO READ THE FIELD.",
                                              "PRESS U WHEN ALL FOUR SLOTS ARE FULL AND EVERY CPU LEAVES AT ONCE.",
                                              "HOLD SPACE AS THE SECOND SPLASH ENDS TO CHANGE YOUR NAME.",
                                              "THE ZORP IS THE LANCE. THE VROKT IS THE STEED. A ZORPVROKTZ IS BOTH.",
                                          }));
}

}  // namespace tools

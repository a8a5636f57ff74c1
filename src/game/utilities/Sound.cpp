/*
 * Keeps the paths of the game's sound files and plays them through the engine's sound front end.
 * Many of the path constants are also gathered into families of similar sounds, and both the
 * constants and the families are listed by name in tables. The play methods choose a path by the
 * match's speed, a random draw or a player's number and hand it to one helper, which stays silent
 * when there is no front end. PrepareMatchSounds has the same front end cache a match's sounds,
 * but playing does not check that it has run. The four play methods can also be had as function
 * values that take dynamic arguments.
 */
#include "utilities/Sound.h"

#include <algorithm>
#include <array>
#include <span>

#include "orb/OrbG.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/media/Sound.h"
#include "utilities/Globals.h"

namespace utilities {

// The ids come first and the groups after them (definition order within this
// file), since the groups are built from the ids' values.
const std::string Sound::laser1 = "assets/sounds/ZORP/LL01-D.ogg";
// The small lasers go through D, E, F#, A, B three times, as their file names show: laser1, laser6
// and laser11 are all D. PlaySound counts on five ids to an octave in this order, so moving a path
// to another number changes which note is heard.
const std::string Sound::laser2 = "assets/sounds/ZORP/LL02-E.ogg";
const std::string Sound::laser3 = "assets/sounds/ZORP/LL03-F#.ogg";
const std::string Sound::laser4 = "assets/sounds/ZORP/LL04-A.ogg";
const std::string Sound::laser5 = "assets/sounds/ZORP/LL05-B.ogg";
const std::string Sound::laser6 = "assets/sounds/ZORP/LL06-D.ogg";
const std::string Sound::laser7 = "assets/sounds/ZORP/LL07-E.ogg";
const std::string Sound::laser8 = "assets/sounds/ZORP/LL08-F#.ogg";
const std::string Sound::laser9 = "assets/sounds/ZORP/LL09-A.ogg";
const std::string Sound::laser10 = "assets/sounds/ZORP/LL10-B.ogg";
const std::string Sound::laser11 = "assets/sounds/ZORP/LL11-D.ogg";
const std::string Sound::laser12 = "assets/sounds/ZORP/LL12-E.ogg";
const std::string Sound::laser13 = "assets/sounds/ZORP/LL13-F#.ogg";
const std::string Sound::laser14 = "assets/sounds/ZORP/LL14-A.ogg";
const std::string Sound::laser15 = "assets/sounds/ZORP/LL15-B.ogg";
// The big lasers repeat the small ones' notes number for number (laser8 and laser8big are both
// F#), which lets PlaySound use one slot for either table.
const std::string Sound::laser1big = "assets/sounds/ZORP/BL01-D.ogg";
const std::string Sound::laser2big = "assets/sounds/ZORP/BL02-E.ogg";
const std::string Sound::laser3big = "assets/sounds/ZORP/BL03-F#.ogg";
const std::string Sound::laser4big = "assets/sounds/ZORP/BL04-A.ogg";
const std::string Sound::laser5big = "assets/sounds/ZORP/BL05-B.ogg";
const std::string Sound::laser6big = "assets/sounds/ZORP/BL06-D.ogg";
const std::string Sound::laser7big = "assets/sounds/ZORP/BL07-E.ogg";
const std::string Sound::laser8big = "assets/sounds/ZORP/BL08-F#.ogg";
const std::string Sound::laser9big = "assets/sounds/ZORP/BL09-A.ogg";
const std::string Sound::laser10big = "assets/sounds/ZORP/BL10-B.ogg";
const std::string Sound::laser11big = "assets/sounds/ZORP/BL11-D.ogg";
const std::string Sound::laser12big = "assets/sounds/ZORP/BL12-E.ogg";
const std::string Sound::laser13big = "assets/sounds/ZORP/BL13-F#.ogg";
const std::string Sound::laser14big = "assets/sounds/ZORP/BL14-A.ogg";
const std::string Sound::laser15big = "assets/sounds/ZORP/BL15-B.ogg";
// Spelled in lower case throughout, unlike PowerUpType's deathRay and holdPosition, so the name of
// an enum value does not always equal the name of its sound. The catalogue keeps the spelling used
// here.
const std::string Sound::deathray = "assets/sounds/POWERUPS/DEATHRAY.ogg";
const std::string Sound::haste = "assets/sounds/POWERUPS/HASTE.ogg";
const std::string Sound::holdposition = "assets/sounds/POWERUPS/HOLDPOSITION.ogg";
const std::string Sound::rapidfire = "assets/sounds/POWERUPS/RAPIDFIRE.ogg";
const std::string Sound::reverse = "assets/sounds/POWERUPS/REVERSE.ogg";
const std::string Sound::splitshot = "assets/sounds/POWERUPS/SPLITSHOT.ogg";
// Common to all players: PlayDeathSound starts it on every call, before the sound of the player's
// colour.
const std::string Sound::death = "assets/sounds/EFFECTS/TINK.ogg";
// The four colours name the same file, so every player's death sounds alike. Their ids are still
// separate entries in PlayDeathSound's table, so one colour gets a sound of its own by changing
// its path alone.
const std::string Sound::deathBlue = "assets/sounds/EFFECTS/DEATH.ogg";
const std::string Sound::deathYellow = "assets/sounds/EFFECTS/DEATH.ogg";
const std::string Sound::deathGreen = "assets/sounds/EFFECTS/DEATH.ogg";
const std::string Sound::deathPink = "assets/sounds/EFFECTS/DEATH.ogg";
// Unlike the deaths, each colour has its own file. The file numbers follow the order here (green
// 3, pink 4), while the player numbers put pink at 2 and green at 3; PlayRespawnSound's table
// bridges the two, so RESPAWN4 is heard for player 2.
const std::string Sound::respawnBlue = "assets/sounds/EFFECTS/RESPAWN1.ogg";
const std::string Sound::respawnYellow = "assets/sounds/EFFECTS/RESPAWN2.ogg";
const std::string Sound::respawnGreen = "assets/sounds/EFFECTS/RESPAWN3.ogg";
const std::string Sound::respawnPink = "assets/sounds/EFFECTS/RESPAWN4.ogg";
// Not one of matchSounds, so PrepareMatchSounds does not cache it. To have it cached ahead, add it
// to that table and raise the table's count.
const std::string Sound::explosion = "assets/sounds/EFFECTS/EXPLOSION.ogg";
const std::string Sound::doubleKill = "assets/sounds/EFFECTS/ddoublekill.ogg";
// The spelling is part of the path. Changing it here without renaming the asset would name a
// different file.
const std::string Sound::tripleKill = "assets/sounds/EFFECTS/tripplekiolld.ogg";
const std::string Sound::killingSpree = "assets/sounds/EFFECTS/KILLINGSPREE.ogg";
const std::string Sound::sniperShot = "assets/sounds/EFFECTS/SNIPERSHOT.ogg";
const std::string Sound::matchPoint = "assets/sounds/EFFECTS/MATCHPOINT.ogg";
const std::string Sound::splashYav = "assets/sounds/menu/splashYav.ogg";
const std::string Sound::loadingVoveraviravi = "assets/sounds/LOADINGVOVERAVIRAVI.ogg";
// Listed in matchSounds too, so it is cached together with the sounds of play.
const std::string Sound::endScreenSound = "assets/sounds/THUNDER.ogg";
const std::string Sound::splashScreenSound = "assets/sounds/ZORPJAM.ogg";
const std::string Sound::menuNav = "assets/sounds/SELECTION.ogg";
const std::string Sound::menuOk = "assets/sounds/menu/menuOK.ogg";
const std::string Sound::menuMoveSelection = "assets/sounds/menu/blip.ogg";
const std::string Sound::menuSelect = "assets/sounds/menu/blip2.ogg";
const std::string Sound::menuNavigateScreens = "assets/sounds/menu/menuPooh.ogg";
const std::string Sound::menuSelectAlt = "assets/sounds/menu/menuNext.ogg";
// From here to the short surprises the paths hold spaces and a folder written "Ogg" with a
// capital, beside the lower-case extension. On a case-sensitive file system these spellings must
// agree with the assets exactly.
const std::string Sound::menuAlias1 = "assets/sounds/menu/Ogg/Alias 1.ogg";
const std::string Sound::menuAlias2 = "assets/sounds/menu/Ogg/Alias 2.ogg";
const std::string Sound::menuAlias3 = "assets/sounds/menu/Ogg/Alias 3.ogg";
const std::string Sound::menuAlias4 = "assets/sounds/menu/Ogg/Alias 4.ogg";
const std::string Sound::menuArpi1 = "assets/sounds/menu/Ogg/Arpi 1.ogg";
const std::string Sound::menuArpi2 = "assets/sounds/menu/Ogg/Arpi 2.ogg";
const std::string Sound::menuArpi3 = "assets/sounds/menu/Ogg/Arpi 3.ogg";
const std::string Sound::menuArpi4 = "assets/sounds/menu/Ogg/Arpi 4.ogg";
const std::string Sound::menuArpi5 = "assets/sounds/menu/Ogg/Arpi 5.ogg";
const std::string Sound::menuBlurp1 = "assets/sounds/menu/Ogg/Blurp 1.ogg";
const std::string Sound::menuBlurp2 = "assets/sounds/menu/Ogg/Blurp 2.ogg";
const std::string Sound::menuBlurp3 = "assets/sounds/menu/Ogg/Blurp 3.ogg";
const std::string Sound::menuBlurp4 = "assets/sounds/menu/Ogg/Blurp 4.ogg";
const std::string Sound::menuBlurp5 = "assets/sounds/menu/Ogg/Blurp 5.ogg";
const std::string Sound::menuBoing1 = "assets/sounds/menu/Ogg/Boing 1.ogg";
const std::string Sound::menuBoing2 = "assets/sounds/menu/Ogg/Boing 2.ogg";
const std::string Sound::menuBoing3 = "assets/sounds/menu/Ogg/Boing 3.ogg";
const std::string Sound::menuBoing4 = "assets/sounds/menu/Ogg/Boing 4.ogg";
const std::string Sound::menuBoing5 = "assets/sounds/menu/Ogg/Boing 5.ogg";
const std::string Sound::menuBoing6 = "assets/sounds/menu/Ogg/Boing 6.ogg";
const std::string Sound::menuBoing7 = "assets/sounds/menu/Ogg/Boing 7.ogg";
const std::string Sound::menuBoing8 = "assets/sounds/menu/Ogg/Boing 8.ogg";
const std::string Sound::menuBoing9 = "assets/sounds/menu/Ogg/Boing 9.ogg";
const std::string Sound::menuBoing10 = "assets/sounds/menu/Ogg/Boing 10.ogg";
// Belongs to no group, like menuLongLoading below, so a random choice from the groups does not
// reach it; it is found through its id or the catalogue.
const std::string Sound::menuFM1 = "assets/sounds/menu/Ogg/FM 1.ogg";
const std::string Sound::menuFmffa1 = "assets/sounds/menu/Ogg/Fmffa 1.ogg";
const std::string Sound::menuFmffa2 = "assets/sounds/menu/Ogg/Fmffa 2.ogg";
const std::string Sound::menuFmffa3 = "assets/sounds/menu/Ogg/Fmffa 3.ogg";
const std::string Sound::menuFmffa4 = "assets/sounds/menu/Ogg/Fmffa 4.ogg";
const std::string Sound::menuFmffa5 = "assets/sounds/menu/Ogg/Fmffa 5.ogg";
const std::string Sound::menuFmffa6 = "assets/sounds/menu/Ogg/Fmffa 6.ogg";
const std::string Sound::menuFmffa7 = "assets/sounds/menu/Ogg/Fmffa 7.ogg";
const std::string Sound::menuFmffa8 = "assets/sounds/menu/Ogg/Fmffa 8.ogg";
const std::string Sound::menuFmffa9 = "assets/sounds/menu/Ogg/Fmffa 9.ogg";
const std::string Sound::menuFmffa10 = "assets/sounds/menu/Ogg/Fmffa 10.ogg";
const std::string Sound::menuFmffa11 = "assets/sounds/menu/Ogg/Fmffa 11.ogg";
const std::string Sound::menuFmffa12 = "assets/sounds/menu/Ogg/Fmffa 12.ogg";
const std::string Sound::menuFmffa13 = "assets/sounds/menu/Ogg/Fmffa 13.ogg";
const std::string Sound::menuFmffa14 = "assets/sounds/menu/Ogg/Fmffa 14.ogg";
const std::string Sound::menuFmffa15 = "assets/sounds/menu/Ogg/Fmffa 15.ogg";
const std::string Sound::menuInsect1 = "assets/sounds/menu/Ogg/Insect 1.ogg";
const std::string Sound::menuInsect2 = "assets/sounds/menu/Ogg/Insect 2.ogg";
const std::string Sound::menuLongLoading = "assets/sounds/menu/Ogg/Long Loading.ogg";
const std::string Sound::menuMicro1 = "assets/sounds/menu/Ogg/Micro 1.ogg";
const std::string Sound::menuMicro2 = "assets/sounds/menu/Ogg/Micro 2.ogg";
const std::string Sound::menuMicro3 = "assets/sounds/menu/Ogg/Micro 3.ogg";
const std::string Sound::menuRandom1 = "assets/sounds/menu/Ogg/Random 1.ogg";
const std::string Sound::menuRandom2 = "assets/sounds/menu/Ogg/Random 2.ogg";
const std::string Sound::menuRandom3 = "assets/sounds/menu/Ogg/Random 3.ogg";
const std::string Sound::menuRandom4 = "assets/sounds/menu/Ogg/Random 4.ogg";
const std::string Sound::menuRandom5 = "assets/sounds/menu/Ogg/Random 5.ogg";
const std::string Sound::menuRandom6 = "assets/sounds/menu/Ogg/Random 6.ogg";
const std::string Sound::menuRandom7 = "assets/sounds/menu/Ogg/Random 7.ogg";
const std::string Sound::menuRhythm1 = "assets/sounds/menu/Ogg/Rhythm 1.ogg";
const std::string Sound::menuRhythm2 = "assets/sounds/menu/Ogg/Rhythm 2.ogg";
const std::string Sound::menuRhythm3 = "assets/sounds/menu/Ogg/Rhythm 3.ogg";
const std::string Sound::menuRhythm4 = "assets/sounds/menu/Ogg/Rhythm 4.ogg";
const std::string Sound::menuRhythm5 = "assets/sounds/menu/Ogg/Rhythm 5.ogg";
const std::string Sound::menuRhythm6 = "assets/sounds/menu/Ogg/Rhythm 6.ogg";
const std::string Sound::menuRhythm7 = "assets/sounds/menu/Ogg/Rhythm 7.ogg";
const std::string Sound::menuRhythm8 = "assets/sounds/menu/Ogg/Rhythm 8.ogg";
const std::string Sound::menuRhythm9 = "assets/sounds/menu/Ogg/Rhythm 9.ogg";
const std::string Sound::menuRhythm10 = "assets/sounds/menu/Ogg/Rhythm 10.ogg";
const std::string Sound::menuRhythm11 = "assets/sounds/menu/Ogg/Rhythm 11.ogg";
const std::string Sound::menuRhythm12 = "assets/sounds/menu/Ogg/Rhythm 12.ogg";
const std::string Sound::menuShortRandom1 = "assets/sounds/menu/Ogg/Short Random 1.ogg";
const std::string Sound::menuShortRandom2 = "assets/sounds/menu/Ogg/Short Random 2.ogg";
const std::string Sound::menuShortRandom3 = "assets/sounds/menu/Ogg/Short Random 3.ogg";
const std::string Sound::menuShortRandom4 = "assets/sounds/menu/Ogg/Short Random 4.ogg";
const std::string Sound::menuShortRandom5 = "assets/sounds/menu/Ogg/Short Random 5.ogg";
const std::string Sound::menuSoundBlaster1 = "assets/sounds/menu/Ogg/Sound Blaster 1.ogg";
const std::string Sound::menuSoundBlaster2 = "assets/sounds/menu/Ogg/Sound Blaster 2.ogg";
const std::string Sound::menuSoundBlaster3 = "assets/sounds/menu/Ogg/Sound Blaster 3.ogg";
const std::string Sound::menuSoundBlaster4 = "assets/sounds/menu/Ogg/Sound Blaster 4.ogg";
const std::string Sound::menuSoundBlaster5 = "assets/sounds/menu/Ogg/Sound Blaster 5.ogg";
const std::string Sound::menuSoundBlaster6 = "assets/sounds/menu/Ogg/Sound Blaster 6.ogg";
const std::string Sound::menuSoundBlaster7 = "assets/sounds/menu/Ogg/Sound Blaster 7.ogg";
const std::string Sound::menuSoundBlaster8 = "assets/sounds/menu/Ogg/Sound Blaster 8.ogg";
const std::string Sound::menuSoundBlaster9 = "assets/sounds/menu/Ogg/Sound Blaster 9.ogg";
const std::string Sound::menuSoundBlaster10 = "assets/sounds/menu/Ogg/Sound Blaster 10.ogg";
const std::string Sound::menuSoundBlaster11 = "assets/sounds/menu/Ogg/Sound Blaster 11.ogg";
const std::string Sound::menuSoundBlaster12 = "assets/sounds/menu/Ogg/Sound Blaster 12.ogg";
const std::string Sound::menuSoundBlaster13 = "assets/sounds/menu/Ogg/Sound Blaster 13.ogg";
const std::string Sound::menuSoundBlaster14 = "assets/sounds/menu/Ogg/Sound Blaster 14.ogg";
const std::string Sound::menuSoundBlaster15 = "assets/sounds/menu/Ogg/Sound Blaster 15.ogg";
const std::string Sound::menuSurprise1 = "assets/sounds/menu/Ogg/Surprise 1.ogg";
const std::string Sound::menuSurprise2 = "assets/sounds/menu/Ogg/Surprise 2.ogg";
const std::string Sound::menuSurprise3 = "assets/sounds/menu/Ogg/Surprise 3.ogg";
const std::string Sound::menuSurprise4 = "assets/sounds/menu/Ogg/Surprise 4.ogg";
const std::string Sound::menuSurprise5 = "assets/sounds/menu/Ogg/Surprise 5.ogg";
// The id puts "Short" before the number and the file name puts it after, so the path cannot be
// formed from the id by the pattern the other families follow.
const std::string Sound::menuSurpriseShort1 = "assets/sounds/menu/Ogg/Surprise 1 Short.ogg";
const std::string Sound::menuSurpriseShort2 = "assets/sounds/menu/Ogg/Surprise 2 Short.ogg";
const std::string Sound::menuSurpriseShort3 = "assets/sounds/menu/Ogg/Surprise 3 Short.ogg";
const std::string Sound::menuSurpriseShort4 = "assets/sounds/menu/Ogg/Surprise 4 Short.ogg";
const std::string Sound::menuSurpriseShort5 = "assets/sounds/menu/Ogg/Surprise 5 Short.ogg";
// The three music tracks are in the catalogue but not in matchSounds, so PrepareMatchSounds leaves
// them alone.
const std::string Sound::soundtrack = "assets/sounds/MUSIC/soundtrack.ogg";
const std::string Sound::soundtrackLoopPart = "assets/sounds/MUSIC/soundtrack-endloop.ogg";
const std::string Sound::soundtrackMenu = "assets/sounds/MUSIC/soundtrack-menu.ogg";

// A group holds copies of the ids' strings, not pointers to them: an element equals its id by
// content but has another address, so compare paths, not pointers. The type is the one
// PlayRandomSound takes, so a group can be passed to it as it is.
const std::vector<std::string> Sound::MenuAliasSounds = {menuAlias1, menuAlias2, menuAlias3, menuAlias4};
const std::vector<std::string> Sound::MenuArpiSounds = {menuArpi1, menuArpi2, menuArpi3, menuArpi4, menuArpi5};
const std::vector<std::string> Sound::MenuBlurpSounds = {menuBlurp1, menuBlurp2, menuBlurp3, menuBlurp4, menuBlurp5};
// All ten are listed one by one in matchSounds, so whichever boing a random choice gives is one
// that PrepareMatchSounds asked to have cached. A boing added here has to be added there as well
// to keep that true.
const std::vector<std::string> Sound::MenuBoingSounds = {menuBoing1, menuBoing2, menuBoing3, menuBoing4, menuBoing5,
                                                         menuBoing6, menuBoing7, menuBoing8, menuBoing9, menuBoing10};
// Only numbers 3 to 7 of this family are in matchSounds; a random choice from the whole group can
// give one that was not cached ahead.
const std::vector<std::string> Sound::MenuFmffaSounds = {
    menuFmffa1, menuFmffa2,  menuFmffa3,  menuFmffa4,  menuFmffa5,  menuFmffa6,  menuFmffa7, menuFmffa8,
    menuFmffa9, menuFmffa10, menuFmffa11, menuFmffa12, menuFmffa13, menuFmffa14, menuFmffa15};
const std::vector<std::string> Sound::MenuInsectSounds = {menuInsect1, menuInsect2};
const std::vector<std::string> Sound::MenuMicroSounds = {menuMicro1, menuMicro2, menuMicro3};
const std::vector<std::string> Sound::MenuRandomSounds = {menuRandom1, menuRandom2, menuRandom3, menuRandom4,
                                                          menuRandom5, menuRandom6, menuRandom7};
const std::vector<std::string> Sound::MenuRhythmSounds = {menuRhythm1, menuRhythm2,  menuRhythm3,  menuRhythm4,
                                                          menuRhythm5, menuRhythm6,  menuRhythm7,  menuRhythm8,
                                                          menuRhythm9, menuRhythm10, menuRhythm11, menuRhythm12};
const std::vector<std::string> Sound::MenuShortRandomSounds = {menuShortRandom1, menuShortRandom2, menuShortRandom3,
                                                               menuShortRandom4, menuShortRandom5};
const std::vector<std::string> Sound::MenuSoundBlasterSounds = {
    menuSoundBlaster1,  menuSoundBlaster2,  menuSoundBlaster3,  menuSoundBlaster4,  menuSoundBlaster5,
    menuSoundBlaster6,  menuSoundBlaster7,  menuSoundBlaster8,  menuSoundBlaster9,  menuSoundBlaster10,
    menuSoundBlaster11, menuSoundBlaster12, menuSoundBlaster13, menuSoundBlaster14, menuSoundBlaster15};
const std::vector<std::string> Sound::MenuSurpriseSounds = {menuSurprise1, menuSurprise2, menuSurprise3, menuSurprise4,
                                                            menuSurprise5};
// Separate from MenuSurpriseSounds, so that a random choice from either group does not mix the
// short versions with the full ones.
const std::vector<std::string> Sound::MenuSurpriseShortSounds = {
    menuSurpriseShort1, menuSurpriseShort2, menuSurpriseShort3, menuSurpriseShort4, menuSurpriseShort5};

// Pairs each id's name with the address of its string, in the order of the definitions above. The
// table is a function-local static, built on the first call and kept until the program ends, so
// the returned span stays valid and later calls cost nothing more. It holds addresses, not copies,
// so the paths exist once. A new id does not appear here by itself; it needs its own line.
std::span<const Sound::Entry> Sound::catalogue() {
    // The count is written out and has to grow with the list. One entry too many does not compile,
    // but a count larger than the list does: the rest of the array is then filled with empty
    // entries that point to no id, and a reader that follows the pointer would fail on them.
    static const std::array<Entry, 159> entries{{
        {"laser1", &laser1},
        {"laser2", &laser2},
        {"laser3", &laser3},
        {"laser4", &laser4},
        {"laser5", &laser5},
        {"laser6", &laser6},
        {"laser7", &laser7},
        {"laser8", &laser8},
        {"laser9", &laser9},
        {"laser10", &laser10},
        {"laser11", &laser11},
        {"laser12", &laser12},
        {"laser13", &laser13},
        {"laser14", &laser14},
        {"laser15", &laser15},
        {"laser1big", &laser1big},
        {"laser2big", &laser2big},
        {"laser3big", &laser3big},
        {"laser4big", &laser4big},
        {"laser5big", &laser5big},
        {"laser6big", &laser6big},
        {"laser7big", &laser7big},
        {"laser8big", &laser8big},
        {"laser9big", &laser9big},
        {"laser10big", &laser10big},
        {"laser11big", &laser11big},
        {"laser12big", &laser12big},
        {"laser13big", &laser13big},
        {"laser14big", &laser14big},
        {"laser15big", &laser15big},
        {"deathray", &deathray},
        {"haste", &haste},
        {"holdposition", &holdposition},
        {"rapidfire", &rapidfire},
        {"reverse", &reverse},
        {"splitshot", &splitshot},
        {"death", &death},
        {"deathBlue", &deathBlue},
        {"deathYellow", &deathYellow},
        {"deathGreen", &deathGreen},
        {"deathPink", &deathPink},
        {"respawnBlue", &respawnBlue},
        {"respawnYellow", &respawnYellow},
        {"respawnGreen", &respawnGreen},
        {"respawnPink", &respawnPink},
        {"explosion", &explosion},
        {"doubleKill", &doubleKill},
        {"tripleKill", &tripleKill},
        {"killingSpree", &killingSpree},
        {"sniperShot", &sniperShot},
        {"matchPoint", &matchPoint},
        {"splashYav", &splashYav},
        {"loadingVoveraviravi", &loadingVoveraviravi},
        {"endScreenSound", &endScreenSound},
        {"splashScreenSound", &splashScreenSound},
        {"menuNav", &menuNav},
        {"menuOk", &menuOk},
        {"menuMoveSelection", &menuMoveSelection},
        {"menuSelect", &menuSelect},
        {"menuNavigateScreens", &menuNavigateScreens},
        {"menuSelectAlt", &menuSelectAlt},
        {"menuAlias1", &menuAlias1},
        {"menuAlias2", &menuAlias2},
        {"menuAlias3", &menuAlias3},
        {"menuAlias4", &menuAlias4},
        {"menuArpi1", &menuArpi1},
        {"menuArpi2", &menuArpi2},
        {"menuArpi3", &menuArpi3},
        {"menuArpi4", &menuArpi4},
        {"menuArpi5", &menuArpi5},
        {"menuBlurp1", &menuBlurp1},
        {"menuBlurp2", &menuBlurp2},
        {"menuBlurp3", &menuBlurp3},
        {"menuBlurp4", &menuBlurp4},
        {"menuBlurp5", &menuBlurp5},
        {"menuBoing1", &menuBoing1},
        {"menuBoing2", &menuBoing2},
        {"menuBoing3", &menuBoing3},
        {"menuBoing4", &menuBoing4},
        {"menuBoing5", &menuBoing5},
        {"menuBoing6", &menuBoing6},
        {"menuBoing7", &menuBoing7},
        {"menuBoing8", &menuBoing8},
        {"menuBoing9", &menuBoing9},
        {"menuBoing10", &menuBoing10},
        {"menuFM1", &menuFM1},
        {"menuFmffa1", &menuFmffa1},
        {"menuFmffa2", &menuFmffa2},
        {"menuFmffa3", &menuFmffa3},
        {"menuFmffa4", &menuFmffa4},
        {"menuFmffa5", &menuFmffa5},
        {"menuFmffa6", &menuFmffa6},
        {"menuFmffa7", &menuFmffa7},
        {"menuFmffa8", &menuFmffa8},
        {"menuFmffa9", &menuFmffa9},
        {"menuFmffa10", &menuFmffa10},
        {"menuFmffa11", &menuFmffa11},
        {"menuFmffa12", &menuFmffa12},
        {"menuFmffa13", &menuFmffa13},
        {"menuFmffa14", &menuFmffa14},
        {"menuFmffa15", &menuFmffa15},
        {"menuInsect1", &menuInsect1},
        {"menuInsect2", &menuInsect2},
        {"menuLongLoading", &menuLongLoading},
        {"menuMicro1", &menuMicro1},
        {"menuMicro2", &menuMicro2},
        {"menuMicro3", &menuMicro3},
        {"menuRandom1", &menuRandom1},
        {"menuRandom2", &menuRandom2},
        {"menuRandom3", &menuRandom3},
        {"menuRandom4", &menuRandom4},
        {"menuRandom5", &menuRandom5},
        {"menuRandom6", &menuRandom6},
        {"menuRandom7", &menuRandom7},
        {"menuRhythm1", &menuRhythm1},
        {"menuRhythm2", &menuRhythm2},
        {"menuRhythm3", &menuRhythm3},
        {"menuRhythm4", &menuRhythm4},
        {"menuRhythm5", &menuRhythm5},
        {"menuRhythm6", &menuRhythm6},
        {"menuRhythm7", &menuRhythm7},
        {"menuRhythm8", &menuRhythm8},
        {"menuRhythm9", &menuRhythm9},
        {"menuRhythm10", &menuRhythm10},
        {"menuRhythm11", &menuRhythm11},
        {"menuRhythm12", &menuRhythm12},
        {"menuShortRandom1", &menuShortRandom1},
        {"menuShortRandom2", &menuShortRandom2},
        {"menuShortRandom3", &menuShortRandom3},
        {"menuShortRandom4", &menuShortRandom4},
        {"menuShortRandom5", &menuShortRandom5},
        {"menuSoundBlaster1", &menuSoundBlaster1},
        {"menuSoundBlaster2", &menuSoundBlaster2},
        {"menuSoundBlaster3", &menuSoundBlaster3},
        {"menuSoundBlaster4", &menuSoundBlaster4},
        {"menuSoundBlaster5", &menuSoundBlaster5},
        {"menuSoundBlaster6", &menuSoundBlaster6},
        {"menuSoundBlaster7", &menuSoundBlaster7},
        {"menuSoundBlaster8", &menuSoundBlaster8},
        {"menuSoundBlaster9", &menuSoundBlaster9},
        {"menuSoundBlaster10", &menuSoundBlaster10},
        {"menuSoundBlaster11", &menuSoundBlaster11},
        {"menuSoundBlaster12", &menuSoundBlaster12},
        {"menuSoundBlaster13", &menuSoundBlaster13},
        {"menuSoundBlaster14", &menuSoundBlaster14},
        {"menuSoundBlaster15", &menuSoundBlaster15},
        {"menuSurprise1", &menuSurprise1},
        {"menuSurprise2", &menuSurprise2},
        {"menuSurprise3", &menuSurprise3},
        {"menuSurprise4", &menuSurprise4},
        {"menuSurprise5", &menuSurprise5},
        {"menuSurpriseShort1", &menuSurpriseShort1},
        {"menuSurpriseShort2", &menuSurpriseShort2},
        {"menuSurpriseShort3", &menuSurpriseShort3},
        {"menuSurpriseShort4", &menuSurpriseShort4},
        {"menuSurpriseShort5", &menuSurpriseShort5},
        {"soundtrack", &soundtrack},
        {"soundtrackLoopPart", &soundtrackLoopPart},
        {"soundtrackMenu", &soundtrackMenu},
    }};
    return entries;
}

// The same scheme for the families: a name and the address of the group, in a table built on the
// first call. The count of 13 has to follow the list here too. Sounds that belong to no family,
// such as the lasers, are found only in the catalogue.
std::span<const Sound::Group> Sound::groups() {
    static const std::array<Group, 13> entries{{
        {"MenuAliasSounds", &MenuAliasSounds},
        {"MenuArpiSounds", &MenuArpiSounds},
        {"MenuBlurpSounds", &MenuBlurpSounds},
        {"MenuBoingSounds", &MenuBoingSounds},
        {"MenuFmffaSounds", &MenuFmffaSounds},
        {"MenuInsectSounds", &MenuInsectSounds},
        {"MenuMicroSounds", &MenuMicroSounds},
        {"MenuRandomSounds", &MenuRandomSounds},
        {"MenuRhythmSounds", &MenuRhythmSounds},
        {"MenuShortRandomSounds", &MenuShortRandomSounds},
        {"MenuSoundBlasterSounds", &MenuSoundBlasterSounds},
        {"MenuSurpriseSounds", &MenuSurpriseSounds},
        {"MenuSurpriseShortSounds", &MenuSurpriseShortSounds},
    }};
    return entries;
}

// Lists by address what PrepareMatchSounds caches. The 67 entries are different ids but not all
// different files: the four colours' deaths share one path, which leaves 64 distinct paths, so a
// reader of this table meets that path four times. An id that a match starts to use must be added
// by hand and the count raised with it; a count left too large would end the table in null
// pointers, which PrepareMatchSounds dereferences.
std::span<const std::string* const> Sound::matchSounds() {
    // The hearts' sound is the single-player match's; a hit knight plays a
    // boing, the countdown's steps five of the Fmffa family.
    static const std::array<const std::string*, 67> sounds{
        &laser1,      &laser2,        &laser3,       &laser4,        &laser5,       &laser6,     &laser7,
        &laser8,      &laser9,        &laser10,      &laser11,       &laser12,      &laser13,    &laser14,
        &laser15,     &laser1big,     &laser2big,    &laser3big,     &laser4big,    &laser5big,  &laser6big,
        &laser7big,   &laser8big,     &laser9big,    &laser10big,    &laser11big,   &laser12big, &laser13big,
        &laser14big,  &laser15big,    &deathray,     &haste,         &holdposition, &rapidfire,  &reverse,
        &splitshot,   &menuArpi4,     &death,        &deathBlue,     &deathYellow,  &deathGreen, &deathPink,
        &respawnBlue, &respawnYellow, &respawnGreen, &respawnPink,   &doubleKill,   &tripleKill, &killingSpree,
        &sniperShot,  &matchPoint,    &menuBoing1,   &menuBoing2,    &menuBoing3,   &menuBoing4, &menuBoing5,
        &menuBoing6,  &menuBoing7,    &menuBoing8,   &menuBoing9,    &menuBoing10,  &menuFmffa3, &menuFmffa4,
        &menuFmffa5,  &menuFmffa6,    &menuFmffa7,   &endScreenSound};
    return sounds;
}

// Goes through matchSounds and has the front end cache each path, so it is meant to run before the
// sounds are needed. It plays nothing and reports nothing back.
void Sound::PrepareMatchSounds() {
    auto* front = orb::OrbG::sound.get();
    // Without a front end there is nothing to cache into; returning here lets the game run without
    // sound.
    if (!front) return;
    for (const std::string* path : matchSounds()) front->cache(*path);
}

namespace {

// The one way from this class to the front end for playing. Every sound is started with the same
// last three arguments, so only the path and the volume differ between callers. The volume is
// passed on as given, without limiting it to a range.
void play(const std::string& path, double volume = 1.0) {
    // The front end is looked up at each call and not kept, so a sound asked for while there is
    // none is simply dropped, not played later.
    if (auto* sound = orb::OrbG::sound.get()) sound->play(path, volume, false, true, nullptr);
}

}  // namespace

// Plays one laser note, higher as the match gets faster. The draw picks one of five notes, and the
// speed ratio r picks the octave by adding 0, 5 or 10. At the maximum multiplier r is one minus
// minimum over maximum, not 1, so changing either limit moves the points where the octaves change.
// The draw is made before the front end is looked up, so the number of draws is the same with and
// without sound.
void Sound::PlaySound(int32_t power) {
    // Slot 0 is laser1. Both tables must hold fifteen entries in the same note order, since the
    // slot is worked out before the table is chosen.
    static const std::array<const std::string*, 15> small{&laser1,  &laser2,  &laser3,  &laser4,  &laser5,
                                                          &laser6,  &laser7,  &laser8,  &laser9,  &laser10,
                                                          &laser11, &laser12, &laser13, &laser14, &laser15};
    static const std::array<const std::string*, 15> big{
        &laser1big, &laser2big,  &laser3big,  &laser4big,  &laser5big,  &laser6big,  &laser7big, &laser8big,
        &laser9big, &laser10big, &laser11big, &laser12big, &laser13big, &laser14big, &laser15big};
    // The note is the call's only draw.
    const int32_t note = Globals::randomInt(0, 5) + 1;
    // Divided by the maximum itself, not by the range: the middle octave
    // starts at a multiplier of 1.6 with the start values.
    const double r = (Globals::gameSpeedMultiplier - Globals::gameMinSpeedMultiplier) / Globals::gameMaxSpeedMultiplier;
    // A ratio that is not a number fails both tests: the high octave.
    const int32_t offset = r < 0.5 ? 0 : r < 0.9 ? 5 : 10;
    // A draw of 2 gives note 3. With r = 0.4 the offset is 0 and the slot 2, laser3; with r = 0.6
    // the slot is 7, laser8; with r = 0.95 it is 12, laser13: F# each time, an octave apart. The
    // clamp comes before the cast because a negative int turned into size_t would become a huge
    // index.
    const size_t slot = static_cast<size_t>(std::clamp(note + offset - 1, 0, 14));
    // Only a power of exactly 1 takes the small laser; every other value, zero and negatives
    // included, takes the big one.
    play(*(power == 1 ? small : big)[slot]);
}

// Plays one sound of the list at the given volume. An empty list returns before the draw, so it
// makes no sound and uses up no random number; otherwise there is one draw per call.
void Sound::PlayRandomSound(const std::vector<std::string>& sounds, double volume) {
    if (sounds.empty()) return;
    const int32_t i = Globals::randomInt(0, static_cast<int32_t>(sounds.size()));
    // Both ends are held inside the list, so the index is valid whatever the draw returns. With
    // the four alias sounds, a draw of 4 would give index 3 and a draw of -1 index 0. The
    // subtraction cannot wrap round, because the list is known not to be empty here.
    play(sounds[std::min(static_cast<size_t>(std::max(i, 0)), sounds.size() - 1)], volume);
}

// Looks the sound up by player number, in the order blue, yellow, pink, green. This is not the
// order in which the ids are defined, so the table must not be rewritten to follow them.
void Sound::PlayRespawnSound(int32_t playerID) {
    static const std::array<const std::string*, 4> byPlayer{&respawnBlue, &respawnYellow, &respawnPink, &respawnGreen};
    // A number outside 0 to 3 plays nothing. The test comes before the cast, which would turn a
    // negative number into a large index.
    if (playerID >= 0 && playerID < 4) play(*byPlayer[static_cast<size_t>(playerID)]);
}

// Starts two sounds at once: the common one and the one for the player's number, with the colours
// in the same order as in PlayRespawnSound. The two tables have to agree, or a player would die in
// one colour and respawn in another.
void Sound::PlayDeathSound(int32_t playerID) {
    static const std::array<const std::string*, 4> byPlayer{&deathBlue, &deathYellow, &deathPink, &deathGreen};
    // Outside the range test, so an unknown player number such as -1 still gives the common sound,
    // just without a colour's.
    play(death);
    if (playerID >= 0 && playerID < 4) play(*byPlayer[static_cast<size_t>(playerID)]);
}

namespace {

// Reads an argument that the caller may have left out. A position past the end gives a
// default-made value, so the wrappers below can read a fixed position without checking the count
// first.
const core::Value& argument(std::span<const core::Value> args, size_t i) {
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller read it. It is const and shared by all calls.
    static const core::Value none;
    return i < args.size() ? args[i] : none;
}

}  // namespace

// Finds a play method by its exact, case-sensitive name and wraps it in a function that takes its
// arguments as dynamic values. Each call makes a new function object, so two lookups of one name
// do not give the same object. The wrappers capture nothing, neither the name nor anything else of
// this call, so they can be kept as long as needed. Each returns a default-made value, since the
// methods themselves return nothing.
core::Ref<core::Function> Sound::functionValue(std::string_view name) {
    using Args = std::span<const core::Value>;
    if (name == "PlaySound")
        return core::make<core::Function>([](Args args) {
            // Only the first argument is read; extra ones are ignored, here and in the other
            // wrappers.
            PlaySound(argument(args, 0).asInt());
            return core::Value();
        });
    if (name == "PlayRandomSound")
        return core::make<core::Function>([](Args args) {
            // The list is copied into a vector of strings because that is the type the method
            // takes. An argument that is not an array leaves it empty, and PlayRandomSound then
            // returns without a sound or a draw.
            std::vector<std::string> sounds;
            if (auto list = argument(args, 0).as<core::Array>())
                for (const core::Value& v : list->items)
                    if (v.isString()) sounds.push_back(*v.stringPtr());
            const core::Value& volume = argument(args, 1);
            // A null volume means full volume, matching the default of the play helper, and is not
            // converted to a number.
            PlayRandomSound(sounds, volume.isNull() ? 1.0 : volume.asFloat());
            return core::Value();
        });
    if (name == "PlayRespawnSound")
        return core::make<core::Function>([](Args args) {
            // A player number out of range needs no check here; PlayRespawnSound ignores it.
            PlayRespawnSound(argument(args, 0).asInt());
            return core::Value();
        });
    if (name == "PlayDeathSound")
        return core::make<core::Function>([](Args args) {
            // The number goes through unchecked, so one that belongs to no player still plays the
            // common death sound.
            PlayDeathSound(argument(args, 0).asInt());
            return core::Value();
        });
    // Any other name gives null, including the other methods of this class such as
    // PrepareMatchSounds, so the caller has to test the result before calling it.
    return nullptr;
}

}  // namespace utilities

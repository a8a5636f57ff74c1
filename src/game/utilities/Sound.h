#pragma once
// The game's sound catalogue: every sound effect, jingle and music track has
// one id, a class-wide string holding the asset path of its Ogg Vorbis file,
// and families of menu sounds are collected in random groups. Four
// operations play sounds through the engine's sound front end: a laser note
// that follows the game speed, a random member of a group, and each player
// colour's respawn and death sounds.
//
// A class without instances. The ids are set once at program start, then the
// groups are built from them; nothing writes them afterwards. The paths bind
// the packaged files letter for letter (case and spaces included). A file
// that is missing is the front end's concern: it traces once and stays
// silent.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Record.h"

namespace utilities {

class Sound {
public:
    Sound() = delete;

    // Laser notes: small (LL) and big (BL), three octaves of D, E, F#, A, B.
    static const std::string laser1;
    static const std::string laser2;
    static const std::string laser3;
    static const std::string laser4;
    static const std::string laser5;
    static const std::string laser6;
    static const std::string laser7;
    static const std::string laser8;
    static const std::string laser9;
    static const std::string laser10;
    static const std::string laser11;
    static const std::string laser12;
    static const std::string laser13;
    static const std::string laser14;
    static const std::string laser15;
    static const std::string laser1big;
    static const std::string laser2big;
    static const std::string laser3big;
    static const std::string laser4big;
    static const std::string laser5big;
    static const std::string laser6big;
    static const std::string laser7big;
    static const std::string laser8big;
    static const std::string laser9big;
    static const std::string laser10big;
    static const std::string laser11big;
    static const std::string laser12big;
    static const std::string laser13big;
    static const std::string laser14big;
    static const std::string laser15big;

    // Power-ups.
    static const std::string deathray;
    static const std::string haste;
    static const std::string holdposition;
    static const std::string rapidfire;
    static const std::string reverse;
    static const std::string splitshot;

    // Effects, announcements, jingles and single menu sounds.
    static const std::string death;
    static const std::string deathBlue;
    static const std::string deathYellow;
    static const std::string deathGreen;
    static const std::string deathPink;
    static const std::string respawnBlue;
    static const std::string respawnYellow;
    static const std::string respawnGreen;
    static const std::string respawnPink;
    static const std::string explosion;
    static const std::string doubleKill;
    static const std::string tripleKill;
    static const std::string killingSpree;
    static const std::string sniperShot;
    static const std::string matchPoint;
    static const std::string splashYav;
    static const std::string loadingVoveraviravi;
    static const std::string endScreenSound;
    static const std::string splashScreenSound;
    static const std::string menuNav;
    static const std::string menuOk;
    static const std::string menuMoveSelection;
    static const std::string menuSelect;
    static const std::string menuNavigateScreens;
    static const std::string menuSelectAlt;

    // Menu sound families.
    static const std::string menuAlias1;
    static const std::string menuAlias2;
    static const std::string menuAlias3;
    static const std::string menuAlias4;
    static const std::string menuArpi1;
    static const std::string menuArpi2;
    static const std::string menuArpi3;
    static const std::string menuArpi4;
    static const std::string menuArpi5;
    static const std::string menuBlurp1;
    static const std::string menuBlurp2;
    static const std::string menuBlurp3;
    static const std::string menuBlurp4;
    static const std::string menuBlurp5;
    static const std::string menuBoing1;
    static const std::string menuBoing2;
    static const std::string menuBoing3;
    static const std::string menuBoing4;
    static const std::string menuBoing5;
    static const std::string menuBoing6;
    static const std::string menuBoing7;
    static const std::string menuBoing8;
    static const std::string menuBoing9;
    static const std::string menuBoing10;
    static const std::string menuFM1;
    static const std::string menuFmffa1;
    static const std::string menuFmffa2;
    static const std::string menuFmffa3;
    static const std::string menuFmffa4;
    static const std::string menuFmffa5;
    static const std::string menuFmffa6;
    static const std::string menuFmffa7;
    static const std::string menuFmffa8;
    static const std::string menuFmffa9;
    static const std::string menuFmffa10;
    static const std::string menuFmffa11;
    static const std::string menuFmffa12;
    static const std::string menuFmffa13;
    static const std::string menuFmffa14;
    static const std::string menuFmffa15;
    static const std::string menuInsect1;
    static const std::string menuInsect2;
    static const std::string menuLongLoading;
    static const std::string menuMicro1;
    static const std::string menuMicro2;
    static const std::string menuMicro3;
    static const std::string menuRandom1;
    static const std::string menuRandom2;
    static const std::string menuRandom3;
    static const std::string menuRandom4;
    static const std::string menuRandom5;
    static const std::string menuRandom6;
    static const std::string menuRandom7;
    static const std::string menuRhythm1;
    static const std::string menuRhythm2;
    static const std::string menuRhythm3;
    static const std::string menuRhythm4;
    static const std::string menuRhythm5;
    static const std::string menuRhythm6;
    static const std::string menuRhythm7;
    static const std::string menuRhythm8;
    static const std::string menuRhythm9;
    static const std::string menuRhythm10;
    static const std::string menuRhythm11;
    static const std::string menuRhythm12;
    static const std::string menuShortRandom1;
    static const std::string menuShortRandom2;
    static const std::string menuShortRandom3;
    static const std::string menuShortRandom4;
    static const std::string menuShortRandom5;
    static const std::string menuSoundBlaster1;
    static const std::string menuSoundBlaster2;
    static const std::string menuSoundBlaster3;
    static const std::string menuSoundBlaster4;
    static const std::string menuSoundBlaster5;
    static const std::string menuSoundBlaster6;
    static const std::string menuSoundBlaster7;
    static const std::string menuSoundBlaster8;
    static const std::string menuSoundBlaster9;
    static const std::string menuSoundBlaster10;
    static const std::string menuSoundBlaster11;
    static const std::string menuSoundBlaster12;
    static const std::string menuSoundBlaster13;
    static const std::string menuSoundBlaster14;
    static const std::string menuSoundBlaster15;
    static const std::string menuSurprise1;
    static const std::string menuSurprise2;
    static const std::string menuSurprise3;
    static const std::string menuSurprise4;
    static const std::string menuSurprise5;
    static const std::string menuSurpriseShort1;
    static const std::string menuSurpriseShort2;
    static const std::string menuSurpriseShort3;
    static const std::string menuSurpriseShort4;
    static const std::string menuSurpriseShort5;

    // Music.
    static const std::string soundtrack;
    static const std::string soundtrackLoopPart;
    static const std::string soundtrackMenu;

    // Random groups: each family's paths in number order (member i is the
    // file numbered i + 1).
    static const std::vector<std::string> MenuAliasSounds;
    static const std::vector<std::string> MenuArpiSounds;
    static const std::vector<std::string> MenuBlurpSounds;
    static const std::vector<std::string> MenuBoingSounds;
    static const std::vector<std::string> MenuFmffaSounds;
    static const std::vector<std::string> MenuInsectSounds;
    static const std::vector<std::string> MenuMicroSounds;
    static const std::vector<std::string> MenuRandomSounds;
    static const std::vector<std::string> MenuRhythmSounds;
    static const std::vector<std::string> MenuShortRandomSounds;
    static const std::vector<std::string> MenuSoundBlasterSounds;
    static const std::vector<std::string> MenuSurpriseSounds;
    static const std::vector<std::string> MenuSurpriseShortSounds;

    // One catalogue entry or group, by its name, for code that walks them.
    struct Entry {
        std::string_view id;
        const std::string* path;
    };
    struct Group {
        std::string_view name;
        const std::vector<std::string>* paths;
    };
    static std::span<const Entry> catalogue();
    static std::span<const Group> groups();

    // Every sound a match may play from its countdown to its game over: the
    // laser notes, the pick-ups', the hits', deaths' and respawns', the
    // announcements, the countdown's steps and the end's.
    static std::span<const std::string* const> matchSounds();
    // Loads every sound of matchSounds into the engine's sound cache, read
    // and decoded while the match is set up rather than at its first play
    // in the middle of the match.
    static void PrepareMatchSounds();

    // One laser note of the octave that the game speed selects: the small
    // laser's for power 1, the big laser's for any other power.
    static void PlaySound(int32_t power);
    // A member of `sounds` chosen at random, at `volume`; nothing for an
    // empty list.
    static void PlayRandomSound(const std::vector<std::string>& sounds, double volume = 1.0);
    // The player colour's respawn sound; nothing for an id outside 0 to 3.
    static void PlayRespawnSound(int32_t playerID);
    // The common hit sound, then the player colour's death sound (none for an
    // id outside 0 to 3).
    static void PlayDeathSound(int32_t playerID);

    // The four operations as function values, for handlers that call a
    // function with a list of arguments: "PlaySound", "PlayRandomSound",
    // "PlayRespawnSound", "PlayDeathSound". A missing or null volume is 1.0,
    // a missing or null power or player id 0; the sounds are a list of path
    // strings. Null for any other name.
    static core::Ref<core::Function> functionValue(std::string_view name);
};

}  // namespace utilities

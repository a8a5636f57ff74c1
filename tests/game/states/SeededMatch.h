#pragma once
// Matches drawn from a seed, for the soak and the match benchmarks: the
// line-up and settings of a computer-only multiplayer match, and a player
// mashing the human knight's keys in a single-player run. A seed plays the
// same way in either.

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/util/OrbRandom.h"
#include "platform/system/Random.h"
#include "utilities/Globals.h"

namespace seeded_match {

// Every random source of the game, from one seed.
inline void seedRandomSources(uint64_t seed) {
    platform::system::Random::seed(seed);
    orb::util::OrbRandom::set_globalSeed(static_cast<int32_t>(seed % 2147483646 + 1));
}

// The line-up (two to four computer knights in any slots, 'C' or '-' per
// slot) and the settings of one match, drawn from its seed into the
// tunables of Globals; a frag limit above 0 takes the place of the drawn
// one. Gives the line-up.
inline std::string drawMatch(uint64_t seed, int64_t fragLimit) {
    using utilities::Globals;
    seedRandomSources(seed);
    std::string lineUp = "----";
    int32_t filled = 0;
    while (filled < 2)
        for (char& slot : lineUp)
            if (slot == '-' && Globals::randomFloat() < 0.6) slot = 'C', ++filled;
    const int32_t limits[] = {1, 1, 5, 5, 10};
    Globals::fragLimit = limits[Globals::randomInt(0, 4)];
    if (fragLimit > 0) Globals::fragLimit = static_cast<int32_t>(fragLimit);
    const int32_t difficulties[] = {5, 15, 35};
    Globals::multiplayerAISetting = difficulties[Globals::randomInt(0, 2)];
    const double speeds[] = {0.6, 0.8, 1, 1.2, 1.4};
    Globals::gameSpeedBase = speeds[Globals::randomInt(0, 4)];
    const double delays[] = {1000, 800, 500, 200, 50};
    Globals::powerupSpawnDelay = delays[Globals::randomInt(0, 4)];
    Globals::lanceOnly = Globals::randomFloat() < 0.2;
    Globals::singlePlayerGameStarted = false;
    return lineUp;
}

// What drawMatch drew, on one line of `out`.
inline void printMatch(std::FILE* out, const char* prefix, uint64_t seed, const std::string& lineUp) {
    using utilities::Globals;
    std::fprintf(out, "%s: match seed %llu: line-up %s, frag limit %d, AI %d, speed %.1f, drops every %.0f%s\n", prefix,
                 static_cast<unsigned long long>(seed), lineUp.c_str(), Globals::fragLimit,
                 Globals::multiplayerAISetting, Globals::gameSpeedBase, Globals::powerupSpawnDelay,
                 Globals::lanceOnly ? ", lances only" : "");
}

// A player mashing the first knight's keys: every few frames each of Left,
// Right, Slide and Shoot goes down or up by a draw of its own generator, so
// a seed plays the same way. In a single-player run any knight's keys steer
// the human.
class RandomHuman {
public:
    explicit RandomHuman(uint64_t seed) : _draw(seed) {
        using utilities::Globals;
        const auto& keys = *orb::OrbG::keys;
        _codes = {keys.getKeyCode(Globals::keyLeft[0]), keys.getKeyCode(Globals::keyRight[0]),
                  keys.getKeyCode(Globals::keySlide[0]), keys.getKeyCode(Globals::keyShoot[0])};
    }

    // Called before each frame; press(code, down) puts a key down or up.
    template <class Press>
    void play(Press press) {
        if (--_framesLeft > 0) return;
        _framesLeft = std::uniform_int_distribution<int32_t>(3, 40)(_draw);
        // Shooting most often, sliding least.
        static constexpr std::array<double, 4> kChance = {0.35, 0.35, 0.2, 0.6};
        for (size_t k = 0; k < _codes.size(); ++k) set(press, k, std::bernoulli_distribution(kChance[k])(_draw));
    }
    template <class Press>
    void releaseAll(Press press) {
        for (size_t k = 0; k < _codes.size(); ++k) set(press, k, false);
    }

private:
    template <class Press>
    void set(Press& press, size_t k, bool down) {
        if (_down[k] == down) return;
        _down[k] = down;
        press(static_cast<uint32_t>(_codes[k]), down);
    }

    std::mt19937_64 _draw;
    std::array<int32_t, 4> _codes{};
    std::array<bool, 4> _down{};
    int32_t _framesLeft = 0;
};

}  // namespace seeded_match

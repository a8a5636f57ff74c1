#pragma once
// Where the online leaderboard lives and the keys that open it: the
// service's base address (http or https), the private key that adds entries
// and the public key that reads the board. They are settings of the machine,
// never part of the program, read from
//   - the environment: ZV_LEADERBOARD_URL, ZV_LEADERBOARD_PRIVATE_KEY,
//     ZV_LEADERBOARD_PUBLIC_KEY (each one overrides the file's value), or
//   - the settings file $XDG_CONFIG_HOME/zorpvroktz/leaderboard.conf (else
//     ~/.config/zorpvroktz/leaderboard.conf): lines "url = ...",
//     "private_key = ...", "public_key = ..."; a '#' at the start of a line
//     or after white space starts a comment (inside a key it is part of it).
// Without all three the service is not configured and the online board is
// off. The keys are secrets: nothing here writes them, or an address that
// holds them, to the trace.
//
// Addresses are built so that outside input cannot change the request: the
// player's name and both keys are percent-encoded path segments, the score
// and the counts are decimal integers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utilities {

struct LeaderboardService {
    std::string baseUrl;  // without a trailing "/"
    std::string privateKey;
    std::string publicKey;

    // The service the settings describe, or nullopt (with one trace line
    // saying what is missing or wrong, never a key) when they describe none.
    static std::optional<LeaderboardService> fromSettings();
    // The settings file's path; empty when no home folder is known.
    static std::string settingsPath();

    // base + "/lb/" + private key + "/add/" + name + "/" + score. The name is
    // upper-cased (a-z only) and percent-encoded: "red fox" is "RED%20FOX".
    std::string addAddress(std::string_view name, int32_t score) const;
    // base + "/lb/" + public key + "/json/" + amount + "/?r=" + r.
    std::string listAddress(int32_t amount, int32_t r) const;

    // Every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex digits).
    static std::string encodePathSegment(std::string_view text);
};

}  // namespace utilities

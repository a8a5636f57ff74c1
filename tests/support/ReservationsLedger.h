#pragma once
// The ledger of room made ahead (core::Reservations) as text, for the
// message of a test that checks it: each entry's peak and count, one a line;
// and the rooms a match's warm-up makes, which the ledger must hold.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Reservations.h"

namespace testsupport {

inline std::string reservationsLedger() {
    std::string lines;
    for (const core::Reservations::Entry& entry : core::Reservations::entries())
        lines += "  " + entry.what + ": held " + std::to_string(entry.peak) + ", room for " +
                 std::to_string(entry.asked) + "\n";
    return lines;
}

// The ledger's entry for `what`, none when it holds no such entry.
inline std::optional<core::Reservations::Entry> ledgerEntry(std::string_view what) {
    for (core::Reservations::Entry& entry : core::Reservations::entries())
        if (entry.what == what) return std::move(entry);
    return std::nullopt;
}

// The rooms every match's warm-up makes, each with its peak in the ledger:
// one left out of the ledger is a room no test holds to what a match used.
inline constexpr std::string_view kMatchRooms[] = {
    "blood emitter's particles",
    "blood layer",
    "blood particles",
    "cameras' draw records",
    "collision layer",
    "end's fly-off records",
    "front results layer",
    "knights lent to an affect-all hit",
    "lance layer",
    "laser layer",
    "match's drop list",
    "match's pending work",
    "match's ranking",
    "physics bodies",
    "physics body components",
    "physics body list nodes",
    "physics bounding boxes",
    "physics callback set list nodes",
    "physics callbacks",
    "physics interactor list nodes",
    "physics sensor arbiter list nodes",
    "physics sensor arbiters",
    "physics shape list nodes",
    "physics time-of-impact events",
    "physics tree nodes",
    "places kept taken",
    "power-up layer",
    "power-up shine layer",
    "results layer",
    "sounds",
    "spare pick-ups of a kind",
    "sprite fades",
    "sprite shakes",
    "tween library's handler argument lists",
    "tween library's method tweens",
    "tween library's target libraries",
    "tween library's timer counters",
    "tween library's tweens",
};

// The names among `rooms` that the ledger does not hold, one a line.
template <class Names>
std::string roomsNotInLedger(const Names& rooms) {
    const std::vector<core::Reservations::Entry> entries = core::Reservations::entries();
    std::string missing;
    for (std::string_view room : rooms) {
        const bool held = std::any_of(entries.begin(), entries.end(),
                                      [room](const core::Reservations::Entry& entry) { return entry.what == room; });
        if (!held) missing += "  " + std::string(room) + "\n";
    }
    return missing;
}

}  // namespace testsupport

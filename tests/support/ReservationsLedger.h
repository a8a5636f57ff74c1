#pragma once
// The ledger of room made ahead (core::Reservations) as text, for the
// message of a test that checks it: each entry's peak and count, one a line.

#include <string>

#include "core/Reservations.h"

namespace testsupport {

inline std::string reservationsLedger() {
    std::string lines;
    for (const core::Reservations::Entry& entry : core::Reservations::entries())
        lines += "  " + entry.what + ": held " + std::to_string(entry.peak) + ", room for " +
                 std::to_string(entry.asked) + "\n";
    return lines;
}

}  // namespace testsupport

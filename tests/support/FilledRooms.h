#pragma once
// Checks that rooms in the ledger of room made ahead (core::Reservations)
// were filled to the last: a count one too large fails here, as one too
// small fails the ledger's own check.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <optional>

#include "core/Reservations.h"
#include "support/ReservationsLedger.h"

namespace testsupport {

struct FilledRoom {
    const char* what;
    // What the test leaves empty by design: room kept for others.
    size_t leftEmpty = 0;
};

// Each room held as much as it was asked for, but what is left empty.
inline void expectFilled(std::initializer_list<FilledRoom> rooms) {
    for (const FilledRoom& room : rooms) {
        const std::optional<core::Reservations::Entry> entry = ledgerEntry(room.what);
        ASSERT_TRUE(entry) << room.what;
        EXPECT_EQ(entry->peak + room.leftEmpty, entry->asked) << room.what << ":\n" << reservationsLedger();
    }
}

// Every room a results page counts for itself, its slides under `slides`:
// its shakes, fades, layers and timers. Of the tween library's timers the
// page leaves `timersLeftEmpty` records for the work that runs beside it.
inline void expectResultsPageFilled(const char* slides, size_t timersLeftEmpty) {
    expectFilled({
        {slides},
        {"sprite shakes"},
        {"sprite fades"},
        {"results layer"},
        {"front results layer"},
        {"tween library's timer counters", timersLeftEmpty},
    });
}

}  // namespace testsupport

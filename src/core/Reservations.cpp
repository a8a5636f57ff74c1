/*
 * Keeps one process-wide list of entries matched by their text. note adds or updates an entry,
 * entries calls the stored readers for the current peaks, and overruns formats those above their
 * count.
 */
#include "core/Reservations.h"

namespace core {

namespace {

struct Noted {
    std::string what;
    size_t asked = 0;
    WeakRef<Object> holder;
    bool held = false;
    Reservations::Peak peak;
};

std::vector<Noted>& ledger() {
    // Allocated once and never deleted, so the list stays usable while other statics are
    // destroyed.
    static auto* noted = new std::vector<Noted>();
    return *noted;
}

}  // namespace

void Reservations::note(const char* what, size_t count, const Object* holder, Peak peak) {
    WeakRef<Object> weakHolder(const_cast<Object*>(holder));
    for (Noted& entry : ledger()) {
        if (entry.what != what) continue;
        if (count > entry.asked) entry.asked = count;
        entry.holder = std::move(weakHolder);
        entry.held = holder != nullptr;
        entry.peak = std::move(peak);
        return;
    }
    ledger().push_back({what, count, std::move(weakHolder), holder != nullptr, std::move(peak)});
}

void Reservations::forget() { ledger().clear(); }

std::vector<Reservations::Entry> Reservations::entries() {
    std::vector<Entry> read;
    for (const Noted& entry : ledger()) {
        // A null holder alone is ambiguous: held tells a pool noted without a holder from one
        // whose holder died. For the latter the reader is not called, since it may refer to the
        // holder, and the peak is 0.
        const bool gone = entry.held && !entry.holder;
        read.push_back({entry.what, entry.asked, entry.peak && !gone ? entry.peak() : 0});
    }
    return read;
}

std::string Reservations::overruns() {
    std::string lines;
    for (const Entry& entry : entries()) {
        if (entry.peak <= entry.asked) continue;
        lines += entry.what + ": held " + std::to_string(entry.peak) + " at once, room for " +
                 std::to_string(entry.asked) + "\n";
    }
    return lines;
}

}  // namespace core

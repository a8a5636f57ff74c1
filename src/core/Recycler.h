#pragma once
// Keeps records of one kind that their users are done with, for the next
// user to take instead of making a new one: the pool type outside the
// physics for records that others may still hold when they come back (the
// physics' free lists are its own, and the engine's pools of records with
// one owner at a time, such as OrbPool and the cameras' draw records, keep
// their own simpler free lists). A game that tweens, shakes and plays sounds
// at every kill allocates nothing for them once its recyclers hold as many
// records as it uses at once.
//
// A record is handed out again only while nobody else holds it
// (heldByNobodyElse: the recycler's reference is the only strong one and no
// weak handle is alive), since whoever still held it would see the next
// user's data in its place. It comes back in one of two ways:
// - giveBack: the user was the last holder. A record that nobody else holds
//   is kept; one still held is let go, to whoever holds it.
// - giveBackOnceFree: others may still hold it for a moment (a pass over a
//   list, the mixer reporting a channel's end). It is kept, and handed out
//   only once they have let go.
// The reset hook makes a record like a new one, and lets go of what it held,
// as soon as nobody else holds it: when it comes back, or else when it is
// taken. A recycler keeps at most `cap` records; when it is full, one still
// held elsewhere makes room for a newcomer, which is otherwise let go.
// reserve(n) makes records until n wait and keeps room for as many, so that
// n users at once then take and give back without allocating; mostTaken
// tells how many were out at once since, for the ledger of room made ahead
// (core::Reservations).
//
// Owned by whoever owns the records: a plugin its effect records, a sound
// object its channel and its transform. Records of a class-wide service,
// which has no instance to own them (the tween library's actuators, timer
// counters, handler argument lists and target libraries), have one named
// static recycler per kind.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/PeakCount.h"

namespace core {

// Whether `record` is held by nobody but the one strong reference that asks:
// no other strong reference and no weak handle alive. A block left by weak
// handles that are gone does not count.
inline bool heldByNobodyElse(const Object& record) noexcept { return record.refCount() == 1 && !record.weaklyHeld(); }

template <class T>
class Recycler {
public:
    // Makes a record like a new one; called while nobody else holds it.
    using Reset = void (*)(T&);

    explicit Recycler(size_t cap, Reset reset = nullptr) : _cap(cap), _reset(reset) { _kept.reserve(cap); }
    Recycler(const Recycler&) = delete;
    Recycler& operator=(const Recycler&) = delete;

    // Keeps the record when nobody else holds it, reset, and lets it go
    // otherwise. Answers whether it was kept.
    bool giveBack(Ref<T> record) {
        if (!record) return false;
        cameBack();
        if (!heldByNobodyElse(*record) || !makeRoom()) return false;
        if (_reset) _reset(*record);
        _kept.push_back({std::move(record), true});
        return true;
    }

    // Keeps the record even while others still hold it: it is reset and
    // handed out once they have let go. Answers whether it was kept.
    bool giveBackOnceFree(Ref<T> record) {
        if (!record) return false;
        if (heldByNobodyElse(*record)) return giveBack(std::move(record));
        cameBack();
        if (!makeRoom()) return false;
        _kept.push_back({std::move(record), false});
        return true;
    }

    // The record given back last that nobody else holds, reset; null when
    // there is none (the taker makes one, which counts as taken too).
    Ref<T> take() {
        if constexpr (PeakCount::kCounted) _mostOut.held(++_out);
        for (size_t i = _kept.size(); i-- > 0;) {
            if (!heldByNobodyElse(*_kept[i].record)) continue;
            Entry entry = std::move(_kept[i]);
            _kept.erase(_kept.begin() + static_cast<std::ptrdiff_t>(i));
            if (!entry.reset && _reset) _reset(*entry.record);
            return std::move(entry.record);
        }
        return nullptr;
    }

    // Makes records with `make` until `count` wait, and keeps at least that
    // many from now on, with room for them.
    template <class Make>
    void reserve(size_t count, Make make) {
        if (count > _cap) _cap = count;
        _kept.reserve(_cap);
        while (_kept.size() < count) _kept.push_back({make(), true});
        _out = 0;
        _mostOut.restart(0);
    }

    // The most records out at once since the last reserve: taken (or made
    // for a take that found none) and not given back. Those out at the
    // reserve are not counted; coming back, they count against the later
    // ones (never below none), so the peak errs low only by as many.
    size_t mostTaken() const noexcept { return _mostOut.most(); }

    // Calls visit(record) for every record kept, to give it more room, say.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Entry& entry : _kept) visit(*entry.record);
    }

    size_t size() const noexcept { return _kept.size(); }
    size_t cap() const noexcept { return _cap; }
    // Lets go of every record kept; the cap stays.
    void clear() noexcept { _kept.clear(); }

private:
    struct Entry {
        Ref<T> record;
        // The reset hook has run since it came back.
        bool reset;
    };

    // Room for one more: free while below the cap, else the place of a
    // record still held elsewhere.
    bool makeRoom() {
        if (_kept.size() < _cap) return true;
        for (size_t i = 0; i < _kept.size(); ++i) {
            if (heldByNobodyElse(*_kept[i].record)) continue;
            _kept.erase(_kept.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }

    void cameBack() noexcept {
        if constexpr (PeakCount::kCounted)
            if (_out > 0) --_out;
    }

    std::vector<Entry> _kept;
    size_t _cap;
    Reset _reset;
    // Records out (taken, or made for a take that found none) in builds
    // that count peaks.
    size_t _out = 0;
    PeakCount _mostOut;
};

}  // namespace core

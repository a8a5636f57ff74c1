#pragma once
// The draw records (DrawStackItem) that the cameras' draw stacks take in a
// frame's draw and give back when they are cleared: one free list shared by
// every camera, linked through `next` from OrbCamera::_storageHead, with
// the records' value arrays, so that a warm frame allocates nothing.
//
// A list that runs empty grows by a quarter as many records as are taken
// (at least one), each with as many values as the largest record has held,
// so that a busy scene stops allocating near its peak instead of creeping
// up to it one record at a time. Whoever knows a scene's peak asks
// for it once beforehand (reserve), and the scene then makes none.
//
// One pool, owned by the camera class (OrbCamera::drawRecords), which all
// cameras share as they share the free list. A record on the free list
// belongs to the list (the record before it, or the head); one taken
// belongs to the draw stack that links it.

#include <cstddef>
#include <utility>

#include "core/Object.h"
#include "core/PeakCount.h"
#include "orb/system/layer/DrawStackItem.h"

namespace orb::system::layer {

class DrawRecordPool {
public:
    explicit constexpr DrawRecordPool(core::Ref<DrawStackItem>& head) noexcept : _head(head) {}
    DrawRecordPool(const DrawRecordPool&) = delete;
    DrawRecordPool& operator=(const DrawRecordPool&) = delete;

    // The record on top of the free list, made when the list is empty; its
    // `next` is null. Inline, as giveBack: every batch of every frame comes
    // through here.
    core::Ref<DrawStackItem> take() {
        if (!_head) grow();
        core::Ref<DrawStackItem> record = std::move(_head);
        _head = std::move(record->next);
        ++_taken;
        _mostTaken.held(_taken);
        return record;
    }
    // Puts the record on top of the free list. The caller has reset it.
    void giveBack(core::Ref<DrawStackItem>&& record) {
        // A record made elsewhere joins the pool's own.
        if (_taken > 0) --_taken;
        push(std::move(record));
    }
    // Makes records until the free list holds `records`, and gives every
    // record on it room for `values` values, or for the largest batch yet
    // when that is larger: a scene that takes at most that many at once,
    // none larger, then makes none, and none grows.
    void reserve(size_t records, size_t values = 0);
    // The records taken and not given back: those in the draw stacks.
    size_t taken() const noexcept { return _taken; }
    // The most taken at once since the last reserve, for the ledger of room
    // made ahead (core::Reservations).
    size_t mostTaken() const noexcept { return _mostTaken.most(); }

private:
    // A record for the free list, as large as the largest.
    static core::Ref<DrawStackItem> make();
    // Fills the empty free list with a quarter as many records as are taken
    // (at least one).
    void grow();
    void push(core::Ref<DrawStackItem>&& record) {
        record->next = std::move(_head);
        _head = std::move(record);
    }

    core::Ref<DrawStackItem>& _head;
    size_t _taken = 0;
    core::PeakCount _mostTaken;
};

}  // namespace orb::system::layer

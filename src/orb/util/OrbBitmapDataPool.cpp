/*
 * Lends out bitmaps from a doubly linked list, newest at the head, in which `next` owns the
 * following node and `prev` is a plain pointer back. Taking a bitmap unlinks its node and parks
 * the empty node on the spare chain, where put looks before it allocates. Nodes leave the list
 * through unlink, which keeps both ends and the count in step.
 */
#include "orb/util/OrbBitmapDataPool.h"

#include "orb/util/_OrbBitmapDataPool/OrbBitmapDataPoolNode.h"
#include "platform/display/BitmapData.h"

namespace orb::util {

using platform::display::BitmapData;

int32_t OrbBitmapDataPool::maxLength = 8;
int32_t OrbBitmapDataPool::length = 0;
core::Ref<OrbBitmapDataPool::Node> OrbBitmapDataPool::_head;
OrbBitmapDataPool::Node* OrbBitmapDataPool::_tail = nullptr;
platform::geom::Rectangle OrbBitmapDataPool::_rect;
core::Ref<OrbBitmapDataPool::Node> OrbBitmapDataPool::_spare;

void OrbBitmapDataPool::unlink(Node& node) {
    // Held until unlinked: the list may own the node's only reference.
    core::Ref<Node> keep(&node);
    Node* before = node.prev;
    core::Ref<Node> after = std::move(node.next);
    if (after) after->prev = before;
    if (before) {
        before->next = after;
    } else {
        _head = after;
    }
    if (_tail == &node) _tail = before;
    node.prev = nullptr;
    --length;
}

void OrbBitmapDataPool::evictTail() {
    if (!_tail) return;
    Node& last = *_tail;
    // Disposed before unlinking: unlink may drop the last reference to the node, and `last` must
    // not be used after that.
    if (last.bmd) last.bmd->dispose();
    unlink(last);
}

core::Ref<BitmapData> OrbBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                             std::optional<uint32_t> fillColor, bool exactSize) {
    for (Node* node = _head.get(); node; node = node->next.get()) {
        const BitmapData& candidate = *node->bmd;
        if (candidate.get_transparent() != transparent || candidate.get_width() < width ||
            candidate.get_height() < height)
            continue;
        if (exactSize && (candidate.get_width() != width || candidate.get_height() != height)) continue;
        core::Ref<BitmapData> bitmap = node->bmd;
        core::Ref<Node> taken(node);
        unlink(*node);
        // The node waits for the next put, so a warm pool allocates nothing.
        taken->bmd = nullptr;
        taken->next = std::move(_spare);
        _spare = std::move(taken);
        // A reused bitmap can be larger than asked for. Outside the requested area, or everywhere
        // when no colour is given, it keeps its old pixels.
        if (fillColor) {
            _rect = platform::geom::Rectangle(0, 0, width, height);
            bitmap->fillRect(_rect, *fillColor);
        }
        return bitmap;
    }
    return core::make<BitmapData>(width, height, transparent, fillColor.value_or(0xFFFFFFFF));
}

void OrbBitmapDataPool::put(const core::Ref<BitmapData>& bitmap) {
    if (!bitmap) return;
    // Room is made before linking: with 8 of 8 held, the tail goes and the count ends at 8 again.
    if (length >= maxLength) evictTail();
    if (maxLength <= 0) {
        bitmap->dispose();
        return;
    }
    core::Ref<Node> node = std::move(_spare);
    if (node) {
        _spare = std::move(node->next);
        node->bmd = bitmap;
        node->next = _head;
    } else {
        node = core::make<Node>(bitmap, nullptr, _head);
    }
    if (_head) {
        _head->prev = node.get();
    } else {
        _tail = node.get();
    }
    _head = std::move(node);
    ++length;
}

void OrbBitmapDataPool::clear() {
    for (Node* node = _head.get(); node; node = node->next.get())
        if (node->bmd) node->bmd->dispose();
    // Unlinked from the tail, so that no long chain of owners unwinds at once.
    while (_tail) unlink(*_tail);
    length = 0;
    _head = nullptr;
    while (_spare) {
        // Cuts the node off from its successor first, so the chain is released one node at a time.
        core::Ref<Node> next = std::move(_spare->next);
        _spare = std::move(next);
    }
}

int32_t OrbBitmapDataPool::set_maxLength(int32_t value) {
    // The test of `_tail` ends the loop for a negative value, which even a length of 0 exceeds.
    if (value != maxLength)
        while (length > value && _tail) evictTail();
    maxLength = value;
    return value;
}

}  // namespace orb::util

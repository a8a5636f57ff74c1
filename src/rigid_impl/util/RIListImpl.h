#pragma once
// Definitions of the pooled node and list templates. Included only by the
// source files that instantiate them, through RI_INSTANTIATE_POOLED_LIST, so
// that every other file compiles against the declarations alone.

#include <string>
#include <utility>

#include "RIList.h"
#include "RI_Context.h"
#include "RI_FreeList.h"
#include "RI_Startup.h"
#include "core/Error.h"

namespace rigid_impl::util {

template <class E>
const core::ClassInfo& RINode<E>::staticClass() {
    static core::ClassInfo* info = [] {
        auto* c = new core::ClassInfo(std::string("rigid_impl.util.RINode_") + RI_ElementName<E>::value,
                                      &core::Object::staticClass(), core::factoryFor<RINode>());
        c->property("next", [](core::Object& o) { return core::Value(static_cast<RINode&>(o).next); });
        c->property("elt", [](core::Object& o) { return core::Value(static_cast<RINode&>(o).elt); });
        c->function("alloc", &RINode::alloc);
        c->function("free", &RINode::free);
        return c;
    }();
    return *info;
}

template <class E>
const core::ClassInfo& RIList<E>::staticClass() {
    static core::ClassInfo* info = [] {
        auto* c = new core::ClassInfo(std::string("rigid_impl.util.RIList_") + RI_ElementName<E>::value,
                                      &core::Object::staticClass(), core::factoryFor<RIList>());
        c->property("head", [](core::Object& o) { return core::Value(static_cast<RIList&>(o).head); });
        c->field("modified", &RIList::modified);
        c->field("pushmod", &RIList::pushmod);
        c->property("length", [](core::Object& o) { return core::Value(static_cast<RIList&>(o).length); });
        return c;
    }();
    return *info;
}

template <class E>
RIList<E>::~RIList() {
    // Linked nodes are destroyed, not pooled: a dropped list gives nothing back.
    Node* first = head;
    head = nullptr;
    ri_releaseChain(first);
}

template <class E>
void RIList<E>::setbegin(Node* node) noexcept {
    head = node;
    // The caller relinked `next` only: the backward links follow it.
    Node* before = nullptr;
    for (Node* n = node; n; before = n, n = n->next) n->prev = before;
    modified = true;
    pushmod = true;
}

template <class E>
E* RIList<E>::add(E* o) {
    Node* node = Node::take();
    node->elt = core::Ref<E>(o);
    node->next = head;
    if (head) head->prev = node;
    head = node;
    modified = true;
    ++length;
    return o;
}

template <class E>
void RIList<E>::addAll(RIList* other) {
    if (!other) throw core::Error("Error: Cannot add the elements of a null list");
    // The walk starts at the other list's present head; adding to our front
    // never changes the `next` of a node already linked, so passing this very
    // list adds one reversed copy and stops.
    for (Node* node = other->head; node; node = node->next) add(node->elt.get());
}

template <class E>
typename RIList<E>::Node* RIList<E>::insert(Node* node, E* o) {
    Node* fresh = Node::take();
    fresh->elt = core::Ref<E>(o);
    if (node) {
        fresh->next = node->next;
        node->next = fresh;
    } else {
        fresh->next = head;
        head = fresh;
    }
    fresh->prev = node;
    if (fresh->next) fresh->next->prev = fresh;
    modified = true;
    pushmod = true;
    ++length;
    return fresh;
}

template <class E>
void RIList<E>::pop() {
    Node* first = head;
    if (!first) throw core::Error("Error: Cannot pop from an empty list");
    head = first->next;
    if (head) head->prev = nullptr;
    Node::giveBack(first);
    if (!head) pushmod = true;
    modified = true;
    --length;
}

template <class E>
core::Ref<E> RIList<E>::pop_unsafe() {
    if (!head) throw core::Error("Error: Cannot pop from an empty list");
    core::Ref<E> element = std::move(head->elt);
    pop();
    return element;
}

template <class E>
bool RIList<E>::try_remove(E* o) {
    Node* before = nullptr;
    for (Node* node = head; node; before = node, node = node->next) {
        if (node->elt.get() == o) {
            erase(before);
            return true;
        }
    }
    return false;
}

template <class E>
bool RIList<E>::inlined_try_remove(E* o) {
    for (Node* node = head; node; node = node->next) {
        if (node->elt.get() != o) continue;
        unlink(node);
        return true;
    }
    return false;
}

template <class E>
void RIList<E>::unlink(Node* node) {
    Node* before = node->prev;
    Node* after = node->next;
    if (before)
        before->next = after;
    else
        head = after;
    if (after) after->prev = before;
    Node::giveBack(node);
    modified = true;
    pushmod = true;
    --length;
}

template <class E>
typename RIList<E>::Node* RIList<E>::erase(Node* node) {
    Node* gone = node ? node->next : head;
    if (!gone) throw core::Error("Error: Cannot erase past the end of a list");
    Node* successor = gone->next;
    unlink(gone);
    return successor;
}

template <class E>
typename RIList<E>::Node* RIList<E>::splice(Node* node, int32_t count) {
    if (!node) throw core::Error("Error: Cannot splice after a null node");
    while (count > 0 && node->next) {
        erase(node);
        --count;
    }
    return node->next;
}

template <class E>
void RIList<E>::clear() {
    // One by one from the first node, so that the former last node ends on
    // top of the free list.
    while (Node* first = head) {
        head = first->next;
        Node::giveBack(first);
        modified = true;
        --length;
    }
    pushmod = true;
}

template <class E>
void RIList<E>::reverse() noexcept {
    Node* before = nullptr;
    Node* node = head;
    while (node) {
        Node* following = node->next;
        node->next = before;
        node->prev = following;
        head = node;
        before = node;
        node = following;
    }
    modified = true;
    pushmod = true;
}

template <class E>
bool RIList<E>::has(const E* o) const noexcept {
    for (Node* node = head; node; node = node->next)
        if (node->elt.get() == o) return true;
    return false;
}

template <class E>
E* RIList<E>::front() const {
    if (!head) throw core::Error("Error: Cannot read the front of an empty list");
    return head->elt.get();
}

template <class E>
E* RIList<E>::back() const {
    if (!head) throw core::Error("Error: Cannot read the back of an empty list");
    Node* node = head;
    while (node->next) node = node->next;
    return node->elt.get();
}

template <class E>
typename RIList<E>::Node* RIList<E>::iterator_at(int32_t index) const noexcept {
    Node* node = head;
    while (index > 0 && node) {
        node = node->next;
        --index;
    }
    return node;
}

template <class E>
E* RIList<E>::at(int32_t index) const noexcept {
    Node* node = iterator_at(index);
    return node ? node->elt.get() : nullptr;
}

}  // namespace rigid_impl::util

// Makes the node and list classes of one element type: instantiates them,
// registers both names and the node type's free list. The element class must
// be complete here. One line per element type, in a source file of its own
// layer (src/rigid_impl/util/RI_Instances.cpp for the engine's types).
#define RI_INSTANTIATE_POOLED_LIST(E)                         \
    template class rigid_impl::util::RINode<E>;               \
    template class rigid_impl::util::RIList<E>;               \
    RI_AT_STARTUP(rigid_impl::util::RINode<E>::staticClass()) \
    RI_AT_STARTUP(rigid_impl::util::RIList<E>::staticClass()) \
    RI_AT_STARTUP(rigid_impl::util::RI_Context::registerPool( \
        rigid_impl::util::RI_Fn<void()>::of<&rigid_impl::util::RINode<E>::ri_clearPool>()))

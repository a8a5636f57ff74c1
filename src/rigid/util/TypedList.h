#pragma once
// The one design of the engine's fifteen public typed lists (ShapeList,
// BodyList, CbTypeList ...), as a template over a member description.
//
// A public list holds no elements of its own: its view (`ri_inner`, a
// rigid_impl::util::RI_ListView) holds the internal list of twins, the
// owner's hooks and three caches (a cursor, the last node, the length). Each
// operation maps between public elements and their twins, keeps the caches,
// and calls the owner's hooks at fixed points, so that an owner (a body, a
// space, a polygon) can refuse, follow or carry out every change and refill
// its internal list lazily before a read. Public index i is node i from the
// internal list's head, or node length - 1 - i on a reversed view.
//
// A member is declared with a traits class:
//   using View     = the view class (rigid_impl::util::RI_ShapeList);
//   using List     = the public list class, derived from TypedList<Traits>;
//   using Iterator = its iterator class, derived from TypedIterator<Traits>;
//   static constexpr const char* name  = "ShapeList" (for messages);
//   static constexpr bool acceptsNull  = whether null elements may be stored;
//   static Public* toPublic(Element*)  = the public element of a twin;
//   static Element* toInternal(Public*) = the twin of a public element.
// The list class's constructor passes `this` to TypedList's, and its source
// installs its maker (RI_FACADE_MAKER), so that owners can make their views.
//
// Misuse that the engine's internal steps would turn into a crash (a null or
// out-of-range argument, popping an empty list, a deep copy of twins) raises
// core::Error with a message naming the list. The `immutable` mark of a view
// is carried but not enforced.
//
// Ownership: the list owns its view; the view points back through `outer`.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "../../rigid_impl/util/RI_Facade.h"
#include "core/Error.h"
#include "core/Number.h"
#include "core/Object.h"

namespace rigid::util {

template <class Traits>
class TypedIterator;

template <class Traits>
class TypedList : public rigid_impl::util::RI_Facade<typename Traits::View, typename Traits::List> {
public:
    using Member = Traits;
    using View = typename Traits::View;
    using Element = typename View::Element;
    using Public = typename View::Public;
    using Node = typename View::Node;
    using List = typename Traits::List;
    using Iterator = typename Traits::Iterator;
    using ElementRef = core::Ref<Public>;

    virtual int32_t get_length() {
        View& v = view();
        v.valmod();
        if (v.zip_length) {
            v.zip_length = false;
            v.user_length = v.inner->length;
        }
        return v.user_length;
    }

    virtual bool has(const ElementRef& x) {
        view().valmod();
        return view().inner->has(twinOf(x, "has"));
    }

    virtual ElementRef at(int32_t index) {
        View& v = view();
        v.valmod();
        const int32_t length = get_length();
        if (index < 0 || index >= length)
            throw core::Error(std::string("Error: Index ") + core::formatInt(index) + " is out of bounds of " +
                              Traits::name + " of length " + core::formatInt(length));
        return ElementRef(Traits::toPublic(cursorTo(v.reverse_flag ? length - 1 - index : index)->elt.get()));
    }

    virtual bool push(const ElementRef& x) { return insertAt(x, !view().reverse_flag, "push"); }
    virtual bool unshift(const ElementRef& x) { return insertAt(x, view().reverse_flag, "unshift"); }

    virtual ElementRef pop() { return removeAt(!view().reverse_flag, "pop"); }
    virtual ElementRef shift() { return removeAt(view().reverse_flag, "shift"); }

    // Either way the element goes to the head of the internal list: the
    // public front of an ordinary list, the public end of a reversed one.
    virtual bool add(const ElementRef& x) { return view().reverse_flag ? push(x) : unshift(x); }

    // For the engine's own output: adds a twin as `add` does, without making
    // its public element unless an owner's hook must be shown one. Subclasses'
    // own `add` is not called.
    bool ri_addTwin(Element* twin) {
        View& v = view();
        if (v.adder || v.post_adder) return add(ElementRef(Traits::toPublic(twin)));
        v.modify_test();
        v.valmod();
        linkTwin(twin, false);
        v.invalidate();
        return true;
    }

    virtual bool remove(const ElementRef& x) {
        View& v = view();
        v.modify_test();
        v.valmod();
        // An empty list answers without reading the argument.
        if (!v.inner->head) return false;
        Element* twin = twinOf(x, "remove");
        if (!linkedNode(twin) && !v.inner->has(twin)) return false;
        if (v.subber) v.subber(x.get());
        if (!v.dontremove) {
            if (Node* node = linkedNode(twin)) {
                v.inner->unlink(node);
                setLink(twin, nullptr);
            } else {
                v.inner->remove(twin);
            }
        }
        v.invalidate();
        return true;
    }

    // Both removals take the head of the internal list, so the elements leave
    // in its order. No refresh before the first test.
    virtual void clear() {
        const bool reversed = view().reverse_flag;
        while (view().inner->head) {
            if (reversed)
                pop();
            else
                shift();
        }
    }

    // No refresh: an owner's pending refill does not run.
    virtual bool empty() { return view().inner->head == nullptr; }

    virtual core::Ref<Iterator> iterator() {
        view().valmod();
        return Iterator::get(self());
    }

    // A new ordinary list with the same elements in the same public order. A
    // deep copy is defined only where the elements are the stored objects
    // themselves (cast results), and stores a null for each element.
    virtual core::Ref<List> copy(bool deep = false) {
        if (deep && !Traits::acceptsNull)
            throw core::Error(std::string("Error: ") + Traits::name + " has no deep copy; copy it without `deep`");
        core::Ref<List> result = core::make<List>();
        view().valmod();
        for (auto it = iterator(); it->hasNext();) {
            ElementRef e = it->next();
            result->push(deep ? nullptr : e);
        }
        return result;
    }

    // Adds each element of xs that this list does not hold, as `add` does:
    // an ordinary list receives them one by one at its front.
    virtual void merge(const core::Ref<List>& xs) {
        if (!xs) throw core::Error(std::string("Error: ") + Traits::name + "::merge needs a list, not null");
        xs->view().valmod();
        for (auto it = xs->iterator(); it->hasNext();) {
            ElementRef x = it->next();
            if (has(x)) continue;
            if (view().reverse_flag)
                push(x);
            else
                unshift(x);
        }
    }

    // Calls f with each element in public order. An error raised by f (or for
    // a missing f) ends the walk quietly: the list is answered as it stands.
    virtual core::Ref<List> foreach (const std::function<void(const ElementRef&)>& f) {
        view().valmod();
        core::Ref<Iterator> it = iterator();
        try {
            while (it->hasNext()) f(it->next());
        } catch (...) {
            it->ri_giveBack();
        }
        return core::Ref<List>(self());
    }

    // Keeps the elements for which f answers true, removing the others. An
    // error raised by f, for a missing f, or by a removal's hooks stops the
    // filtering where it got to.
    virtual core::Ref<List> filter(const std::function<bool(const ElementRef&)>& f) {
        int32_t i = 0;
        while (true) {
            view().valmod();
            if (i >= get_length()) break;
            ElementRef e = at(i);
            try {
                if (f(e))
                    ++i;
                else
                    remove(e);
            } catch (...) {
                break;
            }
        }
        return core::Ref<List>(self());
    }

    // "[", the elements' own texts in public order joined by ",", "]"; a null
    // element is written "NULL".
    std::string toString() const override {
        auto* me = const_cast<TypedList*>(this);
        me->view().valmod();
        std::string text = "[";
        bool first = true;
        for (auto it = me->iterator(); it->hasNext();) {
            ElementRef e = it->next();
            if (!first) text += ',';
            first = false;
            text += e ? e->toString() : std::string("NULL");
        }
        return text + "]";
    }

    static core::Ref<List> fromArray(const std::vector<ElementRef>& array) {
        core::Ref<List> list = core::make<List>();
        for (const ElementRef& x : array) list->push(x);
        return list;
    }

protected:
    // A new list makes its own view, with an empty internal list.
    explicit TypedList(List* self) {
        this->ri_inner = core::make<View>();
        this->ri_inner->outer = self;
    }

    View& view() const { return *this->ri_inner; }

    // The node at position i of the internal list, through the view's cursor:
    // forward from the cursor when i is at or after it, else from the head.
    Node* cursorTo(int32_t i) {
        View& v = view();
        if (v.at_ite && i >= v.at_index) {
            while (v.at_index != i) {
                v.at_ite = v.at_ite->next;
                ++v.at_index;
            }
        } else {
            v.at_index = i;
            v.at_ite = v.inner->iterator_at(i);
        }
        return v.at_ite;
    }
    List* self() { return this->ri_inner->outer; }

    // The element's node in this list, when the list tracks its elements'
    // nodes and the element's link names this list; null otherwise.
    Node* linkedNode(Element* e) const {
        const View& v = view();
        if (!v.nodeLink || !e) return nullptr;
        const auto* link = v.nodeLink(e);
        return link && link->list == v.inner.get() ? link->node : nullptr;
    }
    // Links the element to its node in this list, or (null) unlinks it.
    void setLink(Element* e, Node* node) const {
        const View& v = view();
        if (!v.nodeLink || !e) return;
        if (auto* link = v.nodeLink(e)) {
            link->list = node ? v.inner.get() : nullptr;
            link->node = node;
        }
    }

    Element* twinOf(const ElementRef& x, const char* what) const {
        if (!x) {
            if (Traits::acceptsNull) return nullptr;
            throw core::Error(std::string("Error: ") + Traits::name + "::" + what + " needs an element, not null");
        }
        return Traits::toInternal(x.get());
    }

private:
    // push and unshift: the owner's adder may refuse; then the twin goes in at
    // the far end of the internal list (after `push_ite`, found again when the
    // list changed) or at its head.
    bool insertAt(const ElementRef& x, bool atFarEnd, const char* what) {
        View& v = view();
        v.modify_test();
        v.valmod();
        Element* twin = twinOf(x, what);
        if (v.adder && !v.adder(x.get())) return false;
        linkTwin(twin, atFarEnd);
        v.invalidate();
        if (v.post_adder) v.post_adder(x.get());
        return true;
    }

    // The insertion itself, on a validated view.
    void linkTwin(Element* twin, bool atFarEnd) {
        View& v = view();
        if (atFarEnd) {
            if (!v.push_ite && v.inner->head) {
                v.valmod();
                v.push_ite = v.inner->iterator_at(get_length() - 1);
            }
            // Nothing changed the list since the view last took its changes
            // in: after this insertion the view knows its last node, so it
            // takes this change in at once and keeps its tail (pushing many
            // walks the list once, not once per push).
            const bool clean = !v.inner->modified && !v.inner->pushmod;
            v.push_ite = v.inner->insert(v.push_ite, twin);
            setLink(twin, v.push_ite);
            if (clean) {
                v.inner->modified = false;
                v.inner->pushmod = false;
                v.at_ite = nullptr;
                v.zip_length = true;
            }
        } else {
            v.inner->add(twin);
            setLink(twin, v.inner->head);
        }
    }

    // pop and shift: take the head of the internal list or its last node. The
    // element and its public object are held here, as the list may have been
    // their last owner.
    ElementRef removeAt(bool lastNode, const char* what) {
        View& v = view();
        v.modify_test();
        v.valmod();
        if (!v.inner->head) throw core::Error(std::string("Error: Cannot ") + what + " from an empty " + Traits::name);
        core::Ref<Element> e;
        if (!lastNode) {
            e = v.inner->head->elt;
            ElementRef shown(Traits::toPublic(e.get()));
            if (v.subber) v.subber(shown.get());
            if (!v.dontremove) {
                if (linkedNode(e.get())) setLink(e.get(), nullptr);
                v.inner->pop();
            }
            v.invalidate();
            return shown;
        }
        // Unlinking the last node would leave a cursor standing on it.
        if (v.at_ite && !v.at_ite->next) v.at_ite = nullptr;
        v.valmod();
        const int32_t n = get_length();
        Node* pre = n <= 1 ? nullptr : v.inner->iterator_at(n - 2);
        Node* node = pre ? pre->next : v.inner->head;
        e = node->elt;
        ElementRef shown(Traits::toPublic(e.get()));
        if (v.subber) v.subber(shown.get());
        if (!v.dontremove) {
            if (linkedNode(e.get())) setLink(e.get(), nullptr);
            v.inner->erase(pre);
        }
        v.invalidate();
        return shown;
    }
};

}  // namespace rigid::util

#pragma once
// The public vertex list of a polygon (its `localVerts` and `worldVerts`): a
// subclass of the public vector list (rigid::geom::Vec2List) that reads and
// changes the polygon's ring of internal vectors in place instead of an
// internal list of its own.
//
// The ring is an RI_Vec2 head (`inner`) whose `next` is the first vertex; a
// vertex is its own ring node. The hooks and flags (adder, post_adder,
// subber, dontremove, reverse_flag, the owner's validate and invalidate) stay
// on the public list's view (`ri_inner`), whose own list stays empty; the
// cursor (`at_ite`, `at_index`) and the length (`_length`, stale while
// `zip_length`) are cached here. The elements handed out are the vertices'
// public vectors, made on first request and kept bound to them.
//
// The public list class is incomplete where the internals are compiled, so
// the class is a template over its base, made once (RI_MixVec2List) where
// the base is complete; RI_MixVec2List.cpp instantiates it.
//
// Ownership: the polygon owns the ring and keeps the view; the view borrows
// the ring's head and the cursor vertex and frees nothing.
//
// Misuse that would corrupt a ring raises core::Error: an index out of range,
// removing from an empty list, and adding a vector that is already a vertex
// or belongs to an engine object (a vector is one ring's node at a time).

#include <cstdint>
#include <string>

#include "../geom/RI_Vec2.h"
#include "RI_PublicSeams.h"
#include "RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Error.h"
#include "core/Number.h"

namespace rigid_impl::util {

template <class Base>
class RI_MixVec2ListOver : public Base {
    RI_BLOCK_RECORD(RI_MixVec2ListOver)

public:
    using Vec2Ref = typename Base::ElementRef;

    static const core::ClassInfo& staticClass() {
        static core::ClassInfo* info = [] {
            auto* c = new core::ClassInfo("rigid_impl.util.RI_MixVec2List", &Base::staticClass(),
                                          core::factoryFor<RI_MixVec2ListOver>());
            c->field("_length", &RI_MixVec2ListOver::_length);
            c->field("zip_length", &RI_MixVec2ListOver::zip_length);
            c->field("at_index", &RI_MixVec2ListOver::at_index);
            return c;
        }();
        return *info;
    }
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    core::Ref<geom::RI_Vec2> inner;
    int32_t _length = 0;
    bool zip_length = true;
    geom::RI_Vec2* at_ite = nullptr;
    int32_t at_index = 0;

    // A new view over the ring that follows `list`.
    static core::Ref<RI_MixVec2ListOver> get(const core::Ref<geom::RI_Vec2>& list, bool immutable = false) {
        auto view = core::make<RI_MixVec2ListOver>();
        view->inner = list;
        view->ri_inner->immutable = immutable;
        return view;
    }

    // The validation step: the owner's refresh, then the caches dropped
    // while the ring reports changes (its `modified` is never cleared, so
    // once changed every step drops them).
    void ri_vm() override {
        this->ri_inner->validate();
        if (inner->modified) {
            zip_length = true;
            _length = 0;
            at_ite = nullptr;
        }
    }

    int32_t ri_gl() override {
        ri_vm();
        if (zip_length) {
            int32_t n = 0;
            for (geom::RI_Vec2* v = inner->next.get(); v; v = v->next.get()) ++n;
            _length = n;
            zip_length = false;
        }
        return _length;
    }

    bool has(const Vec2Ref& v) override {
        ri_vm();
        const geom::RI_Vec2* twin = live(v, "has");
        return inner->has(twin);
    }

    Vec2Ref at(int32_t index) override {
        ri_vm();
        const int32_t length = ri_gl();
        if (index < 0 || index >= length)
            throw core::Error("Error: Index " + core::formatInt(index) + " is out of bounds of Vec2List of length " +
                              core::formatInt(length));
        const int32_t i = this->ri_inner->reverse_flag ? length - 1 - index : index;
        if (i < at_index || !at_ite) {
            at_index = 0;
            at_ite = inner->next.get();
        }
        while (at_index < i) {
            at_ite = at_ite->next.get();
            ++at_index;
        }
        return at_ite->wrapper();
    }

    // The direction is read after the refresh: validating the polygon may
    // reverse its ring (and the view's flag with it).
    bool push(const Vec2Ref& v) override { return insertAt(v, true, "push"); }
    bool unshift(const Vec2Ref& v) override { return insertAt(v, false, "unshift"); }
    Vec2Ref pop() override { return removeAt(true, "pop"); }
    Vec2Ref shift() override { return removeAt(false, "shift"); }

    bool remove(const Vec2Ref& v) override {
        auto& view = *this->ri_inner;
        view.modify_test();
        ri_vm();
        geom::RI_Vec2* twin = live(v, "remove");
        if (!inner->has(twin)) return false;
        if (view.subber) view.subber(v.get());
        if (!view.dontremove) inner->remove(twin);
        view.invalidate();
        return true;
    }

    // Each removal takes the ring's first vertex.
    void clear() override {
        const bool reversed = this->ri_inner->reverse_flag;
        while (!this->empty()) {
            if (reversed)
                pop();
            else
                shift();
        }
    }

private:
    static geom::RI_Vec2* live(const Vec2Ref& v, const char* what) {
        if (!v) throw core::Error(std::string("Error: Vec2List::") + what + " needs a Vec2, not null");
        if (!v->ri_inner)
            throw core::Error(std::string("Error: Vec2List::") + what +
                              " was given a Vec2 that was disposed; take a new one with Vec2.get");
        return v->ri_inner.get();
    }

    // push and unshift: after the last vertex or at the front of the ring (the
    // public end or front, as the view runs).
    bool insertAt(const Vec2Ref& v, bool publicEnd, const char* what) {
        auto& view = *this->ri_inner;
        view.modify_test();
        ri_vm();
        const bool atFarEnd = publicEnd != view.reverse_flag;
        geom::RI_Vec2* twin = live(v, what);
        if (twin->_inuse)
            throw core::Error(std::string("Error: Vec2List::") + what +
                              " cannot add a Vec2 that is a polygon vertex or belongs to a physics object; add a copy");
        if (view.adder && !view.adder(v.get())) return false;
        const core::Ref<geom::RI_Vec2> node(twin);
        if (atFarEnd)
            inner->insert(inner->iterator_at(ri_gl() - 1), node);
        else
            inner->add(node);
        view.invalidate();
        if (view.post_adder) view.post_adder(v.get());
        return true;
    }

    // pop and shift: the ring's last vertex or its first (the public last or
    // first, as the view runs).
    Vec2Ref removeAt(bool publicEnd, const char* what) {
        auto& view = *this->ri_inner;
        view.modify_test();
        ri_vm();
        const bool lastVertex = publicEnd != view.reverse_flag;
        if (!inner->next) throw core::Error(std::string("Error: Cannot ") + what + " from an empty Vec2List");
        core::Ref<geom::RI_Vec2> x;
        geom::RI_Vec2* pre = nullptr;
        if (!lastVertex) {
            x = inner->next;
        } else {
            if (at_ite && !at_ite->next) at_ite = nullptr;
            const int32_t length = ri_gl();
            pre = length == 1 ? nullptr : inner->iterator_at(length - 2);
            x = pre ? pre->next : inner->next;
        }
        if (view.subber) view.subber(x->wrapper().get());
        if (!view.dontremove) {
            if (lastVertex)
                inner->erase(pre);
            else
                inner->pop();
        }
        view.invalidate();
        // Made anew when the subber unbound it.
        return x->wrapper();
    }
};

using RI_MixVec2List = RI_MixVec2ListOver<rigid::geom::Vec2List>;

}  // namespace rigid_impl::util

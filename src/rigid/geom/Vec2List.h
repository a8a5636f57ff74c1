#pragma once
// A list of public vectors (rigid::util::TypedList): the vertex source of a
// polygon or an editable polygon, a polygon's own vertex lists, or a list of
// the program's own.
//
// The list holds the vectors' twins, not copies: a change through the list's
// element and one through the vector are one change, and a vector pushed into
// two lists is in both. Every operation reaches the length and the refresh
// through `ri_gl` and `ri_vm`, so that a subclass that keeps its elements
// elsewhere (a polygon's vertex ring, rigid_impl::util::RI_MixVec2List) puts
// its own in their place. No operation reads or changes a vector's weak mark.

#include <cstdint>

#include "../../rigid_impl/util/RI_ListView.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "rigid/geom/Vec2.h"
#include "rigid/util/TypedIterator.h"
#include "rigid/util/TypedList.h"

namespace rigid::geom {

class Vec2List;
class Vec2Iterator;

struct Vec2ListTraits {
    using View = rigid_impl::util::RI_Vec2List;
    using List = Vec2List;
    using Iterator = Vec2Iterator;
    static constexpr const char* name = "Vec2List";
    static constexpr bool acceptsNull = false;
    static core::Ref<Vec2> toPublic(rigid_impl::geom::RI_Vec2* v) { return v->wrapper(); }
    static rigid_impl::geom::RI_Vec2* toInternal(Vec2* v) {
        Vec2::requireLive(v, "Vec2List");
        return v->ri_inner.get();
    }
};

class Vec2List : public util::TypedList<Vec2ListTraits> {
    RI_BLOCK_RECORD(Vec2List)
    CORE_CLASS(Vec2List)
public:
    Vec2List() : TypedList(this) {}

    // The length, brought up to date, and the refresh alone.
    virtual int32_t ri_gl();
    virtual void ri_vm();

    int32_t get_length() override { return ri_gl(); }
    bool has(const ElementRef& v) override;
    // Unlike the other lists, asking whether the list is empty refreshes it.
    bool empty() override { return ri_gl() == 0; }
    void clear() override;
    core::Ref<Vec2Iterator> iterator() override;
    // A plain list with the same vectors (or, deep, with new vectors of the
    // same values that are not weak), in the same order.
    core::Ref<Vec2List> copy(bool deep = false) override;
};

class Vec2Iterator final : public util::TypedIterator<Vec2ListTraits> {
    CORE_CLASS(Vec2Iterator)
public:
    Vec2Iterator() : TypedIterator(this) {}
};

}  // namespace rigid::geom

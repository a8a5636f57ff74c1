#pragma once
// Declares and defines a plain member of the typed list family (TypedList.h):
// its list class and its pooled iterator class over a member description.
//
// In the header, after the description:
//   RIGID_TYPED_LIST_MEMBER(BodyList, BodyIterator, BodyListTraits)
// In the source (at global scope), which also installs the list's maker so
// that owners can make views of their internal lists:
//   RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::phys::BodyList, "rigid.phys.BodyList",
//                                  rigid::phys::BodyIterator, "rigid.phys.BodyIterator")
// Members that change an operation (edges, vectors, arbiters, contacts) are
// written out instead.

#include "../../rigid_impl/util/RI_Facade.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "rigid/util/TypedIterator.h"
#include "rigid/util/TypedList.h"

#define RIGID_TYPED_LIST_MEMBER(List, Iterator, Traits)                  \
    class List final : public ::rigid::util::TypedList<Traits> {         \
        RI_BLOCK_RECORD(List)                                            \
        CORE_CLASS(List)                                                 \
    public:                                                              \
        List() : TypedList(this) {}                                      \
    };                                                                   \
    class Iterator final : public ::rigid::util::TypedIterator<Traits> { \
        CORE_CLASS(Iterator)                                             \
    public:                                                              \
        Iterator() : TypedIterator(this) {}                              \
    };

#define RIGID_DEFINE_TYPED_LIST_MEMBER(List, ListName, Iterator, IteratorName) \
    CORE_DEFINE_CLASS(List, ListName, core::Object)                            \
    CORE_DEFINE_CLASS(Iterator, IteratorName, core::Object)                    \
    RI_FACADE_MAKER(List)

#pragma once
// The view behind every public typed list (RI_BodyList behind BodyList, and
// fourteen more; names at the end of this file).
//
// A public list holds no elements: its view holds the internal list (`inner`)
// that really does, the owner's hooks, and three caches that make a singly
// linked list usable by index: a cursor (`at_index`, `at_ite`), the last
// node (`push_ite`) and the length (`user_length`, stale while
// `zip_length`). The public list implements every user operation and drives
// the view through valmod, modify_test, invalidate and the hooks.
//
// Ownership: the public list owns its view (`ri_inner`) and the view points
// back through the raw `outer`. `inner` is shared with the owner when the view
// was made by get(). `at_ite` and `push_ite` borrow nodes of `inner` and are
// dropped whenever `inner` reports a change that may unlink or move them.
// Hooks are bound to their owner; an owner that dies before its public list
// clears them (ri_detachHooks).
//
// Template parameter: a member description with the element held in `inner`
// (Element), the internal list and node types (Inner, Node), the public list
// (Outer) and the public element the hooks receive (Public), the registered
// name and the public list's name (outerName). The public classes may be
// incomplete here; get() is instantiated where the public list is complete,
// and makes it through the maker that the public list's source installs
// (RI_FACADE_MAKER).

#include <cstdint>
#include <utility>

#include "RIList.h"
#include "RI_Facade.h"
#include "RI_Fn.h"
#include "RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class Member>
class RI_ListView final : public core::Object {
    RI_BLOCK_RECORD(RI_ListView)

public:
    using Element = typename Member::Element;
    using Inner = typename Member::Inner;
    using Node = typename Member::Node;
    using Outer = typename Member::Outer;
    using Public = typename Member::Public;

    static const core::ClassInfo& staticClass() {
        static core::ClassInfo* info = [] {
            auto* c = new core::ClassInfo(Member::name, &core::Object::staticClass(), nullptr);
            c->field("immutable", &RI_ListView::immutable);
            c->field("_invalidated", &RI_ListView::_invalidated);
            c->field("dontremove", &RI_ListView::dontremove);
            c->field("reverse_flag", &RI_ListView::reverse_flag);
            c->field("at_index", &RI_ListView::at_index);
            c->field("zip_length", &RI_ListView::zip_length);
            c->field("user_length", &RI_ListView::user_length);
            return c;
        }();
        return *info;
    }
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    Outer* outer = nullptr;
    core::Ref<Inner> inner;
    bool immutable = false;
    bool _invalidated = true;
    RI_Fn<void(RI_ListView*)> _invalidate;
    RI_Fn<void()> _validate;
    RI_Fn<void()> _modifiable;  // declared for owners; nothing calls it
    RI_Fn<bool(Public*)> adder;
    RI_Fn<void(Public*)> post_adder;
    RI_Fn<void(Public*)> subber;
    bool dontremove = false;
    // For a list whose elements remember their node in it (RI_NodeLink), the
    // element's link; the public list keeps it as it inserts and removes, and
    // finds and removes a linked element without a walk. Null otherwise.
    RI_NodeLink<Node>* (*nodeLink)(Element*) = nullptr;
    bool reverse_flag = false;
    int32_t at_index = 0;
    Node* at_ite = nullptr;
    Node* push_ite = nullptr;
    bool zip_length = false;
    int32_t user_length = 0;

    // Raised by the public iterators' pooled get while it makes an iterator.
    static inline bool internal = false;

    RI_ListView() : inner(core::make<Inner>()) {}

    // The validation step that opens every reading or changing operation:
    // refresh through the owner, then drop whatever the list's changes made
    // stale. A `pushmod` on its own waits for the next `modified`.
    void valmod() {
        validate();
        if (!inner->modified) return;
        if (inner->pushmod) push_ite = nullptr;
        at_ite = nullptr;
        inner->modified = false;
        inner->pushmod = false;
        zip_length = true;
    }

    // Marks every cache stale without looking at `inner`.
    void modified() noexcept {
        zip_length = true;
        at_ite = nullptr;
        push_ite = nullptr;
    }

    // Called first by every changing operation. Read-only views are not
    // enforced: the engine's own views are left unchanged by their callers.
    void modify_test() noexcept {}

    // Runs the owner's refresh once after construction and after each
    // invalidate.
    void validate() {
        if (!_invalidated) return;
        _invalidated = false;
        if (_validate) _validate();
    }

    void invalidate() {
        _invalidated = true;
        if (_invalidate) _invalidate(this);
    }

    // A new public list over an owner's internal list, made by the public
    // list class's maker (RI_Facade.h). The caller then sets the hooks and
    // flags it needs on the answer's view.
    static core::Ref<Outer> get(core::Ref<Inner> list, bool immutable = false) {
        core::Ref<Outer> shown = RI_Maker<Outer>::make(Member::outerName);
        RI_ListView* view = shown->ri_inner.get();
        view->inner = std::move(list);
        if (immutable) view->immutable = true;
        view->zip_length = true;
        return shown;
    }

    // Clears every hook, for an owner that goes away before its public list.
    void ri_detachHooks() noexcept {
        _invalidate = nullptr;
        _validate = nullptr;
        _modifiable = nullptr;
        adder = nullptr;
        post_adder = nullptr;
        subber = nullptr;
        nodeLink = nullptr;
    }
};

// A member over a pooled list of E, shown as a list of P in public list L.
template <class E, class L, class P>
struct RI_PooledViewMember {
    using Element = E;
    using Inner = RIList<E>;
    using Node = RINode<E>;
    using Outer = L;
    using Public = P;
};

#define RI_DECLARE_LIST_VIEW(View, E, L, P)                           \
    struct View##_Member : RI_PooledViewMember<E, L, P> {             \
        static constexpr const char* name = "rigid_impl.util." #View; \
        static constexpr const char* outerName = #L;                  \
    };                                                                \
    using View = RI_ListView<View##_Member>;

RI_DECLARE_LIST_VIEW(RI_ArbiterList, rigid_impl::dynamics::RI_Arbiter, rigid::dynamics::ArbiterList,
                     rigid::dynamics::Arbiter)
RI_DECLARE_LIST_VIEW(RI_InteractionGroupList, rigid_impl::dynamics::RI_InteractionGroup,
                     rigid::dynamics::InteractionGroupList, rigid::dynamics::InteractionGroup)
RI_DECLARE_LIST_VIEW(RI_ShapeList, rigid_impl::shape::RI_Shape, rigid::shape::ShapeList, rigid::shape::Shape)
RI_DECLARE_LIST_VIEW(RI_EdgeList, rigid_impl::shape::RI_Edge, rigid::shape::EdgeList, rigid::shape::Edge)
RI_DECLARE_LIST_VIEW(RI_ConvexResultList, rigid::geom::ConvexResult, rigid::geom::ConvexResultList,
                     rigid::geom::ConvexResult)
RI_DECLARE_LIST_VIEW(RI_RayResultList, rigid::geom::RayResult, rigid::geom::RayResultList, rigid::geom::RayResult)
RI_DECLARE_LIST_VIEW(RI_GeomPolyList, rigid_impl::geom::RI_GeomPoly, rigid::geom::GeomPolyList, rigid::geom::GeomPoly)
RI_DECLARE_LIST_VIEW(RI_Vec2List, rigid_impl::geom::RI_Vec2, rigid::geom::Vec2List, rigid::geom::Vec2)
RI_DECLARE_LIST_VIEW(RI_CbTypeList, rigid_impl::callbacks::RI_CbType, rigid::callbacks::CbTypeList,
                     rigid::callbacks::CbType)
RI_DECLARE_LIST_VIEW(RI_ListenerList, rigid_impl::callbacks::RI_Listener, rigid::callbacks::ListenerList,
                     rigid::callbacks::Listener)
RI_DECLARE_LIST_VIEW(RI_CompoundList, rigid_impl::phys::RI_Compound, rigid::phys::CompoundList, rigid::phys::Compound)
RI_DECLARE_LIST_VIEW(RI_InteractorList, rigid_impl::phys::RI_Interactor, rigid::phys::InteractorList,
                     rigid::phys::Interactor)
RI_DECLARE_LIST_VIEW(RI_BodyList, rigid_impl::phys::RI_Body, rigid::phys::BodyList, rigid::phys::Body)
RI_DECLARE_LIST_VIEW(RI_ConstraintList, rigid_impl::constraint::RI_Constraint, rigid::constraint::ConstraintList,
                     rigid::constraint::Constraint)
#undef RI_DECLARE_LIST_VIEW

// Contacts are their own list nodes: the view's `inner` is a head contact
// that carries `modified`, `pushmod` and `length`, and the cursor and tail
// are contacts.
struct RI_ContactList_Member {
    using Element = rigid_impl::dynamics::RI_Contact;
    using Inner = rigid_impl::dynamics::RI_Contact;
    using Node = rigid_impl::dynamics::RI_Contact;
    using Outer = rigid::dynamics::ContactList;
    using Public = rigid::dynamics::Contact;
    static constexpr const char* name = "rigid_impl.util.RI_ContactList";
    static constexpr const char* outerName = "rigid::dynamics::ContactList";
};
using RI_ContactList = RI_ListView<RI_ContactList_Member>;

}  // namespace rigid_impl::util

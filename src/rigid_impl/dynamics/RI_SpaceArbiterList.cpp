/*
 * Presents four separate linked lists of a world as one indexed, read-only list without copying
 * them. Each read first goes through `ri_gl`, which calls `ri_vm` to collect the lists' `modified`
 * flags; a raised flag drops the cached counts and cursors, and the counts are then taken again.
 * `at` uses those counts to choose the list an index falls in, and walks that list's cursor to the
 * arbiter. Inactive arbiters stay in the world's lists but are skipped in counting, indexing and
 * membership.
 */
#include "rigid_impl/dynamics/RI_SpaceArbiterList.h"

#include <array>

#include "rigid/dynamics/ArbiterList.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/space/RI_Space.h"

namespace rigid_impl::dynamics {

namespace {

// The first node from n on whose arbiter is active.
template <class Node>
Node* activeFrom(Node* n) noexcept {
    while (n && !n->elt->active) n = n->next;
    return n;
}

// Walks the whole list, inactive nodes included, which is why `ri_gl` keeps the result until a
// list changes.
template <class List>
int32_t countActive(const List& list) noexcept {
    int32_t n = 0;
    for (auto* node = list.head; node; node = node->next)
        if (node->elt->active) ++n;
    return n;
}

// The active arbiter at position j among the active ones of a list, found
// from the list's cursor (restarting from the head when j lies behind it).
template <class List, class Node>
RI_Arbiter* activeAt(const List& list, Node*& cursor, int32_t& index, int32_t j) noexcept {
    // The cursor only moves forward. With it at position 2, a request for 4 takes two steps on,
    // while a request for 1 starts over from the head.
    if (!cursor || j < index) {
        index = 0;
        cursor = activeFrom(list.head);
    }
    while (cursor && index != j) {
        ++index;
        cursor = activeFrom(cursor->next);
    }
    // Null when the list runs out of active arbiters before position j.
    return cursor ? cursor->elt.get() : nullptr;
}

}  // namespace

class RI_SpaceArbiterList final : public rigid::dynamics::ArbiterList {
    CORE_CLASS(RI_SpaceArbiterList)
public:
    space::RI_Space* space = nullptr;
    int32_t _length = 0;
    // True while the counts are out of date; it starts true so that the first read counts even if
    // no list has raised its flag.
    bool zip_length = true;
    std::array<int32_t, 4> lengths{0, 0, 0, 0};
    util::RINode_RI_ColArbiter* ite_0 = nullptr;
    util::RINode_RI_ColArbiter* ite_1 = nullptr;
    util::RINode_RI_FluidArbiter* ite_2 = nullptr;
    util::RINode_RI_SensorArbiter* ite_3 = nullptr;
    // The position of each cursor among its list's active arbiters; it means something only while
    // that cursor is not null.
    int32_t at_index_0 = 0;
    int32_t at_index_1 = 0;
    int32_t at_index_2 = 0;
    int32_t at_index_3 = 0;

    // Without a space nothing is counted and the length stays 0, which also makes `at` answer null
    // before it touches a list.
    int32_t ri_gl() override {
        ri_vm();
        if (zip_length && space) {
            lengths = {countActive(*space->c_arbiters_true), countActive(*space->c_arbiters_false),
                       countActive(*space->f_arbiters), countActive(*space->s_arbiters)};
            _length = lengths[0] + lengths[1] + lengths[2] + lengths[3];
            zip_length = false;
        }
        return _length;
    }

    void ri_vm() override {
        if (!space) return;
        bool changed = false;
        // Takes a list's flag and lowers it. All four lists are looked at even after one has
        // changed, so no flag is left up to force a second recount on the next read.
        auto look = [&changed](auto& list) {
            if (!list.modified) return;
            list.modified = false;
            changed = true;
        };
        look(*space->c_arbiters_true);
        look(*space->c_arbiters_false);
        look(*space->f_arbiters);
        look(*space->s_arbiters);
        if (!changed) return;
        zip_length = true;
        _length = 0;
        // A changed list may have dropped the node a cursor borrows, so none is kept. The
        // positions need no reset, since `activeAt` sets them to 0 when it finds a null cursor.
        ite_0 = nullptr;
        ite_1 = nullptr;
        ite_2 = nullptr;
        ite_3 = nullptr;
    }

    // Null at or past the end, or before the start. The counts are brought
    // up to date first, so an index read against stale counts is safe.
    ElementRef at(int32_t index) override {
        if (index < 0 || index >= ri_gl()) return nullptr;
        int32_t j = index;
        RI_Arbiter* found = nullptr;
        // Each failed test leaves j reduced by the lengths already passed. With lengths {2, 3, 0,
        // 1}, index 5 becomes 3 after the first list, 0 after the second and stays 0 after the
        // empty third, so it is the first active sensor arbiter.
        if (j < lengths[0]) {
            found = activeAt(*space->c_arbiters_true, ite_0, at_index_0, j);
        } else if ((j -= lengths[0]) < lengths[1]) {
            found = activeAt(*space->c_arbiters_false, ite_1, at_index_1, j);
        } else if ((j -= lengths[1]) < lengths[2]) {
            found = activeAt(*space->f_arbiters, ite_2, at_index_2, j);
        } else {
            j -= lengths[2];
            found = activeAt(*space->s_arbiters, ite_3, at_index_3, j);
        }
        return found ? found->wrapper() : nullptr;
    }

    // Whether the arbiter is shown: active and on one of the four lists.
    bool has(const ElementRef& x) override {
        if (!x || !x->ri_inner || !space) return false;
        RI_Arbiter* a = x->ri_inner.get();
        if (!a->active) return false;
        // The arbiter is looked for in both collision lists, as either may hold it.
        if (a->colarb) return space->c_arbiters_true->has(a->colarb) || space->c_arbiters_false->has(a->colarb);
        if (a->fluidarb) return space->f_arbiters->has(a->fluidarb);
        return space->s_arbiters->has(a->sensorarb);
    }

    bool push(const ElementRef&) override { return false; }
    bool unshift(const ElementRef&) override { return false; }
    ElementRef pop() override { return nullptr; }
    ElementRef shift() override { return nullptr; }
    bool remove(const ElementRef&) override { return false; }
    void clear() override {}

    // Removal is refused here, so a rejecting function keeps nothing out:
    // each shown arbiter is offered once and the list stays as it is.
    core::Ref<rigid::dynamics::ArbiterList> filter(const std::function<bool(const ElementRef&)>& f) override {
        // The length is read again on every turn, because the function may change the world's
        // lists while the pass runs.
        for (int32_t i = 0; i < ri_gl(); ++i) {
            try {
                (void)f(at(i));
            } catch (...) {
                // An exception from the function ends the pass and goes no further; the caller
                // still gets the list.
                break;
            }
        }
        return core::Ref<rigid::dynamics::ArbiterList>(this);
    }
};

core::Ref<rigid::dynamics::ArbiterList> ri_makeSpaceArbiterList(space::RI_Space* space) {
    core::Ref<RI_SpaceArbiterList> list = core::make<RI_SpaceArbiterList>();
    list->space = space;
    // Set on the base list's inner record, in addition to the overrides above that refuse each
    // change.
    list->ri_inner->immutable = true;
    return list;
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_SpaceArbiterList, "rigid_impl.dynamics.RI_SpaceArbiterList",
                  rigid::dynamics::ArbiterList, [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_SpaceArbiterList;
                      c.field("space", &T::space);
                      c.field("_length", &T::_length);
                      c.field("zip_length", &T::zip_length);
                      c.field("ite_0", &T::ite_0);
                      c.field("ite_1", &T::ite_1);
                      c.field("ite_2", &T::ite_2);
                      c.field("ite_3", &T::ite_3);
                      c.field("at_index_0", &T::at_index_0);
                      c.field("at_index_1", &T::at_index_1);
                      c.field("at_index_2", &T::at_index_2);
                      c.field("at_index_3", &T::at_index_3);
                  })

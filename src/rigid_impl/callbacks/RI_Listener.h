#pragma once
// The internal record of a listener, the base of the interaction and pre
// listeners (RI_InteractionListener) and of the body and constraint
// listeners (RI_BodyListener, RI_ConstraintListener).
//
// It carries what every kind shares: the id (from the one listener
// sequence), the kind, the event, the precedence and the world the listener
// is in. `setlt` is the one order in which listeners are stored and called
// everywhere: higher precedence first, and among equal precedence the larger
// id (the listener made later) first. The four hooks keep the listener's
// registration with its callback types right when it joins or leaves a world
// and when its event or precedence changes; the kinds override all four.
//
// The world drives joining and leaving: it sets `space` and then runs
// `addedToSpace`; it runs `removedFromSpace` and then clears `space`.
// Property changes arrive as `swapEvent` (the new event id) and, after the
// new precedence is stored, `invalidate_precedence`.
//
// Ownership: the public listener owns its twin; `outer` is a back pointer
// cleared by the public listener's destructor, and `wrapper` binds a new
// public listener of the kind to a twin that has none. `space` is a back
// pointer: the world's listener list holds the listener while it is in the
// world. The typed views `body`, `constraint`, `interaction` point at the
// record itself (exactly one is set, by the kind's constructor).

#include <cstdint>

#include "../RI_ID.h"
#include "../util/RI_ElementTypes.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_Space;
}  // namespace rigid_impl::space

namespace rigid_impl::callbacks {

class RI_Listener : public core::Object {
    CORE_CLASS(RI_Listener)
public:
    // Every listener of any kind draws its id from the one listener sequence.
    RI_Listener() : id(RI_ID::Listener()) {}
    ~RI_Listener() override;

    rigid::callbacks::Listener* outer = nullptr;
    int32_t id;
    // The kind: BODY 0, CONSTRAINT 1, INTERACTION 2, PRE 3.
    int32_t type = 0;
    // The event: BEGIN 0, END 1, WAKE 2, SLEEP 3, BREAK 4, PRE 5, ONGOING 6;
    // any other value (-1 for an event the kind does not take) matches none.
    int32_t event = 0;
    int32_t precedence = 0;
    RI_BodyListener* body = nullptr;
    RI_ConstraintListener* constraint = nullptr;
    RI_InteractionListener* interaction = nullptr;
    space::RI_Space* space = nullptr;

    // The kinds store the new event id and move their registration.
    virtual void swapEvent(int32_t) {}
    virtual void invalidate_precedence() {}
    virtual void addedToSpace() {}
    virtual void removedFromSpace() {}

    // Whether a comes before b: higher precedence, then the larger id.
    static bool setlt(const RI_Listener* a, const RI_Listener* b) noexcept {
        return a->precedence > b->precedence || (a->precedence == b->precedence && a->id > b->id);
    }

    // The shared public values by id, null outside the tables: the listener
    // types (BODY, CONSTRAINT, INTERACTION, PRE) and the events (BEGIN, END,
    // WAKE, SLEEP, BREAK, PRE, ONGOING). Made on first request, not cached.
    static rigid::callbacks::ListenerType* types(int32_t id);
    static rigid::callbacks::CbEvent* events(int32_t id);

    // The public listener: its facade, or a new one of its kind bound to it.
    core::Ref<rigid::callbacks::Listener> wrapper();

protected:
    // What a kind does with a new event: out of a world it stores the id;
    // in one it leaves, stores the id and joins again.
    void ri_rejoinWith(int32_t newEvent) {
        if (!space) {
            event = newEvent;
            return;
        }
        removedFromSpace();
        event = newEvent;
        addedToSpace();
    }
};

}  // namespace rigid_impl::callbacks

#pragma once
// The public base of the four listener kinds (InteractionListener,
// PreListener, BodyListener, ConstraintListener): one handler for one event,
// in effect while the listener belongs to a world.
//
// A facade over an internal twin of its kind (rigid_impl::callbacks::
// RI_Listener), which the kind's constructor makes; all state lives in the
// twin, and the facade translates between enumeration values and worlds
// and the twin's ids and pointers. Listeners with a higher precedence are
// served first, and among equal precedence the one made later.
//
// A listener joins a world when its `space` is set or when it is added to
// the world's `listeners`, and leaves it when `space` is set to null or it
// is removed from that list; setting `space` goes through that list, so a
// listener moving from world A to world B leaves A before it joins B.
//
// Nothing here checks its arguments: an event the kind does not take is
// stored all the same (and then never raised), and an unnamed event value
// becomes BREAK.
//
// Ownership: the listener owns its twin; a world's list holds the twin, and
// a twin whose public listener the program dropped gets a new one
// (RI_Listener::wrapper) when the engine hands it out again.

#include <cstdint>
#include <string>

#include "../../rigid_impl/callbacks/RI_Listener.h"
#include "../../rigid_impl/callbacks/RI_OptionType.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/ListenerType.h"

namespace rigid::space {
class Space;
}  // namespace rigid::space

namespace rigid::callbacks {

class OptionType;

class Listener : public core::Object {
    CORE_CLASS(Listener)
public:
    ~Listener() override;

    core::Ref<rigid_impl::callbacks::RI_Listener> ri_inner;

    // The kind; null only for an id outside the table.
    core::Ref<ListenerType> get_type() const;
    // Null for an event the kind was made with but does not take.
    core::Ref<CbEvent> get_event() const;
    core::Ref<CbEvent> set_event(const core::Ref<CbEvent>& event);
    int32_t get_precedence() const;
    int32_t set_precedence(int32_t precedence);
    // The world the listener belongs to, or null.
    core::Ref<space::Space> get_space() const;
    core::Ref<space::Space> set_space(const core::Ref<space::Space>& space);

    // "BodyListener{WAKE::@{...}}", "ConstraintListener{...}",
    // "InteractionListener{BEGIN#SENSOR::@{...}:@{...}} precedence=0",
    // "PreListener{ALL::@{...}:@{...}} precedence=0".
    std::string toString() const override;

protected:
    // Only the kinds make listeners, each with its twin.
    explicit Listener(core::Ref<rigid_impl::callbacks::RI_Listener> twin);

    // What writing an option property does: the listener's own option takes
    // over the lists of `from` (null raises core::Error); answers the own one.
    static core::Ref<OptionType> ri_copyOptions(rigid_impl::callbacks::RI_OptionType* own,
                                                const core::Ref<OptionType>& from);
};

}  // namespace rigid::callbacks

#pragma once
// The common shape of the engine's public enumerations (BodyType, ShapeType,
// Winding and the others): each value is one shared object of its class, made
// on first request and kept in its slot of rigid_impl::util::RI_Flags, and a
// value is recognised by the identity of that object. Internally the engine
// stores the values' integer ids instead.
//
// An object made with the public constructor is a valid object of its class
// that is none of the values: its text is empty.

#include <string>

#include "../../rigid_impl/util/RI_Flags.h"
#include "core/Object.h"

namespace rigid::util {

template <class Self>
class SharedEnumeration : public core::Object {
public:
    // One value of the class: its slot and its name.
    struct Value {
        rigid_impl::util::RI_SharedSlot<Self>* slot;
        const char* name;
    };

protected:
    SharedEnumeration() = default;

    // The slot's shared object, made when it is first asked for.
    static core::Ref<Self> shared(rigid_impl::util::RI_SharedSlot<Self>& slot) {
        return core::Ref<Self>(rigid_impl::util::RI_Flags::obtain(slot));
    }

    // The name of the value that this object is, found by identity in the
    // class's declaration order (values not made yet are made on the way);
    // "" for an object that is none of them.
    template <std::size_t N>
    std::string nameAmong(const Value (&values)[N]) const {
        for (const Value& v : values)
            if (rigid_impl::util::RI_Flags::obtain(*v.slot) == this) return v.name;
        return "";
    }
};

}  // namespace rigid::util

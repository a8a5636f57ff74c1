/*
 * Hands out the three winding values, each getter passing its own RI_Flags slot to the shared
 * enumeration, and names a value by looking it up in a table.
 */
#include "rigid/geom/Winding.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::geom {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const Winding::Value kWindingValues[] = {
    {&RI_Flags::Winding_UNDEFINED, "UNDEFINED"},
    {&RI_Flags::Winding_CLOCKWISE, "CLOCKWISE"},
    {&RI_Flags::Winding_ANTICLOCKWISE, "ANTICLOCKWISE"},
};
}  // namespace

core::Ref<Winding> Winding::get_UNDEFINED() { return shared(RI_Flags::Winding_UNDEFINED); }
core::Ref<Winding> Winding::get_CLOCKWISE() { return shared(RI_Flags::Winding_CLOCKWISE); }
core::Ref<Winding> Winding::get_ANTICLOCKWISE() { return shared(RI_Flags::Winding_ANTICLOCKWISE); }

// The table stores the addresses of the RI_Flags slots, not the objects, so building it does not
// need the values to exist yet.
std::string Winding::toString() const { return nameAmong(kWindingValues); }

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Winding, "rigid.geom.Winding", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::geom::Winding)

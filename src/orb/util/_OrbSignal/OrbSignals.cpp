// Registration of the five signal classes.
#include "orb/util/_OrbSignal/OrbSignal0.h"
#include "orb/util/_OrbSignal/OrbSignal1.h"
#include "orb/util/_OrbSignal/OrbSignal2.h"
#include "orb/util/_OrbSignal/OrbSignal3.h"
#include "orb/util/_OrbSignal/OrbSignal4.h"

namespace orb::util::_OrbSignal {

// Each signal names core::Object as its registered base, because OrbSignalBase is a template with
// a different instantiation for each listener type and has no registration of its own. Only the
// dispatch method is listed here, so add, remove and the rest are not registered by these entries.
// The name string must be changed along with the method.
CORE_DEFINE_CLASS(OrbSignal0, "orb.util._OrbSignal.OrbSignal0", core::Object,
                  [](core::ClassInfo& c) { c.function("dispatch0", &OrbSignal0::dispatch0); })
CORE_DEFINE_CLASS(OrbSignal1, "orb.util._OrbSignal.OrbSignal1", core::Object,
                  [](core::ClassInfo& c) { c.function("dispatch1", &OrbSignal1::dispatch1); })
CORE_DEFINE_CLASS(OrbSignal2, "orb.util._OrbSignal.OrbSignal2", core::Object,
                  [](core::ClassInfo& c) { c.function("dispatch2", &OrbSignal2::dispatch2); })
CORE_DEFINE_CLASS(OrbSignal3, "orb.util._OrbSignal.OrbSignal3", core::Object,
                  [](core::ClassInfo& c) { c.function("dispatch3", &OrbSignal3::dispatch3); })
CORE_DEFINE_CLASS(OrbSignal4, "orb.util._OrbSignal.OrbSignal4", core::Object,
                  [](core::ClassInfo& c) { c.function("dispatch4", &OrbSignal4::dispatch4); })

}  // namespace orb::util::_OrbSignal

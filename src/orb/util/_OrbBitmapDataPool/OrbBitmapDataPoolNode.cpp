/*
 * Registers the node class by name, with no fields or methods listed.
 */
#include "orb/util/_OrbBitmapDataPool/OrbBitmapDataPoolNode.h"

namespace orb::util::_OrbBitmapDataPool {

CORE_DEFINE_CLASS(OrbBitmapDataPoolNode, "orb.util._OrbBitmapDataPool.OrbBitmapDataPoolNode", core::Object)

}  // namespace orb::util::_OrbBitmapDataPool

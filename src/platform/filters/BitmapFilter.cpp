/*
 * Ties the abstract filter base to its dotted name and core::Object.
 */
#include "platform/filters/BitmapFilter.h"

namespace platform::filters {

CORE_DEFINE_CLASS(BitmapFilter, "platform.filters.BitmapFilter", core::Object)

}  // namespace platform::filters
